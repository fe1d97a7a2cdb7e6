// SPDX-License-Identifier: GPL-3.0-or-later
// The real program in a Wayland-like session (XDG_SESSION_TYPE=wayland and
// WAYLAND_DISPLAY set, an X display as XWayland gives: the program stays on X) on a private session bus where the test
// plays the desktop: a GlobalShortcuts portal and a StatusNotifierItem watcher, and no XEmbed tray. The program binds
// its three hotkeys through the portal; its tray icon, shown beside the window, is a StatusNotifierItem registered
// with the watcher; an activation of show-hide hides the window to that tray; copy-password and
// copy-user-name put the selected item's texts on the clipboard while the
// window is hidden; the item's Activate, and its menu's Restore Main Window,
// bring the window back; minimising goes to the same tray.
#include <QtTest>

#include <QDBusArgument>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "../TestTools.h"
#include "../platform/FakeDesktopBus.h"
#include "store/AtomicFile.h"
#include "store/PasswordProfile.h"

namespace {
// Takes one running program through slots that build on each other, so their order matters:
// initTestCase starts the bus, the fake services, the window manager and the program and opens the
// profile; later slots check the bindings, hide the window, bring it back, then minimise and
// restore it. Windows and clipboard are observed through xdotool and xclip, the bus side through
// the fake services' records and calls over m_desktop. The program acts in its own process, so its
// effects are polled for up to a bound. At the end the processes stop before the services and the
// bus go.
constexpr int kTimeoutMs = 15000;

QString ProgramPath() { return QStringLiteral(KESTRELLE_BIN_DIR) + QStringLiteral("/kestrelle"); }

// Failure, timeout and empty output all give an empty string, so a caller that polls simply tries
// again.
QString Run(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(10000) || process.exitCode() != 0) return QString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}
QString Xdo(const QStringList& arguments) { return Run(QStringLiteral("xdotool"), arguments); }
QString Clipboard() {
    return Run(QStringLiteral("xclip"),
               {QStringLiteral("-o"), QStringLiteral("-selection"), QStringLiteral("clipboard")});
}
// Splitting an empty string gives one empty part, so last() is valid without a match and the
// result is empty. For the output "41" and "57" on two lines it is "57".
QString VisibleWindow(const QString& namePattern) {
    return Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern})
        .split(QLatin1Char('\n'))
        .last();
}
// Handles this process's events between two looks, so bus messages keep arriving during the wait.
bool WaitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kTimeoutMs); }

bool WriteProfile(const QString& path) {
    CPasswordProfile profile;
    profile.SetName("Travel");
    // initTestCase types this password into the Open Profile window; the user name and password
    // below are what the clipboard is compared with later.
    profile.SetMasterPassword("trip");
    auto item = std::make_unique<CPasswordItem>(&profile);
    // The number is the text's length without its terminator, so it has to change with the text:
    // "Airline" has 7 characters.
    SetItemText(item->m_szDescription, "Airline", 7);
    SetItemText(item->m_szUserName, "miles.flyer", 11);
    SetItemText(item->m_szPassword, "Window-Seat-42", 14);
    profile.InsertItem(std::move(item), nullptr);
    std::string error;
    // The text in error goes no further; the caller sees only false.
    return kestrelle::AtomicReplaceFile(
        QFile::encodeName(path).toStdString(),
        [&](kestrelle::CByteStream& out, std::string&) { return profile.Save(out); }, error);
}

// A dbusmenu layout node, (ia{sv}av): its id, label and children.
struct MenuNode {
    int id = 0;
    QString label;
    std::vector<MenuNode> children;
};
// Reads the fields strictly in the order of the signature, as a QDBusArgument can only be read
// forwards. The parameter must be const: on a non-const one beginStructure and beginArray would
// pick the overloads that write.
MenuNode ReadMenuNode(const QDBusArgument& argument) {
    MenuNode node;
    QVariantMap properties;
    argument.beginStructure();
    argument >> node.id >> properties;
    // An entry without a label property gets an empty label.
    node.label = properties.value(QStringLiteral("label")).toString();
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // Each child comes wrapped in a variant that holds a structure of the same form, so the
        // function calls itself once for every level of submenus.
        node.children.push_back(ReadMenuNode(child.variant().value<QDBusArgument>()));
    }
    argument.endArray();
    argument.endStructure();
    return node;
}
// Searches depth first, the node itself before its children, for an exact match. The result points
// into the tree, which must outlive it.
const MenuNode* FindLabel(const MenuNode& node, const QString& label) {
    if (node.label == label) return &node;
    for (const MenuNode& child : node.children)
        if (const MenuNode* found = FindLabel(child, label)) return found;
    return nullptr;
}
}  // namespace

