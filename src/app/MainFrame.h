// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CMainFrame: the program's main window.
//  - Profile windows live in its QMdiArea: each a QMdiSubWindow holding one
//    CKestrelleView, titled by its profile (":1", ":2" appended when the
//    profile has several windows). A new one takes its place in the cascade
//    at three quarters of the area (see CascadeGeometry).
//  - One QAction per command (Actions()), shared by menus, toolbar,
//    drop-downs and context menus, keys as shortcuts. A command goes to its
//    owner: the active profile window's view or profile, this frame, the
//    application. The actions' states follow the owners' rules; they are
//    refreshed when something they depend on changes (UpdateCommandStates),
//    never by polling or per key.
//  - The menus without a profile open and with a profile window active; the
//    recent-file commands show the recent files, the Window menu lists the
//    open windows.
//  - The toolbar in a band, with its drop-down on Password to Clipboard (the
//    three copy commands).
//  - The status bar: the message pane (the idle text, or the prompt of the
//    menu item / button under the pointer; while a copied password waits to
//    be cleared, the seconds left: "Clipboard clears in 27 s"), the
//    "%d Items" pane (at least 80 pixels, as wide as "935 of 10000 Items"
//    needs, wider when a text needs it) and CAP / NUM / SCRL.
//  - Its size, place and maximised state are kept between runs.
//  - New Window, Cascade, Tile, Arrange Icons and the View toggles for
//    toolbar and status bar; Ctrl+F4 closes the active profile window,
//    Ctrl+F6 / Ctrl+Shift+F6 move between them.
//  - The title "<program> - <profile title>" while a profile window is
//    active and not maximised, "<program> - [<window title>]" while it is
//    maximised, the program's name alone otherwise.
//  - Files dropped on it open as profiles.
//
// Minimising hides the window and shows the tray icon (where the desktop has
// a notification area; elsewhere it minimises as usual). Restore Main Window
// (tray menu, tray double-click, the show/hide hotkey, a second start) asks
// the admin password first when protection is on. The global hotkeys 0 and 1
// copy the password or user name of the active profile window's first
// selected item, also while the window is hidden; while that profile is
// locked they copy nothing and bring its window forward to be unlocked.
// Lock All Profiles (Ctrl+L, also in the tray menu) locks every open profile.
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <map>
#include <vector>

#include "app/LockTriggers.h"
#include "app/TrayIcon.h"
#include "doc/ProfileLocker.h"
#include "platform/CommandActions.h"
#include "platform/HotKeys.h"
#include "platform/InstanceMessage.h"

class CKestrelleApp;
class CKestrelleDoc;
class CKestrelleView;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;

