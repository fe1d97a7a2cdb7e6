/*
 * Keeps a document's path, title, modified flag and views in step with its file on disk. Opening
 * reads the file through ReadFrom and remembers its identity. Saving goes from DoFileSave or
 * DoSave to OnSaveDocument, which writes through ReplaceFile under the profile lock. DoFileSave
 * takes that lock before it compares identities and holds it for the write, while other saves lock
 * in OnSaveDocument. Failures are shown to the user where they occur, so callers just pass the
 * false result on.
 */
#include "platform/Document.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QStringList>
#include <QStyle>

#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Frames.h"
#include "platform/FrameworkIds.h"
#include "platform/Resources.h"
#include "platform/SeamsInternal.h"
#include "platform/View.h"
#include "store/AtomicFile.h"
#include "store/ByteStream.h"
#include "store/ProfileLock.h"

namespace kestrelle::platform {

namespace {
// Callers fill %1 and %2 in the result, so a resource text needs the same place markers as its
// fallback.
QString StringOr(int id, const char* fallback) {
    const QString text = LoadResString(id);
    return text.isEmpty() ? QString::fromUtf8(fallback) : text;
}

// Long enough for a tool's save that is just ending; the window then says
// who holds the lock rather than freezing.
constexpr std::chrono::milliseconds kSaveLockWait{1000};

// The stream a test's write limit puts between a writer and the file: the
// bytes that fit go through, then the write fails the way a full disk does.
class LimitedStream : public kestrelle::CByteStream {
public:
    LimitedStream(kestrelle::CByteStream& inner, long long limit) : m_inner(inner), m_limit(limit) {}
    std::uint64_t GetLength() override { return m_inner.GetLength(); }
    void SeekToBegin() override { m_inner.SeekToBegin(); }
    std::size_t Read(void* buffer, std::size_t n) override { return m_inner.Read(buffer, n); }
    void Write(const void* buffer, std::size_t n) override {
        // m_written stays between 0 and m_limit, so the difference cannot be negative and wrap in
        // the cast. With a limit of 10 and 6 bytes written, room is 4: a write of 4 passes whole,
        // while a write of 7 passes 4 bytes and then throws.
        const auto room = static_cast<std::size_t>(m_limit - m_written);
        if (n > room) {
            if (room > 0) m_inner.Write(buffer, room);
            // The limit now counts as used up, so a later write of even one byte throws without
            // reaching the inner stream.
            m_written = m_limit;
            throw kestrelle::StreamError("No space left on device");
        }
        m_inner.Write(buffer, n);
        m_written += static_cast<long long>(n);
    }

private:
    kestrelle::CByteStream& m_inner;
    long long m_limit;
    long long m_written = 0;
};

// The folder a first save proposes: where the user last saved or opened, else
// the documents folder.
QString ProposedFolder(const CApplicationBase* app) {
    if (app) {
        if (auto* recent = app->RecentFileList(); recent && !recent->Paths().isEmpty()) {
            // Just the first recent path is tried. When its folder is gone, for example on an
            // unmounted drive, the documents folder is proposed instead of an older entry.
            const QString dir = QFileInfo(recent->Paths().first()).absolutePath();
            if (QFileInfo(dir).isDir()) return dir;
        }
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}
}  // namespace

// ---------------------------------------------------------------- document

CDocumentBase::CDocumentBase() = default;

const std::vector<Command<CDocumentBase>>& CDocumentBase::Commands() {
    // Built on the first call and shared by all documents, so the handlers take the document as an
    // argument. QT_TRANSLATE_NOOP just marks the texts for translation and leaves them
    // untranslated here.
    static const std::vector<Command<CDocumentBase>> commands{
        {{ids::kFileClose, QT_TRANSLATE_NOOP("Commands", "&Close"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Close the active profile"), QT_TRANSLATE_NOOP("Commands", "Close")},
         [](CDocumentBase& d) {
             // OnCloseDocument does not ask about changes itself, so SaveModified has to come
             // first. A cancelled prompt or a failed save keeps the document open.
             if (d.SaveModified()) d.OnCloseDocument();
         }},
        {{ids::kFileSave, QT_TRANSLATE_NOOP("Commands", "&Save\tCtrl+S"), "Ctrl+S",
          QT_TRANSLATE_NOOP("Commands", "Save the active profile"), QT_TRANSLATE_NOOP("Commands", "Save"), "save"},
         [](CDocumentBase& d) { d.DoFileSave(); }},
        {{ids::kFileSaveAs, QT_TRANSLATE_NOOP("Commands", "Save &As..."), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Save the active profile with a new name"),
          QT_TRANSLATE_NOOP("Commands", "Save As")},
         [](CDocumentBase& d) { d.DoSave(QString()); }},
    };
    return commands;
}

CDocumentBase::~CDocumentBase() {
    // m_app is still set only when the document is deleted without OnCloseDocument, which clears
    // it. The application's list then drops its pointer here.
    if (m_app) m_app->RemoveDocument(this);
}

void CDocumentBase::SetModifiedFlag(bool modified) {
    // Repeated calls with the same value end here, so the main frame's commands are refreshed on a
    // real change only.
    if (m_modified == modified) return;
    m_modified = modified;
    if (auto* main = CMainFrameBase::Instance()) main->UpdateCommandStates();
}

// Returns a copy without the views that were destroyed meanwhile, whose QPointer has become null.
// Callers may change m_views while they walk the result.
std::vector<CViewBase*> CDocumentBase::Views() const {
    std::vector<CViewBase*> views;
    for (const QPointer<CViewBase>& view : m_views)
        if (view) views.push_back(view.data());
    return views;
}

// Without a path the next Save becomes a Save As, and without an identity there is no file to
// compare with. The title is left as it is.
bool CDocumentBase::OnNewDocument() {
    m_pathName.clear();
    m_diskIdentity.reset();
    SetModifiedFlag(false);
    return true;
}

bool CDocumentBase::OnOpenDocument(const QString& path) {
    std::string error;
    auto stream = kestrelle::CFileStream::OpenForReading(NativePath(path), error);
    if (!stream) {
        // The kind is looked up only after opening failed, to word the message. A folder or pipe
        // is named as such; for a regular, missing or unknown one the stream's own error says
        // more.
        const FileKind kind = KindOf(NativePath(path));
        if (kind != FileKind::Regular && kind != FileKind::Missing && kind != FileKind::Unknown)
            ShowMessageBox(StringOr(ids::kStrOpenNotAFile, "\"%1\" cannot be opened: it is %2, not a file.")
                               .arg(QDir::toNativeSeparators(path), KindText(kind)),
                           MsgIcon::Error);
        else
            ShowMessageBox(StringOr(ids::kStrOpenFailed, "Could not open \"%1\".\n\n%2")
                               .arg(QDir::toNativeSeparators(path), QString::fromStdString(error)),
                           MsgIcon::Error);
        return false;
    }
    // Set while reading, so a failed read leaves the document marked as modified. Only the
    // successful end of this method clears the flag.
    SetModifiedFlag(true);
    bool ok = true;
    QString reason;
    try {
        // An empty file opens successfully without ReadFrom being called, so the document keeps
        // the contents it had before.
        if (stream->GetLength() > 0) ok = ReadFrom(*stream, reason);
    } catch (const kestrelle::StreamError& e) {
        ok = false;
        reason = QString::fromUtf8(e.what());
    }
    if (!ok) {
        // Both values go into one arg call, which replaces the markers in a single pass. A path
        // that itself contains "%2" is therefore shown unchanged.
        ShowMessageBox(
            StringOr(ids::kStrOpenFailed, "Could not open \"%1\".\n\n%2").arg(QDir::toNativeSeparators(path), reason),
            MsgIcon::Error);
        return false;
    }
    // Taken from the open descriptor, not from the path: if another program replaces the file
    // during the read, this is still the identity of what was read, and the next Save notices the
    // difference.
    m_diskIdentity = IdentityOfDescriptor(stream->Fd());
    SetModifiedFlag(false);
    return true;
}

// DoFileSave calls this before it takes the lock, and OnSaveDocument calls it again for every
// save, which also covers Save As and first saves.
bool CDocumentBase::CheckReplaceableOrReport(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    switch (CheckReplaceable(NativePath(path))) {
    case ReplaceBlock::None: return true;
    case ReplaceBlock::NotAFile:
        ShowMessageBox(StringOr(ids::kStrSaveNotAFile, "Nothing was saved to \"%1\": it is %2, not a file.")
                           .arg(shown, KindText(KindOf(NativePath(path)))),
                       MsgIcon::Error);
        return false;
    case ReplaceBlock::ReadOnlyFile:
        ShowMessageBox(StringOr(ids::kStrReadOnlyFile, "\"%1\" is read-only, so it was not replaced.").arg(shown),
                       MsgIcon::Error);
        return false;
    case ReplaceBlock::ReadOnlyFolder:
        ShowMessageBox(
            StringOr(ids::kStrReadOnlyFolder, "\"%1\" was not saved: its folder may not be changed.").arg(shown),
            MsgIcon::Error);
        return false;
    }
    // Reached only for a value outside the cases above, which then blocks the save without a
    // message.
    return false;
}

// Waits up to kSaveLockWait for the lock. m_lockedPath is set only once the lock is held, and
// OnSaveDocument compares it with its own path to tell whether the caller already holds the right
// lock. On failure the user has been told, so callers just return false.
bool CDocumentBase::LockForSave(const QString& path) {
    try {
        m_saveLock = std::make_unique<kestrelle::ProfileLock>(QFile::encodeName(path).toStdString(),
                                                              kestrelle::LockMode::Exclusive, kSaveLockWait);
        m_lockedPath = path;
        return true;
    } catch (const kestrelle::ProfileLockError& e) {
        const QString shown = QDir::toNativeSeparators(path);
        if (e.Busy()) {
            const QString holder =
                e.Holder().empty() ? QObject::tr("another program") : QString::fromLocal8Bit(e.Holder().c_str());
            ShowMessageBox(StringOr(ids::kStrFileInUse,
                                    "\"%1\" was not saved: it is being changed by another program (%2). "
                                    "Try again when it is done.")
                               .arg(shown, holder),
                           MsgIcon::Error);
        } else {
            ShowMessageBox(
                StringOr(ids::kStrSaveFailed, "Could not save \"%1\".\n\n%2\n\nThe file on disk was left unchanged.")
                    .arg(shown, QString::fromLocal8Bit(e.what())),
                MsgIcon::Error);
        }
        return false;
    }
}

// Does nothing when no lock is held. DoFileSave relies on this, as its guard runs this again after
// the loop may have let the lock go.
void CDocumentBase::UnlockAfterSave() {
    m_saveLock.reset();
    m_lockedPath.clear();
}

bool CDocumentBase::OnSaveDocument(const QString& path) {
    // Repeated even after DoFileSave's check, because the user may have taken a while to answer
    // its question.
    if (!CheckReplaceableOrReport(path)) return false;
    // A save that did not come through DoFileSave's identity check (Save As,
    // a first save) locks for the write alone.
    const bool ownLock = !m_saveLock || m_lockedPath != path;
    // A lock held for another path refuses the save rather than being swapped, since the caller
    // that took it still counts on it.
    if (ownLock && (m_saveLock || !LockForSave(path))) return false;
    // Releases the lock on every return below, but only if it was taken here. During a plain Save,
    // DoFileSave's own guard releases it.
    struct Unlock {
        CDocumentBase* document;
        bool own;
        ~Unlock() {
            if (own) document->UnlockAfterSave();
        }
    } const unlock{this, ownLock};
    QString reason;
    std::string error;
    std::optional<FileIdentity> identity;
    // The whole document goes to a temporary file that replaces the old one
    // only once it is complete, so a failure leaves the file on disk as it was.
    const bool ok = ReplaceFile(
        path,
        [this, &reason](kestrelle::CByteStream& out, std::string& writerError) {
            if (WriteTo(out, reason)) return true;
            writerError = reason.isEmpty() ? std::string("The profile could not be written.") : reason.toStdString();
            return false;
        },
        error, &identity);
    if (!ok) {
        // The reason given by WriteTo comes first. It is empty when the failure lay outside
        // WriteTo's own report, such as in the rename, and then the text from ReplaceFile is
        // shown.
        if (reason.isEmpty()) reason = QString::fromStdString(error);
        ShowMessageBox(
            StringOr(ids::kStrSaveFailed, "Could not save \"%1\".\n\n%2\n\nThe file on disk was left unchanged.")
                .arg(QDir::toNativeSeparators(path), reason),
            MsgIcon::Error);
        return false;
    }
    // Kept apart from m_diskIdentity because only DoSave knows whether the path written is, or
    // becomes, the document's own.
    m_savedIdentity = identity;
    SetModifiedFlag(false);
    return true;
}

void CDocumentBase::OnCloseDocument() {
    // Closing windows can lead back here, and the second call must not take the frames apart or
    // schedule the deletion again.
    if (m_closing) return;
    m_closing = true;
    // Frames() returns a separate list, so detaching views does not disturb the loop. Each view
    // loses its document before its frame goes, as the frame is deleted later and could otherwise
    // outlive the document its view points to.
    for (CChildFrameBase* frame : Frames()) {
        if (CViewBase* view = frame->GetActiveView()) view->SetDocument(nullptr);
        if (QMdiArea* area = frame->mdiArea()) area->removeSubWindow(frame);
        frame->hide();
        frame->deleteLater();
    }
    m_views.clear();
    // m_app is cleared before the call, so the destructor will not take the document off the list
    // a second time. Titles are refreshed after the removal, when this document no longer counts
    // as a twin.
    if (CApplicationBase* app = std::exchange(m_app, nullptr)) {
        app->RemoveDocument(this);
        app->UpdateAllFrameTitles();  // a twin's file name may go from its title
    }
    if (auto* main = CMainFrameBase::Instance()) main->UpdateMenuBar();
    deleteLater();
}

void CDocumentBase::SetTitle(const QString& title) {
    m_title = title;
    if (m_app)
        m_app->UpdateAllFrameTitles();  // one document's title can change another's
    else
        UpdateFrameTitles();
    emit titleChanged(m_title);
}

// True means the caller may go on and discard the document. Yes passes on DoFileSave's result, so
// cancelling the file dialog or a failed save also stops the close.
bool CDocumentBase::SaveModified() {
    if (!IsModified()) return true;
    const QString name = DistinctName();
    const QString question = StringOr(ids::kStrSaveChanges, "Save changes to %1?").arg(name);
    switch (ShowMessageBox(question, MsgIcon::Warning, MsgButtons::YesNoCancel)) {
    case ids::kIdYes: return DoFileSave();
    case ids::kIdNo: return true;
    default: return false;
    }
}

void CDocumentBase::SetPathName(const QString& path, bool addToRecent) {
    // Stored before SetTitle, because DistinctName reads the path while the frames are being
    // retitled.
    m_pathName = CleanAbsolute(path);
    SetTitle(QFileInfo(m_pathName).fileName());
    if (addToRecent && m_app) m_app->AddToRecentFileList(m_pathName);
}

void CDocumentBase::AddView(CViewBase* view) {
    if (!view || view->GetDocument() == this) return;
    // A view belongs to one document at a time, so it leaves the old one's list before it joins
    // this one.
    if (CDocumentBase* other = view->GetDocument()) other->RemoveView(view);
    m_views.emplace_back(view);
    view->SetDocument(this);
}

void CDocumentBase::RemoveView(CViewBase* view) {
    // Also sweeps out entries whose view has been destroyed.
    std::erase_if(m_views, [view](const QPointer<CViewBase>& v) { return !v || v == view; });
    if (view && view->GetDocument() == this) view->SetDocument(nullptr);
}

std::vector<CChildFrameBase*> CDocumentBase::Frames() const {
    std::vector<CChildFrameBase*> frames;
    for (CViewBase* view : Views())
        if (CChildFrameBase* frame = view->GetParentFrame()) frames.push_back(frame);
    return frames;
}

namespace {
QString WithoutModifiedMark(QString title) {
    if (title.endsWith(QLatin1String(" *"))) title.chop(2);
    return title;
}
}  // namespace

// The marks are stripped on both sides, so a modified and an unmodified document can still be
// twins. With the title "Home *" and the path "/x/b.ksf", another open document titled "Home"
// makes this "Home (b.ksf)". A title equal to the file name gets no addition, as it would only
// repeat itself.
QString CDocumentBase::DistinctName() const {
    const QString name = WithoutModifiedMark(m_title);
    if (m_pathName.isEmpty()) return name;
    const QString file = QFileInfo(m_pathName).fileName();
    if (name.isEmpty()) return file;
    if (name == file) return name;
    if (m_app) {
        for (const CDocumentBase* other : m_app->Documents()) {
            if (other != this && !other->IsClosing() && WithoutModifiedMark(other->GetTitle()) == name)
                return QStringLiteral("%1 (%2)").arg(name, file);
        }
    }
    return name;
}

QString CDocumentBase::ShownTitle() const {
    // The mark is put back after the brackets, giving "Home (b.ksf) *" rather than "Home *
    // (b.ksf)".
    return m_title.endsWith(QLatin1String(" *")) ? DistinctName() + QStringLiteral(" *") : DistinctName();
}

void CDocumentBase::UpdateFrameTitles() {
    for (CChildFrameBase* frame : Frames()) frame->OnUpdateFrameTitle();
}

bool CDocumentBase::DoFileSave() {
    if (m_pathName.isEmpty()) return DoSave(QString());
    if (!CheckReplaceableOrReport(m_pathName)) return false;
    // Another program (or the user in a file manager) may have written,
    // replaced or removed the file since we last read or wrote it: ask
    // before its version is lost. The lock is held from this check to the
    // rename, so nothing lands unseen in between; it is let go while the
    // user is asked, and what was asked about is checked again after.
    if (!LockForSave(m_pathName)) return false;
    struct Unlock {
        CDocumentBase* document;
        ~Unlock() { document->UnlockAfterSave(); }
    } const unlock{this};
    // Say the file was opened as A and is now B: the user is asked, and on Overwrite B becomes the
    // accepted identity. The next round compares again under the new lock; B ends the loop, while
    // a further change to C asks once more. A missing file works the same way with nullopt.
    // Without a known identity the loop is skipped.
    std::optional<FileIdentity> accepted = m_diskIdentity;
    while (m_diskIdentity) {
        const std::optional<FileIdentity> now = IdentityOf(NativePath(m_pathName));
        if (now == accepted) break;
        UnlockAfterSave();
        const QString shown = QDir::toNativeSeparators(m_pathName);
        const QString question =
            now ? StringOr(ids::kStrFileChanged,
                           "\"%1\" was changed by another program since it was opened or last saved here. "
                           "Do you want to overwrite those changes?")
                      .arg(shown)
                : StringOr(ids::kStrFileVanished,
                           "\"%1\" was moved or deleted by another program since it was opened or last "
                           "saved here. Save it there again?")
                      .arg(shown);
        const QString first =
            now ? StringOr(ids::kStrOverwriteButton, "&Overwrite") : StringOr(ids::kStrSaveAgainButton, "&Save");
        switch (AskWithButtons(question, MsgIcon::Warning, first, StringOr(ids::kStrSaveAsButton, "Save &As..."))) {
        case ids::kIdYes: break;
        // The lock was released before the question, so OnSaveDocument can take one for the newly
        // chosen path.
        case ids::kIdNo: return DoSave(QString());
        default: return false;
        }
        if (!LockForSave(m_pathName)) return false;
        accepted = now;
    }
    return DoSave(m_pathName);
}

bool CDocumentBase::DoSave(const QString& path, bool replace) {
    QString target = path;
    if (target.isEmpty()) {
        QString proposed = m_pathName;
        // The document's present path is proposed if it has one; otherwise a folder and a name
        // made from the title.
        if (proposed.isEmpty()) proposed = QDir(ProposedFolder(m_app)).filePath(ProposedFileName());
        QString filter;
        QString suffix;
        if (m_app) {
            filter = m_app->FileDialogFilter();
            suffix = m_app->Type().extension;
            // The type's extension carries a dot, which is taken off for the dialog's suffix.
            if (suffix.startsWith(QLatin1Char('.'))) suffix.remove(0, 1);
        }
        target = GetSaveFileName(QStringLiteral("Save As"), proposed, filter, suffix);
        if (target.isEmpty()) return false;
    }
    if (!OnSaveDocument(target)) return false;
    // Saving elsewhere with replace false must not touch m_diskIdentity, which describes the
    // document's own file. The target is cleaned after the save, when the file exists and its
    // links can be resolved as they were for m_pathName.
    if (replace || CleanAbsolute(target) == m_pathName) m_diskIdentity = m_savedIdentity;
    if (replace) SetPathName(target);
    return true;
}

// With the extension ".KSF", "Bank#1" gives "Bank.KSF" and "My profile *" gives "My.KSF"; the cut
// at the blank also drops the modified mark. An extension already there in any case is not added
// twice.
QString CDocumentBase::ProposedFileName() const {
    QString name = m_title;
    static const QString kStops = QStringLiteral(" #%;/\\");
    for (int i = 0; i < name.size(); ++i) {
        if (kStops.contains(name[i])) {
            name.truncate(i);
            break;
        }
    }
    if (m_app) {
        const QString& ext = m_app->Type().extension;
        if (!ext.isEmpty() && !name.endsWith(ext, Qt::CaseInsensitive)) name += ext;
    }
    return name;
}

std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString CleanAbsolute(const QString& path) {
    // An empty path stays empty, as DoFileSave and DistinctName take it to mean that there is no
    // file yet.
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString KindText(FileKind kind) {
    switch (kind) {
    case FileKind::Folder: return QObject::tr("a folder");
    case FileKind::Pipe: return QObject::tr("a named pipe");
    case FileKind::Device: return QObject::tr("a device");
    case FileKind::Socket: return QObject::tr("a socket");
    case FileKind::Missing: return QObject::tr("missing");
    case FileKind::Regular: return QObject::tr("a file");
    case FileKind::Other:
    case FileKind::Unknown: break;
    }
    return QObject::tr("something else");
}

namespace {
// The common body of ReplaceFile and ReplaceClearTextFile. The writer's result is handed to
// AtomicWriteFile, and identity is left untouched on failure.
bool Replace(const QString& path, const std::function<bool(kestrelle::CByteStream& out, std::string& error)>& writer,
             std::string& error, std::optional<FileIdentity>* identity, bool ownerOnly) {
    std::optional<FileIdentity> written;
    kestrelle::AtomicWriteOptions options;
    options.ownerOnly = ownerOnly;
    const bool ok = kestrelle::AtomicWriteFile(
        NativePath(path),
        [&](kestrelle::CByteStream& out, std::string& writerError) {
            // A negative limit means none. Zero is a real limit, at which the first byte fails.
            const long long limit = seams::WriteLimit();
            bool result = false;
            if (limit >= 0) {
                LimitedStream limited(out, limit);
                result = writer(limited, writerError);
            } else {
                result = writer(out, writerError);
            }
            // What is left to do (sync, rename) changes neither the size nor
            // the modification time, so this is the identity the file will
            // have in place, with no window for another writer to slip in.
            if (result)
                if (auto* file = dynamic_cast<kestrelle::CFileStream*>(&out))
                    written = IdentityOfDescriptor(file->Fd());
            return result;
        },
        error, options);
    // The path is looked up only when the stream was not a CFileStream and so had no descriptor to
    // ask.
    if (ok && identity) *identity = written ? written : IdentityOf(NativePath(path));
    return ok;
}
}  // namespace

bool ReplaceFile(const QString& path,
                 const std::function<bool(kestrelle::CByteStream& out, std::string& error)>& writer, std::string& error,
                 std::optional<FileIdentity>* identity) {
    return Replace(path, writer, error, identity, false);
}

bool ReplaceClearTextFile(const QString& path,
                          const std::function<bool(kestrelle::CByteStream& out, std::string& error)>& writer,
                          std::string& error) {
    return Replace(path, writer, error, nullptr, true);
}

}  // namespace kestrelle::platform
