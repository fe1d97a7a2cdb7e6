// SPDX-License-Identifier: GPL-3.0-or-later
// The global hotkeys through the desktop's GlobalShortcuts portal, against a
// fake portal on a private session bus: which path a session takes, the
// three shortcuts bound with their ids, descriptions and triggers, an
// activation reaching the hotkey's id, a changed hotkey bound again in a new
// session, and what the desktop reports back (another trigger, a refusal).
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

#include <memory>

#include "../TestTools.h"
#include "FakeDesktopBus.h"
#include "platform/HotKeys.h"
#include "platform/PortalShortcuts.h"

using kestrelle::platform::CHotKeyService;
using kestrelle::platform::CPortalShortcuts;
using kestrelle::platform::HotKeyPath;

namespace {
constexpr std::uint8_t kAlt = 0x01, kCtrl = 0x02, kShift = 0x04, kSuper = 0x08;

void RegisterDefaults(CHotKeyService& service) {
    QVERIFY(service.Register(0, kCtrl | kAlt, 'P'));
    QVERIFY(service.Register(1, kCtrl | kAlt, 'I'));
    QVERIFY(service.Register(2, kCtrl | kAlt, 'W'));
}
}  // namespace

class PortalShortcutsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<bus_tests::PrivateSessionBus> m_bus;
    std::unique_ptr<bus_tests::FakePortal> m_portal;
    QDBusConnection m_desktop{QString()};

    // A service in a Wayland session on the private bus, with the portal's
    // answer in.
    std::unique_ptr<CHotKeyService> PortalService() {
        auto service = std::make_unique<CHotKeyService>();
        RegisterDefaults(*service);
        if (QTest::currentTestFailed()) return nullptr;
        if (!QTest::qWaitFor([&] { return service->Path() == HotKeyPath::Portal; })) return nullptr;
        return service;
    }
    static bool WaitForState(const CHotKeyService& service, CPortalShortcuts::State state) {
        return QTest::qWaitFor([&] { return service.Portal() && service.Portal()->CurrentState() == state; });
    }

