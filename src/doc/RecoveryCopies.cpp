// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/RecoveryCopies.h"

#include <sys/stat.h>
#include <unistd.h>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>
#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "doc/KestrelleDoc.h"
#include "doc/ProfileList.h"
#include "pages/KestrellePWDP.h"
#include "platform/Dialogs.h"
#include "platform/FilePaths.h"
#include "platform/PropertySheet.h"
#include "platform/StoreMessages.h"
#include "session/LockedImage.h"
#include "store/AtomicFile.h"
#include "store/ByteStream.h"
#include "store/PasswordProfile.h"
#include "store/TextCodec.h"

using kestrelle::platform::CleanAbsolute;
using kestrelle::platform::NativePath;

namespace kestrelle::recovery {

namespace {
// Writes modified profiles to a private folder as recovery copies and offers them back later.
// KeepCopies passes each open document to KeepCopy; OfferCopy looks for a copy of a given profile
// path, asks, and loads it into the document; DropCopy deletes what is no longer needed. The copy
// of a profile with a file is named by a hash of its path, so writer and reader find the same name
// without an index. A profile without a file has a random name, remembered in the document and
// found again through UnsavedCopies.
const QString kUnsavedPrefix = QStringLiteral("unsaved-");

QString StateHome() {
    // A relative value is not to be used (XDG base directories).
    const QString state = qEnvironmentVariable("XDG_STATE_HOME");
    if (!state.isEmpty() && QDir::isAbsolutePath(state)) return QDir::cleanPath(state);
    return QDir::homePath() + QStringLiteral("/.local/state");
}

bool MakeOwnerOnlyFolder(const QString& path, QString& error) {
    const std::string native = NativePath(path);
    // An existing entry counts as success whatever its kind or mode; EnsureFolder checks the last
    // level itself afterwards.
    if (::mkdir(native.c_str(), 0700) != 0 && errno != EEXIST) {
        error = QStringLiteral("%1: %2").arg(path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

// The folder made where missing (each level of ours owner-only); a folder
// that is a link or someone else's is refused, one that others may read is
// closed to them.
bool EnsureFolder(QString& error) {
    const QString state = StateHome();
    const QString ours = state + QStringLiteral("/kestrelle");
    const QString folder = Folder();
    // Makes just the parents of the state folder. With /home/ann/.local/state missing, mkpath
    // makes /home/ann/.local and the loop below makes the rest.
    if (!QFileInfo(state).isDir() && !QDir().mkpath(QFileInfo(state).absolutePath())) {
        error = QStringLiteral("%1 could not be made").arg(state);
        return false;
    }
    // Outermost first, since mkdir makes one level at a time.
    for (const QString& level : {state, ours, folder})
        if (!MakeOwnerOnlyFolder(level, error)) return false;
    struct stat info {};
    const std::string native = NativePath(folder);
    // lstat, not stat: it reports a link as a link, so S_ISDIR fails even when the link leads to a
    // folder.
    if (::lstat(native.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::geteuid()) {
        error = QStringLiteral("%1 is not a folder of this user").arg(folder);
        return false;
    }
    // 077 picks the group's and others' bits: a folder of mode 0755 gives 055 and is set to 0700,
    // one of mode 0700 gives 0 and is left alone.
    if ((info.st_mode & 077) != 0 && ::chmod(native.c_str(), 0700) != 0) {
        error = QStringLiteral("%1: %2").arg(folder, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

void RemoveFile(const QString& path) {
    // The result is ignored, because having no copy to delete is an ordinary case.
    if (!path.isEmpty()) ::unlink(NativePath(path).c_str());
}

// The profile read from the copy into a probe first, so that a copy that
// does not open leaves the document's profile untouched; then read again
// into it under the digest that proved it.
enum class ReadResult { Restored, WrongKey, Unreadable };
// With a password, the key comes from the copy's header; with null, the digest the profile already
// holds is tried. The profile is written to only after the probe has loaded the whole copy.
ReadResult ReadCopyInto(CPasswordProfile& profile, const QString& copy, const char* password) {
    std::string error;
    auto stream = CFileStream::OpenForReading(NativePath(copy), error);
    if (!stream) return ReadResult::Unreadable;
    try {
        CPasswordProfile probe;
        if (password) {
            if (!probe.ReadHeader(*stream, password)) return ReadResult::WrongKey;
            // ReadHeader has moved the stream, and Load has to start from the beginning.
            stream->SeekToBegin();
        } else {
            std::memcpy(probe.m_digest, profile.m_digest, sizeof probe.m_digest);
        }
        // After a password that ReadHeader accepted, a failed Load means a damaged copy. With the
        // profile's own digest nothing has been proved yet, so the failure is reported as a wrong
        // key and the caller can ask for a password.
        if (!probe.Load(*stream, nullptr)) return password ? ReadResult::Unreadable : ReadResult::WrongKey;
        stream->SeekToBegin();
        std::memcpy(profile.m_digest, probe.m_digest, sizeof profile.m_digest);
        if (!profile.Load(*stream, nullptr)) return ReadResult::Unreadable;
    } catch (const StreamError&) {
        return ReadResult::Unreadable;
    }
    return ReadResult::Restored;
}

// The master password the changes were made under, asked until it opens the
// copy; false when the user cancelled (or the copy cannot be read).
bool RestoreUnderAnotherPassword(CKestrelleDoc& document, const QString& copy) {
    CKestrellePWDP page;
    page.m_strProfileName = document.m_profile.m_szName;
    page.m_strPrompt =
        CKestrelleDoc::tr("The unsaved changes were made under another master password. Enter it to restore them.");
    platform::CPropertySheet sheet(CKestrelleDoc::tr("Open Profile"), document.Window());
    sheet.AddPage(&page);
    for (;;) {
        if (sheet.DoModal() != QDialog::Accepted) return false;
        switch (ReadCopyInto(document.m_profile, copy, page.m_strPassword.CStr())) {
        case ReadResult::Restored: return true;
        case ReadResult::Unreadable: return false;
        // Leaves the switch but not the loop, so the message is shown and the sheet comes up
        // again.
        case ReadResult::WrongKey: break;
        }
        platform::ShowMessageBox(CKestrelleDoc::tr("The master password is wrong."), QMessageBox::Critical);
    }
}
}  // namespace

// Names the folder without making it; EnsureFolder does that when a copy is about to be written.
QString Folder() { return StateHome() + QStringLiteral("/kestrelle/recovery"); }

// KeepCopy, DropCopy and OfferCopy have to agree on this name, so a change here orphans copies
// already on disk. The path is cleaned first so that different spellings of it give one name.
QString CopyPathFor(const QString& profilePath) {
    // Any path maps to a plain, fixed-length name of its own.
    const QByteArray key = QFile::encodeName(CleanAbsolute(profilePath));
    // 32 of the 64 hex digits are kept, so a name is 36 characters with its ending.
    const QByteArray hash = QCryptographicHash::hash(key, QCryptographicHash::Sha256).toHex().left(32);
    return Folder() + QLatin1Char('/') + QString::fromLatin1(hash) + QStringLiteral(".KSF");
}

bool KeepCopy(CKestrelleDoc& document, QString* error) {
    // False with error left untouched means there was nothing to keep; KeepCopies relies on this
    // to tell it from a failure.
    if (!document.IsModified() || document.IsClosing()) return false;
    QString reason;
    if (!EnsureFolder(reason)) {
        if (error) *error = reason;
        return false;
    }
    // A profile without a file keeps one name of its own for the whole run.
    if (document.GetPathName().isEmpty() && document.m_recoveryCopyPath.isEmpty())
        document.m_recoveryCopyPath = Folder() + QLatin1Char('/') + kUnsavedPrefix +
                                      QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".KSF");
    const QString target =
        document.GetPathName().isEmpty() ? document.m_recoveryCopyPath : CopyPathFor(document.GetPathName());
    std::string writeError;
    // May be null, so both the pointer and IsSealed are tested before its bytes are used.
    const CLockedImage* sealed = document.SealedImage();
    const bool written = AtomicWriteFile(NativePath(target),
                                         [&document, sealed](CByteStream& out, std::string&) {
                                             // A locked profile has no items to write: its sealed image is
                                             // what a save would have written.
                                             if (sealed && sealed->IsSealed()) {
                                                 out.Write(sealed->ImageBytes().data(), sealed->ImageBytes().size());
                                                 return true;
                                             }
                                             return document.m_profile.Save(out);
                                         },
                                         writeError, {.ownerOnly = true});
    if (!written && error) *error = kestrelle::StoreMessage(writeError);
    return written;
}

int KeepCopies(CProfileList& profiles) {
    int written = 0;
    // A failure is logged and the loop goes on, so one profile that cannot be written does not
    // cost the others their copies.
    for (CKestrelleDoc* document : profiles.Documents()) {
        QString error;
        if (KeepCopy(*document, &error))
            ++written;
        else if (!error.isEmpty())
            // The program is ending with no window to say it in: the log
            // (the journal, the terminal) is where it can be read.
            qWarning("A recovery copy could not be kept: %s", qPrintable(error));
    }
    return written;
}

void DropCopy(CKestrelleDoc& document, const QString& alsoPath) {
    // The three removals are independent: a profile that began without a file and was then saved
    // can have both a path and a remembered copy name. alsoPath is a profile's path, not a copy's.
    if (!document.GetPathName().isEmpty()) RemoveFile(CopyPathFor(document.GetPathName()));
    if (!alsoPath.isEmpty()) RemoveFile(CopyPathFor(alsoPath));
    // The name is cleared as its file goes, so a later KeepCopy of a profile still without a file
    // makes a new one.
    RemoveFile(std::exchange(document.m_recoveryCopyPath, QString()));
}

// Oldest first: QDir::Time puts the newest first and Reversed turns that round. Hashed names are
// hex digits and cannot match the prefix. A missing folder gives an empty list.
QStringList UnsavedCopies() {
    QStringList copies;
    const QDir folder(Folder());
    for (const QFileInfo& copy :
         folder.entryInfoList({kUnsavedPrefix + QStringLiteral("*.KSF")}, QDir::Files, QDir::Time | QDir::Reversed))
        copies << copy.absoluteFilePath();
    return copies;
}

// Needs no password. An empty result can also mean that the copy could not be opened or read.
QString ProfileNameIn(const QString& copy) {
    std::string error;
    auto stream = CFileStream::OpenForReading(NativePath(copy), error);
    if (!stream) return QString();
    try {
        return QString::fromStdString(StoredTextToUtf8(CPasswordProfile::ReadProfileName(*stream)));
    } catch (const StreamError&) {
        return QString();
    }
}

// Call it once the document has been opened, since its digest is the first key tried on the copy.
void OfferCopy(CKestrelleDoc& document, const QString& path) {
    const QString copy = CopyPathFor(path);
    if (!QFileInfo(copy).isFile()) return;
    QString name = document.ProfileNameText();
    if (name.isEmpty()) name = QFileInfo(path).fileName();
    const QString question =
        CKestrelleDoc::tr("Kestrelle ended before the changes to \"%1\" were saved. Restore them?").arg(name);
    if (platform::ShowMessageBox(question, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::NoButton, document.Window()) != QMessageBox::Yes) {
        // Any answer but Yes gives the changes up for good, so the question does not come back at
        // the next opening.
        RemoveFile(copy);
        return;
    }
    switch (ReadCopyInto(document.m_profile, copy, nullptr)) {
    case ReadResult::Restored: break;
    case ReadResult::WrongKey:
        if (RestoreUnderAnotherPassword(document, copy)) break;
        // Cancelling the password leaves the copy on disk, to be offered again.
        return;
    case ReadResult::Unreadable:
        platform::ShowMessageBox(
            CKestrelleDoc::tr("The unsaved changes could not be read. The profile is shown as it was last saved."),
            QMessageBox::Critical, QMessageBox::Ok, QMessageBox::NoButton, document.Window());
        return;
    }
    // The restored items differ from the saved file, so the document counts as modified; KeepCopy
    // would also skip it otherwise. The copy itself stays until DropCopy.
    document.SetModifiedFlag(true);
    emit document.itemsChanged();
}

}  // namespace kestrelle::recovery
