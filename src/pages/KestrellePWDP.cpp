#include "pages/KestrellePWDP.h"

#include "res/Resource.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

CKestrellePWDP::CKestrellePWDP()
    : CPropertyPage(IDD_NEED_PASSWORD), m_profileNameLabel("", 80, 700, false, QColor(0, 0, 255)) {}

void CKestrellePWDP::DoDataExchange(CDataExchange& dx) {
    CPropertyPage::DoDataExchange(dx);
    ExchangeText(dx, IDC_PWD_PASSWORD, m_strPassword);
    ValidateMaxChars(dx, m_strPassword, 400);
    if (!dx.m_bSaveAndValidate) {
        // The two labels only show what the caller gave.
        ExchangeText(dx, IDC_PWD_PROFILE_NAME, m_strProfileName);
        ExchangeText(dx, IDC_PWD_PROMPT, m_strPrompt);
    }
}

bool CKestrellePWDP::OnInitDialog() {
    if (m_bHideProfileName) m_strProfileName.clear();
    if (auto* label = ItemAs<QLabel>(IDC_PWD_PROFILE_NAME)) {
        label->setTextFormat(Qt::PlainText);
        m_profileNameLabel.Attach(label);
    }
    if (auto* prompt = ItemAs<QLabel>(IDC_PWD_PROMPT)) prompt->setWordWrap(true);
    const bool result = CPropertyPage::OnInitDialog();
    if (m_bHideProfileName) {
        if (QWidget* group = GetDlgItem(IDC_PWD_NAME_GROUP)) group->hide();
    }
    return result;
}

bool CKestrellePWDP::OnSetActive() {
    if (QWidget* edit = GetDlgItem(IDC_PWD_PASSWORD)) edit->setFocus(Qt::OtherFocusReason);
    return CPropertyPage::OnSetActive();
}
