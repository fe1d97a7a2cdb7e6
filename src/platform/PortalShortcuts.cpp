// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/PortalShortcuts.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QGuiApplication>

namespace {

const QString kService = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kInterface = QStringLiteral("org.freedesktop.portal.GlobalShortcuts");
const QString kRequestInterface = QStringLiteral("org.freedesktop.portal.Request");
const QString kSessionInterface = QStringLiteral("org.freedesktop.portal.Session");
// A portal that does not answer leaves the X grabs in place after this long.
constexpr int kProbeTimeoutMs = 5000;

// One element of the portal's shortcut lists, a(sa{sv}).
struct ShortcutArg {
    QString id;
    QVariantMap properties;
};
using ShortcutArgs = QList<ShortcutArg>;

}  // namespace

Q_DECLARE_METATYPE(ShortcutArg)

namespace {

QDBusArgument& operator<<(QDBusArgument& argument, const ShortcutArg& shortcut) {
    argument.beginStructure();
    argument << shortcut.id << shortcut.properties;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, ShortcutArg& shortcut) {
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.properties;
    argument.endStructure();
    return argument;
}

void RegisterTypes() {
    static const bool registered = [] {
        qDBusRegisterMetaType<ShortcutArg>();
        qDBusRegisterMetaType<ShortcutArgs>();
        return true;
    }();
    (void)registered;
}

// The portal documents some handles as strings and sends object paths.
QString PathText(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusObjectPath>()) return value.value<QDBusObjectPath>().path();
    return value.toString();
}

QVariantMap ResultsOf(const QVariant& value) {
    if (value.metaType() == QMetaType::fromType<QDBusArgument>()) return qdbus_cast<QVariantMap>(value);
    return value.toMap();
}

// The last element of the request path the portal uses for a call of ours:
// the sender's unique name without ':' and with '.' as '_'.
QString SenderPathElement(const QString& uniqueName) {
    QString element = uniqueName.startsWith(QLatin1Char(':')) ? uniqueName.mid(1) : uniqueName;
    return element.replace(QLatin1Char('.'), QLatin1Char('_'));
}

}  // namespace

namespace kestrelle::platform {

CPortalShortcuts::CPortalShortcuts(const QDBusConnection& bus, QObject* parent) : QObject(parent), m_bus(bus) {
    RegisterTypes();
}

CPortalShortcuts::~CPortalShortcuts() {
    StopListening();
    CloseSession();
}

void CPortalShortcuts::Probe() {
    m_state = State::Probing;
    // A program outside a sandbox names itself (its desktop entry) before
    // its first portal call, or the desktop cannot tell whose shortcuts
    // these are. Older portals lack the registry; that answer is not needed.
    const QString appId = QGuiApplication::desktopFileName();
    if (!appId.isEmpty()) {
        QDBusMessage registration = QDBusMessage::createMethodCall(
            kService, kPath, QStringLiteral("org.freedesktop.host.portal.Registry"), QStringLiteral("Register"));
        registration << appId << QVariantMap();
        m_bus.send(registration);
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        kService, kPath, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << kInterface << QStringLiteral("version");
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(get, kProbeTimeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        const QDBusPendingReply<QDBusVariant> reply = *call;
        if (reply.isError() || reply.value().variant().toUInt() == 0) {
            m_state = State::Unavailable;
            emit probed(false);
            return;
        }
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("Activated"), this, SLOT(OnActivated(QDBusMessage)));
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("ShortcutsChanged"), this,
                      SLOT(OnShortcutsChanged(QDBusMessage)));
        m_state = State::Idle;
        emit probed(true);
    });
}

void CPortalShortcuts::Bind(const std::vector<PortalShortcut>& shortcuts) {
    m_wanted = shortcuts;
    if (m_state == State::Probing || m_state == State::Unavailable) return;
    if (m_pending != Pending::None) {
        m_rebind = true;  // looked at again when the answer is in
        return;
    }
    if (m_state == State::Bound && m_wanted == m_sessionShortcuts) return;
    CloseSession();
    m_sessionShortcuts.clear();
    if (!m_bound.empty()) {
        m_bound.clear();
        emit boundChanged();
    }
    if (m_wanted.empty()) {
        m_state = State::Idle;  // nothing to bind: no session
        return;
    }
    m_state = State::Binding;
    const QString sessionToken = QStringLiteral("kestrelle_session%1").arg(++m_token);
    Request(Pending::CreateSession, QStringLiteral("CreateSession"),
            {QVariantMap{{QStringLiteral("session_handle_token"), sessionToken}}});
}

void CPortalShortcuts::Refresh() {
    if (m_session.isEmpty() || m_pending != Pending::None) return;
    Request(Pending::ListShortcuts, QStringLiteral("ListShortcuts"),
            {QVariant::fromValue(QDBusObjectPath(m_session)), QVariantMap{}});
}

