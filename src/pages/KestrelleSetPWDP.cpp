#include "pages/KestrelleSetPWDP.h"

#include <QLabel>

#include "platform/DialogBuilder.h"
#include "platform/Dialogs.h"
#include "res/Resource.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

CKestrelleSetPWDP::CKestrelleSetPWDP()
    : CPropertyPage(IDD_SET_PASSWORD), m_noteLabel("", 80, 400, false, QColor(255, 0, 0)) {}

void CKestrelleSetPWDP::DoDataExchange(CDataExchange& dx) {
    CPropertyPage::DoDataExchange(dx);
    ExchangeText(dx, IDC_SETPWD_NEW, m_strNewPassword);
    ValidateMaxChars(dx, m_strNewPassword, 400);
    ExchangeText(dx, IDC_SETPWD_REENTER, m_strReenter);
    ValidateMaxChars(dx, m_strReenter, 400);
    ExchangeText(dx, IDC_SETPWD_OLD, m_strOldPassword);
    ValidateMaxChars(dx, m_strOldPassword, 400);
    if (!dx.m_bSaveAndValidate) ExchangeText(dx, IDC_SETPWD_DESCRIPTION, m_strDescription);
}

bool CKestrelleSetPWDP::OnInitDialog() {
    if (auto* note = ItemAs<QLabel>(IDC_SETPWD_NOTE)) {
        note->setWordWrap(true);
        m_noteLabel.Attach(note);
    }
    auto* description = ItemAs<QLabel>(IDC_SETPWD_DESCRIPTION);
    if (description) description->setWordWrap(true);
    const bool result = CPropertyPage::OnInitDialog();
    // A description longer than the template's line (the admin password's)
    // gets the height it needs; what lies below moves down with it.
    if (description && Window()) {
        const int grow = description->heightForWidth(description->width()) - description->height();
        if (grow > 0) {
            const int below = description->geometry().bottom();
            for (QWidget* control : Window()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
                if (control != description && control->y() > below) control->move(control->x(), control->y() + grow);
            description->resize(description->width(), description->height() + grow);
        }
    }
    if (m_bHideOldPassword) {
        for (int id : {IDC_SETPWD_OLD, IDC_SETPWD_OLD_LABEL})
            if (QWidget* control = GetDlgItem(id)) control->hide();
    }
    return result;
}

bool CKestrelleSetPWDP::OnSetActive() {
    if (QWidget* first = GetDlgItem(m_bHideOldPassword ? IDC_SETPWD_NEW : IDC_SETPWD_OLD))
        first->setFocus(Qt::OtherFocusReason);
    return CPropertyPage::OnSetActive();
}

bool CKestrelleSetPWDP::OnApply() {
    if (!UpdateData(true)) return false;
    if (!(m_strNewPassword == m_strReenter)) {
        ShowMessageBox(IDS_PASSWORDS_MISMATCH, MsgIcon::Error);
        if (QWidget* edit = GetDlgItem(IDC_SETPWD_NEW)) edit->setFocus();
        return false;
    }
    return CPropertyPage::OnApply();
}
