// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/KestrelleApp.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "app/AdminPassword.h"
#include "app/CommandLineInfo.h"
#include "app/DesktopEntry.h"
#include "app/FileTypeRegistration.h"
#include "app/MainFrame.h"
#include "app/PreferencesCommand.h"
#include "app/SessionEnd.h"
#include "app/TipOfDayDlg.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/PrintCommands.h"
#include "pages/KestrelleAboutP.h"
#include "platform/Clipboard.h"
#include "platform/DataFiles.h"
#include "platform/Dialogs.h"
#include "platform/FilePaths.h"
#include "platform/PropertySheet.h"
#include "platform/SingleInstance.h"
#include "res/Resource.h"
#include "res/ResourceData.h"
#include "store/CleartextJournal.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
// How long a second start waits for the running program to take its request.
constexpr int kHandOverTimeoutMs = 3000;
}  // namespace

CKestrelleApp::CKestrelleApp() = default;

CKestrelleApp::~CKestrelleApp() {
    delete m_tipDialog.data();
    // Windows go before the documents and templates of the base.
    if (m_mainFrame) {
        CloseAllDocuments();
        m_instanceServer.reset();
        m_mainFrame.reset();
    }
    // A run that was the instance (early ends included) takes what it put on
    // the clipboard with it when the user asked for it; a start that only
    // handed its path over, and another program's content, are left alone.
    // The settings are saved when m_settings goes, after this.
    if (m_ranAsInstance && m_settings.m_bClearClipboardOnExit != 0) EmptyClipboard();
}

const std::vector<Command<CKestrelleApp>>& CKestrelleApp::Commands() {
    static const std::vector<Command<CKestrelleApp>> commands = [] {
        std::vector<Command<CKestrelleApp>> list{
            {{ID_FILE_NEW, QT_TRANSLATE_NOOP("Commands", "&New...\tCtrl+N"), "Ctrl+N",
              QT_TRANSLATE_NOOP("Commands", "Create a new profile"), QT_TRANSLATE_NOOP("Commands", "New"), "new"},
             [](CKestrelleApp& a) { a.OnFileNew(); }},
            {{ID_FILE_OPEN, QT_TRANSLATE_NOOP("Commands", "&Open...\tCtrl+O"), "Ctrl+O",
              QT_TRANSLATE_NOOP("Commands", "Open an existing profile"), QT_TRANSLATE_NOOP("Commands", "Open"), "open"},
             [](CKestrelleApp& a) { a.OnFileOpen(); }},
            {{ID_APP_EXIT, QT_TRANSLATE_NOOP("Commands", "E&xit"), nullptr, QT_TRANSLATE_NOOP("Commands", "Quit"),
              QT_TRANSLATE_NOOP("Commands", "Exit"), "exit"},
             [](CKestrelleApp& a) {
                 if (a.m_mainFrame)
                     a.m_mainFrame->close();
                 else if (a.SaveAllModified())
                     a.CloseAllDocuments();
             }},
        };
        // The first recent file's text shows while the list is empty.
        for (int i = 0; i < kRecentFileCount; ++i) {
            list.push_back({{RecentFileCommand(i), i == 0 ? QT_TRANSLATE_NOOP("Commands", "Recent File") : nullptr,
                             nullptr, QT_TRANSLATE_NOOP("Commands", "Open this profile")},
                            [i](CKestrelleApp& a) { a.OnOpenRecentFile(i); },
                            [i](CKestrelleApp& a) { return Enabled(i < a.RecentFileList()->Paths().size()); }});
        }
        list.insert(list.end(),
                    {
                        // The printer's setup, for every profile window (enabled also without one).
                        {{ID_FILE_PRINT_SETUP, QT_TRANSLATE_NOOP("Commands", "P&rint Setup..."), nullptr,
                          QT_TRANSLATE_NOOP("Commands", "Change the printer and printing options"),
                          QT_TRANSLATE_NOOP("Commands", "Print Setup")},
                         [](CKestrelleApp&) { RunPageSetupDialog(kestrelle::doc::SharedPrinter()); }},
                        {{ID_APP_PREFERENCES, QT_TRANSLATE_NOOP("Commands", "Preferences...")},
                         [](CKestrelleApp& a) {
                             kestrelle::RunPreferences(a.m_settings, a.m_mainFrame.get(),
                                                       a.m_mainFrame ? &a.m_mainFrame->HotKeys() : nullptr, [&a] {
                                                           a.ApplyDisplayFont();
                                                           if (a.m_mainFrame) {
                                                               a.m_mainFrame->LockTriggers().Reload();
                                                               a.m_mainFrame->ApplyTrayOption();
                                                           }
                                                       });
                         }},
                        {{ID_HELP_INDEX, QT_TRANSLATE_NOOP("Commands", "&Help\tF1"), "F1",
                          QT_TRANSLATE_NOOP("Commands", "Help"), QT_TRANSLATE_NOOP("Commands", "Help"), "help"},
                         [](CKestrelleApp& a) { a.OnHelp(); }},
                        {{ID_HELP_TIP_OF_THE_DAY, QT_TRANSLATE_NOOP("Commands", "Ti&p of the Day..."), nullptr,
                          QT_TRANSLATE_NOOP("Commands", "Displays a Tip of the Day"),
                          QT_TRANSLATE_NOOP("Commands", "Tip of the Day")},
                         [](CKestrelleApp& a) { a.OnTipOfTheDay(); }},
                        // The status prompt is the maker's address.
                        {{ID_HELP_WEB_SITE, QT_TRANSLATE_NOOP("Commands", "&Web Site"), nullptr, kMakerWebSite,
                          QT_TRANSLATE_NOOP("Commands", "Web Site")},
                         [](CKestrelleApp& a) { a.OnWebSite(); }},
                        {{ID_APP_ABOUT, QT_TRANSLATE_NOOP("Commands", "&About..."), nullptr,
                          QT_TRANSLATE_NOOP("Commands", "About"), QT_TRANSLATE_NOOP("Commands", "About")},
                         [](CKestrelleApp& a) { a.OnAppAbout(); }},
                    });
        return list;
    }();
    return commands;
}