// Members are destroyed in reverse order of declaration, so the child processes go before the
// services, the bus and the home directory they use.
class XTestDesktopBus : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    std::unique_ptr<bus_tests::PrivateSessionBus> m_bus;
    // QDBusConnection has no default constructor; the empty name gives an unconnected one until
    // initTestCase assigns the real one.
    QDBusConnection m_desktop{QString()};
    std::unique_ptr<bus_tests::FakePortal> m_portal;
    std::unique_ptr<bus_tests::FakeStatusNotifierWatcher> m_watcher;
    QProcess m_windowManager;
    QProcess m_program;

    // The reply of a call to the program, waited for as a condition.
    QDBusMessage CallProgram(const QString& path, const QString& interface, const QString& method,
                             const QList<QVariant>& arguments) {
        // The call goes to the item registered last, so at least one must be in the list.
        QDBusMessage call = QDBusMessage::createMethodCall(m_watcher->items.last(), path, interface, method);
        call.setArguments(arguments);
        // Sent without blocking, so that calls the program makes to this process meanwhile can
        // still be handled.
        QDBusPendingCallWatcher pending(m_desktop.asyncCall(call));
        WaitUntil([&] { return pending.isFinished(); });
        // After a timeout this is an invalid message, which is why callers compare the type with
        // ReplyMessage before they use it.
        return pending.reply();
    }

    // xdotool sends the keys to whichever window has the focus, so the window must get it first.
    void Keys(const QString& window, const QString& keys) {
        Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        Xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys});
    }

    // Only mapped windows count, so a hidden and a minimised window both read as not shown.
    bool MainWindowShown() { return !VisibleWindow("^Kestrelle").isEmpty(); }

