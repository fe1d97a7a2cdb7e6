// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CTrayIcon: the program's icon in the notification area while the main
// window is hidden (and while it is shown too, with "Always show the tray
// icon"). Its menu is the main frame's menu with the icon's id (146:
// one popup, "&Restore Main Window" drawn as the default item, Lock All
// Profiles and Exit); a double-click runs that menu's first command on the
// owner frame, or hides the frame to the tray when it is shown.
//
// Qt puts the icon in an XEmbed tray, or, where a StatusNotifierItem watcher
// (org.kde.StatusNotifierWatcher) is on the session bus, exports it as a
// StatusNotifierItem with the menu over D-Bus. Such a host activates the
// item on a single click (Activate), which comes as a Trigger: there it runs
// the first command as a double-click does in an XEmbed tray.
#include <QIcon>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QSystemTrayIcon>
#include <optional>

class CMainFrame;
class QMenu;

namespace kestrelle::app {
// "Always show the tray icon" (Preferences), kept beside the settings
// record; on by default where there is a tray, off where there is none.
bool ReadAlwaysShowTrayIcon();
void WriteAlwaysShowTrayIcon(bool on);
}  // namespace kestrelle::app

class CTrayIcon : public QObject {
    Q_OBJECT
public:
    explicit CTrayIcon(int iconId);
    // The icon never outlives this object.
    ~CTrayIcon() override;
    CTrayIcon(const CTrayIcon&) = delete;
    CTrayIcon& operator=(const CTrayIcon&) = delete;

    // The frame that receives the menu's commands.
    void SetNotificationWnd(CMainFrame* owner);
    // A null icon removes it; tip may be null (keep none). False when it
    // could not be shown.
    bool SetIcon(const QIcon& icon, const QString* tip = nullptr);
    bool IsShown() const { return m_shown; }
    // The icon went to a StatusNotifierItem host rather than an XEmbed tray.
    bool IsStatusNotifierItem() const { return m_statusNotifierItem; }
    QString ToolTip() const { return m_tip; }

    // What the tray host reported: the context click shows the menu, a
    // double-click (or a StatusNotifierItem host's activation) runs its
    // first command. True when handled.
    bool OnTrayNotification(QSystemTrayIcon::ActivationReason reason);
    // The popup shown for the icon (built on first use), for tests.
    QMenu* Menu();

    // Whether the desktop has a notification area to put the icon in.
    static bool IsTrayAvailable();
    // Tests decide the answer (nullopt: ask the desktop).
    static void OverrideTrayAvailable(std::optional<bool> available);

private:
    int m_iconId;
    QPointer<CMainFrame> m_owner;
    QSystemTrayIcon* m_icon = nullptr;
    QPointer<QMenu> m_menu;
    QString m_tip;
    bool m_shown = false;
    bool m_statusNotifierItem = false;
};