// Where the index-th of a cascade of profile windows goes: three quarters of
// the area in size (so a list of items has room), each a title bar's height
// further down and right, starting over at the top left when the next one
// would not fit.
QRect CascadeGeometry(QMdiArea* area, int index);

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // app: the owner of the application's commands and the open profiles
    // (may be null in tests of the window alone).
    explicit CMainFrame(CKestrelleApp* app = nullptr, QWidget* parent = nullptr);
    ~CMainFrame() override;
    // Menus, toolbar, status bar; false when a resource is missing.
    bool Create();
    // Restore Main Window, the Window commands, the two bars and the keys
    // bound to nothing.
    static const std::vector<kestrelle::platform::Command<CMainFrame>>& Commands();
    // The menu bar without a profile (IDR_MAINFRAME) and with one
    // (IDR_KESTRELLE_TYPE), and the tray's menu (IDR_TRAY_MENU).
    static const std::map<int, std::vector<kestrelle::platform::MenuEntry>>& Menus();
    // The toolbar's commands, 0 a separator.
    static const std::vector<int>& ToolbarCommands();

    // A new, hidden profile window in the area, holding view.
    QMdiSubWindow* AddProfileWindow(CKestrelleView* view);
    // Shows a window made by AddProfileWindow (maximised when the active one
    // is, else in the cascade) and makes it active.
    void ShowProfileWindow(QMdiSubWindow* frame, bool activate);

    QMdiArea* MdiArea() const { return m_mdiArea; }
    QMdiSubWindow* ActiveChild() const;
    CKestrelleView* ActiveView() const;
    CKestrelleDoc* ActiveDocument() const;
    QToolBar* ToolBar() const { return m_toolBar; }
    // The toolbar button of a command (nullptr when none).
    QToolButton* ToolbarButton(int command) const;
    kestrelle::platform::CCommandActions& Actions() const { return *m_actions; }

    // Status bar: pane 0 is the message pane, 1.. the indicators in order.
    void SetPaneText(int index, const QString& text);
    QString PaneText(int index) const;
    int PaneIndexOf(int paneId) const;
    void SetMessageText(const QString& text);  // empty: back to the idle text

    // The owners a command goes to: those of view (a context menu's), else of
    // the active profile window; this frame and the application.
    kestrelle::platform::CommandOwners Owners(CKestrelleView* view = nullptr) const;
    // A command's state as its owner's rule says (greyed without an owner).
    kestrelle::platform::CommandState QueryCommand(int id) const;
    // Menu, key and button entry point: runs the command on its owner (of
    // view, else of the active profile window) when its rule allows.
    bool OnCommand(int id, CKestrelleView* view = nullptr);
    // Queues a command: it runs through OnCommand once the current event has
    // been handled (hotkeys, requests from other windows, a double click).
    void PostCommand(int id, CKestrelleView* view = nullptr);
    // Sets every action's state from its owner's rule.
    void UpdateCommandStates();
    // Recomputes which menu shows (no profile / profile) and the title.
    void UpdateMenuBar();
    void UpdateFrameTitle();
    // A profile window was maximised or restored: its title takes the form
    // of its new place (CKestrelleDoc::UpdateFrameTitles), then the main title.
    void OnProfileWindowStateChanged();
    int CurrentMenuId() const { return m_currentMenuId; }
    // The top-level popups of the current menu bar, for tests and hooks.
    QList<QMenu*> MenuBarPopups() const;
    // Shows the Edit menu at globalPos for view: the states and the chosen
    // command are view's. Returns the command chosen (0 for none).
    int TrackPopupMenu(const QPoint& globalPos, CKestrelleView* view);

    // Hides the window to the tray (or minimises it when there is no tray).
    void MinimizeToTray();
    // Reads "Always show the tray icon" and shows or removes the icon of a
    // visible window to match (a hidden window keeps its icon).
    void ApplyTrayOption();
    // The icon the tray shows: the theme's "kestrelle", else the window's.
    QIcon TrayIconImage() const;
    // ID_RESTORE_MAIN_WINDOW: brings the window back from the tray.
    void OnRestoreMainWindow();
    // A global hotkey: 0 copy password, 1 copy user name, 2 show / hide.
    void OnHotKey(int id);
    // What a second start asked for: its shell command and file name.
    void OnInstanceRequest(int shellCommand, const QString& fileName);
    // What a start with --copy-password, --copy-user-name, --show-hide or
    // --lock asked for: the same as the hotkeys and Lock All Profiles.
    void OnInstanceAction(kestrelle::platform::InstanceAction action);
    CTrayIcon& TrayIcon() { return m_trayIcon; }
    // ID_FILE_LOCK and every other reason to lock.
    kestrelle::CProfileLocker& Locker() { return m_locker; }
    // The reasons to lock (idle, screen lock, sleep, hidden to the tray),
    // started by the application once it runs as the instance.
    kestrelle::app::CLockTriggers& LockTriggers() { return m_lockTriggers; }
    // The global hotkeys of this window; they end with it.
    kestrelle::platform::CHotKeyService& HotKeys() { return m_hotKeys; }
    // Hidden in the tray (not merely minimised).
    bool IsInTray() const;
    // The window's size, place and maximised state, kept in the per-user
    // store when the program's window closes and taken back when it is
    // created; false when nothing usable was kept.
    void SaveWindowPlacement();
    bool RestoreWindowPlacement();

signals:
    // The user closed the window and every profile went: the program ends
    // (a hidden window or a closed dialog does not end it).
    void frameClosed();

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenuBar(int menuId);
    void PrepareMenu(QMenu* menu);
    void FillRecentFiles();
    void FillWindowList(QMenu* menu);
    void BuildToolbar();
    void BuildStatusBar();
    void AddWindowKeys();
    void OnSubWindowActivated(QMdiSubWindow* window);
    void UpdateIndicators();
    void Cascade();
    void ArrangeIcons();
    // Shows the seconds until the clipboard is cleared, or takes the count
    // away when no clear is pending any more.
    void UpdateClipboardCountdown();

    CKestrelleApp* m_app;
    kestrelle::platform::CCommandActions* m_actions;
    QMdiArea* m_mdiArea = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_messagePane = nullptr;
    // Ticks once a second, only while a clipboard clear is pending.
    QTimer* m_clipboardTick = nullptr;
    QString m_countdownText;       // what the message pane was last given
    std::vector<QLabel*> m_panes;  // after the message pane
    std::vector<int> m_paneIds;
    int m_currentMenuId = 0;
    std::map<int, QList<QMenu*>> m_menuCache;
    std::map<int, QToolButton*> m_toolButtons;
    QPointer<QMdiSubWindow> m_lastActive;
    // The view a chosen command goes to while its context menu is open.
    QPointer<CKestrelleView> m_popupView;
    bool m_popupOpen = false;
    QString m_programTitle;
    bool m_shownOnce = false;
    // Profile windows shown before this window ever was, to be placed again
    // once the area has its size.
    std::vector<QPointer<QMdiSubWindow>> m_placeWhenShown;
    CTrayIcon m_trayIcon;
    // The tray icon stays while the window is shown too.
    bool m_alwaysShowTray = false;
    kestrelle::platform::CHotKeyService m_hotKeys;
    kestrelle::CProfileLocker m_locker;
    kestrelle::app::CLockTriggers m_lockTriggers;
    // Restore is asking the admin password: a second request waits for it.
    bool m_restoring = false;
};
