// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/KestrelleExportP.h"

#include <QGroupBox>
#include <QRadioButton>

#include "pages/PageForm.h"

using namespace kestrelle::platform;
using namespace kestrelle::pages;

namespace {
// A group box of choices, one exclusive group.
QGroupBox* Choices(const QString& title, const std::vector<QRadioButton*>& buttons) {
    auto* group = new QGroupBox(title);
    auto* inside = new QVBoxLayout(group);
    // Adding a button to the layout makes the group box its parent. Qt keeps radio buttons
    // exclusive among siblings, so a choice in one box leaves the other box alone.
    for (QRadioButton* button : buttons) inside->addWidget(button);
    return group;
}

// The index of the button that is on, -1 if none.
int CheckedIndex(const std::vector<QRadioButton*>& buttons) {
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked()) return static_cast<int>(i);
    return -1;
}
}  // namespace

void CKestrelleExportP::CreateControls() {
    QVBoxLayout* column = PageColumn(this);
    m_radioAll = new QRadioButton(tr("Export All Items."));
    m_radioSelected = new QRadioButton(tr("Export Selected Items."));
    m_rangeButtons = {m_radioAll, m_radioSelected};
    // The text must be set before the controls are created. When it is empty, m_radioShown stays
    // null and the range group has two buttons, so Save() can then give no range of 2.
    if (!m_shownItemsChoice.isEmpty()) {
        m_radioShown = new QRadioButton(m_shownItemsChoice);
        m_rangeButtons.push_back(m_radioShown);
    }
    column->addWidget(Choices(tr("Export Range"), m_rangeButtons));
    m_radioNormal = new QRadioButton(tr("Normal text document."));
    m_radioSpreadsheet = new QRadioButton(tr("Text document that can be imported by MS Excel."));
    m_radioCsv = new QRadioButton(tr("CSV (spreadsheet programs)"));
    m_formatButtons = {m_radioNormal, m_radioSpreadsheet, m_radioCsv};
    column->addWidget(Choices(tr("Format"), m_formatButtons));
    column->addStretch();
}

void CKestrelleExportP::Load() {
    m_nExportRange = 0;
    m_nExportFormat = 0;
    // One call per group is enough, since switching a button on switches its siblings off. The
    // vectors are filled by CreateControls(), which has to run first.
    m_rangeButtons[0]->setChecked(true);
    m_formatButtons[0]->setChecked(true);
}

bool CKestrelleExportP::Save() {
    m_nExportRange = CheckedIndex(m_rangeButtons);
    // The position is the value: with the CSV button on, the loop stops at i = 2 and the format
    // becomes 2.
    m_nExportFormat = CheckedIndex(m_formatButtons);
    return true;
}
