#pragma once
// Document/view layer: documents, their template and how they are saved.
//
// A CDocumentTemplate knows how to make a document, its child frame and its
// view (factories), what its documents and their files are called
// (DocumentNames) and the menu shown while one of its windows is active.
// The application asks it to open a path or make a new document
// (OpenDocumentFile).
//
// CDocumentBase is what the program's document derives from. Override:
//   OnNewDocument()      after the base; return false to discard the window
//   OnOpenDocument(path) check what you must, then call the base, which reads
//                        the file through Serialize(load)
//   Serialize(archive)   read or write the document; return false on failure
//   SetTitle(text)       compose the shown title, then call the base
//   DeleteContents()
// Built in: Save (kFileSave), Save As (kFileSaveAs), Close (kFileClose) as commands of the
// document; the prompt to save changes; saving through an atomic replace so a
// failed save never damages the file on disk (the user is told, the document
// stays modified); the proposed file name of a first save; the file's
// identity at open and save, so that Save asks before it overwrites a file
// another program changed (Overwrite, Save As, Cancel); the profile lock the
// tool takes too, held from that identity check to the rename, so that no
// write of another program can land in between and be lost; no opening of
// anything but a regular file, and no replacing of a read-only one.
//
// One rule for the end of a document: OnCloseDocument() closes its windows,
// clears its contents, takes it off its template and deletes it later (a
// command of the document itself may be running). Nothing else deletes one.
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/CommandActions.h"
#include "store/ByteStream.h"
#include "store/FileSafety.h"

namespace kestrelle {
class ProfileLock;
}  // namespace kestrelle

namespace kestrelle::platform {

class CViewBase;
class CChildFrameBase;
class CDocumentTemplate;

// The file rules are the store's (store/FileSafety.h); these put them in the
// window program's terms.

// A path in the system's encoding, for the store's file functions.
std::string NativePath(const QString& path);
// The absolute path with links resolved (cleaned when the file is missing).
QString CleanAbsolute(const QString& path);
// "a folder", "a named pipe", "a device"... for messages.
QString KindText(kestrelle::FileKind kind);

// AtomicWriteFile for the window program's own writes: in test mode the
// writer's stream fails after the bytes testing::SetWriteLimit allows. When
// identity is given and the write succeeds, it receives the new file's
// identity, taken from the written file itself before it is renamed into
// place.
bool ReplaceFile(const QString& path,
                 const std::function<bool(kestrelle::CByteStream& out, std::string& error)>& writer, std::string& error,
                 std::optional<kestrelle::FileIdentity>* identity = nullptr);
// ReplaceFile for clear text (exports): the new file is readable by its
// owner only, also when it replaces a file others could read.
bool ReplaceClearTextFile(const QString& path,
                          const std::function<bool(kestrelle::CByteStream& out, std::string& error)>& writer,
                          std::string& error);

// The stream a document is read from or written to.
class CArchive {
public:
    enum class Mode { Load, Store };
    CArchive(kestrelle::CByteStream& stream, Mode mode) : m_stream(stream), m_mode(mode) {}
    bool IsLoading() const { return m_mode == Mode::Load; }
    bool IsStoring() const { return m_mode == Mode::Store; }
    kestrelle::CByteStream& Stream() { return m_stream; }
    // A reason shown to the user when Serialize returns false.
    void SetError(const QString& reason) { m_error = reason; }
    const QString& Error() const { return m_error; }

private:
    kestrelle::CByteStream& m_stream;
    Mode m_mode;
    QString m_error;
};

class CDocumentBase : public QObject {
    Q_OBJECT
public:
    CDocumentBase();
    // Close, Save and Save As.
    static const std::vector<Command<CDocumentBase>>& Commands();
    ~CDocumentBase() override;

    // ---- overridables ----
    virtual bool OnNewDocument();
    virtual bool OnOpenDocument(const QString& path);
    // Writes through an atomic replace; on failure shows the reason with the
    // file name and returns false, leaving the modified flag set. A path that
    // is not a regular file, or a file or folder that is read-only, is not
    // replaced (the user is told).
    virtual bool OnSaveDocument(const QString& path);
    // Closes every window of the document and schedules its deletion.
    virtual void OnCloseDocument();
    virtual bool Serialize(CArchive& archive);
    virtual void DeleteContents() {}
    virtual void SetTitle(const QString& title);
    virtual bool IsModified() const { return m_modified; }
    // Also tells the main frame, whose commands (Save...) follow the flag.
    virtual void SetModifiedFlag(bool modified = true);
    // Asks "Save changes to <DistinctName>?" when modified: Yes saves (false when the
    // save fails or is cancelled), No drops the changes, Cancel returns false.
    virtual bool SaveModified();

    // ---- state ----
    const QString& GetTitle() const { return m_title; }
    const QString& GetPathName() const { return m_pathName; }
    // Sets the path, retitles with the file's name and (optionally) adds it
    // to the recent-file list.
    void SetPathName(const QString& path, bool addToRecent = true);
    CDocumentTemplate* GetDocTemplate() const { return m_template; }
    // Set by CDocumentTemplate::AddDocument and RemoveDocument.
    void SetDocTemplate(CDocumentTemplate* docTemplate) { m_template = docTemplate; }

