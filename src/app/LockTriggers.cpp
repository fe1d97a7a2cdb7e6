// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/LockTriggers.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/screensaver.h>
#include <xcb/xcb.h>
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QEvent>
#include <QGuiApplication>
#include <algorithm>
#include <chrono>
#include <cstdlib>

#include "platform/HotKeys.h"
#include "platform/UserStore.h"

namespace kestrelle::app {

namespace {
// Watches for the moments when open profiles should lock and reports each as lockNow. Start
// installs an application event filter, loads the options and, one event loop turn later,
// subscribes to D-Bus. The filter records the last input, and a single-shot timer leads to
// CheckIdle, which measures the idle time and sets the timer again. Filter and check share
// m_lastInput and m_idleFired, so one stretch of idleness locks once. Idle and tray locking use
// the options held in m_options, while the bus slots read the store at each signal.
constexpr qint64 kMinute = 60 * 1000;
// Input elsewhere in the session is not seen as it happens: the session's
// idle time is looked at again at least this often.
constexpr qint64 kLongestCheckInterval = kMinute;
// An overdue check gives a zero or negative delay; this floor keeps the timer from firing in a
// tight loop.
constexpr qint64 kShortestCheckInterval = 1000;

qint64 SteadyMs() {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

bool IsInput(QEvent::Type type) {
    switch (type) {
    case QEvent::KeyPress:
    case QEvent::MouseButtonPress:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TabletPress: return true;
    default: return false;
    }
}
}  // namespace

LockOptions LockOptions::Read() {
    platform::CUserSettings store;
    LockOptions options;
    options.idleMinutes = store.Int(kLockIdleMinutesKey);
    options.onScreenLock = store.Bool(kLockOnScreenLockKey);
    options.onSleep = store.Bool(kLockOnSleepKey);
    options.onHide = store.Bool(kLockOnHideKey);
    return options;
}

void LockOptions::Write() const {
    platform::CUserSettings store;
    // Out-of-range values are pulled in before storing: -5 becomes 0, which turns idle locking
    // off.
    store.SetInt(kLockIdleMinutesKey, std::clamp(idleMinutes, 0, kMaxIdleMinutes));
    store.SetBool(kLockOnScreenLockKey, onScreenLock);
    store.SetBool(kLockOnSleepKey, onSleep);
    store.SetBool(kLockOnHideKey, onHide);
}

CLockTriggers::CLockTriggers(QObject* parent)
    : QObject(parent), m_clock(&SteadyMs), m_sessionIdle(&CLockTriggers::XSessionIdleMs) {
    m_idleTimer.setSingleShot(true);
    connect(&m_idleTimer, &QTimer::timeout, this, &CLockTriggers::CheckIdle);
}

CLockTriggers::~CLockTriggers() {
    // m_started tells whether the filter was installed; qApp is null once the application object
    // is gone.
    if (m_started && qApp) qApp->removeEventFilter(this);
}

// The last input is taken again from the new clock, since readings of two clocks with different
// starting points cannot be subtracted.
void CLockTriggers::SetClock(Clock clock) {
    m_clock = std::move(clock);
    m_lastInput = m_clock();
}

void CLockTriggers::SetSessionIdle(SessionIdle idle) { m_sessionIdle = std::move(idle); }

void CLockTriggers::Start() {
    if (m_started) return;
    // Set before Reload, because ScheduleIdleCheck only stops the timer while this is false.
    m_started = true;
    m_lastInput = m_clock();
    qApp->installEventFilter(this);
    Reload();
    // After start-up, and never waiting for an answer.
    QTimer::singleShot(0, this, &CLockTriggers::ConnectBuses);
}

void CLockTriggers::Reload() {
    m_options = LockOptions::Read();
    ScheduleIdleCheck();
}

void CLockTriggers::HiddenToTray() {
    if (m_options.onHide) emit lockNow();
}

// Input does not restart the timer: a check that comes too early finds the program busy and waits
// for the rest. The event is passed on, so its target still receives it.
bool CLockTriggers::eventFilter(QObject* watched, QEvent* event) {
    if (IsInput(event->type())) {
        m_lastInput = m_clock();
        m_idleFired = false;
    }
    return QObject::eventFilter(watched, event);
}

void CLockTriggers::CheckIdle() {
    if (m_options.idleMinutes <= 0) {
        m_idleTimer.stop();
        return;
    }
    const qint64 limit = m_options.idleMinutes * kMinute;
    const qint64 programIdle = m_clock() - m_lastInput;
    const qint64 sessionIdle = m_sessionIdle ? m_sessionIdle() : -1;
    // Either idle time is enough: with a limit of 5 minutes (300000 ms), a program untouched that
    // long locks even if the session had input 2 seconds ago. An unknown session time of -1 never
    // reaches the limit.
    const bool idle = programIdle >= limit || sessionIdle >= limit;
    // Also arms the lock again when the limit was raised past the present idle time, with no new
    // input.
    if (!idle) m_idleFired = false;
    if (idle && !m_idleFired) {
        // Set before the signal, so a check made while a receiver runs does not emit again.
        m_idleFired = true;
        emit lockNow();
    }
    ScheduleIdleCheck();
}

void CLockTriggers::ScheduleIdleCheck() {
    if (!m_started || m_options.idleMinutes <= 0) {
        m_idleTimer.stop();
        return;
    }
    const qint64 limit = m_options.idleMinutes * kMinute;
    // With a 5 minute limit, 270 s after the last input the wait is 30 s; after 10 s the remaining
    // 290 s are cut to 60 s. Once fired, it looks every 60 s.
    const qint64 due = m_idleFired ? kLongestCheckInterval : limit - (m_clock() - m_lastInput);
    const qint64 wait = std::clamp(due, kShortestCheckInterval, kLongestCheckInterval);
    m_idleTimer.start(static_cast<int>(wait));
}

qint64 CLockTriggers::XSessionIdleMs() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    xcb_connection_t* connection = x11 ? x11->connection() : nullptr;
    if (!connection) return -1;
    const xcb_query_extension_reply_t* extension = xcb_get_extension_data(connection, &xcb_screensaver_id);
    // Sending a request for an absent extension would make xcb shut down the connection, which Qt
    // itself uses. The extension record belongs to xcb and must not be freed.
    if (!extension || !extension->present) return -1;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    if (!screen) return -1;
    xcb_screensaver_query_info_reply_t* info =
        xcb_screensaver_query_info_reply(connection, xcb_screensaver_query_info(connection, screen->root), nullptr);
    if (!info) return -1;
    // The counter is an unsigned 32-bit value, so widened it cannot be mistaken for the negative
    // "unknown" result.
    const qint64 idle = info->ms_since_user_input;
    std::free(info);
    return idle;
}

void CLockTriggers::ConnectBuses() {
    // Subscriptions name no sender, so no name is looked up and nothing
    // waits for an answer; a signal from whoever implements the interface counts.
    // Only a bus the session announces is used.
    if (!platform::SessionBusAddress().isEmpty()) {
        QDBusConnection session = QDBusConnection::sessionBus();
        if (session.isConnected()) {
            // Matched as text at run time: renaming the slot or changing its parameter needs the
            // same change here.
            const char* slot = SLOT(OnScreenSaverActiveChanged(bool));
            session.connect(QString(), QStringLiteral("/org/freedesktop/ScreenSaver"),
                            QStringLiteral("org.freedesktop.ScreenSaver"), QStringLiteral("ActiveChanged"), this, slot);
            session.connect(QString(), QStringLiteral("/ScreenSaver"), QStringLiteral("org.freedesktop.ScreenSaver"),
                            QStringLiteral("ActiveChanged"), this, slot);
            session.connect(QString(), QStringLiteral("/org/gnome/ScreenSaver"),
                            QStringLiteral("org.gnome.ScreenSaver"), QStringLiteral("ActiveChanged"), this, slot);
        }
    }
    QDBusConnection system = QDBusConnection::systemBus();
    if (!system.isConnected()) return;
    system.connect(QString(), QStringLiteral("/org/freedesktop/login1"),
                   QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("PrepareForSleep"), this,
                   SLOT(OnPrepareForSleep(bool)));
    // Lock is sent on this login session's own object: asked for, not awaited.
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("GetSessionByPID"));
    // The method takes an unsigned 32-bit number; the 64-bit value Qt returns would be sent as
    // another D-Bus type.
    call << static_cast<quint32>(QCoreApplication::applicationPid());
    system.callWithCallback(call, this, SLOT(OnSessionPath(QDBusMessage)));
}

void CLockTriggers::OnSessionPath(const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) return;
    const QString path = reply.arguments().constFirst().value<QDBusObjectPath>().path();
    if (path.isEmpty()) return;
    // Bound to the path from the reply, so Lock sent to another login session does not arrive
    // here.
    QDBusConnection::systemBus().connect(QString(), path, QStringLiteral("org.freedesktop.login1.Session"),
                                         QStringLiteral("Lock"), this, SLOT(OnSessionLock()));
}

void CLockTriggers::OnScreenSaverActiveChanged(bool active) {
    if (active && LockOptions::Read().onScreenLock) emit lockNow();
}

void CLockTriggers::OnSessionLock() {
    if (LockOptions::Read().onScreenLock) emit lockNow();
}

// The signal comes with true before sleep and false after waking; only the first locks.
void CLockTriggers::OnPrepareForSleep(bool start) {
    if (start && LockOptions::Read().onSleep) emit lockNow();
}

}  // namespace kestrelle::app