private slots:
    void initTestCase() {
        KESTRELLE_REQUIRE(QFileInfo(ProgramPath()).isExecutable(), "the kestrelle program is not built");
        for (const char* tool : {"xdotool", "xclip", "xprop", "openbox", "dbus-daemon"}) KESTRELLE_REQUIRE_TOOL(tool);
        QVERIFY(m_home.isValid());

        m_bus = std::make_unique<bus_tests::PrivateSessionBus>();
        QVERIFY2(!m_bus->Address().isEmpty(), "the private dbus-daemon did not start");
        m_desktop = QDBusConnection::connectToBus(m_bus->Address(), QStringLiteral("fake-desktop"));
        QVERIFY(m_desktop.isConnected());
        // Both services must be on the bus before the program starts, so that it finds them when
        // it looks.
        m_portal = std::make_unique<bus_tests::FakePortal>();
        QVERIFY(m_portal->Serve(m_desktop));
        m_watcher = std::make_unique<bus_tests::FakeStatusNotifierWatcher>();
        QVERIFY(m_watcher->Serve(m_desktop));

        // A window manager, which minimising needs; no XEmbed tray.
        m_windowManager.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_windowManager.start(QStringLiteral("openbox"), {});
        QVERIFY(m_windowManager.waitForStarted());
        // Only once it manages windows: a window mapped while it is still
        // starting can stay unmapped.
        QVERIFY2(WaitUntil([] {
                     // A window manager that follows EWMH sets this root property to the id of a
                     // window of its own; before that xprop prints no window id.
                     return Run(QStringLiteral("xprop"),
                                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                         .contains(QLatin1String("window id"));
                 }),
                 "the window manager did not come up");

        const QString home = m_home.path();
        for (const char* dir : {"config/Velmora", "data", "runtime", "documents"})
            QVERIFY(QDir(home).mkpath(QString::fromLatin1(dir)));
        // The XDG base directory rules demand a runtime directory that only its owner can access.
        QFile::setPermissions(home + "/runtime",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        {
            // QSettings writes its file at the latest when destroyed, so the block ends before the
            // program starts and reads it.
            QSettings store(home + "/config/Velmora/Kestrelle.conf", QSettings::IniFormat);
            store.setValue("Tip/StartUp", 1);  // no tips window in the way
        }
        QVERIFY(WriteProfile(home + "/documents/Travel.KSF"));

        // The copy keeps DISPLAY, so the program, the window manager and xdotool meet on one X
        // server. The entries below move settings and data into the temporary home, away from the
        // user's own.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("HOME", home);
        environment.insert("XDG_CONFIG_HOME", home + "/config");
        environment.insert("XDG_DATA_HOME", home + "/data");
        environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
        environment.insert("DBUS_SESSION_BUS_ADDRESS", m_bus->Address());
        environment.insert("XDG_SESSION_TYPE", "wayland");
        // No such compositor: the program must choose X by itself, as it
        // does under XWayland.
        environment.insert("WAYLAND_DISPLAY", "kestrelle-test-no-compositor");
        // An inherited platform or theme setting would decide in the program's place.
        environment.remove("QT_QPA_PLATFORM");
        environment.remove("QT_QPA_PLATFORMTHEME");
        m_program.setProcessEnvironment(environment);
        // Runs in the child before the program is loaded: the kernel then sends it SIGTERM if this
        // test dies, so none is left behind.
        m_program.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(ProgramPath(), {home + "/documents/Travel.KSF"});
        QVERIFY2(m_program.waitForStarted(10000), qPrintable(m_program.errorString()));

        QString sheet;
        // The assignment inside the condition keeps the window id for the focus call that follows.
        QVERIFY2(WaitUntil([&] { return !(sheet = VisibleWindow("^Open Profile$")).isEmpty(); }),
                 "the program did not ask for the master password");
        Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), sheet});
        Xdo({QStringLiteral("type"), QStringLiteral("trip")});
        Xdo({QStringLiteral("key"), QStringLiteral("Return")});
        // Later slots rely on the profile being open, so the setup ends only here.
        QVERIFY2(WaitUntil([] { return !VisibleWindow("Travel").isEmpty(); }), "the profile window did not open");
    }

    void hotKeysAreBoundThroughThePortal() {
        QVERIFY2(WaitUntil([&] { return !m_portal->binds.empty(); }), "nothing was bound through the portal");
        // All three shortcuts must come in a single request.
        QCOMPARE(m_portal->binds.size(), size_t(1));
        // Named by its desktop entry, before anything else was asked.
        QCOMPARE(m_portal->registeredAppIds, QStringList{"kestrelle " + m_portal->lastCaller});
        QCOMPARE(m_portal->firstCallOf[m_portal->lastCaller], QString("org.freedesktop.host.portal.Registry.Register"));
        const struct {
            const char *id, *description, *trigger;
        } expected[] = {
            {"copy-password", "Copy the password of the selected item", "CTRL+ALT+p"},
            {"copy-user-name", "Copy the user name of the selected item", "CTRL+ALT+i"},
            {"show-hide", "Show or hide the Kestrelle window", "CTRL+ALT+w"},
        };
        const auto& bound = m_portal->binds.front();
        // Ends the slot on another count, which keeps the index into expected in range. The
        // entries are compared by position, so their order counts too.
        QCOMPARE(bound.size(), size_t(3));
        for (size_t i = 0; i < bound.size(); ++i) {
            QCOMPARE(bound[i].id, QString(expected[i].id));
            QCOMPARE(bound[i].description, QString(expected[i].description));
            QCOMPARE(bound[i].preferredTrigger, QString(expected[i].trigger));
        }
    }

    void activationsCopyWhileTheWindowIsHidden() {
        const QString mainWindow = VisibleWindow("^Kestrelle");
        QVERIFY(!mainWindow.isEmpty());
        // Has to happen while the window is shown, since a hidden one cannot take the focus. The
        // selection must then last for the two copies below.
        Keys(mainWindow, QStringLiteral("ctrl+a"));  // the one item selected
        // The tray icon is shown beside the window by default; the tray is
        // the StatusNotifierItem host here.
        QVERIFY2(WaitUntil([&] { return m_watcher->items.size() > 0; }),
                 "no StatusNotifierItem was registered while the window is shown");

        m_portal->Activate("show-hide");
        // Waiting here makes sure that both copies happen with the window hidden.
        QVERIFY2(WaitUntil([&] { return !MainWindowShown(); }), "show-hide did not hide the window");

        m_portal->Activate("copy-password");
        QVERIFY(WaitUntil([] { return Clipboard() == QStringLiteral("Window-Seat-42"); }));
        m_portal->Activate("copy-user-name");
        // Differs from the text copied before, so the old clipboard content cannot satisfy the
        // wait.
        QVERIFY(WaitUntil([] { return Clipboard() == QStringLiteral("miles.flyer"); }));
    }

    void theItemsActivateBringsTheWindowBack() {
        // Relies on the slot before, which left the window hidden.
        QVERIFY(!MainWindowShown());
        // The two numbers are the screen position of the click.
        const QDBusMessage reply =
            CallProgram(QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.kde.StatusNotifierItem"),
                        QStringLiteral("Activate"), {QVariant(0), QVariant(0)});
        QCOMPARE(reply.type(), QDBusMessage::ReplyMessage);
        QVERIFY2(WaitUntil([&] { return MainWindowShown(); }), "Activate did not bring the window back");
    }

    // Minimising goes to the same tray; its menu's Restore Main Window, read
    // and clicked over dbusmenu, brings the window back.
    void minimiseGoesToTheTrayAndItsMenuRestores() {
        const QString mainWindow = VisibleWindow("^Kestrelle");
        QVERIFY(!mainWindow.isEmpty());
        Xdo({QStringLiteral("windowminimize"), QStringLiteral("--sync"), mainWindow});
        QVERIFY2(WaitUntil([&] { return !MainWindowShown(); }), "minimising did not hide the window");
        QVERIFY(m_watcher->items.size() > 0);

        // Asks the item where its menu lives instead of assuming a path. The reply holds a variant
        // with an object path inside, hence the two steps of unwrapping below.
        const QDBusMessage menuPath =
            CallProgram(QStringLiteral("/StatusNotifierItem"), QStringLiteral("org.freedesktop.DBus.Properties"),
                        QStringLiteral("Get"), {QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Menu")});
        QCOMPARE(menuPath.type(), QDBusMessage::ReplyMessage);
        const QString menu = menuPath.arguments().at(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
        QVERIFY(!menu.isEmpty());
        // Parent 0 is the root, depth -1 asks for all levels, and the empty list for all
        // properties.
        const QDBusMessage layout = CallProgram(menu, QStringLiteral("com.canonical.dbusmenu"),
                                                QStringLiteral("GetLayout"), {0, -1, QStringList()});
        QCOMPARE(layout.type(), QDBusMessage::ReplyMessage);
        // The reply is a revision number followed by the layout, so the tree is argument 1.
        QCOMPARE(layout.arguments().size(), 2);
        const MenuNode root = ReadMenuNode(layout.arguments().at(1).value<QDBusArgument>());
        // The underscore marks the access key in dbusmenu labels and belongs to the exact match.
        // The pointer stays valid as long as root does.
        const MenuNode* restore = FindLabel(root, QStringLiteral("_Restore Main Window"));
        QVERIFY2(restore, "the tray menu has no Restore Main Window");

        // The arguments are the entry's id, the event's name, its data as a variant and a
        // timestamp. The timestamp is written 0u because the signature wants an unsigned number
        // there.
        const QDBusMessage clicked =
            CallProgram(menu, QStringLiteral("com.canonical.dbusmenu"), QStringLiteral("Event"),
                        {restore->id, QStringLiteral("clicked"), QVariant::fromValue(QDBusVariant(0)), 0u});
        QCOMPARE(clicked.type(), QDBusMessage::ReplyMessage);
        // The reply only shows that the event was taken; the window's return has to be waited for
        // separately.
        QVERIFY2(WaitUntil([&] { return MainWindowShown(); }), "Restore Main Window did not bring the window back");
    }

    void cleanupTestCase() {
        // The program goes first, while its window manager still runs.
        for (QProcess* process : {&m_program, &m_windowManager}) {
            if (process->state() == QProcess::NotRunning) continue;
            process->terminate();
            // Up to five seconds for an orderly end after SIGTERM, then it is killed; the second
            // wait collects the ended process.
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
        // The services go before the connection they are served on, and the bus itself last.
        m_watcher.reset();
        m_portal.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-desktop"));
        m_bus.reset();
    }
};

QTEST_MAIN(XTestDesktopBus)
#include "xtest_desktop_bus.moc"
