// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/TrayIcon.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QMenu>

#include "app/MainFrame.h"
#include "platform/CommandActions.h"
#include "platform/UserStore.h"

using namespace kestrelle::platform;

namespace {
std::optional<bool>& TrayOverride() {
    static std::optional<bool> value;
    return value;
}
// Tray hosts cut long tips; the stored tip keeps the same limit everywhere.
constexpr int kMaxTipLength = 127;

// What Qt looks for when it makes a tray icon: with the watcher on the
// session bus, the icon becomes a StatusNotifierItem. Qt has connected to
// the bus by now (it asked the same question), so this adds no wait.
bool StatusNotifierWatcherPresent() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    return bus.isConnected() && bus.interface() &&
           bus.interface()->isServiceRegistered(QStringLiteral("org.kde.StatusNotifierWatcher")).value();
}
}  // namespace

namespace kestrelle::app {
bool ReadAlwaysShowTrayIcon() {
    if (!CTrayIcon::IsTrayAvailable()) return false;
    return platform::CUserSettings().Bool(kAlwaysShowTrayIconKey);
}

void WriteAlwaysShowTrayIcon(bool on) { platform::CUserSettings().SetBool(kAlwaysShowTrayIconKey, on); }
}  // namespace kestrelle::app

CTrayIcon::CTrayIcon(int iconId) : m_iconId(iconId) {}

CTrayIcon::~CTrayIcon() {
    SetIcon(QIcon());
    delete m_menu;
}

void CTrayIcon::SetNotificationWnd(CMainFrame* owner) { m_owner = owner; }

bool CTrayIcon::IsTrayAvailable() {
    if (TrayOverride()) return *TrayOverride();
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void CTrayIcon::OverrideTrayAvailable(std::optional<bool> available) { TrayOverride() = available; }

QMenu* CTrayIcon::Menu() {
    if (!m_menu && m_owner) {
        m_menu = m_owner->Actions().BuildPopupMenu(m_iconId, {0}, nullptr);
        if (m_menu && !m_menu->actions().isEmpty()) m_menu->setDefaultAction(m_menu->actions().first());
    }
    return m_menu;
}

bool CTrayIcon::SetIcon(const QIcon& icon, const QString* tip) {
    if (icon.isNull()) {
        if (!m_shown) return true;  // nothing to remove
        m_icon->hide();
        m_shown = false;
        return true;
    }
    if (!IsTrayAvailable()) {
        m_shown = false;
        return false;
    }
    if (!m_icon) {
        m_statusNotifierItem = !TrayOverride() && StatusNotifierWatcherPresent();
        m_icon = new QSystemTrayIcon(this);
        connect(m_icon, &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) { OnTrayNotification(reason); });
    }
    if (tip) m_tip = tip->left(kMaxTipLength);
    m_icon->setIcon(icon);
    m_icon->setToolTip(m_tip);
    // The host shows the menu itself on a right click.
    if (QMenu* menu = Menu()) m_icon->setContextMenu(menu);
    m_icon->show();
    m_shown = true;
    return true;
}

bool CTrayIcon::OnTrayNotification(QSystemTrayIcon::ActivationReason reason) {
    // An XEmbed tray sends a Trigger before every double-click: only a
    // StatusNotifierItem host's Trigger is the activation itself.
    const bool activate =
        reason == QSystemTrayIcon::DoubleClick || (reason == QSystemTrayIcon::Trigger && m_statusNotifierItem);
    if (!activate && reason != QSystemTrayIcon::Context) return false;
    QMenu* menu = Menu();
    if (!menu || !m_owner) return false;
    // The icon stays beside a shown window ("Always show the tray icon"):
    // there activating it hides the window, as the show/hide hotkey does.
    if (activate && m_owner->isVisible() && !m_owner->isMinimized()) {
        m_owner->MinimizeToTray();
        return true;
    }
    if (activate) {
        const int command = menu->actions().isEmpty() ? 0 : CommandIdOf(menu->actions().first());
        if (command != 0) m_owner->OnCommand(command);
    }
    // A context click: the host has shown the menu already (setContextMenu);
    // the menu's states follow their owners' rules like any other menu.
    if (reason == QSystemTrayIcon::Context) m_owner->UpdateCommandStates();
    return true;
}
