// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/KestrelleFindP.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QStringList>
#include <algorithm>

#include "pages/PageForm.h"

using namespace kestrelle::platform;
using namespace kestrelle::pages;

namespace {
constexpr int kMaxFindText = 500;

QString ShownText(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
}  // namespace

void CKestrelleFindP::CreateControls() {
    QVBoxLayout* column = PageColumn(this);
    column->addStretch();
    m_comboFind = new QComboBox;
    m_comboFind->setEditable(true);
    m_comboFind->setLineEdit(new CByteLimitedLineEdit);
    AddLabelled(column, tr("Search for:"), m_comboFind);
    m_checkInDescription = new QCheckBox(tr("In &Description."));
    m_checkInPathOrUrl = new QCheckBox(tr("In &Program path or URL."));
    m_checkInUserName = new QCheckBox(tr("In User name."));
    m_checkInAdditionalInfo = new QCheckBox(tr("In Additional Information."));
    m_checkCaseSensitive = new QCheckBox(tr("&Case sensitive."));
    for (QCheckBox* box :
         {m_checkInDescription, m_checkInPathOrUrl, m_checkInUserName, m_checkInAdditionalInfo, m_checkCaseSensitive})
        column->addWidget(box);
}

void CKestrelleFindP::Load() {
    // Enter confirms the sheet; it never adds to the list.
    m_comboFind->setInsertPolicy(QComboBox::NoInsert);
    // The box keeps exactly what was typed: a completer would finish a
    // text from the list and, matching without regard to case, have
    // Enter replace "Bank" by a listed "BANK" (or "ștefan" by "ȘTEFAN").
    // Without one, Enter only picks a list entry equal to the text.
    m_comboFind->setCompleter(nullptr);
    // The list is sorted as a sorted list box sorts: letter case aside,
    // then by the texts themselves so equal-looking entries keep one order.
    QStringList entries;
    for (const std::string& text : m_history) entries << ShownText(text);
    std::stable_sort(entries.begin(), entries.end(), [](const QString& a, const QString& b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    m_comboFind->addItems(entries);
    for (auto [box, value] : Options()) box->setChecked(*value);
    // After the list is filled: adding the first entry would otherwise put it
    // into the edit field.
    LoadText(m_comboFind, m_strFindText, kMaxFindText);
    m_comboFind->lineEdit()->selectAll();
}

bool CKestrelleFindP::Save() {
    for (auto [box, value] : Options()) *value = box->isChecked();
    return SaveText(m_comboFind, m_strFindText, kMaxFindText);
}

std::array<std::pair<QCheckBox*, bool*>, 5> CKestrelleFindP::Options() {
    return {{{m_checkCaseSensitive, &m_bCaseSensitive},
             {m_checkInDescription, &m_bInDescription},
             {m_checkInPathOrUrl, &m_bInPathOrUrl},
             {m_checkInUserName, &m_bInUserName},
             {m_checkInAdditionalInfo, &m_bInAdditionalInfo}}};
}
