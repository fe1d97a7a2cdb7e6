// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A private session bus and the two desktop services the hotkeys and the
// tray look for on it, played by the test itself:
//   - PrivateSessionBus: a dbus-daemon of the test's own, ended with the
//     test (also when the test process dies: the daemon gets SIGTERM);
//   - FakePortal: org.freedesktop.portal.Desktop with GlobalShortcuts
//     (CreateSession, BindShortcuts, ListShortcuts, Session.Close, the
//     version property; Activated and ShortcutsChanged on request). Like the
//     real portal it answers on the request object named after the caller's
//     unique name and its handle_token, so a client that listens elsewhere
//     never hears back;
//   - FakeStatusNotifierWatcher: org.kde.StatusNotifierWatcher, which records
//     the items registered with it.
// Calls are answered on the test's main thread.
#include <signal.h>
#include <sys/prctl.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDeadlineTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QTest>
#include <QVariantMap>
#include <map>
#include <vector>

namespace bus_tests {

// One element of a(sa{sv}), as the portal sends its shortcut lists.
struct ShortcutEntry {
    QString id;
    QVariantMap properties;
};
inline QDBusArgument& operator<<(QDBusArgument& argument, const ShortcutEntry& entry) {
    argument.beginStructure();
    argument << entry.id << entry.properties;
    argument.endStructure();
    return argument;
}
inline const QDBusArgument& operator>>(const QDBusArgument& argument, ShortcutEntry& entry) {
    argument.beginStructure();
    argument >> entry.id >> entry.properties;
    argument.endStructure();
    return argument;
}

}  // namespace bus_tests

Q_DECLARE_METATYPE(bus_tests::ShortcutEntry)

namespace bus_tests {

class PrivateSessionBus {
public:
    PrivateSessionBus() {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty()) return;
        // The daemon ends with whoever started it, even after a crash.
        m_daemon.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                        QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted(5000)) return;
        const QDeadlineTimer deadline(10000);
        while (!m_daemon.canReadLine() && !deadline.hasExpired() && m_daemon.state() == QProcess::Running)
            m_daemon.waitForReadyRead(100);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateSessionBus() {
        if (m_daemon.state() == QProcess::NotRunning) return;
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
    PrivateSessionBus(const PrivateSessionBus&) = delete;
    PrivateSessionBus& operator=(const PrivateSessionBus&) = delete;

    // Empty when the daemon could not be started.
    QString Address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

struct BoundShortcut {
    QString id, description, preferredTrigger;
};

inline std::vector<BoundShortcut> ReadShortcuts(const QVariant& value) {
    std::vector<BoundShortcut> shortcuts;
    for (const ShortcutEntry& e : qdbus_cast<QList<ShortcutEntry>>(value))
        shortcuts.push_back({e.id, e.properties.value(QStringLiteral("description")).toString(),
                             e.properties.value(QStringLiteral("preferred_trigger")).toString()});
    return shortcuts;
}

// Answers the calls a virtual object gets on the object's own thread.
class QueuedVirtualObject : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
        QMetaObject::invokeMethod(
            this, [this, message, connection] { Handle(message, connection); }, Qt::QueuedConnection);
        return true;
    }

protected:
    virtual void Handle(const QDBusMessage& message, const QDBusConnection& connection) = 0;
    static void Fail(const QDBusMessage& message, const QDBusConnection& connection) {
        connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"),
                                                 QStringLiteral("not played by the test")));
    }
};

class FakePortal : public QueuedVirtualObject {
public:
    static inline const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");

    // What the client asked for.
    int sessionsCreated = 0;
    QStringList sessionsClosed;
    std::vector<std::vector<BoundShortcut>> binds;  // one entry per BindShortcuts
    int lists = 0;
    QStringList registeredAppIds;            // "APP-ID SENDER" for each Registry.Register
    std::map<QString, QString> firstCallOf;  // by caller: "INTERFACE.METHOD"
    QString lastSession;
    QString lastCaller;
    // How the desktop answers: the trigger it reports per id (else the
    // preferred trigger), and whether it declines the bind.
    std::map<QString, QString> assignedTriggers;
    bool declineBind = false;

