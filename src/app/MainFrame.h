#pragma once
// CMainFrame: the program's main window. The menus without a profile open and
// with a profile window active, the toolbar in a band with its drop-down on
// Password to Clipboard (the three copy commands), and the status bar: the
// message pane, the "%d Items" pane (80 pixels) and CAP / NUM / SCRL.
// Profile windows live in its multiple-document area; files dropped on it
// open as profiles.
//
// Minimising hides the window and shows the tray icon (where the desktop has
// a notification area; elsewhere it minimises as usual). Restore Main Window
// (tray menu, tray double-click, the show/hide hotkey, a second start) asks
// the admin password first when protection is on. The global hotkeys 0 and 1
// copy the password or user name of the active profile window's first
// selected item, also while the window is hidden; while that profile is
// locked they copy nothing and bring its window forward to be unlocked.
// Lock All Profiles (Ctrl+L, also in the tray menu) locks every open profile.
#include <QString>
#include <map>
#include <vector>

#include "app/LockTriggers.h"
#include "app/TrayIcon.h"
#include "doc/ProfileLocker.h"
#include "platform/Frames.h"
#include "platform/HotKeys.h"

class CMainFrame : public kestrelle::platform::CMainFrameBase {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Menus, toolbar, status bar; false when a resource is missing.
    bool Create();

    // Restore Main Window and the keys bound to nothing.
    static const std::vector<kestrelle::platform::Command<CMainFrame>>& Commands();
    // The menu bar without a profile (IDR_MAINFRAME) and with one
    // (IDR_KESTRELLE_TYPE), and the tray's menu (IDR_TRAY_MENU).
    static const std::map<int, std::vector<kestrelle::platform::MenuEntry>>& Menus();
    // The toolbar's commands, 0 a separator.
    static const std::vector<int>& ToolbarCommands();

    // Hides the window to the tray (or minimises it when there is no tray).
    void MinimizeToTray();
    // ID_RESTORE_MAIN_WINDOW: brings the window back from the tray.
    void OnRestoreMainWindow();
    // A global hotkey: 0 copy password, 1 copy user name, 2 show / hide.
    void OnHotKey(int id);
    // What a second start asked for: its shell command and file name.
    void OnInstanceRequest(int shellCommand, const QString& fileName);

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

protected:
    void changeEvent(QEvent* event) override;

private:
    CTrayIcon m_trayIcon;
    kestrelle::platform::CHotKeyService m_hotKeys;
    kestrelle::CProfileLocker m_locker;
    kestrelle::app::CLockTriggers m_lockTriggers;
    // Restore is asking the admin password: a second request waits for it.
    bool m_restoring = false;
};
