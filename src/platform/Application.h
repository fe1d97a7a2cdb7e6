#pragma once
// The application object of the document/view layer (not a QApplication:
// create that first). The program's application derives from it, sets its
// document type and creates its main frame. It keeps the list of open
// documents, makes each one with its child frame and view, and counts the
// untitled ones ("Profile1", "Profile2"...).
//
// It handles New (kFileNew: a new document of the type), Open
// (kFileOpen: file dialog, then OpenDocumentFile), the recent files (kFileMru1 on)
// and Exit (kAppExit: asks to save every modified document, then closes the main
// window). OpenDocumentFile activates the window of a document that is
// already open with that path instead of opening it again, and adds every
// opened or saved file to the recent-file list, which lives in the user
// store under "Recent File List" as "File1".."File5" (File1 the latest).
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <vector>

#include "platform/CommandActions.h"

namespace kestrelle::platform {

class CDocumentBase;
class CChildFrameBase;
class CMainFrameBase;
class CViewBase;

// The program's one kind of document: what its documents and their files are
// called, the menu shown while one of its windows is active, the windows'
// icon, and how a document, its child frame and its view are made.
struct DocumentType {
    QString untitled;   // "Profile": new documents are "Profile1", "Profile2"...
    QString fileType;   // "Kestrelle Profile": the file dialogs' filter
    QString extension;  // ".KSF": the filter's and a first save's
    int menuId = 0;
    int iconId = 0;
    std::function<CDocumentBase*()> newDocument;
    std::function<CChildFrameBase*()> newFrame;
    std::function<CViewBase*()> newView;
};

class CRecentFileList {
public:
    explicit CRecentFileList(int size = 5);
    // Reads / writes the "Recent File List" section of the user store.
    void ReadList();
    void WriteList() const;
    // Puts path first (moved up if present); the list keeps at most size entries.
    void Add(const QString& path);
    void Remove(int index);
    const QStringList& Paths() const { return m_paths; }
    int Size() const { return m_size; }
    // "&1 name" style text for menu entry index (path shortened to fit).
    QString MenuText(int index) const;

private:
    int m_size;
    QStringList m_paths;
};

class CApplicationBase {
public:
    CApplicationBase();
    virtual ~CApplicationBase();
    CApplicationBase(const CApplicationBase&) = delete;
    CApplicationBase& operator=(const CApplicationBase&) = delete;
    // New, Open, the recent files and Exit.
    static const std::vector<Command<CApplicationBase>>& Commands();

    static CApplicationBase* Instance();

    // Without a type (no newDocument), New and Open do nothing.
    void SetDocumentType(DocumentType type) { m_type = std::move(type); }
    const DocumentType& Type() const { return m_type; }
    // A file-dialog filter: "Kestrelle Profile (*.KSF *.ksf)".
    QString FileDialogFilter() const;

    // Loads the recent-file list (nEntries entries) from the user store.
    void LoadStdProfileSettings(int entries = 5);
    CRecentFileList* RecentFileList() const { return m_recent.get(); }
    void AddToRecentFileList(const QString& path);

    // A new document ("Profile1", ...) in a new window; nullptr (nothing left
    // behind) when the document refuses.
    CDocumentBase* OnFileNew();
    // The file dialog, then OpenDocumentFile.
    void OnFileOpen();
    // Opens path (or activates its window when open already); nullptr when
    // nothing was opened.
    CDocumentBase* OpenDocumentFile(const QString& path);
    // Every open document, in the order they were opened.
    const std::vector<CDocumentBase*>& Documents() const { return m_documents; }
    // The open document with that path (compared as absolute, cleaned paths).
    CDocumentBase* FindDocument(const QString& path) const;
    // Takes a document off the list (it is ending).
    void RemoveDocument(CDocumentBase* document);
    // How many new documents were made: the next is "Profile" + (count + 1).
    int UntitledCount() const { return m_untitledCount; }
    // Gives the document the next default title.
    void SetDefaultTitle(CDocumentBase* document);
    // A new frame with a new view on an existing document (Window > New Window).
    CChildFrameBase* CreateNewFrame(CDocumentBase* document);
    // Shows a frame made by CreateNewFrame and gives its view the initial update.
    void InitialUpdateFrame(CChildFrameBase* frame, CDocumentBase* document, bool activate = true);
    // Retitles every window: one document's title can change another's.
    void UpdateAllFrameTitles();
    // Asks to save each modified document; false when the user cancels.
    bool SaveAllModified();
    // Closes every document without asking.
    void CloseAllDocuments();

    CMainFrameBase* MainFrame() const;

    // Associates the documents' file type with the program on the desktop,
    // or takes that back. The layer knows no desktop form of its own, so the
    // defaults do nothing; the program's application supplies one. Both act
    // at once and silently. compat asks for plain command lines rather than
    // a message to a running copy; the desktop form has no other kind.
    virtual void RegisterFileTypes(bool compat);
    virtual void UnregisterFileTypes();

private:
    void OnOpenRecentFile(int id);
    // Empty path: a new document; otherwise that file. Does not look for an
    // already-open document.
    CDocumentBase* MakeDocument(const QString& path);

    DocumentType m_type;
    std::vector<CDocumentBase*> m_documents;
    int m_untitledCount = 0;
    std::unique_ptr<CRecentFileList> m_recent;
};

}  // namespace kestrelle::platform
