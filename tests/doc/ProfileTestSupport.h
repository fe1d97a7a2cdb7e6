// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Pieces shared by the tests of the profile window and of the program:
// queued answers for the profile sheets (shown through the modal seams in
// test mode) and letting deferred deletions happen.
#include <QCoreApplication>
#include <QEvent>
#include <QLineEdit>
#include <QString>
#include <functional>

#include <QStringList>

#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "pages/KestrellePWDP.h"
#include "pages/KestrelleSetNameP.h"
#include "pages/KestrelleSetPWDP.h"
#include "platform/PropertySheet.h"
#include "support/TestSeams.h"

namespace profile_tests {

// The descriptions of a profile's items in chain order.
inline QStringList Chain(const CKestrelleDoc* document) {
    QStringList texts;
    for (const CPasswordItem* item = document->m_profile.m_pFirstItem; item; item = item->m_pNext)
        texts << QString::fromUtf8(item->m_szDescription.c_str());
    return texts;
}

// Selects exactly these rows of a view.
inline void Select(CKestrelleView* view, const QList<int>& rows) {
    view->List()->SetAllSelected(false);
    for (int row : rows) view->List()->SetRowSelected(row, true);
}

// Types a new master password twice. The tests' short passwords are weak,
// which is not what they test: the question about that is left out here
// (its own tests are the pages' and the document's).
inline void TypeNewPassword(kestrelle::platform::CPropertySheet& sheet, int pageIndex, const QString& password) {
    auto* page = static_cast<CKestrelleSetPWDP*>(sheet.Page(pageIndex));
    page->m_bAskIfWeak = false;
    page->m_editNew->setText(password);
    page->m_editReenter->setText(password);
}

// The two-page Create New Profile sheet: the name, then the new password twice.
inline void AnswerNewProfile(const QString& name, const QString& password) {
    kestrelle::platform::testing::QueueSheetAnswer([=](kestrelle::platform::CPropertySheet& sheet) {
        static_cast<CKestrelleSetNameP*>(sheet.Page(0))->m_editName->setText(name);
        sheet.SetActivePage(1);
        TypeNewPassword(sheet, 1, password);
        sheet.PressOK();
    });
}

// The Open Profile sheet: the master password.
inline void AnswerOpenPassword(const QString& password) {
    kestrelle::platform::testing::QueueSheetAnswer([=](kestrelle::platform::CPropertySheet& sheet) {
        static_cast<CKestrellePWDP*>(sheet.Page(0))->m_editPassword->setText(password);
        sheet.PressOK();
    });
}

// The Set Master Password sheet: the old password, then the new one twice.
inline void AnswerSetPassword(const QString& oldPassword, const QString& newPassword) {
    kestrelle::platform::testing::QueueSheetAnswer([=](kestrelle::platform::CPropertySheet& sheet) {
        static_cast<CKestrelleSetPWDP*>(sheet.Page(0))->m_editOld->setText(oldPassword);
        TypeNewPassword(sheet, 0, newPassword);
        sheet.PressOK();
    });
}

// The Set Profile Name sheet.
inline void AnswerProfileName(const QString& name) {
    kestrelle::platform::testing::QueueSheetAnswer([=](kestrelle::platform::CPropertySheet& sheet) {
        static_cast<CKestrelleSetNameP*>(sheet.Page(0))->m_editName->setText(name);
        sheet.PressOK();
    });
}

// Lets closed windows and documents be deleted.
inline void Settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// What the tool does to a profile: its lock, a load, the change, an atomic
// replace of the file. False when any step failed (the lock stayed busy).
// (DocFixture.cpp)
bool ToolChange(const QString& path, const char* password, const std::function<void(CPasswordProfile&)>& change);

}  // namespace profile_tests
