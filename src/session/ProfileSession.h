// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CProfileSession: the life of one open profile's file, without windows.
//
// It holds the profile, its path, the identity of the file as last read or
// written here, the save lock (ProfileLock, the one the tool takes), the
// locked image, the undo history and the modified flag. It never asks
// anyone anything: every open, save, lock and unlock ends in a result that
// says what happened, and whoever drives the session decides what to ask
// and what to tell.
//
// An open reads the file once, into a buffer that is wiped when it goes;
// the master password is proved against those bytes and the items are
// loaded from the same bytes, so a file that changes after the read cannot
// mix into what was proved. A save replaces the file whole (AtomicWriteFile)
// under the save lock, and can first compare the file on disk with the
// version last read or written here.
#include <QObject>
#include <QString>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "session/SecretBytesStream.h"
#include "store/FileSafety.h"
#include "store/PasswordProfile.h"
#include "store/SecretText.h"
#include "store/WaitSeconds.h"

class QUndoCommand;
class QUndoStack;

namespace kestrelle {

class CLockedImage;
class ProfileLock;

// What reading a file for an open found.
struct FileReadResult {
    enum class Status {
        Read,         // a profile: its bytes are held for Prove
        NotAFile,     // a folder, a pipe, a device...: kind says which
        NotAProfile,  // a regular file that cannot be a profile: error says why
        Failed        // missing or unreadable: error says why
    };
    Status status = Status::Failed;
    FileKind kind = FileKind::Unknown;
    // The store's words (English; the window program translates them).
    std::string error;
    // The profile name in the clear (stored bytes), for the password prompt.
    std::string storedName;
    bool Ok() const { return status == Status::Read; }
};

struct OpenResult {
    enum class Status { Opened, WrongPassword, Failed };
    Status status = Status::Failed;
    // Failed: why, in the store's words (empty: the file is not a profile,
    // or it was damaged past its header).
    std::string error;
    bool Ok() const { return status == Status::Opened; }
};

// What reading the version of the file on disk now (another program's) found.
struct DiskVersionResult {
    enum class Status { Read, Missing, NotAProfile, Refused, Failed };
    Status status = Status::Failed;
    std::optional<FileIdentity> identity;  // of the file that was read
    std::string storedName;                // its profile name, also when refused
    // NotAProfile, Missing and Failed: why, in the store's words.
    std::string error;
};

// How a save treats what it finds.
struct SavePolicy {
    // Compare the file on disk with the version last read or written here
    // first (only for the session's own path, once it has one).
    bool checkDisk = false;
    // With checkDisk: the version the caller agreed to replace instead
    // (nullopt inside: the file's absence).
    std::optional<std::optional<FileIdentity>> replacing;
    // The caller agreed to leave out what the open could not read.
    bool leaveOut = false;
};

struct SaveResult {
    enum class Status {
        Saved,
        Locked,          // the profile is locked: unlock, then save again
        LeavesOut,       // would leave out unread parts: agree in the policy
        NotReplaceable,  // block says why the file may not be replaced
        LockBusy,        // another program holds the save lock (holder)
        LockFailed,      // the save lock could not be taken (error)
        ChangedOnDisk,   // checkDisk: another version is there (onDisk)
        GoneFromDisk,    // checkDisk: the file is gone
        WriteFailed      // error says why; the file on disk is as it was
    };
    Status status = Status::WriteFailed;
    ReplaceBlock block = ReplaceBlock::None;
    std::string holder;
    std::string error;
    // WriteFailed because an item could not be encrypted.
    bool notEncrypted = false;
    // ChangedOnDisk / GoneFromDisk: what is on disk now.
    std::optional<FileIdentity> onDisk;
    // Saved: the identity of the file written.
    std::optional<FileIdentity> written;
    bool Ok() const { return status == Status::Saved; }
};

class CProfileSession : public QObject {
    Q_OBJECT
public:
    CProfileSession();
    ~CProfileSession() override;
    CProfileSession(const CProfileSession&) = delete;
    CProfileSession& operator=(const CProfileSession&) = delete;

    CPasswordProfile& Profile() { return m_profile; }
    const CPasswordProfile& Profile() const { return m_profile; }
    // The profile name as it is shown (stored bytes read as text).
    QString ProfileName() const;

