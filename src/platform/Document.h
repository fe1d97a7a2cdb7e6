#pragma once
// Document/view layer: documents and how they are saved. The application
// (Application.h) makes them, keeps the list of open ones and ends them.
//
// CDocumentBase is what the program's document derives from. Override:
//   OnNewDocument()      after the base; return false to discard the window
//   OnOpenDocument(path) check what you must, then call the base, which reads
//                        the file through ReadFrom
//   ReadFrom / WriteTo   read or write the document; on failure return false
//                        with a reason for the user in error
//   SetTitle(text)       compose the shown title, then call the base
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
// clears its contents, takes it off the application's list and deletes it
// later (a command of the document itself may be running). Nothing else
// deletes one.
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

class CApplicationBase;
class CViewBase;
class CChildFrameBase;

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
    void OnCloseDocument();
    virtual bool ReadFrom(kestrelle::CByteStream& in, QString& error) = 0;
    virtual bool WriteTo(kestrelle::CByteStream& out, QString& error) = 0;
    virtual void SetTitle(const QString& title);
    bool IsModified() const { return m_modified; }
    // Also tells the main frame, whose commands (Save...) follow the flag.
    void SetModifiedFlag(bool modified = true);
    // Asks "Save changes to <DistinctName>?" when modified: Yes saves (false when the
    // save fails or is cancelled), No drops the changes, Cancel returns false.
    bool SaveModified();

    // ---- state ----
    const QString& GetTitle() const { return m_title; }
    const QString& GetPathName() const { return m_pathName; }
    // Sets the path, retitles with the file's name and (optionally) adds it
    // to the recent-file list.
    void SetPathName(const QString& path, bool addToRecent = true);
    // The application whose list holds this document (nullptr once closed).
    CApplicationBase* Application() const { return m_app; }
    // Set by the application when it lists the document or takes it off.
    void SetApplication(CApplicationBase* app) { m_app = app; }

    // ---- views ----
    std::vector<CViewBase*> Views() const;
    void AddView(CViewBase* view);
    void RemoveView(CViewBase* view);
    // The child frames showing this document, in creation order.
    std::vector<CChildFrameBase*> Frames() const;
    // Retitles every frame (after a title change).
    void UpdateFrameTitles();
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
    // any of # % ; / \, followed by the documents' extension (".KSF").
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
    CApplicationBase* m_app = nullptr;  // the application outlives its documents
    std::vector<QPointer<CViewBase>> m_views;
};

}  // namespace kestrelle::platform
