// SPDX-License-Identifier: GPL-3.0-or-later
// The line under the hotkeys in Preferences says how this desktop binds
// them: X grabs, no portal in a Wayland session, or what the desktop's
// portal bound in its own words (which may not be what was asked), or that
// it declined. Played against a fake portal on a private session bus.
#include <QTest>

#include <memory>

#include "../TestTools.h"
#include "../platform/FakeDesktopBus.h"
#include "app/PreferencesCommand.h"
#include "platform/HotKeys.h"
#include "platform/PortalShortcuts.h"

using kestrelle::HotKeyPathText;
using kestrelle::platform::CHotKeyService;
using kestrelle::platform::CPortalShortcuts;
using kestrelle::platform::HotKeyPath;

namespace {
// These modifier bits are or-ed together, so kCtrl | kAlt is 0x03, the pair the desktop reports
// back as CTRL+ALT.
constexpr std::uint8_t kAlt = 0x01, kCtrl = 0x02;
// Where no hotkey can work, the commands the desktop's own settings can run.
const QString kBindCommands =
    "Bind these commands to keys in the desktop's keyboard settings instead: \"kestrelle --show-hide\", "
    "\"kestrelle --copy-password\", \"kestrelle --copy-user-name\", \"kestrelle --lock\".";

// Ids 0, 1 and 2 are copy password, copy user name and show/hide. A failing QVERIFY returns from
// this helper only, and the calling test goes on.
void RegisterDefaults(CHotKeyService& service) {
    QVERIFY(service.Register(0, kCtrl | kAlt, 'P'));
    QVERIFY(service.Register(1, kCtrl | kAlt, 'I'));
    QVERIFY(service.Register(2, kCtrl | kAlt, 'W'));
}
}  // namespace

// All tests share one private bus and one fake portal, started once. Each test builds its own
// CHotKeyService after init has set the environment, waits for the binding to settle, then
// compares the text made from that service.
class HotKeyBindingTextTest : public QObject {
    Q_OBJECT

    std::unique_ptr<bus_tests::PrivateSessionBus> m_bus;
    std::unique_ptr<bus_tests::FakePortal> m_portal;
    // QDBusConnection has no default constructor, so this holds a placeholder until initTestCase
    // knows the address of the private bus.
    QDBusConnection m_desktop{QString()};

private slots:
    void initTestCase() {
        KESTRELLE_REQUIRE_TOOL("dbus-daemon");
        m_bus = std::make_unique<bus_tests::PrivateSessionBus>();
        QVERIFY2(!m_bus->Address().isEmpty(), "the private dbus-daemon did not start");
        // The connection has a name of its own so that cleanupTestCase can disconnect it by that
        // name.
        m_desktop = QDBusConnection::connectToBus(m_bus->Address(), QStringLiteral("fake-desktop"));
        m_portal = std::make_unique<bus_tests::FakePortal>();
        QVERIFY(m_portal->Serve(m_desktop));
        // Without a display the service has no X server to grab keys on. QTEST_MAIN has already
        // created the application here, so its platform plugin is not affected.
        qunsetenv("DISPLAY");
        qunsetenv("WAYLAND_DISPLAY");
    }

    // This runs before every test and every data row. It is needed because noPortalNoDisplay
    // leaves both variables pointing at its own bus and session type.
    void init() {
        m_portal->Reset();
        qputenv("XDG_SESSION_TYPE", "wayland");
        qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus->Address().toUtf8());
    }

    void whatTheDesktopBoundInItsWords() {
        m_portal->assignedTriggers["copy-user-name"] = "Ctrl+Shift+U";
        CHotKeyService service;
        RegisterDefaults(service);
        QTRY_COMPARE(service.Path(), HotKeyPath::Portal);
        // The answer comes over the bus, so the test keeps polling until the state is Bound and
        // all three shortcuts are listed.
        QTRY_VERIFY(service.Portal()->CurrentState() == CPortalShortcuts::State::Bound &&
                    service.Portal()->Bound().size() == 3);
        QCOMPARE(HotKeyPathText(&service), QString("Bound by the desktop: Show/Hide window: CTRL+ALT+w; "
                                                   "Copy Password: CTRL+ALT+p; Copy User name: Ctrl+Shift+U."));
        // A shortcut the desktop left without a trigger says so.
        m_portal->ChangeTrigger("show-hide", QString());
        QTRY_VERIFY(HotKeyPathText(&service).contains("Show/Hide window: none;"));
    }

    void aRefusalIsSaid() {
        m_portal->declineBind = true;
        CHotKeyService service;
        RegisterDefaults(service);
        // Portal() is tested before it is dereferenced, as polling starts right after
        // registration.
        QTRY_VERIFY(service.Portal() && service.Portal()->CurrentState() == CPortalShortcuts::State::Declined);
        QCOMPARE(HotKeyPathText(&service), "The desktop declined to bind the hotkeys. " + kBindCommands);
    }

    void noPortalNoDisplay_data() {
        QTest::addColumn<QByteArray>("sessionType");
        QTest::addColumn<QString>("text");
        QTest::newRow("Wayland, a bus without the portal")
            << QByteArray("wayland")
            << "This Wayland desktop offers no global shortcuts portal: the hotkeys cannot work here. " + kBindCommands;
        QTest::newRow("X11 session without a display")
            << QByteArray("x11")
            << "No X display and no global shortcuts portal: the hotkeys cannot work here. " + kBindCommands;
    }
    void noPortalNoDisplay() {
        QFETCH(QByteArray, sessionType);
        QFETCH(QString, text);
        // Nothing serves a portal on this bus. It is declared before the service, so it outlives
        // it.
        bus_tests::PrivateSessionBus emptyBus;
        QVERIFY(!emptyBus.Address().isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", emptyBus.Address().toUtf8());
        qputenv("XDG_SESSION_TYPE", sessionType);
        CHotKeyService service;
        service.Register(0, kCtrl | kAlt, 'P');  // nowhere to grab it
        // Both rows end on the XGrabs path, even the Wayland one; only the session type makes
        // their texts differ.
        QTRY_COMPARE(service.Path(), HotKeyPath::XGrabs);
        QVERIFY(!service.IsRegistered(0));
        QCOMPARE(HotKeyPathText(&service), text);
    }

    // Teardown reverses the set-up: first the portal, then the connection it served on, and the
    // daemon last.
    void cleanupTestCase() {
        m_portal.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-desktop"));
        m_bus.reset();
    }
};

QTEST_MAIN(HotKeyBindingTextTest)
#include "test_hotkey_binding_text.moc"