    // Forgets what was asked and answers as at first.
    void Reset() {
        sessionsCreated = 0;
        sessionsClosed.clear();
        binds.clear();
        lists = 0;
        registeredAppIds.clear();
        firstCallOf.clear();
        lastSession.clear();
        lastCaller.clear();
        assignedTriggers.clear();
        declineBind = false;
        m_bound.clear();
    }

    // Registers the portal's name and object on connection.
    bool Serve(QDBusConnection& connection) {
        qDBusRegisterMetaType<ShortcutEntry>();
        qDBusRegisterMetaType<QList<ShortcutEntry>>();
        m_connection = connection;
        return connection.registerVirtualObject(kPath, this, QDBusConnection::SubPath) &&
               connection.registerService(QStringLiteral("org.freedesktop.portal.Desktop"));
    }

    // A press of the shortcut, as the desktop reports it.
    void Activate(const QString& id, const QString& session = QString()) {
        QDBusMessage signal = QDBusMessage::createSignal(
            kPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("Activated"));
        signal << QVariant::fromValue(QDBusObjectPath(session.isEmpty() ? lastSession : session)) << id << quint64(1234)
               << QVariantMap();
        m_connection.send(signal);
    }

    // The user changed a trigger in the desktop's settings.
    void ChangeTrigger(const QString& id, const QString& trigger) {
        assignedTriggers[id] = trigger;
        QDBusMessage signal = QDBusMessage::createSignal(
            kPath, QStringLiteral("org.freedesktop.portal.GlobalShortcuts"), QStringLiteral("ShortcutsChanged"));
        signal << QVariant::fromValue(QDBusObjectPath(lastSession)) << BoundList();
        m_connection.send(signal);
    }

protected:
    void Handle(const QDBusMessage& message, const QDBusConnection& connection) override {
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        firstCallOf.emplace(message.service(), message.interface() + QLatin1Char('.') + member);
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") && member == "Get" &&
            args.value(0).toString() == QLatin1String("org.freedesktop.portal.GlobalShortcuts") &&
            args.value(1).toString() == QLatin1String("version")) {
            connection.send(message.createReply(QVariant::fromValue(QDBusVariant(QVariant::fromValue(1u)))));
            return;
        }
        if (message.interface() == QLatin1String("org.freedesktop.host.portal.Registry") && member == "Register") {
            registeredAppIds << args.value(0).toString() + QLatin1Char(' ') + message.service();
            connection.send(message.createReply());
            return;
        }
        if (message.interface() == QLatin1String("org.freedesktop.portal.Session") && member == "Close") {
            sessionsClosed << message.path();
            connection.send(message.createReply());
            return;
        }
        if (message.interface() != QLatin1String("org.freedesktop.portal.GlobalShortcuts"))
            return Fail(message, connection);
        lastCaller = message.service();
        if (member == "CreateSession" && args.size() == 1) {
            const QVariantMap options = qdbus_cast<QVariantMap>(args.at(0));
            const QString session = ObjectPath(QStringLiteral("session"), message.service(),
                                               options.value(QStringLiteral("session_handle_token")).toString());
            ++sessionsCreated;
            lastSession = session;
            Respond(message, connection, options, 0, {{QStringLiteral("session_handle"), session}});
            return;
        }
        if (member == "BindShortcuts" && args.size() == 4) {
            binds.push_back(ReadShortcuts(args.at(1)));
            for (const BoundShortcut& s : binds.back())
                if (!assignedTriggers.count(s.id)) assignedTriggers[s.id] = s.preferredTrigger;
            m_bound = binds.back();
            if (declineBind) {
                Respond(message, connection, qdbus_cast<QVariantMap>(args.at(3)), 1, {});
                return;
            }
            Respond(message, connection, qdbus_cast<QVariantMap>(args.at(3)), 0,
                    {{QStringLiteral("shortcuts"), BoundList()}});
            return;
        }
        if (member == "ListShortcuts" && args.size() == 2) {
            ++lists;
            Respond(message, connection, qdbus_cast<QVariantMap>(args.at(1)), 0,
                    {{QStringLiteral("shortcuts"), BoundList()}});
            return;
        }
        Fail(message, connection);
    }