    // ---- views ----
    std::vector<CViewBase*> Views() const;
    void AddView(CViewBase* view);
    void RemoveView(CViewBase* view);
    // Calls OnUpdate(sender, hint) on every view except sender.
    void UpdateAllViews(CViewBase* sender, long hint = 0);
    // The child frames showing this document, in creation order.
    std::vector<CChildFrameBase*> Frames() const;
    // Retitles every frame (after a title change).
    void UpdateFrameTitles();
    // The same for every open document: one's title can change another's.
    static void UpdateAllFrameTitles();
    // The title without the modified mark and, when another open document
    // goes by the same title, the file's name in brackets after it.
    QString DistinctName() const;
    // DistinctName with the modified mark the title carries, for the titles.
    QString ShownTitle() const;

    // ---- the file commands ----
    // Save: Save As when the document has no path yet. When the file on disk
    // is no longer the one last opened or saved here (changed, replaced or
    // gone), asks first: overwrite it, save under another name, or cancel.
    bool DoFileSave();
    // Save As when path is empty (the file dialog proposes ProposedFileName()),
    // otherwise save to path. replace: the document takes the new path.
    bool DoSave(const QString& path, bool replace = true);
    // The name a first save proposes: the title cut before its first blank or
    // any of # % ; / \, followed by the template's extension (".KSF").
    QString ProposedFileName() const;
    bool IsClosing() const { return m_closing; }
    // The identity of the file as this document last read or wrote it
    // (nullopt: no file yet).
    const std::optional<FileIdentity>& DiskIdentity() const { return m_diskIdentity; }

signals:
    void titleChanged(const QString& title);

private:
    // Tells the user why path may not be replaced; false then.
    bool CheckReplaceableOrReport(const QString& path);
    // Takes the exclusive lock of path for a save, or tells the user who
    // holds it and returns false.
    bool LockForSave(const QString& path);
    void UnlockAfterSave();

    QString m_title;
    QString m_pathName;
    std::optional<FileIdentity> m_diskIdentity;
    std::optional<FileIdentity> m_savedIdentity;  // of the last OnSaveDocument
    std::unique_ptr<kestrelle::ProfileLock> m_saveLock;
    QString m_lockedPath;  // the path m_saveLock is held for
    bool m_modified = false;
    bool m_closing = false;
    CDocumentTemplate* m_template = nullptr;  // the template outlives its documents
    std::vector<QPointer<CViewBase>> m_views;
};

// What a template's documents and their files are called.
struct DocumentNames {
    QString untitled;   // "Profile": new documents are "Profile1", "Profile2"...
    QString fileType;   // "Kestrelle Profile": the file dialogs' filter
    QString extension;  // ".KSF": the filter's and a first save's
};

class CDocumentTemplate {
public:
    using DocumentFactory = std::function<CDocumentBase*()>;
    using FrameFactory = std::function<CChildFrameBase*()>;
    using ViewFactory = std::function<CViewBase*()>;

    // menuId: the menu shown while one of its windows is active; iconId: the
    // child windows' icon.
    CDocumentTemplate(DocumentNames names, int menuId, int iconId, DocumentFactory newDocument, FrameFactory newFrame,
                      ViewFactory newView);
    virtual ~CDocumentTemplate();

    const DocumentNames& Names() const { return m_names; }
    int MenuId() const { return m_menuId; }
    int IconId() const { return m_iconId; }

    // Empty path: a new document ("Profile1", ...). Otherwise open that file.
    // Returns the document shown in a new window, or nullptr (nothing left
    // behind). Does not look for an already-open document (the application does).
    virtual CDocumentBase* OpenDocumentFile(const QString& path);
    // Gives the document the next default title ("Profile" + (count + 1)).
    virtual void SetDefaultTitle(CDocumentBase* document);
    // A new frame with a new view on an existing document (Window > New Window).
    CChildFrameBase* CreateNewFrame(CDocumentBase* document);
    // Shows a frame made by CreateNewFrame and gives its view the initial update.
    void InitialUpdateFrame(CChildFrameBase* frame, CDocumentBase* document, bool activate = true);

    const std::vector<CDocumentBase*>& Documents() const { return m_documents; }
    // The open document with that path (compared as absolute, cleaned paths).
    CDocumentBase* FindDocument(const QString& path) const;
    void AddDocument(CDocumentBase* document);
    void RemoveDocument(CDocumentBase* document);
    int UntitledCount() const { return m_untitledCount; }
    // A file-dialog filter: "Kestrelle Profile (*.KSF *.ksf)".
    QString FileDialogFilter() const;

private:
    DocumentNames m_names;
    int m_menuId;
    int m_iconId;
    DocumentFactory m_newDocument;
    FrameFactory m_newFrame;
    ViewFactory m_newView;
    std::vector<CDocumentBase*> m_documents;
    int m_untitledCount = 0;
};

}  // namespace kestrelle::platform
