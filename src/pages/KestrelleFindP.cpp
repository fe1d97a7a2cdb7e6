#include "pages/KestrelleFindP.h"

#include <QLineEdit>
#include <QStringList>
#include <algorithm>

#include "res/Resource.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
constexpr int kMaxFindText = 500;

QString ShownText(const std::string& bytes) {
    return QString::fromUtf8(bytes.data(), static_cast<qsizetype>(bytes.size()));
}
}  // namespace

CKestrelleFindP::CKestrelleFindP() : CPropertyPage(IDD_FIND) {}

void CKestrelleFindP::DoDataExchange(CDataExchange& dx) {
    CPropertyPage::DoDataExchange(dx);
    if (!m_comboFind) m_comboFind = ItemAs<QComboBox>(IDC_FIND_TEXT);
    ExchangeCheck(dx, IDC_FIND_CASE_SENSITIVE, m_bCaseSensitive);
    ExchangeCheck(dx, IDC_FIND_IN_DESCRIPTION, m_bInDescription);
    ExchangeCheck(dx, IDC_FIND_IN_PATH_OR_URL, m_bInPathOrUrl);
    ExchangeCheck(dx, IDC_FIND_IN_USER_NAME, m_bInUserName);
    ExchangeCheck(dx, IDC_FIND_IN_ADDITIONAL_INFO, m_bInAdditionalInfo);
    ExchangeText(dx, IDC_FIND_TEXT, m_strFindText);
    ValidateMaxChars(dx, m_strFindText, kMaxFindText);
}

bool CKestrelleFindP::OnInitDialog() {
    m_bInDescription = 1;
    m_bInPathOrUrl = 1;
    m_bCaseSensitive = 0;
    if (m_bHaveHistory) {
        m_bCaseSensitive = m_initCaseSensitive ? 1 : 0;
        m_bInDescription = m_initInDescription ? 1 : 0;
        m_bInPathOrUrl = m_initInPathOrUrl ? 1 : 0;
        m_bInUserName = m_initInUserName ? 1 : 0;
        m_bInAdditionalInfo = m_initInAdditionalInfo ? 1 : 0;
        m_strFindText = m_initText;
    }
    m_comboFind = ItemAs<QComboBox>(IDC_FIND_TEXT);
    if (m_comboFind) {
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
    }
    // After the list is filled: adding the first entry would otherwise put it
    // into the edit field.
    const bool result = CPropertyPage::OnInitDialog();
    if (m_comboFind) m_comboFind->lineEdit()->selectAll();
    return result;
}