private:
    QDBusConnection m_connection{QString()};
    std::vector<BoundShortcut> m_bound;

    static QString ObjectPath(const QString& kind, const QString& sender, const QString& token) {
        QString element = sender.mid(1);
        element.replace(QLatin1Char('.'), QLatin1Char('_'));
        return QStringLiteral("%1/%2/%3/%4").arg(kPath, kind, element, token);
    }

    // The reply names the request object; its Response follows on it.
    void Respond(const QDBusMessage& message, const QDBusConnection& connection, const QVariantMap& options,
                 uint response, const QVariantMap& results) {
        const QString request = ObjectPath(QStringLiteral("request"), message.service(),
                                           options.value(QStringLiteral("handle_token")).toString());
        connection.send(message.createReply(QVariant::fromValue(QDBusObjectPath(request))));
        QDBusMessage signal = QDBusMessage::createSignal(request, QStringLiteral("org.freedesktop.portal.Request"),
                                                         QStringLiteral("Response"));
        signal << response << results;
        connection.send(signal);
    }

    // The bound shortcuts with each one's trigger_description.
    QVariant BoundList() const {
        QList<ShortcutEntry> list;
        for (const BoundShortcut& s : m_bound) {
            const auto it = assignedTriggers.find(s.id);
            list.append({s.id, QVariantMap{{QStringLiteral("description"), s.description},
                                           {QStringLiteral("trigger_description"),
                                            it == assignedTriggers.end() ? QString() : it->second}}});
        }
        return QVariant::fromValue(list);
    }
};

class FakeStatusNotifierWatcher : public QueuedVirtualObject {
public:
    QStringList items;  // the services that registered an item

    // Qt reads IsStatusNotifierHostRegistered through an interface object,
    // which needs the property declared.
    QString introspect(const QString&) const override {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<method name=\"RegisterStatusNotifierHost\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "</interface>");
    }

    bool Serve(QDBusConnection& connection) {
        return connection.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), this) &&
               connection.registerService(QStringLiteral("org.kde.StatusNotifierWatcher"));
    }

protected:
    void Handle(const QDBusMessage& message, const QDBusConnection& connection) override {
        if (message.member() == QLatin1String("RegisterStatusNotifierItem") && message.arguments().size() == 1) {
            // A bare path means the caller's own name.
            const QString item = message.arguments().at(0).toString();
            items << (item.startsWith(QLatin1Char('/')) ? message.service() : item);
            connection.send(message.createReply());
            return;
        }
        if (message.member() == QLatin1String("Introspect")) {
            connection.send(message.createReply(QStringLiteral("<node>%1</node>").arg(introspect(message.path()))));
            return;
        }
        if (message.member() == QLatin1String("RegisterStatusNotifierHost")) {
            connection.send(message.createReply());
            return;
        }
        if (message.member() == QLatin1String("Get") && message.arguments().size() == 2) {
            const QString property = message.arguments().at(1).toString();
            QVariant value;
            if (property == QLatin1String("IsStatusNotifierHostRegistered")) value = true;
            if (property == QLatin1String("ProtocolVersion")) value = 0;
            if (property == QLatin1String("RegisteredStatusNotifierItems")) value = items;
            if (value.isValid()) {
                connection.send(message.createReply(QVariant::fromValue(QDBusVariant(value))));
                return;
            }
        }
        Fail(message, connection);
    }
};

}  // namespace bus_tests