bool CKestrelleApp::CreateMainFrame() {
    m_mainFrame = std::make_unique<CMainFrame>(this);
    return m_mainFrame->Create();
}

CKestrelleDoc* CKestrelleApp::OnFileNew() { return MakeDocument(QString()); }

void CKestrelleApp::OnFileOpen() {
    // Next to the profile the user is working in, where its siblings are likely.
    QString folder;
    if (const CKestrelleDoc* active = m_mainFrame ? m_mainFrame->ActiveDocument() : nullptr;
        active && !active->GetPathName().isEmpty())
        folder = QFileInfo(active->GetPathName()).absolutePath();
    const QString path =
        GetOpenFileName(QStringLiteral("Open"), CKestrelleDoc::FileDialogFilter(), nullptr, nullptr, folder);
    if (!path.isEmpty()) OpenDocumentFile(path);
}

CKestrelleDoc* CKestrelleApp::OpenDocumentFile(const QString& path) {
    if (path.isEmpty()) return nullptr;
    const QString absolute = CleanAbsolute(path);
    if (CKestrelleDoc* open = m_profiles.Find(absolute)) {
        // Already open: its window comes forward, nothing is asked again.
        const std::vector<QMdiSubWindow*> frames = open->Frames();
        if (!frames.empty()) {
            QMdiSubWindow* frame = frames.front();
            if (frame->isMinimized()) frame->showNormal();
            if (QMdiArea* area = frame->mdiArea()) area->setActiveSubWindow(frame);
        }
        return open;
    }
    return MakeDocument(absolute);
}

QMdiSubWindow* CKestrelleApp::OpenNewWindow(CKestrelleDoc* document) {
    auto* view = new CKestrelleView(m_newViewSettings);
    document->AddView(view);
    QMdiSubWindow* frame = m_mainFrame ? m_mainFrame->AddProfileWindow(view) : new QMdiSubWindow;
    if (!m_mainFrame) frame->setWidget(view);
    frame->hide();
    return frame;
}

CKestrelleDoc* CKestrelleApp::MakeDocument(const QString& path) {
    auto* document = new CKestrelleDoc;
    m_profiles.Add(document);
    QMdiSubWindow* frame = OpenNewWindow(document);

    // A profile that does not come into being ends the one way profiles
    // end, leaving nothing behind.
    if (path.isEmpty()) {
        document->SetTitle(m_profiles.NextDefaultTitle());
        if (!document->OnNewDocument()) {
            document->OnCloseDocument();
            return nullptr;
        }
        m_profiles.CountUntitled();
    } else {
        if (!document->OnOpenDocument(path)) {
            document->OnCloseDocument();
            return nullptr;
        }
        document->SetPathName(path);
    }
    if (auto* view = qobject_cast<CKestrelleView*>(frame->widget())) view->OnInitialUpdate();
    m_profiles.UpdateAllTitles();  // a twin of the same name now needs its file name
    if (m_mainFrame)
        m_mainFrame->ShowProfileWindow(frame, true);
    else
        frame->show();
    return document;
}

