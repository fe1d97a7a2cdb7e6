// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/ProfileSession.h"

#include <QFile>
#include <QUndoStack>
#include <cstring>
#include <utility>

#include "session/LockedImage.h"
#include "store/AtomicFile.h"
#include "store/ByteStream.h"
#include "store/ProfileLock.h"
#include "store/SecureMemory.h"
#include "store/TextCodec.h"

namespace kestrelle {

namespace {
std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The whole file into wiped memory; false with the reason on a failed read.
bool ReadAll(CFileStream& file, SecretBytes& into, std::string& error) {
    into.clear();
    // Read to the end rather than trusting the size: the file may grow or
    // shrink while it is read, and what was read is what gets proved.
    std::uint8_t chunk[64 * 1024];
    try {
        for (;;) {
            const std::size_t n = file.Read(chunk, sizeof chunk);
            if (n == 0) break;
            into.insert(into.end(), chunk, chunk + n);
        }
    } catch (const StreamError& e) {
        SecureZero(chunk, sizeof chunk);
        SecretBytes().swap(into);
        error = e.what();
        return false;
    }
    SecureZero(chunk, sizeof chunk);
    return true;
}
}  // namespace

CProfileSession::CProfileSession() : m_history(std::make_unique<QUndoStack>()) {}

CProfileSession::~CProfileSession() = default;

QString CProfileSession::ProfileName() const { return QString::fromStdString(StoredTextToUtf8(m_profile.m_szName)); }

FileReadResult CProfileSession::ReadFile(const QString& path) {
    DropRead();
    FileReadResult result;
    const std::string native = Native(path);
    // Only a regular file can be a profile; a pipe never blocks the reader.
    auto file = CFileStream::OpenForReading(native, result.error);
    if (!file) {
        const FileKind kind = KindOf(native);
        if (kind != FileKind::Missing && kind != FileKind::Unknown && kind != FileKind::Regular) {
            result.status = FileReadResult::Status::NotAFile;
            result.kind = kind;
        }
        return result;
    }
    // The identity of the very file read, taken before its bytes: a change
    // after this shows as a change at the next look.
    const std::optional<FileIdentity> identity = IdentityOfDescriptor(file->Fd());
    if (!ReadAll(*file, m_read, result.error)) return result;
    CSecretBytesStream bytes(m_read);
    try {
        const ShapeReport shape = CPasswordProfile::ExamineFile(bytes);
        if (shape.shape != FileShape::Profile) {
            result.status = FileReadResult::Status::NotAProfile;
            result.error = NotAProfileText(path.toStdString(), shape);
            DropRead();
            return result;
        }
        result.storedName = CPasswordProfile::ReadProfileName(bytes);
    } catch (const StreamError& e) {
        result.error = e.what();
        DropRead();
        return result;
    }
    m_readIdentity = identity;
    result.status = FileReadResult::Status::Read;
    result.error.clear();
    return result;
}

OpenResult CProfileSession::Prove(const char* password) {
    OpenResult result;
    if (m_read.empty()) return result;
    CSecretBytesStream bytes(m_read);
    try {
        if (!m_profile.ReadHeader(bytes, password)) {
            result.status = OpenResult::Status::WrongPassword;
            return result;
        }
        // The same bytes again, under the digest the header just proved.
        bytes.SeekToBegin();
        if (!LoadFrom(bytes)) {
            DropRead();
            return result;
        }
    } catch (const StreamError& e) {
        result.error = e.what();
        DropRead();
        return result;
    }
    m_diskIdentity = m_readIdentity;
    DropRead();
    m_history->clear();
    SetModified(false);
    result.status = OpenResult::Status::Opened;
    return result;
}

void CProfileSession::DropRead() {
    SecretBytes().swap(m_read);
    m_readIdentity.reset();
}

OpenResult CProfileSession::Open(const QString& path, const char* password) {
    const FileReadResult read = ReadFile(path);
    if (!read.Ok()) return OpenResult{OpenResult::Status::Failed, read.error};
    const OpenResult opened = Prove(password);
    if (opened.Ok()) m_path = path;
    DropRead();
    return opened;
}

bool CProfileSession::LoadFrom(CByteStream& stream) {
    // Damaged item records are skipped by Load; only a header that no longer
    // opens fails, so a half-read profile is never taken as whole.
    m_loadReport = {};
    m_leaveOutAgreed = false;
    if (!m_profile.Load(stream, nullptr)) return false;
    m_loadReport = m_profile.GetLoadReport();
    return true;
}

DiskVersionResult CProfileSession::ReadDiskVersion(CPasswordProfile& into, const char* password) const {
    DiskVersionResult version;
    const std::string native = Native(m_path);
    auto stream = CFileStream::OpenForReading(native, version.error);
    if (!stream) {
        version.status = KindOf(native) == FileKind::Missing ? DiskVersionResult::Status::Missing
                                                             : DiskVersionResult::Status::Failed;
        return version;
    }
    version.identity = IdentityOfDescriptor(stream->Fd());
    if (!password) std::memcpy(into.m_digest, m_profile.m_digest, sizeof into.m_digest);
    try {
        const ShapeReport shape = CPasswordProfile::ExamineFile(*stream);
        if (shape.shape != FileShape::Profile) {
            version.status = DiskVersionResult::Status::NotAProfile;
            version.error = NotAProfileText(m_path.toStdString(), shape);
            return version;
        }
        version.storedName = CPasswordProfile::ReadProfileName(*stream);
        if (!into.Load(*stream, password)) {
            version.status = DiskVersionResult::Status::Refused;
            return version;
        }
    } catch (const StreamError& e) {
        version.status = DiskVersionResult::Status::Failed;
        version.error = e.what();
        return version;
    }
    version.status = DiskVersionResult::Status::Read;
    version.error.clear();
    return version;
}

void CProfileSession::TookNewVersion(const LoadReport& report, const std::optional<FileIdentity>& identity) {
    m_loadReport = report;
    m_leaveOutAgreed = false;
    m_diskIdentity = identity;
}

void CProfileSession::ForgetFile() {
    m_path.clear();
    m_diskIdentity.reset();
}

SaveResult CProfileSession::TakeLock(const QString& path, std::unique_ptr<ProfileLock>& lock) {
    SaveResult result;
    try {
        lock = std::make_unique<ProfileLock>(Native(path), LockMode::Exclusive, SaveLockWait());
        result.status = SaveResult::Status::Saved;
    } catch (const ProfileLockError& e) {
        result.status = e.Busy() ? SaveResult::Status::LockBusy : SaveResult::Status::LockFailed;
        result.holder = e.Holder();
        result.error = e.what();
    }
    return result;
}

SaveResult CProfileSession::HoldSaveLock(const QString& path) {
    ReleaseSaveLock();
    SaveResult result = TakeLock(path, m_saveLock);
    if (result.Ok()) m_lockedPath = path;
    return result;
}

void CProfileSession::ReleaseSaveLock() {
    m_saveLock.reset();
    m_lockedPath.clear();
}

bool CProfileSession::ReadyToWrite(const SavePolicy& policy, SaveResult& result) {
    if (IsLocked()) {
        result.status = SaveResult::Status::Locked;
        return false;
    }
    if (m_loadReport.SaveLeavesOut() && !m_leaveOutAgreed) {
        if (!policy.leaveOut) {
            result.status = SaveResult::Status::LeavesOut;
            return false;
        }
        m_leaveOutAgreed = true;
    }
    return true;
}

SaveResult CProfileSession::Save(const QString& path, const SavePolicy& policy) {
    SaveResult result;
    const std::string native = Native(path);
    // A save that compares with the disk does that first, as what it finds
    // may make the rest moot; a plain one first checks the profile itself.
    if (!policy.checkDisk && !ReadyToWrite(policy, result)) return result;
    result.block = CheckReplaceable(native);
    if (result.block != ReplaceBlock::None) {
        result.status = SaveResult::Status::NotReplaceable;
        return result;
    }
    // A save without a lock held for it locks for the write alone; one held
    // for another file is another save going on.
    std::unique_ptr<ProfileLock> ownLock;
    if (!m_saveLock || m_lockedPath != path) {
        if (m_saveLock) {
            result.status = SaveResult::Status::LockFailed;
            result.error = "Another save of this profile is going on.";
            return result;
        }
        SaveResult locked = TakeLock(path, ownLock);
        if (!locked.Ok()) return locked;
    }
    // Another program may have written, replaced or removed the file since
    // it was last read or written here: its version is not lost unseen.
    if (policy.checkDisk && m_diskIdentity && path == m_path) {
        const std::optional<FileIdentity> now = IdentityOf(native);
        const std::optional<FileIdentity> accepted = policy.replacing ? *policy.replacing : m_diskIdentity;
        if (now != accepted) {
            result.status = now ? SaveResult::Status::ChangedOnDisk : SaveResult::Status::GoneFromDisk;
            result.onDisk = now;
            return result;
        }
    }
    if (policy.checkDisk && !ReadyToWrite(policy, result)) return result;
    // The whole profile goes to a temporary file that replaces the old one
    // only once it is complete, so a failure leaves the file on disk as it was.
    std::string writeError;
    std::optional<FileIdentity> identity;
    const bool ok = AtomicWriteFile(native,
                                    [this, &result](CByteStream& out, std::string& error) {
                                        if (m_profile.Save(out)) return true;
                                        result.notEncrypted = true;
                                        error = "An item of the profile could not be encrypted.";
                                        return false;
                                    },
                                    writeError, {.identity = &identity});
    if (!ok) {
        result.status = SaveResult::Status::WriteFailed;
        result.error = writeError;
        return result;
    }
    result.status = SaveResult::Status::Saved;
    result.written = identity;
    SetModified(false);
    return result;
}

bool CProfileSession::IsLocked() const { return m_lockedImage && m_lockedImage->IsSealed(); }

bool CProfileSession::Lock() {
    if (IsLocked()) return true;
    m_lockedImage = std::make_unique<CLockedImage>();
    const auto letGo = [this] {
        // The steps hold item texts in the clear: they go with the items.
        if (ClearHistory()) m_historyDroppedByLock = true;
        emit lockChanged(true);
    };
    if (!m_lockedImage->Seal(m_profile, letGo)) {
        m_lockedImage.reset();
        return false;
    }
    return true;
}

bool CProfileSession::Unlock(const char* password) {
    if (!IsLocked()) return true;
    if (!m_lockedImage->Open(m_profile, password)) return false;
    m_lockedImage.reset();
    emit lockChanged(false);
    return true;
}

bool CProfileSession::TakeHistoryDroppedByLock() { return std::exchange(m_historyDroppedByLock, false); }

void CProfileSession::SetModified(bool modified) {
    m_changedOutsideHistory = modified;
    if (!modified) m_history->setClean();
    if (m_modified == modified) return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void CProfileSession::FollowHistory() {
    const bool modified = m_changedOutsideHistory || !m_history->isClean();
    if (m_modified == modified) return;
    m_modified = modified;
    emit modifiedChanged(modified);
}

void CProfileSession::Push(QUndoCommand* change) {
    m_history->push(change);  // runs its redo
    FollowHistory();
}

bool CProfileSession::CanUndo() const { return !IsLocked() && m_history->canUndo(); }

bool CProfileSession::CanRedo() const { return !IsLocked() && m_history->canRedo(); }

bool CProfileSession::Undo() {
    if (!CanUndo()) return false;
    m_history->undo();
    FollowHistory();
    return true;
}

bool CProfileSession::Redo() {
    if (!CanRedo()) return false;
    m_history->redo();
    FollowHistory();
    return true;
}

bool CProfileSession::ClearHistory() {
    if (m_history->count() == 0) return false;
    // Whatever is not saved stays a change once no step can take it back.
    m_changedOutsideHistory = m_modified;
    m_history->clear();
    return true;
}

}  // namespace kestrelle
