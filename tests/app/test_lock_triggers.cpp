// SPDX-License-Identifier: GPL-3.0-or-later
// The reasons to lock, on the offscreen platform: the idle time with a fake
// clock (input to the program, and the session's idle time where the desktop
// tells), the window hidden to the tray, the screen lock and sleep each
// switched by its option, no bus at all changing nothing, and a screen-lock
// signal on a private session bus (a dbus-daemon of the test's own) locking
// every open profile of the program.
#include <QtTest>

#include <QDBusConnection>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "AppTestSupport.h"
#include "app/KestrelleApp.h"
#include "app/LockTriggers.h"
#include "app/MainFrame.h"
#include "app/TrayIcon.h"
#include "doc/KestrelleDoc.h"
#include "platform/UserStore.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using kestrelle::app::CLockTriggers;
using kestrelle::app::LockOptions;
using namespace profile_tests;

namespace {

constexpr qint64 kMinute = 60 * 1000;

bool AllLocked(const CKestrelleApp& app) {
    for (CKestrelleDoc* document : app.Documents())
        if (!qobject_cast<CKestrelleDoc*>(document)->IsLocked()) return false;
    return !app.Documents().empty();
}

bool NoneLocked(const CKestrelleApp& app) {
    for (CKestrelleDoc* document : app.Documents())
        if (qobject_cast<CKestrelleDoc*>(document)->IsLocked()) return false;
    return true;
}

// A session bus of the test's own, ended with the object on every path out.
class PrivateSessionBus {
public:
    PrivateSessionBus() {
        m_daemon.start(QStringLiteral("dbus-daemon"),
                       {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
        if (!m_daemon.waitForStarted()) return;
        while (!m_daemon.canReadLine() && m_daemon.state() == QProcess::Running) m_daemon.waitForReadyRead(1000);
        m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    }
    ~PrivateSessionBus() {
        m_daemon.kill();
        m_daemon.waitForFinished();
    }
    QString Address() const { return m_address; }

private:
    QProcess m_daemon;
    QString m_address;
};

// Counts the ActiveChanged signals this process receives on the session bus.
class SignalCounter : public QObject {
    Q_OBJECT
public:
    int count = 0;
public slots:
    void Seen(bool) { ++count; }
};

}  // namespace

class TestLockTriggers : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Two open profiles in a started program.
    static void OpenTwo(CKestrelleApp& app) {
        QVERIFY(app.InitInstance({"/newinst"}));
        for (const char* name : {"One", "Two"}) {
            AnswerNewProfile(name, "pw");
            QVERIFY(app.OnFileNew());
            AddItems(qobject_cast<CKestrelleDoc*>(app.Documents().back()), {{"item", "user", "secret"}});
        }
    }

    // Sends ActiveChanged(active) on path with dbus-send until this process
    // has seen one (the subscriptions reach the bus in their own time).
    static bool SendScreenSaverSignal(const QString& path, const QString& interface, bool active) {
        SignalCounter counter;
        QDBusConnection::sessionBus().connect(QString(), path, interface, QStringLiteral("ActiveChanged"), &counter,
                                              SLOT(Seen(bool)));
        for (int attempt = 0; attempt < 50 && counter.count == 0; ++attempt) {
            const int status = QProcess::execute(
                QStringLiteral("dbus-send"),
                {QStringLiteral("--session"), QStringLiteral("--type=signal"), path, interface + ".ActiveChanged",
                 active ? QStringLiteral("boolean:true") : QStringLiteral("boolean:false")});
            if (status != 0) return false;
            if (QTest::qWaitFor([&] { return counter.count > 0; }, 200)) break;
        }
        QDBusConnection::sessionBus().disconnect(QString(), path, interface, QStringLiteral("ActiveChanged"), &counter,
                                                 SLOT(Seen(bool)));
        return counter.count > 0;
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        qunsetenv("DISPLAY");
        // No bus of the developer's session reaches these tests.
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
        QVERIFY(app_tests::UsePrivateRuntimeFolder(m_dir.path()));
    }
    void init() {
        CUserSettings().Store().clear();
        testing::EnableTestMode(true);
    }
    void cleanup() { Settle(); }

    void optionsHaveTheirDefaults() {
        const LockOptions options = LockOptions::Read();
        QCOMPARE(options.idleMinutes, 0);
        QVERIFY(options.onScreenLock);
        QVERIFY(options.onSleep);
        QVERIFY(!options.onHide);
        CUserSettings().Store().setValue("Settings/LockIdleMinutes", "many");
        QCOMPARE(LockOptions::Read().idleMinutes, 0);
        CUserSettings().Store().setValue("Settings/LockIdleMinutes", -5);
        QCOMPARE(LockOptions::Read().idleMinutes, 0);
    }

