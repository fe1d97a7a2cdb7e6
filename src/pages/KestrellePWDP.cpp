#include "pages/KestrellePWDP.h"

#include <QGroupBox>

#include "pages/PageForm.h"

using namespace kestrelle::platform;
using namespace kestrelle::pages;

CKestrellePWDP::CKestrellePWDP() : m_profileNameLabel("", 80, 700, false, QColor(0, 0, 255)) {}

void CKestrellePWDP::CreateControls(QWidget* window) {
    QVBoxLayout* column = PageColumn(window);
    m_groupProfileName = new QGroupBox(tr("Profile name:"));
    m_labelProfileName = TextLabel(QString());
    m_labelProfileName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    (new QVBoxLayout(m_groupProfileName))->addWidget(m_labelProfileName);
    m_profileNameLabel.Attach(m_labelProfileName);
    column->addWidget(m_groupProfileName);
    m_labelPrompt = TextLabel(tr("Please enter the correct master password to open the profile."));
    column->addWidget(m_labelPrompt);
    m_editPassword = AddLabelled(column, tr("Enter password:"), NewLineEdit(QLineEdit::Password));
    column->addStretch();
    // Only the administrator password comes without a profile.
    if (m_bHideProfileName) m_groupProfileName->hide();
}

void CKestrellePWDP::DoDataExchange(CDataExchange& dx) {
    CPropertyPage::DoDataExchange(dx);
    ExchangeText(dx, m_editPassword, m_strPassword);
    ValidateMaxChars(dx, m_strPassword, 400);
    if (!dx.m_bSaveAndValidate) {
        // The two labels only show what the caller gave.
        ExchangeText(dx, m_labelProfileName, m_strProfileName);
        ExchangeText(dx, m_labelPrompt, m_strPrompt);
    }
}

bool CKestrellePWDP::OnInitDialog() {
    if (m_bHideProfileName) m_strProfileName.clear();
    return CPropertyPage::OnInitDialog();
}

bool CKestrellePWDP::OnSetActive() {
    m_editPassword->setFocus(Qt::OtherFocusReason);
    return CPropertyPage::OnSetActive();
}
