// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A client of the desktop's GlobalShortcuts portal
// (org.freedesktop.portal.GlobalShortcuts on org.freedesktop.portal.Desktop):
// where a Wayland compositor keeps the keyboard to itself, the desktop binds
// the shortcuts and reports their activation over D-Bus. Every call is
// asynchronous: nothing here waits for the bus or the portal.
#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <map>
#include <vector>

class QDBusMessage;

namespace kestrelle::platform {

struct PortalShortcut {
    QString id;                // stable across runs: the desktop keeps its bindings by it
    QString description;       // shown by the desktop
    QString preferredTrigger;  // in the shortcuts syntax ("CTRL+ALT+p"), or empty
    bool operator==(const PortalShortcut&) const = default;
};

class CPortalShortcuts : public QObject {
    Q_OBJECT
public:
    enum class State {
        Probing,      // asking whether the portal has GlobalShortcuts
        Unavailable,  // no portal, or one without GlobalShortcuts
        Idle,         // the portal is there, nothing bound yet
        Binding,      // a session or a bind request is out
        Bound,        // the desktop answered the bind request
        Declined,     // the desktop (or the user) refused it
    };

    // Works on bus, which must outlive this object.
    explicit CPortalShortcuts(const QDBusConnection& bus, QObject* parent = nullptr);
    // Closes the session, which gives the shortcuts back to the desktop.
    ~CPortalShortcuts() override;

    // Reads the interface's version; probed() follows.
    void Probe();
    // Binds shortcuts in a new session (a session binds once, so a change
    // means a new one); the old session is closed. The same shortcuts again
    // are left as they are: the desktop may ask its user about every bind.
    void Bind(const std::vector<PortalShortcut>& shortcuts);

    State CurrentState() const { return m_state; }
    // The desktop's words for the trigger of each bound shortcut, by id (an
    // id the desktop left without a trigger maps to an empty text).
    const std::map<QString, QString>& Bound() const { return m_bound; }

signals:
    void probed(bool available);
    void activated(const QString& id);
    void boundChanged();

private slots:
    void OnResponse(const QDBusMessage& message);
    void OnActivated(const QDBusMessage& message);
    void OnShortcutsChanged(const QDBusMessage& message);

private:
    enum class Pending { None, CreateSession, BindShortcuts, ListShortcuts };
    // Asks the desktop again what it bound; boundChanged() follows.
    void Refresh();
    // Calls method with arguments (the last one an options map that gets the
    // handle token); the answer arrives as Response on the request object.
    void Request(Pending what, const QString& method, QList<QVariant> arguments);
    void ListenForResponse(const QString& path);
    void StopListening();
    void CloseSession();
    void SendBind();
    void TakeShortcuts(const QVariant& shortcuts);

    QDBusConnection m_bus;
    State m_state = State::Probing;
    QString m_session;
    QString m_requestPath;  // the one request we wait for
    Pending m_pending = Pending::None;
    std::vector<PortalShortcut> m_wanted;
    std::vector<PortalShortcut> m_sessionShortcuts;  // what the session was bound with
    bool m_rebind = false;                           // another Bind came while one was out
    std::map<QString, QString> m_bound;
    int m_token = 0;
};

}  // namespace kestrelle::platform
