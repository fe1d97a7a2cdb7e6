// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CProfileLocker: Lock All Profiles, for the command and for every reason to
// lock (LockTriggers).
//
// A sheet or message box open at that moment (an item editor, a password
// page, a question) is cancelled first, without a question, and marked as
// closed by the lock (ClosedByLock), so that an item editor's command can
// keep what was typed before the profile is sealed; the lock itself waits
// until their commands have returned, since those may still point at items.
// Then the clipboard is emptied if it still holds what this program put
// there, every open profile is locked (CKestrelleDoc::Lock) and the search
// texts of Find are wiped from memory.
#include <QObject>
#include <QTimer>

#include <vector>

class CFindHistory;
class CKestrelleDoc;
class CProfileList;

class QWidget;

namespace kestrelle {

// Whether the lock closed this dialog (rather than the user).
bool ClosedByLock(const QWidget* dialog);

class CProfileLocker : public QObject {
    Q_OBJECT
public:
    // profiles: the open profiles it locks; findHistory: the search texts it wipes.
    explicit CProfileLocker(CProfileList* profiles, CFindHistory* findHistory = nullptr, QObject* parent = nullptr);

    void LockAll();
    // Waiting for cancelled sheets to close.
    bool IsPending() const { return m_pending; }
    // Some open profile is not locked (what Lock All Profiles is for).
    bool AnyProfileUnlocked() const;

signals:
    // Every open profile was locked (or could not be: see Lock).
    void lockedAll();

private:
    // Cancels the open sheets and message boxes; true when there were any.
    static bool CancelOpenDialogs();
    void LockNow();
    void Retry();

    std::vector<CKestrelleDoc*> OpenProfiles() const;

    CProfileList* m_profiles;
    CFindHistory* m_findHistory;
    QTimer m_retry;
    bool m_pending = false;
};

}  // namespace kestrelle
