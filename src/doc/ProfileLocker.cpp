// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/ProfileLocker.h"

#include <QApplication>
#include <QDialog>
#include <QMenu>
#include <QWidget>

#include "doc/FindHistory.h"
#include "doc/KestrelleDoc.h"
#include "doc/ProfileList.h"
#include "platform/Clipboard.h"
#include "platform/PropertySheet.h"

namespace kestrelle {

namespace {
// Long enough for a cancelled dialog's event loop to have returned to its
// command, short enough that nobody notices.
constexpr int kRetryMs = 20;

constexpr const char* kClosedByLock = "kestrelleClosedByLock";
}  // namespace

bool ClosedByLock(const QWidget* dialog) { return dialog && dialog->property(kClosedByLock).toBool(); }

std::vector<CKestrelleDoc*> CProfileLocker::OpenProfiles() const {
    std::vector<CKestrelleDoc*> profiles;
    if (m_profiles)
        for (CKestrelleDoc* profile : m_profiles->Documents())
            if (!profile->IsClosing()) profiles.push_back(profile);
    return profiles;
}

CProfileLocker::CProfileLocker(CProfileList* profiles, CFindHistory* findHistory, QObject* parent)
    : QObject(parent), m_profiles(profiles), m_findHistory(findHistory) {
    m_retry.setSingleShot(true);
    m_retry.setInterval(kRetryMs);
    connect(&m_retry, &QTimer::timeout, this, &CProfileLocker::Retry);
}

bool CProfileLocker::AnyProfileUnlocked() const {
    for (CKestrelleDoc* profile : OpenProfiles())
        if (!profile->IsLocked()) return true;
    return false;
}

bool CProfileLocker::CancelOpenDialogs() {
    bool cancelled = false;
    // Nested popups (a submenu) close one by one; one that stays is left.
    for (int nested = 0; nested < 8; ++nested) {
        QWidget* popup = QApplication::activePopupWidget();
        if (!popup) break;
        popup->close();
        cancelled = true;
    }
    for (QWidget* window : QApplication::topLevelWidgets()) {
        auto* dialog = qobject_cast<QDialog*>(window);
        // Modeless windows (the tips) hold nothing of a profile; a sheet
        // counts also where tests show it without modality.
        if (!dialog || !dialog->isVisible()) continue;
        if (!dialog->isModal() && dialog->windowModality() == Qt::NonModal &&
            !qobject_cast<platform::CPropertySheet*>(dialog))
            continue;
        dialog->setProperty(kClosedByLock, true);
        if (auto* sheet = qobject_cast<platform::CPropertySheet*>(dialog))
            sheet->CancelWithoutAsking();
        else
            dialog->reject();
        cancelled = true;
    }
    return cancelled;
}

void CProfileLocker::LockAll() {
    if (m_pending) return;
    if (CancelOpenDialogs()) {
        m_pending = true;
        m_retry.start();
        return;
    }
    LockNow();
}

void CProfileLocker::Retry() {
    // A cancelled dialog may have led to another (a question): that goes too.
    if (CancelOpenDialogs()) {
        m_retry.start();
        return;
    }
    m_pending = false;
    LockNow();
}

void CProfileLocker::LockNow() {
    platform::EmptyClipboard();
    for (CKestrelleDoc* profile : OpenProfiles()) profile->Lock();
    if (m_findHistory) m_findHistory->WipeFromMemory();
    emit lockedAll();
}

}  // namespace kestrelle
