/*
 * Makes, finds and closes documents, and keeps the list of files opened lately. New, Open and the
 * recent files lead to MakeDocument, which enters the document in m_documents and builds its frame
 * and view before the content is created or loaded; InitialUpdateFrame shows the window once that
 * has succeeded. Opening a path first asks FindDocument, so a file that is already open gets its
 * window activated instead. The document type has to be set before this, and the recent files stay
 * out of use until LoadStdProfileSettings has run.
 */
#include "platform/Application.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "platform/Dialogs.h"
#include "platform/Document.h"
#include "platform/Frames.h"
#include "platform/FrameworkIds.h"
#include "platform/Resources.h"
#include "platform/UserStore.h"
#include "platform/View.h"

namespace kestrelle::platform {

namespace {
CApplicationBase*& AppSlot() {
    static CApplicationBase* slot = nullptr;
    return slot;
}

const QString kRecentSection = QStringLiteral("Recent File List");
}  // namespace

// ---------------------------------------------------------------- recent files

CRecentFileList::CRecentFileList(int size) : m_size(size) {}

// Empty and repeated entries are skipped, so gaps in the stored numbering close up: with File1 and
// File3 set, the list holds two paths at indexes 0 and 1.
void CRecentFileList::ReadList() {
    m_paths.clear();
    CUserSettings store;
    store.beginGroup(kRecentSection);
    for (int i = 1; i <= m_size; ++i) {
        const QString path = store.value(QStringLiteral("File%1").arg(i)).toString();
        if (!path.isEmpty() && !m_paths.contains(path)) m_paths.append(path);
    }
}

void CRecentFileList::WriteList() const {
    CUserSettings store;
    store.beginGroup(kRecentSection);
    store.remove(QString());  // entries beyond the list must not come back
    for (int i = 0; i < m_paths.size(); ++i) store.setValue(QStringLiteral("File%1").arg(i + 1), m_paths.at(i));
}

// Paths are compared as plain strings, so the caller decides their form. With five places and A B
// C D E listed, adding C gives C A B D E, while adding F gives F A B C D.
void CRecentFileList::Add(const QString& path) {
    if (path.isEmpty()) return;
    m_paths.removeAll(path);
    m_paths.prepend(path);
    while (m_paths.size() > m_size) m_paths.removeLast();
}

void CRecentFileList::Remove(int index) {
    if (index >= 0 && index < m_paths.size()) m_paths.removeAt(index);
}

QString CRecentFileList::MenuText(int index) const {
    if (index < 0 || index >= m_paths.size()) return {};
    QString shown = QDir::toNativeSeparators(m_paths.at(index));
    const QString home = QDir::toNativeSeparators(QDir::homePath());
    // The separator is part of the test, so that with the home /home/ann a path below /home/anna
    // is left alone. The separator itself stays in the text: /home/ann/a.ksf becomes ~/a.ksf.
    if (shown.startsWith(home + QDir::separator())) shown = QLatin1Char('~') + shown.mid(home.size());
    // Long paths keep their start and the file name.
    constexpr int kMaxShown = 48;
    if (shown.size() > kMaxShown) {
        const QString name = QFileInfo(m_paths.at(index)).fileName();
        // The 4 taken off stands for the three dots and the separator. An 11-character name leaves
        // 48 - 11 - 4 = 33 characters of the start, which makes 48 in all. A very long name still
        // keeps 4 characters before the dots, and the text then exceeds 48.
        const int keep = std::max(4, kMaxShown - static_cast<int>(name.size()) - 4);
        shown = shown.left(keep) + QStringLiteral("...") + QDir::separator() + name;
    }
    // Doubling comes after the shortening, so the cut cannot split a pair; a single "&" would be
    // taken as a mnemonic. The one put before the number below is meant as such.
    shown.replace(QLatin1Char('&'), QLatin1String("&&"));
    return QStringLiteral("&%1 %2").arg(index + 1).arg(shown);
}

// ---------------------------------------------------------------- application

CApplicationBase::CApplicationBase() { AppSlot() = this; }

// The table is built on the first call and shared afterwards. Its handlers therefore take the
// application as an argument instead of holding on to one.
const std::vector<Command<CApplicationBase>>& CApplicationBase::Commands() {
    static const std::vector<Command<CApplicationBase>> commands = [] {
        std::vector<Command<CApplicationBase>> list{
            {{ids::kFileNew, QT_TRANSLATE_NOOP("Commands", "&New...\tCtrl+N"), "Ctrl+N",
              QT_TRANSLATE_NOOP("Commands", "Create a new profile"), QT_TRANSLATE_NOOP("Commands", "New"), "new"},
             [](CApplicationBase& a) { a.OnFileNew(); }},
            {{ids::kFileOpen, QT_TRANSLATE_NOOP("Commands", "&Open...\tCtrl+O"), "Ctrl+O",
              QT_TRANSLATE_NOOP("Commands", "Open an existing profile"), QT_TRANSLATE_NOOP("Commands", "Open"), "open"},
             [](CApplicationBase& a) { a.OnFileOpen(); }},
            {{ids::kAppExit, QT_TRANSLATE_NOOP("Commands", "E&xit"), nullptr, QT_TRANSLATE_NOOP("Commands", "Quit"),
              QT_TRANSLATE_NOOP("Commands", "Exit"), "exit"},
             [](CApplicationBase& a) {
                 // With a main window, Exit is left to that window's own closing. Without one, the
                 // documents are closed here, and only if SaveAllModified lets all of them go.
                 if (CMainFrameBase* main = a.MainFrame()) {
                     main->close();
                 } else if (a.SaveAllModified()) {
                     a.CloseAllDocuments();
                 }
             }},
        };
        // The first recent file's text shows while the list is empty.
        for (int i = 0; i < ids::kRecentFileCount; ++i) {
            // The ids run on from kFileMru1 without gaps; OnOpenRecentFile subtracts that base
            // again to get the index into the list.
            const int id = ids::kFileMru1 + i;
            list.push_back(
                {{id, i == 0 ? QT_TRANSLATE_NOOP("Commands", "Recent File") : nullptr, nullptr,
                  QT_TRANSLATE_NOOP("Commands", "Open this profile")},
                 [id](CApplicationBase& a) { a.OnOpenRecentFile(id); },
                 [i](CApplicationBase& a) { return Enabled(a.m_recent && i < a.m_recent->Paths().size()); }});
        }
        return list;
    }();
    return commands;
}

CApplicationBase::~CApplicationBase() {
    // Documents go now, not on an event loop that has already ended, so what
    // they hold (profiles and their secrets) is cleared and freed.
    CloseAllDocuments();
    // The null receiver makes this cover deleteLater requests of all objects, not just those of
    // the documents.
    if (QCoreApplication::instance()) QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cleared last, so Instance() still answers while the documents close. The test leaves the
    // slot alone if another application object has registered since.
    if (AppSlot() == this) AppSlot() = nullptr;
}

CApplicationBase* CApplicationBase::Instance() { return AppSlot(); }

void CApplicationBase::LoadStdProfileSettings(int entries) {
    m_recent = std::make_unique<CRecentFileList>(entries);
    m_recent->ReadList();
}

// Stored at once after each change, so the list does not depend on an orderly exit.
void CApplicationBase::AddToRecentFileList(const QString& path) {
    if (!m_recent) return;
    m_recent->Add(path);
    m_recent->WriteList();
}

// MakeDocument calls newDocument without testing it, so each way into it has to make this check
// first.
CDocumentBase* CApplicationBase::OnFileNew() { return m_type.newDocument ? MakeDocument(QString()) : nullptr; }

void CApplicationBase::OnFileOpen() {
    if (!m_type.newDocument) return;
    const QString path = GetOpenFileName(QStringLiteral("Open"), FileDialogFilter());
    if (!path.isEmpty()) OpenDocumentFile(path);
}

CDocumentBase* CApplicationBase::OpenDocumentFile(const QString& path) {
    if (path.isEmpty() || !m_type.newDocument) return nullptr;
    const QString absolute = CleanAbsolute(path);
    if (CDocumentBase* open = FindDocument(absolute)) {
        // Already open: its window comes forward, nothing is asked again.
        const std::vector<CChildFrameBase*> frames = open->Frames();
        if (!frames.empty()) {
            CChildFrameBase* frame = frames.front();
            // Restored before it is activated, as activation alone would leave it minimised.
            if (frame->isMinimized()) frame->showNormal();
            if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
        }
        return open;
    }
    return MakeDocument(absolute);
}

bool CApplicationBase::SaveAllModified() {
    // A copy: a save may retitle, never list or unlist, but the list is the
    // documents' own to change.
    const std::vector<CDocumentBase*> documents = m_documents;
    // The first refusal ends the round; documents saved before it stay saved.
    for (CDocumentBase* document : documents)
        if (!document->SaveModified()) return false;
    return true;
}

void CApplicationBase::CloseAllDocuments() {
    // Looping over a copy matters here: RemoveDocument erases from m_documents, which would
    // invalidate the iteration if a closing document is taken off the list.
    const std::vector<CDocumentBase*> documents = m_documents;
    for (CDocumentBase* document : documents) document->OnCloseDocument();
}

CDocumentBase* CApplicationBase::FindDocument(const QString& path) const {
    const QString wanted = CleanAbsolute(path);
    // An empty path must not match a document that has no path yet.
    if (wanted.isEmpty()) return nullptr;
    for (CDocumentBase* document : m_documents)
        if (!document->IsClosing() && document->GetPathName() == wanted) return document;
    return nullptr;
}

// The document must still exist when this is called, because its back pointer is reset too. A
// document that is not listed, or null, changes nothing in the list.
void CApplicationBase::RemoveDocument(CDocumentBase* document) {
    std::erase(m_documents, document);
    if (document && document->Application() == this) document->SetApplication(nullptr);
}

QString CApplicationBase::FileDialogFilter() const {
    const QString& ext = m_type.extension;
    QStringList filters;
    if (!ext.isEmpty()) {
        // Linux file names are case-sensitive: accept both spellings of the extension.
        const QString lower = QLatin1Char('*') + ext.toLower();
        // For ".KSF" the patterns become "*.KSF *.ksf". An extension without letters has just one
        // spelling and is listed once.
        const QString upper = QLatin1Char('*') + ext.toUpper();
        filters << QStringLiteral("%1 (%2)").arg(m_type.fileType,
                                                 lower == upper ? lower : upper + QLatin1Char(' ') + lower);
    }
    QString all = LoadResString(ids::kStrAllFiles);
    filters << (all.isEmpty() ? QStringLiteral("All Files (*)") : all);
    return filters.join(QStringLiteral(";;"));
}

// Only reads the counter: with a count of 2 and the name "Profile" the title is "Profile3".
// MakeDocument raises the count after the document has accepted, so a refused one uses up no
// number.
void CApplicationBase::SetDefaultTitle(CDocumentBase* document) {
    QString name = m_type.untitled;
    if (name.isEmpty()) name = LoadResString(ids::kStrUntitled);
    if (name.isEmpty()) name = QStringLiteral("Untitled");
    document->SetTitle(name + QString::number(m_untitledCount + 1));
}

CChildFrameBase* CApplicationBase::CreateNewFrame(CDocumentBase* document) {
    CChildFrameBase* frame = m_type.newFrame ? m_type.newFrame() : new CChildFrameBase;
    CViewBase* view = m_type.newView ? m_type.newView() : new CViewBase;
    document->AddView(view);
    frame->SetView(view);
    if (m_type.iconId) frame->setWindowIcon(LoadResIcon(m_type.iconId));
    if (auto* main = CMainFrameBase::Instance()) main->MdiArea()->addSubWindow(frame);
    // Stays hidden until InitialUpdateFrame, so a document that then fails to load never flashes
    // up a window.
    frame->hide();
    return frame;
}

void CApplicationBase::InitialUpdateFrame(CChildFrameBase* frame, CDocumentBase* document, bool activate) {
    if (CViewBase* view = frame->GetActiveView()) view->OnInitialUpdate();
    document->UpdateFrameTitles();
    UpdateAllFrameTitles();  // a twin of the same name now needs its file name
    if (auto* main = CMainFrameBase::Instance(); main && frame->mdiArea()) {
        QMdiArea* area = main->MdiArea();
        // activeSubWindow() is null while the program's window is not the active one;
        // currentSubWindow() still names the window last in use.
        QMdiSubWindow* active = area->activeSubWindow() ? area->activeSubWindow() : area->currentSubWindow();
        if (active && active->isMaximized() && active != frame) {
            // A maximised window hands its state on, as users expect.
            frame->showMaximized();
        } else {
            // Counts the other windows in view to choose the cascade step: with two of them
            // showing, the new one gets position 2. Minimised windows don't count.
            int shown = 0;
            for (QMdiSubWindow* window : area->subWindowList())
                if (window != frame && window->isVisible() && !window->isMinimized()) ++shown;
            frame->setGeometry(CascadeGeometry(area, shown));
            frame->show();
        }
        if (activate) area->setActiveSubWindow(frame);
        // The area tells of the activation only while the main window is
        // active, which it may not be yet (a sheet just closed).
        main->UpdateMenuBar();
        main->UpdateCommandStates();
    } else {
        frame->show();
    }
    if (CViewBase* view = frame->GetActiveView()) view->setFocus(Qt::OtherFocusReason);
}

void CApplicationBase::UpdateAllFrameTitles() {
    for (CDocumentBase* document : m_documents) document->UpdateFrameTitles();
    if (auto* main = CMainFrameBase::Instance()) main->UpdateFrameTitle();
}

// The document is listed and has its frame before its content is tried, so both failure paths can
// hand everything to OnCloseDocument. Callers must have checked newDocument and, for a file, that
// it is not open already.
CDocumentBase* CApplicationBase::MakeDocument(const QString& path) {
    CDocumentBase* document = m_type.newDocument();
    document->SetApplication(this);
    m_documents.push_back(document);
    CChildFrameBase* frame = CreateNewFrame(document);

    // A document that does not come into being ends the one way documents
    // end, leaving nothing behind.
    if (path.isEmpty()) {
        SetDefaultTitle(document);
        if (!document->OnNewDocument()) {
            document->OnCloseDocument();
            return nullptr;
        }
        ++m_untitledCount;
    } else {
        if (!document->OnOpenDocument(path)) {
            document->OnCloseDocument();
            return nullptr;
        }
        // Set only once the file has loaded, and before InitialUpdateFrame, which builds the
        // window titles.
        document->SetPathName(path);
    }
    InitialUpdateFrame(frame, document);
    return document;
}

void CApplicationBase::RegisterFileTypes(bool) {}

void CApplicationBase::UnregisterFileTypes() {}

CMainFrameBase* CApplicationBase::MainFrame() const { return CMainFrameBase::Instance(); }

void CApplicationBase::OnOpenRecentFile(int id) {
    if (!m_recent) return;
    const int index = id - ids::kFileMru1;
    if (index < 0 || index >= m_recent->Paths().size()) return;
    // A copy, since the list may be reordered or lose this entry before the path is last used.
    const QString path = m_recent->Paths().at(index);
    if (!QFileInfo(path).isFile()) {
        // A file that is gone leaves the list; a wrong password does not.
        QString text = LoadResString(ids::kStrOpenFailed);
        if (text.isEmpty()) text = QStringLiteral("Could not open \"%1\".\n\n%2");
        // Both texts go into one arg call, so a "%2" within the path is not taken for a
        // placeholder.
        ShowMessageBox(text.arg(QDir::toNativeSeparators(path), QStringLiteral("The file does not exist.")),
                       MsgIcon::Error);
        m_recent->Remove(index);
        m_recent->WriteList();
        return;
    }
    OpenDocumentFile(path);
}

}  // namespace kestrelle::platform
