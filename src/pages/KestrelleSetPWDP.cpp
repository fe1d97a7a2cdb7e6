#include "pages/KestrelleSetPWDP.h"

#include "pages/PageForm.h"
#include "platform/Dialogs.h"
#include "res/Resource.h"

using namespace kestrelle::platform;
using namespace kestrelle::pages;

CKestrelleSetPWDP::CKestrelleSetPWDP() : m_noteLabel("", 80, 400, false, QColor(255, 0, 0)) {}

void CKestrelleSetPWDP::CreateControls(QWidget* window) {
    QVBoxLayout* column = PageColumn(window);
    m_labelDescription = TextLabel(tr("The master password is for protecting the profile itself."));
    column->addWidget(m_labelDescription);
    m_labelNote = TextLabel(
        tr("NOTE: Please always backup the master password in safe place, there is no chance to get the password "
           "back if you lost it."));
    m_noteLabel.Attach(m_labelNote);
    column->addWidget(m_labelNote);
    column->addSpacing(column->spacing());
    m_editOld = NewLineEdit(QLineEdit::Password);
    m_labelOld = TextLabel(tr("Enter old password:"), m_editOld);
    column->addWidget(m_labelOld);
    column->addWidget(m_editOld);
    m_editNew = AddLabelled(column, tr("Enter new password:"), NewLineEdit(QLineEdit::Password));
    m_editReenter = AddLabelled(column, tr("Re-enter:"), NewLineEdit(QLineEdit::Password));
    column->addStretch();
    if (m_bHideOldPassword) {
        m_labelOld->hide();
        m_editOld->hide();
    }
}

void CKestrelleSetPWDP::DoDataExchange(CDataExchange& dx) {
    CPropertyPage::DoDataExchange(dx);
    ExchangeText(dx, m_editNew, m_strNewPassword);
    ValidateMaxChars(dx, m_strNewPassword, 400);
    ExchangeText(dx, m_editReenter, m_strReenter);
    ValidateMaxChars(dx, m_strReenter, 400);
    ExchangeText(dx, m_editOld, m_strOldPassword);
    ValidateMaxChars(dx, m_strOldPassword, 400);
    if (!dx.m_bSaveAndValidate) ExchangeText(dx, m_labelDescription, m_strDescription);
}

bool CKestrelleSetPWDP::OnSetActive() {
    (m_bHideOldPassword ? m_editNew : m_editOld)->setFocus(Qt::OtherFocusReason);
    return CPropertyPage::OnSetActive();
}

bool CKestrelleSetPWDP::OnApply() {
    if (!UpdateData(true)) return false;
    if (!(m_strNewPassword == m_strReenter)) {
        ShowMessageBox(kestrelle::res::IDS_PASSWORDS_MISMATCH, MsgIcon::Error);
        m_editNew->setFocus();
        return false;
    }
    return CPropertyPage::OnApply();
}