    // N minutes without input to the program lock once; input starts the
    // count again; the session's idle time counts as well; 0 never locks.
    void idleTimeOnAFakeClock() {
        LockOptions{2, true, true, false}.Write();
        qint64 now = 5 * kMinute;
        qint64 sessionIdle = -1;
        CLockTriggers triggers;
        triggers.SetClock([&] { return now; });
        triggers.SetSessionIdle([&] { return sessionIdle; });
        QSignalSpy locks(&triggers, &CLockTriggers::lockNow);
        triggers.Start();
        QLineEdit somewhere;
        somewhere.show();

        now += 2 * kMinute - 1000;
        triggers.CheckIdle();
        QCOMPARE(locks.count(), 0);
        QTest::keyClick(&somewhere, Qt::Key_A);  // input: the count starts again
        now += 2 * kMinute - 1000;
        triggers.CheckIdle();
        QCOMPARE(locks.count(), 0);
        now += 1000;
        triggers.CheckIdle();
        QCOMPARE(locks.count(), 1);
        now += 10 * kMinute;
        triggers.CheckIdle();
        QCOMPARE(locks.count(), 1);  // once for one stretch of idleness

        QTest::mouseClick(&somewhere, Qt::LeftButton);
        now += kMinute;
        triggers.CheckIdle();
        QCOMPARE(locks.count(), 1);
        sessionIdle = 2 * kMinute;  // nobody touched anything anywhere
        triggers.CheckIdle();
        QCOMPARE(locks.count(), 2);

        LockOptions{0, true, true, false}.Write();
        triggers.Reload();
        QTest::keyClick(&somewhere, Qt::Key_B);
        now += 24 * 60 * kMinute;
        sessionIdle = now;
        triggers.CheckIdle();
        QCOMPARE(locks.count(), 2);
    }

    // Each of the other reasons counts only when its option is on.
    void eachReasonFollowsItsOption_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("slot");
        QTest::newRow("screen saver") << "Settings/LockOnScreenLock"
                                      << "OnScreenSaverActiveChanged";
        QTest::newRow("session lock") << "Settings/LockOnScreenLock"
                                      << "OnSessionLock";
        QTest::newRow("sleep") << "Settings/LockOnSleep"
                               << "OnPrepareForSleep";
        QTest::newRow("tray") << "Settings/LockOnHide"
                              << "HiddenToTray";
    }
    void eachReasonFollowsItsOption() {
        QFETCH(QString, key);
        QFETCH(QString, slot);
        for (bool on : {false, true}) {
            CUserSettings().Store().setValue(key, on);
            CLockTriggers triggers;
            triggers.Reload();
            QSignalSpy locks(&triggers, &CLockTriggers::lockNow);
            const QByteArray name = slot.toLatin1();
            if (slot == "HiddenToTray")
                triggers.HiddenToTray();
            else if (slot == "OnSessionLock")
                QVERIFY(QMetaObject::invokeMethod(&triggers, name.constData()));
            else
                QVERIFY(QMetaObject::invokeMethod(&triggers, name.constData(), Q_ARG(bool, true)));
            QCOMPARE(locks.count(), on ? 1 : 0);
        }
    }

    // ActiveChanged(true) on the session bus locks every open profile;
    // ActiveChanged(false), or the option off, locks nothing. (First: a
    // process makes its session bus once.)
    void screenLockOnThePrivateBusLocksEveryProfile() {
        PrivateSessionBus bus;
        QVERIFY2(!bus.Address().isEmpty(), "dbus-daemon did not start");
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus.Address().toUtf8());
        CKestrelleApp app;
        OpenTwo(app);
        QVERIFY(QTest::qWaitFor([] { return QDBusConnection::sessionBus().isConnected(); }));

        const QString freedesktop = QStringLiteral("/org/freedesktop/ScreenSaver");
        const QString freedesktopInterface = QStringLiteral("org.freedesktop.ScreenSaver");
        QVERIFY(SendScreenSaverSignal(freedesktop, freedesktopInterface, false));
        QVERIFY(NoneLocked(app));
        CUserSettings().SetBool(kestrelle::kLockOnScreenLockKey, false);
        QVERIFY(SendScreenSaverSignal(freedesktop, freedesktopInterface, true));
        QVERIFY(NoneLocked(app));
        CUserSettings().SetBool(kestrelle::kLockOnScreenLockKey, true);
        QVERIFY(SendScreenSaverSignal(freedesktop, freedesktopInterface, true));
        QVERIFY(AllLocked(app));

        // GNOME's own interface does the same.
        for (CKestrelleDoc* document : app.Documents()) {
            kestrelle::SecretText password("pw");
            QVERIFY(qobject_cast<CKestrelleDoc*>(document)->Unlock(password));
        }
        QVERIFY(SendScreenSaverSignal(QStringLiteral("/org/gnome/ScreenSaver"), QStringLiteral("org.gnome.ScreenSaver"),
                                      true));
        QVERIFY(AllLocked(app));
        app.CloseAllDocuments();
        qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    }

    // Without any bus the program starts and runs as ever; nothing locks.
    // (After the private bus is gone: a process makes its session bus once,
    // and after a failed system bus Qt no longer reaches a session bus.)
    void noBusChangesNothing() {
        CKestrelleApp app;
        OpenTwo(app);
        Settle();
        QVERIFY(NoneLocked(app));
    }

    // The program hidden to the tray with LockOnHide on: every profile locks.
    // (After the bus tests: the tray icon makes this process's session bus.)
    void hidingToTheTrayLocksWhenAsked() {
        CTrayIcon::OverrideTrayAvailable(true);
        CUserSettings().SetBool(kestrelle::kLockOnHideKey, true);
        CKestrelleApp app;
        OpenTwo(app);
        app.MainFrameWindow()->MinimizeToTray();
        QVERIFY(AllLocked(app));
        CTrayIcon::OverrideTrayAvailable(std::nullopt);
    }
};

QTEST_MAIN(TestLockTriggers)
#include "test_lock_triggers.moc"