void CPortalShortcuts::SendBind() {
    m_sessionShortcuts = m_wanted;
    ShortcutArgs shortcuts;
    for (const PortalShortcut& s : m_wanted) {
        QVariantMap properties{{QStringLiteral("description"), s.description}};
        if (!s.preferredTrigger.isEmpty()) properties.insert(QStringLiteral("preferred_trigger"), s.preferredTrigger);
        shortcuts.append({s.id, properties});
    }
    // No window to be the parent of the desktop's dialog: the portal then
    // shows it on its own.
    Request(
        Pending::BindShortcuts, QStringLiteral("BindShortcuts"),
        {QVariant::fromValue(QDBusObjectPath(m_session)), QVariant::fromValue(shortcuts), QString(), QVariantMap{}});
}

void CPortalShortcuts::Request(Pending what, const QString& method, QList<QVariant> arguments) {
    // The portal answers on an object named after our connection and the
    // token; we listen there before asking, or a quick answer is lost.
    const QString token = QStringLiteral("kestrelle%1").arg(++m_token);
    ListenForResponse(QStringLiteral("%1/request/%2/%3").arg(kPath, SenderPathElement(m_bus.baseService()), token));
    QVariantMap options = arguments.takeLast().toMap();
    options.insert(QStringLiteral("handle_token"), token);
    arguments.append(options);
    m_pending = what;

    QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kInterface, method);
    call.setArguments(arguments);
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, what](QDBusPendingCallWatcher* done) {
        done->deleteLater();
        if (m_pending != what) return;
        const QDBusPendingReply<QDBusObjectPath> reply = *done;
        if (reply.isError()) {
            StopListening();
            m_pending = Pending::None;
            if (what != Pending::ListShortcuts) m_state = State::Declined;
            return;
        }
        // A portal older than the handle tokens names the request itself.
        if (reply.value().path() != m_requestPath) ListenForResponse(reply.value().path());
    });
}

void CPortalShortcuts::ListenForResponse(const QString& path) {
    StopListening();
    m_requestPath = path;
    m_bus.connect(kService, path, kRequestInterface, QStringLiteral("Response"), this, SLOT(OnResponse(QDBusMessage)));
}

void CPortalShortcuts::StopListening() {
    if (m_requestPath.isEmpty()) return;
    m_bus.disconnect(kService, m_requestPath, kRequestInterface, QStringLiteral("Response"), this,
                     SLOT(OnResponse(QDBusMessage)));
    m_requestPath.clear();
}

void CPortalShortcuts::CloseSession() {
    if (m_session.isEmpty()) return;
    // Nothing to wait for: the portal ends the session either way.
    m_bus.send(QDBusMessage::createMethodCall(kService, m_session, kSessionInterface, QStringLiteral("Close")));
    m_session.clear();
}

void CPortalShortcuts::OnResponse(const QDBusMessage& message) {
    if (message.path() != m_requestPath || message.arguments().size() < 2) return;
    StopListening();
    const Pending what = m_pending;
    m_pending = Pending::None;
    const bool success = message.arguments().at(0).toUInt() == 0;
    const QVariantMap results = ResultsOf(message.arguments().at(1));

    // The wanted shortcuts changed while a bind or a list was out: once its
    // answer is taken, they are bound (if they differ from the session's).
    const auto rebind = [this] {
        if (!m_rebind) return false;
        m_rebind = false;
        Bind(m_wanted);
        return true;
    };
    switch (what) {
    case Pending::CreateSession:
        m_session = success ? PathText(results.value(QStringLiteral("session_handle"))) : QString();
        if (m_session.isEmpty()) {
            m_rebind = false;
            m_state = State::Declined;
            return;
        }
        m_rebind = false;  // nothing bound yet: the bind takes the latest
        SendBind();
        return;
    case Pending::BindShortcuts:
        if (!success) {
            m_state = State::Declined;
            emit boundChanged();
            rebind();
            return;
        }
        m_state = State::Bound;
        TakeShortcuts(results.value(QStringLiteral("shortcuts")));
        // What the bind reported may differ from what the desktop keeps
        // once its dialog is done; ask it.
        if (!rebind()) Refresh();
        return;
    case Pending::ListShortcuts:
        if (success) TakeShortcuts(results.value(QStringLiteral("shortcuts")));
        rebind();
        return;
    case Pending::None: return;
    }
}

void CPortalShortcuts::TakeShortcuts(const QVariant& shortcuts) {
    std::map<QString, QString> bound;
    for (const ShortcutArg& s : qdbus_cast<ShortcutArgs>(shortcuts))
        bound[s.id] = s.properties.value(QStringLiteral("trigger_description")).toString();
    m_bound = std::move(bound);
    emit boundChanged();
}

void CPortalShortcuts::OnActivated(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (m_session.isEmpty() || arguments.size() < 2 || PathText(arguments.at(0)) != m_session) return;
    emit activated(arguments.at(1).toString());
}

void CPortalShortcuts::OnShortcutsChanged(const QDBusMessage& message) {
    const QList<QVariant> arguments = message.arguments();
    if (m_session.isEmpty() || arguments.size() < 2 || PathText(arguments.at(0)) != m_session) return;
    TakeShortcuts(arguments.at(1));
}

}  // namespace kestrelle::platform
