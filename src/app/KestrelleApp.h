// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CKestrelleApp: the application object. InitInstance wires the program
// together in this order: resources, the recent-file list, the settings
// record, the find history, the main frame (hidden), the command line, the
// single-instance check (a second start hands its request to the running program and ends), the window shown (or only
// the tray icon with /boot), the admin password, the shell command, the global hotkeys, the last profile, the tip of
// the day.
//
// It keeps the open profiles (CProfileList), makes each one with its window
// and view, and handles New, Open (file dialog, then OpenDocumentFile), the
// recent files and Exit (asks to save every modified profile, then closes the
// main window). OpenDocumentFile activates the window of a profile that is
// already open with that path instead of opening it again, and adds every
// opened or saved file to the recent-file list.
//
// Whenever the object goes -- also after an early end of InitInstance -- the
// clipboard is emptied when the settings ask for it, and the settings are
// saved (with the autostart entry).
#include <QPointer>
#include <QStringList>
#include <memory>

#include "app/AppSettings.h"
#include "app/TipOfDayDlg.h"
#include "doc/FindHistory.h"
#include "doc/KestrelleView.h"
#include "doc/ProfileList.h"
#include "platform/CommandActions.h"

class CMainFrame;
class QMdiSubWindow;

namespace kestrelle::platform {
class CInstanceServer;
class CInstanceLock;
}  // namespace kestrelle::platform

class CKestrelleApp : public QObject {
    Q_OBJECT
public:
    CKestrelleApp();
    ~CKestrelleApp() override;

    // The program's commands: New, Open, the recent files, Print Setup,
    // Preferences, Exit and the Help menu.
    static const std::vector<kestrelle::platform::Command<CKestrelleApp>>& Commands();
    // The main frame, hidden, with its menus, toolbar and status bar; false
    // when a resource is missing.
    bool CreateMainFrame();

    // A new profile ("Profile1", ...) in a new window; nullptr (nothing left
    // behind) when the user gives up.
    CKestrelleDoc* OnFileNew();
    // The file dialog, then OpenDocumentFile.
    void OnFileOpen();
    // Opens path (or activates its window when open already); nullptr when
    // nothing was opened.
    CKestrelleDoc* OpenDocumentFile(const QString& path);
    // A profile that had no file yet, read back from its recovery copy once
    // its master password proved right: shown modified and without a file
    // (Save asks for one), the copy kept until the changes are saved or
    // given up. nullptr when it did not open.
    CKestrelleDoc* OpenUnsavedCopy(const QString& copy);
    CProfileList& Profiles() { return m_profiles; }
    const std::vector<CKestrelleDoc*>& Documents() const { return m_profiles.Documents(); }
    CRecentFileList* RecentFileList() { return &m_profiles.RecentFiles(); }
    // A new, hidden window with a new view on an open profile.
    QMdiSubWindow* OpenNewWindow(CKestrelleDoc* document);
    // The settings the views made from now on share (nullptr: none, the
    // system's font); the application's own until changed.
    void UseViewSettings(kestrelle::CViewSettings* settings) { m_newViewSettings = settings; }
    bool SaveAllModified() { return m_profiles.SaveAllModified(); }
    void CloseAllDocuments() { m_profiles.CloseAll(); }

    // arguments: the command line without the program name. False when the
    // process should end now (second instance, admin password refused, no
    // main window).
    bool InitInstance(const QStringList& arguments);

    // InitInstance ended because another instance runs (it took the request,
    // or this was a start by the system): not a failure.
    bool HandedOver() const { return m_handedOver; }

    CMainFrame* MainFrameWindow() const { return m_mainFrame.get(); }
    CAppSettings& Settings() { return m_settings; }
    CFindHistory& FindHistory() { return m_findHistory; }
    // Gives every open view the display font of the settings.
    void ApplyDisplayFont() { m_viewSettings.NotifyDisplayFont(); }

    // Carries out a shell command: 0 new profile, 1 open fileName, 2 open and
    // print it, 3 the same (the printer is not passed on); others nothing.
    void ProcessShellCommand(int shellCommand, const QString& fileName);

    // Command 105: shows the tips window (the one open, or a new one).
    void OnTipOfTheDay();
    CTipOfDayDlg* TipWindow() const { return m_tipDialog.data(); }
    // Help > Help (F1): the manual in the browser. Help > Web Site.
    void OnHelp();
    void OnWebSite();
    // Help > About: the About page alone in its sheet.
    void OnAppAbout();

private:
    // The recent file at index (0: the latest) of the list.
    void OnOpenRecentFile(int index);
    // Empty path: a new profile; otherwise that file. Does not look for an
    // already-open profile.
    CKestrelleDoc* MakeDocument(const QString& path);
    void OpenLastProfile();
    void ShowTipAtStartup();

    // Saved when the application object goes (after the windows).
    CAppSettings m_settings;
    // Closes what is still open when it goes, before the settings.
    CProfileList m_profiles;
    // The search text, options and history of Find, for every profile window.
    CFindHistory m_findHistory;
    // The display font and the linked options, for every profile window.
    kestrelle::CViewSettings m_viewSettings{m_settings, [this] { m_settings.SaveToRegistry(); }, &m_findHistory};
    kestrelle::CViewSettings* m_newViewSettings = &m_viewSettings;
    std::unique_ptr<kestrelle::platform::CInstanceLock> m_instanceLock;
    std::unique_ptr<CMainFrame> m_mainFrame;
    std::unique_ptr<kestrelle::platform::CInstanceServer> m_instanceServer;
    // The one tips window; it deletes itself when closed.
    QPointer<CTipOfDayDlg> m_tipDialog;
    bool m_handedOver = false;
    // Past the hand-over: only such a run may empty the clipboard at exit.
    bool m_ranAsInstance = false;
};
