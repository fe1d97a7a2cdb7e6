// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CLockTriggers: every reason to lock the open profiles, as one signal,
// lockNow(). The reasons, each switched in the per-user store (Settings/):
//  - LockIdleMinutes (0 = off): that many minutes without input to the
//    program (an event filter on the application notes every key, click,
//    wheel and pointer move), and also that many minutes without input
//    anywhere in the X session, where the X screen saver extension tells;
//  - LockOnScreenLock (on): the screen saver or screen lock starts
//    (ActiveChanged(true) of org.freedesktop.ScreenSaver or
//    org.gnome.ScreenSaver on the session bus, Lock of this login session
//    from org.freedesktop.login1 on the system bus);
//  - LockOnSleep (on): the machine is about to sleep (PrepareForSleep(true)
//    of org.freedesktop.login1 on the system bus);
//  - LockOnHide (off): the main window went to the tray (HiddenToTray()).
// What the desktop lacks is ignored: a bus that is not there leaves its
// reasons out, and no call waits for a bus (signal subscriptions and the
// question for this session's object are asynchronous).
#include <QObject>
#include <QString>
#include <QTimer>
#include <functional>

#include "store/SettingsKeys.h"

class QDBusMessage;

namespace kestrelle::app {

struct LockOptions {
    int idleMinutes = kLockIdleMinutesKey.defaultValue;
    bool onScreenLock = kLockOnScreenLockKey.defaultValue != 0;
    bool onSleep = kLockOnSleepKey.defaultValue != 0;
    bool onHide = kLockOnHideKey.defaultValue != 0;

    // The longest idle time the Settings page offers: one day.
    static constexpr int kMaxIdleMinutes = kLockIdleMinutesKey.maxValue;

    static LockOptions Read();
    void Write() const;
};

class CLockTriggers : public QObject {
    Q_OBJECT
public:
    // Milliseconds on a clock that never goes back; tests give their own.
    using Clock = std::function<qint64()>;
    // Milliseconds since the last input anywhere in the session; negative
    // when nobody can tell.
    using SessionIdle = std::function<qint64()>;

    explicit CLockTriggers(QObject* parent = nullptr);
    ~CLockTriggers() override;

    void SetClock(Clock clock);
    void SetSessionIdle(SessionIdle idle);
    // Starts watching: the input filter, the idle check and the buses.
    void Start();
    // The options changed (Preferences): read them again.
    void Reload();
    // The main window went to the tray.
    void HiddenToTray();
    // Looks at the idle times now (the idle timer does so when one may be due).
    void CheckIdle();
    // The X screen saver extension's idle time of this session (negative
    // without an X display or the extension).
    static qint64 XSessionIdleMs();

signals:
    void lockNow();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void OnScreenSaverActiveChanged(bool active);
    void OnSessionLock();
    void OnPrepareForSleep(bool start);
    void OnSessionPath(const QDBusMessage& reply);

private:
    void ConnectBuses();
    void ScheduleIdleCheck();

    Clock m_clock;
    SessionIdle m_sessionIdle;
    LockOptions m_options;
    QTimer m_idleTimer;
    qint64 m_lastInput = 0;
    // Fired for this stretch of idleness; the next input arms it again.
    bool m_idleFired = false;
    bool m_started = false;
};

}  // namespace kestrelle::app
