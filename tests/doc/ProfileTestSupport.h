#pragma once
// Pieces shared by the tests of the profile window and of the program:
// queued answers for the profile sheets (shown through the modal seams in
// test mode) and letting deferred deletions happen.
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QString>

#include "platform/PropertySheet.h"
#include "platform/TestSeams.h"
#include "res/Resource.h"

namespace profile_tests {

// The two-page Create New Profile sheet: the name, then the new password twice.
inline void AnswerNewProfile(const QString& name, const QString& password) {
    using namespace kestrelle::res;
    kestrelle::platform::testing::QueueSheetAnswer([=](kestrelle::platform::CPropertySheet& sheet) {
        sheet.Page(0)->ItemAs<QLineEdit>(IDC_SETNAME_NAME)->setText(name);
        sheet.SetActivePage(1);
        sheet.Page(1)->ItemAs<QLineEdit>(IDC_SETPWD_NEW)->setText(password);
        sheet.Page(1)->ItemAs<QLineEdit>(IDC_SETPWD_REENTER)->setText(password);
        sheet.PressOK();
    });
}

// The Open Profile sheet: the master password.
inline void AnswerOpenPassword(const QString& password) {
    using namespace kestrelle::res;
    kestrelle::platform::testing::QueueSheetAnswer([=](kestrelle::platform::CPropertySheet& sheet) {
        sheet.Page(0)->ItemAs<QLineEdit>(IDC_PWD_PASSWORD)->setText(password);
        sheet.PressOK();
    });
}

// The Set Master Password sheet: the old password, then the new one twice.
inline void AnswerSetPassword(const QString& oldPassword, const QString& newPassword) {
    using namespace kestrelle::res;
    kestrelle::platform::testing::QueueSheetAnswer([=](kestrelle::platform::CPropertySheet& sheet) {
        sheet.Page(0)->ItemAs<QLineEdit>(IDC_SETPWD_OLD)->setText(oldPassword);
        sheet.Page(0)->ItemAs<QLineEdit>(IDC_SETPWD_NEW)->setText(newPassword);
        sheet.Page(0)->ItemAs<QLineEdit>(IDC_SETPWD_REENTER)->setText(newPassword);
        sheet.PressOK();
    });
}

// The Set Profile Name sheet.
inline void AnswerProfileName(const QString& name) {
    using namespace kestrelle::res;
    kestrelle::platform::testing::QueueSheetAnswer([=](kestrelle::platform::CPropertySheet& sheet) {
        sheet.Page(0)->ItemAs<QLineEdit>(IDC_SETNAME_NAME)->setText(name);
        sheet.PressOK();
    });
}

// Lets closed windows and documents be deleted.
inline void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

}  // namespace profile_tests