private slots:
    void initTestCase() {
        KESTRELLE_REQUIRE_TOOL("dbus-daemon");
        m_bus = std::make_unique<bus_tests::PrivateSessionBus>();
        QVERIFY2(!m_bus->Address().isEmpty(), "the private dbus-daemon did not start");
        m_desktop = QDBusConnection::connectToBus(m_bus->Address(), QStringLiteral("fake-desktop"));
        QVERIFY(m_desktop.isConnected());
        m_portal = std::make_unique<bus_tests::FakePortal>();
        QVERIFY(m_portal->Serve(m_desktop));
        QGuiApplication::setDesktopFileName(QStringLiteral("kestrelle-test"));
        // No X display: only the portal can bind anything here.
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
    }

    void init() {
        qputenv("XDG_SESSION_TYPE", "wayland");
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->Address().toUtf8());
        m_portal->Reset();
    }

    // Only a Wayland session asks the bus; the portal's answer decides then.
    void pathFollowsTheSession_data() {
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QByteArray>("waylandDisplay");
        QTest::addColumn<QString>("bus");  // "portal", "empty" (a bus without it), "none"
        QTest::addColumn<HotKeyPath>("answered");
        QTest::newRow("X11 session") << QByteArray("x11") << QByteArray() << "portal" << HotKeyPath::XGrabs;
        QTest::newRow("Wayland, portal") << QByteArray("wayland") << QByteArray() << "portal" << HotKeyPath::Portal;
        QTest::newRow("WAYLAND_DISPLAY, portal")
            << QByteArray("tty") << QByteArray("wayland-0") << "portal" << HotKeyPath::Portal;
        QTest::newRow("Wayland, bus without portal")
            << QByteArray("wayland") << QByteArray() << "empty" << HotKeyPath::XGrabs;
        QTest::newRow("Wayland, no bus") << QByteArray("wayland") << QByteArray() << "none" << HotKeyPath::XGrabs;
    }
    void pathFollowsTheSession() {
        QFETCH(QByteArray, sessionType);
        QFETCH(QByteArray, waylandDisplay);
        QFETCH(QString, bus);
        QFETCH(HotKeyPath, answered);
        std::unique_ptr<bus_tests::PrivateSessionBus> emptyBus;
        if (bus == "empty") {
            emptyBus = std::make_unique<bus_tests::PrivateSessionBus>();
            QVERIFY(!emptyBus->Address().isEmpty());
            qputenv("DBUS_SESSION_BUS_ADDRESS", emptyBus->Address().toUtf8());
        } else if (bus == "none") {
            qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/kestrelle-test-bus");
        }
        qputenv("XDG_SESSION_TYPE", sessionType);
        qputenv("WAYLAND_DISPLAY", waylandDisplay);
        const int sessionsBefore = m_portal->sessionsCreated;

        CHotKeyService service;
        const bool asks = bus != "none" && (sessionType == "wayland" || !waylandDisplay.isEmpty());
        // Never a wait on the bus: at first the service is still asking.
        QCOMPARE(service.Path(), asks ? HotKeyPath::Asking : HotKeyPath::XGrabs);
        QTRY_COMPARE(service.Path(), answered);
        if (answered == HotKeyPath::XGrabs) QCOMPARE(m_portal->sessionsCreated, sessionsBefore);
        qunsetenv("WAYLAND_DISPLAY");
    }

    void threeShortcutsAreBoundInOneRequest() {
        auto service = PortalService();
        QVERIFY(service);
        QTRY_COMPARE(m_portal->binds.size(), size_t(1));
        QCOMPARE(m_portal->sessionsCreated, 1);
        const struct {
            const char *id, *description, *trigger;
        } expected[] = {
            {"copy-password", "Copy the password of the selected item", "CTRL+ALT+p"},
            {"copy-user-name", "Copy the user name of the selected item", "CTRL+ALT+i"},
            {"show-hide", "Show or hide the Kestrelle window", "CTRL+ALT+w"},
        };
        const auto& bound = m_portal->binds.front();
        QCOMPARE(bound.size(), size_t(3));
        for (size_t i = 0; i < bound.size(); ++i) {
            QCOMPARE(bound[i].id, QString(expected[i].id));
            QCOMPARE(bound[i].description, QString(expected[i].description));
            QCOMPARE(bound[i].preferredTrigger, QString(expected[i].trigger));
        }
        // The desktop's answer, confirmed with ListShortcuts.
        QVERIFY(WaitForState(*service, CPortalShortcuts::State::Bound));
        QTRY_VERIFY(m_portal->lists >= 1);
        // The program named itself before anything else.
        QVERIFY(m_portal->registeredAppIds.contains("kestrelle-test " + m_portal->lastCaller));
        QCOMPARE(m_portal->firstCallOf[m_portal->lastCaller], QString("org.freedesktop.host.portal.Registry.Register"));
        QCOMPARE(service->Portal()->Bound().at("copy-password"), QString("CTRL+ALT+p"));
        QVERIFY(service->IsRegistered(0) && service->IsAvailable());

        // The same three again (Preferences closed with OK, nothing changed)
        // are not bound again; the next change is.
        RegisterDefaults(*service);
        QVERIFY(service->Register(2, kCtrl | kAlt, 'H'));
        QTRY_COMPARE(m_portal->binds.size(), size_t(2));
        QCOMPARE(m_portal->binds.back().back().preferredTrigger, QString("CTRL+ALT+h"));
        QCOMPARE(m_portal->sessionsCreated, 2);
    }

    void activationReachesTheHotKeyId() {
        auto service = PortalService();
        QVERIFY(service);
        QVERIFY(WaitForState(*service, CPortalShortcuts::State::Bound));
        QSignalSpy pressed(service.get(), &CHotKeyService::hotKeyPressed);
        // Another session's activation, then ours: only ours arrives.
        m_portal->Activate("copy-password", FakePortalOtherSession());
        m_portal->Activate("copy-password");
        QTRY_COMPARE(pressed.size(), 1);
        QCOMPARE(pressed.at(0).at(0).toInt(), 0);
        m_portal->Activate("no-such-shortcut");
        m_portal->Activate("show-hide");
        QTRY_COMPARE(pressed.size(), 2);
        QCOMPARE(pressed.at(1).at(0).toInt(), 2);
        m_portal->Activate("copy-user-name");
        QTRY_COMPARE(pressed.size(), 3);
        QCOMPARE(pressed.at(2).at(0).toInt(), 1);
    }

    // A session binds once: a changed hotkey goes to a new session, and the
    // old one is closed.
    void aChangedHotKeyIsBoundAgain() {
        auto service = PortalService();
        QVERIFY(service);
        QVERIFY(WaitForState(*service, CPortalShortcuts::State::Bound));
        const QString first = m_portal->lastSession;
        QVERIFY(service->Register(0, kCtrl | kShift | kSuper, 0x74));  // F5
        service->Unregister(1);
        QTRY_COMPARE(m_portal->binds.size(), size_t(2));
        QCOMPARE(m_portal->sessionsCreated, 2);
        QTRY_VERIFY(m_portal->sessionsClosed.contains(first));
        const auto& bound = m_portal->binds.back();
        QCOMPARE(bound.size(), size_t(2));
        QCOMPARE(bound[0].id, QString("copy-password"));
        QCOMPARE(bound[0].preferredTrigger, QString("CTRL+SHIFT+LOGO+F5"));
        QCOMPARE(bound[1].id, QString("show-hide"));
        // The old session's activations no longer count; the removed one neither.
        QSignalSpy pressed(service.get(), &CHotKeyService::hotKeyPressed);
        m_portal->Activate("copy-password", first);
        m_portal->Activate("copy-user-name");
        m_portal->Activate("show-hide");
        QTRY_COMPARE(pressed.size(), 1);
        QCOMPARE(pressed.at(0).at(0).toInt(), 2);
    }

    // The desktop may bind another trigger, change it later, or refuse.
    void theDesktopHasTheLastWord() {
        m_portal->assignedTriggers["copy-user-name"] = "Ctrl+Shift+U";
        auto service = PortalService();
        QVERIFY(service);
        QVERIFY(WaitForState(*service, CPortalShortcuts::State::Bound));
        QTRY_COMPARE(service->Portal()->Bound().at("copy-user-name"), QString("Ctrl+Shift+U"));
        QSignalSpy changed(service.get(), &CHotKeyService::bindingChanged);
        m_portal->ChangeTrigger("show-hide", "Meta+H");
        QTRY_COMPARE(service->Portal()->Bound().at("show-hide"), QString("Meta+H"));
        QVERIFY(!changed.isEmpty());

        m_portal->declineBind = true;
        QVERIFY(service->Register(0, kCtrl | kAlt, 'K'));
        QVERIFY(WaitForState(*service, CPortalShortcuts::State::Declined));
        QVERIFY(service->Portal()->Bound().empty());
    }

    // Combinations in the desktop's shortcut words; what a grab would refuse
    // is not passed on either.
    void triggersInTheShortcutsSyntax_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("trigger");
        QTest::newRow("letter") << int(kCtrl | kAlt) << int('P') << "CTRL+ALT+p";
        QTest::newRow("digit") << int(kAlt) << int('7') << "ALT+7";
        QTest::newRow("all modifiers") << int(kAlt | kCtrl | kShift | kSuper) << 0x7B << "CTRL+ALT+SHIFT+LOGO+F12";
        QTest::newRow("keypad") << int(kCtrl) << 0x6B << "CTRL+KP_Add";
        QTest::newRow("keypad digit") << int(kCtrl) << 0x63 << "CTRL+KP_3";
        QTest::newRow("punctuation") << int(kCtrl | kAlt) << 0xBC << "CTRL+ALT+comma";
        QTest::newRow("page up") << int(kShift) << 0x21 << "SHIFT+Prior";
        QTest::newRow("no modifier") << 0 << int('P') << "";
        QTest::newRow("unknown key") << int(kCtrl) << 0x07 << "";
    }
    void triggersInTheShortcutsSyntax() {
        QFETCH(int, modifiers);
        QFETCH(int, key);
        QFETCH(QString, trigger);
        QCOMPARE(CHotKeyService::PortalTrigger(static_cast<std::uint8_t>(modifiers), static_cast<std::uint8_t>(key)),
                 trigger);
    }

    void cleanupTestCase() {
        m_portal.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-desktop"));
        m_bus.reset();
    }

private:
    QString FakePortalOtherSession() const {
        return QStringLiteral("/org/freedesktop/portal/desktop/session/1_999/other");
    }
};

QTEST_MAIN(PortalShortcutsTest)
#include "test_portal_shortcuts.moc"