CKestrelleDoc* CKestrelleApp::OpenUnsavedCopy(const QString& copy) {
    auto* document = new CKestrelleDoc;
    m_profiles.Add(document);
    QMdiSubWindow* frame = OpenNewWindow(document);
    document->SetTitle(m_profiles.NextDefaultTitle());
    if (!document->OnOpenDocument(copy)) {
        document->OnCloseDocument();
        return nullptr;
    }
    m_profiles.CountUntitled();
    document->m_recoveryCopyPath = copy;
    document->SetModifiedFlag(true);
    document->SetTitle(document->GetTitle());
    if (auto* view = qobject_cast<CKestrelleView*>(frame->widget())) view->OnInitialUpdate();
    m_profiles.UpdateAllTitles();
    if (m_mainFrame)
        m_mainFrame->ShowProfileWindow(frame, true);
    else
        frame->show();
    return document;
}

void CKestrelleApp::OnOpenRecentFile(int index) {
    CRecentFileList& recent = m_profiles.RecentFiles();
    if (index < 0 || index >= recent.Paths().size()) return;
    const QString path = recent.Paths().at(index);
    if (!QFileInfo(path).isFile()) {
        // A file that is gone leaves the list; a wrong password does not.
        ShowMessageBox(CKestrelleDoc::OpenFailedText(path, tr("The file does not exist.")), QMessageBox::Critical);
        recent.Remove(index);
        recent.WriteList();
        return;
    }
    OpenDocumentFile(path);
}

void CKestrelleApp::OnAppAbout() {
    CKestrelleAboutP aboutPage;
    CPropertySheet sheet(tr("About"), m_mainFrame.get());
    sheet.AddPage(&aboutPage);
    sheet.DoModal();  // the result does not matter
}

bool CKestrelleApp::InitInstance(const QStringList& arguments) {
    kestrelle::RemoveLeftCleartextTemporaries();
    InitResources();
    m_profiles.LoadRecentFiles(kRecentFileCount);
    m_settings.LoadFromRegistry();
    m_findHistory.LoadHistory();

    // The main frame exists, hidden, from here on.
    if (!CreateMainFrame()) return false;

    CKestrelleCommandLineInfo commandLine;
    commandLine.Parse(arguments);
    // Opened here or handed over, a relative path means this folder.
    commandLine.MakeFileNameAbsolute();
    const int shellCommand = commandLine.NormalisedShellCommand();

    if (!commandLine.m_bNewInstance) {
        m_instanceLock = std::make_unique<CInstanceLock>();
        if (m_instanceLock->Acquire() == LockResult::HeldElsewhere) {
            m_handedOver = true;
            // A second start by the system does nothing at all.
            if (!commandLine.m_bBoot)
                // The receiver's current folder is another: a relative path
                // travels absolute.
                SendInstanceRequest(commandLine.ToInstanceRequest(), kHandOverTimeoutMs);
            return false;
        }
        // The first instance (or one that could not take the lock: it runs
        // alone and listens to nobody).
        if (m_instanceLock->IsHeld()) {
            m_instanceServer = std::make_unique<CInstanceServer>();
            CMainFrame* frame = m_mainFrame.get();
            QObject::connect(m_instanceServer.get(), &CInstanceServer::requestReceived, frame,
                             [frame](const InstanceRequest& request) {
                                 if (request.action != InstanceAction::None)
                                     frame->OnInstanceAction(request.action);
                                 else
                                     frame->OnInstanceRequest(request.shellCommand, request.fileName);
                             });
            m_instanceServer->Listen(*m_instanceLock);
        }
    }
    // Not handed over: this run is an instance of its own.
    m_ranAsInstance = true;
    // Idle, screen lock, sleep and the tray lock every profile from here on.
    m_mainFrame->LockTriggers().Start();

    if (commandLine.m_bBoot) {
        m_mainFrame->MinimizeToTray();
    } else {
        m_mainFrame->show();
    }
    m_mainFrame->ApplyTrayOption();

    if (m_settings.m_bAdminProtect != 0 && !commandLine.m_bBoot) {
        switch (kestrelle::app::AskAdminPassword(m_settings, m_mainFrame.get())) {
        case kestrelle::app::AdminAnswer::Accepted: break;
        case kestrelle::app::AdminAnswer::Cancelled: return false;
        case kestrelle::app::AdminAnswer::Wrong:
            ShowMessageBox(tr("The password you entered is incorrect. You will not be allowed to use the software "
                              "without correct admin password."),
                           QMessageBox::Critical, QMessageBox::Ok);
            return false;
        }
    }

    ProcessShellCommand(shellCommand, commandLine.m_strFileName);
    // New profiles an ended run could not ask about (not at a start by the system).
    if (!commandLine.m_bBoot) kestrelle::app::OfferUnsavedCopies(*this);
    // A hotkey another program holds would never fire: said once, quietly.
    std::vector<int> heldHotKeys;
    m_settings.RegisterHotKeys(&m_mainFrame->HotKeys(), &heldHotKeys);
    if (!heldHotKeys.empty()) m_mainFrame->SetMessageText(kestrelle::HeldHotKeysText(m_settings, heldHotKeys));
    if (shellCommand == CKestrelleCommandLineInfo::FileNothing && m_settings.m_bOpenLastProfile != 0) OpenLastProfile();
    if (m_mainFrame->isVisible() && !commandLine.m_bRunEmbedded && !commandLine.m_bRunAutomated) ShowTipAtStartup();
    return true;
}

