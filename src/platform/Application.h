#pragma once
// The application object of the document/view layer (not a QApplication:
// create that first). The program's application derives from it, adds its
// document template(s) and creates its main frame.
//
// It handles New (kFileNew: the first template makes a new document), Open
// (kFileOpen: file dialog, then OpenDocumentFile), the recent files (kFileMru1 on)
// and Exit (kAppExit: asks to save every modified document, then closes the main
// window). OpenDocumentFile activates the window of a document that is
// already open with that path instead of opening it again, and adds every
// opened or saved file to the recent-file list, which lives in the user
// store under "Recent File List" as "File1".."File5" (File1 the latest).
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/CommandActions.h"

namespace kestrelle::platform {

class CDocumentBase;
class CDocumentTemplate;
class CMainFrameBase;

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

    // Takes ownership.
    void AddDocTemplate(CDocumentTemplate* docTemplate);
    const std::vector<std::unique_ptr<CDocumentTemplate>>& DocTemplates() const { return m_templates; }

    // Loads the recent-file list (nEntries entries) from the user store.
    void LoadStdProfileSettings(int entries = 5);
    CRecentFileList* RecentFileList() const { return m_recent.get(); }
    void AddToRecentFileList(const QString& path);

    // New document from the first template.
    virtual void OnFileNew();
    // The file dialog, then OpenDocumentFile.
    virtual void OnFileOpen();
    // Opens path (or activates its window when open already); nullptr when
    // nothing was opened.
    virtual CDocumentBase* OpenDocumentFile(const QString& path);
    // Every open document of every template.
    std::vector<CDocumentBase*> Documents() const;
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

    std::vector<std::unique_ptr<CDocumentTemplate>> m_templates;
    std::unique_ptr<CRecentFileList> m_recent;
};

}  // namespace kestrelle::platform