    // ---- open: ReadFile, then Prove until it opens or the caller gives up.
    // Reads the whole file at path once and keeps its bytes (wiped when
    // they go); the identity is the read file's own.
    FileReadResult ReadFile(const QString& path);
    // Proves password against the bytes ReadFile kept and loads the profile
    // from those same bytes. A wrong password keeps them for another try;
    // any other end lets them go. Opened: not modified, history empty.
    OpenResult Prove(const char* password);
    // Lets the kept bytes go (the caller gave up).
    void DropRead();
    // ReadFile and Prove at once.
    OpenResult Open(const QString& path, const char* password);
    // Loads the profile from stream with the digest it already holds
    // (a copy made elsewhere); false when its header does not open.
    bool LoadFrom(CByteStream& stream);

    // Reads the file at the session's path as it is now into into (a
    // profile of the caller's), with password or (null) with the digest
    // of this session's profile.
    DiskVersionResult ReadDiskVersion(CPasswordProfile& into, const char* password) const;

    // What the last open or reload found among the item records.
    const LoadReport& GetLoadReport() const { return m_loadReport; }
    // A new version of the file read elsewhere (a reload): its report and
    // identity; the leave-out agreement is asked again.
    void TookNewVersion(const LoadReport& report, const std::optional<FileIdentity>& identity);

    const QString& Path() const { return m_path; }
    void SetPath(const QString& path) { m_path = path; }
    // The file as this session last read or wrote it (nullopt: no file yet).
    const std::optional<FileIdentity>& DiskIdentity() const { return m_diskIdentity; }
    void SetDiskIdentity(const std::optional<FileIdentity>& identity) { m_diskIdentity = identity; }
    // Forget the file (a new profile).
    void ForgetFile();

    // ---- save
    // Writes the profile to path under the save lock (the held one when it
    // is for path, else one taken for this write alone).
    SaveResult Save(const QString& path, const SavePolicy& policy = {});
    // Takes the save lock of path and keeps it until ReleaseSaveLock (a
    // merge holds it from its read to its write). Saved when taken, else
    // LockBusy or LockFailed.
    SaveResult HoldSaveLock(const QString& path);
    void ReleaseSaveLock();
    bool LeaveOutAgreed() const { return m_leaveOutAgreed; }

    // ---- lock (LockedImage.h): title, path and the modified flag stay.
    bool IsLocked() const;
    const CLockedImage* SealedImage() const { return m_lockedImage.get(); }
    // False when the profile could not be written (it stays open). The
    // history goes with the items; lockChanged(true) is sent before they are freed.
    bool Lock();
    // False for a wrong password.
    bool Unlock(const char* password);
    // The last lock dropped steps (then false).
    bool TakeHistoryDroppedByLock();

    // ---- the modified flag, which follows the undo history: undoing back
    // to what was last saved or opened clears it, unless the profile
    // changed otherwise since.
    bool IsModified() const { return m_modified; }
    // Set: a change no undo takes back; cleared: saved or opened, the
    // state the history comes back to unmodified.
    void SetModified(bool modified);

    // ---- the undo history (ItemHistory.h)
    const QUndoStack& History() const { return *m_history; }
    // Pushes a step (its redo makes the change) and follows it.
    void Push(QUndoCommand* change);
    // False while locked or with nothing to do.
    bool CanUndo() const;
    bool CanRedo() const;
    bool Undo();
    bool Redo();
    // Drops every step (what they hold is wiped). The modified flag stays.
    // False when there was none.
    bool ClearHistory();

    // How long a save waits for a tool's save that is just ending (one
    // second, shortened in tests; WaitSeconds.h).
    static std::chrono::milliseconds SaveLockWait() { return WaitSeconds(1); }

signals:
    void modifiedChanged(bool modified);
    // Locked: sent before the items are freed; unlocked: once they are back.
    void lockChanged(bool locked);

private:
    void FollowHistory();
    // Not locked, and nothing left out unagreed; else the result says which.
    bool ReadyToWrite(const SavePolicy& policy, SaveResult& result);
    SaveResult TakeLock(const QString& path, std::unique_ptr<ProfileLock>& lock);

    CPasswordProfile m_profile;
    LoadReport m_loadReport;
    bool m_leaveOutAgreed = false;
    QString m_path;
    std::optional<FileIdentity> m_diskIdentity;
    // What ReadFile read, until Prove loads it or it is dropped.
    SecretBytes m_read;
    std::optional<FileIdentity> m_readIdentity;
    std::unique_ptr<ProfileLock> m_saveLock;
    QString m_lockedPath;  // the path m_saveLock is held for
    std::unique_ptr<CLockedImage> m_lockedImage;
    std::unique_ptr<QUndoStack> m_history;
    bool m_modified = false;
    // Changed in a way the history cannot take back since the last save or open.
    bool m_changedOutsideHistory = false;
    bool m_historyDroppedByLock = false;
};

}  // namespace kestrelle