void CKestrelleApp::ProcessShellCommand(int shellCommand, const QString& fileName) {
    switch (shellCommand) {
    case CKestrelleCommandLineInfo::FileNew: OnFileNew(); break;
    case CKestrelleCommandLineInfo::FileOpen:
        if (!fileName.isEmpty()) OpenDocumentFile(fileName);
        break;
    case CKestrelleCommandLineInfo::FilePrint:
    case CKestrelleCommandLineInfo::FilePrintTo: {
        if (fileName.isEmpty()) break;
        // Printed on the printer as set up; a profile opened only for
        // this is closed again afterwards.
        const bool wasOpen = [&] {
            for (CKestrelleDoc* document : Documents())
                if (QFileInfo(document->GetPathName()) == QFileInfo(fileName)) return true;
            return false;
        }();
        CKestrelleDoc* document = OpenDocumentFile(fileName);
        if (!document) break;
        if (CMainFrame* frame = m_mainFrame.get()) {
            if (CKestrelleView* view = frame->ActiveView()) frame->OnCommand(ID_FILE_PRINT_DIRECT, view);
        }
        if (!wasOpen && !document->IsModified()) document->OnCloseDocument();
        break;
    }
    default: break;  // nothing, DDE and unregister do nothing here
    }
}

void CKestrelleApp::OpenLastProfile() {
    // The recent-file list was read at start-up; its first entry is "File1".
    const QString last = m_profiles.RecentFiles().Paths().value(0);
    if (!last.isEmpty()) OpenDocumentFile(last);
}

void CKestrelleApp::ShowTipAtStartup() {
    auto* tip = new CTipOfDayDlg;
    if (tip->m_bShowAtStartup && tip->Create(m_mainFrame.get())) {
        m_tipDialog = tip;
        tip->Present();
    } else {
        // Reading one tip already moved the position on: the next start
        // begins with the next tip.
        delete tip;
    }
}

void CKestrelleApp::OnTipOfTheDay() {
    if (!m_tipDialog) {
        auto* tip = new CTipOfDayDlg;
        if (!tip->Create(m_mainFrame.get())) {
            delete tip;
            return;
        }
        m_tipDialog = tip;
    }
    m_tipDialog->Present();
}

void CKestrelleApp::OnHelp() {
    // A missing manual is named as such; any other failure (no browser) is
    // reported by the opener.
    const QString manual = SharedDataPath(QStringLiteral("help/index.html"));
    if (QFileInfo::exists(manual))
        OpenPathOrUrl(manual);
    else
        ShowMessageBox(tr("\"%1\" could not be opened: the file does not exist.").arg(manual));
}

void CKestrelleApp::OnWebSite() { OpenPathOrUrl(QString::fromLatin1(kMakerWebSite)); }
