// SPDX-License-Identifier: GPL-3.0-or-later
// The real program as a resident tool under a real X server with a window
// manager and a tray host: a second start with a relative profile path hands
// it to the running program and ends; the global hotkeys copy from the active
// profile window while the main window is hidden, and so do the requests a
// start with --copy-password and the like sends; minimising puts the icon in
// the tray and double-clicking it brings the window back. A screenshot of
// the tray is kept under <build>/artifacts.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <cstring>
#include <functional>

#include "../TestTools.h"
#include "store/AtomicFile.h"
#include "store/PasswordProfile.h"

namespace {
// Upper limit for WaitUntil. The clock is read between polls, so a condition that itself runs a
// slow tool can stretch the wait beyond it.
constexpr int kTimeoutMs = 15000;

QString ProgramPath() { return QStringLiteral(KESTRELLE_BIN_DIR) + QStringLiteral("/kestrelle"); }
QString ArtifactsDir() { return QDir::cleanPath(QStringLiteral(KESTRELLE_BIN_DIR) + QStringLiteral("/../artifacts")); }

// Returns the trimmed standard output, or an empty string when the tool does not start, runs
// longer than 10 seconds or exits with a code other than 0. Callers therefore cannot tell a
// failure from empty output, and both count as "nothing found".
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

bool WaitUntil(const std::function<bool()>& condition) { return QTest::qWaitFor(condition, kTimeoutMs); }

// The pattern is a regular expression matched against window titles: "^Kestrelle$" needs the bare
// title, "^Kestrelle" also accepts one with more text after it. With several matches the last line
// printed wins. With none, splitting the empty output still gives one empty element, so last() is
// valid and the result is empty.
QString VisibleWindow(const QString& namePattern) {
    return Xdo({QStringLiteral("search"), QStringLiteral("--onlyvisible"), QStringLiteral("--name"), namePattern})
        .split(QLatin1Char('\n'))
        .last();
}

// One item, so the first selected item is that one.
bool WriteProfile(const QString& path) {
    CPasswordProfile profile;
    profile.SetName("Travel");
    profile.SetMasterPassword("trip");
    auto item = std::make_unique<CPasswordItem>(&profile);
    SetItemText(item->m_szDescription, "Airline", 7);
    SetItemText(item->m_szUserName, "miles.flyer", 11);
    SetItemText(item->m_szPassword, "Window-Seat-42", 14);
    profile.InsertItem(std::move(item), nullptr);
    std::string error;
    return kestrelle::AtomicReplaceFile(
        QFile::encodeName(path).toStdString(),
        [&](kestrelle::CByteStream& out, std::string&) { return profile.Save(out); }, error);
}
}  // namespace

class XTestResident : public QObject {
    Q_OBJECT

private:
    // Declared first and so destroyed last: the directory is removed only after the process
    // objects below are gone.
    QTemporaryDir m_home;
    // Kept as a member because both starts of the program must get the same home and runtime
    // directories.
    QProcessEnvironment m_environment;
    QProcess m_windowManager;
    QProcess m_tray;
    QProcess m_program;

    // The server hands keys over in the order they were sent: what a key
    // causes is waited for by the caller, never a pause after each key.
    void Keys(const QString& keys) { Xdo({QStringLiteral("key"), QStringLiteral("--clearmodifiers"), keys}); }

    // The middle of the tray host's window, where the only icon sits.
    QPoint TrayIconCentre() {
        const QString tray = Xdo({QStringLiteral("search"), QStringLiteral("--class"), QStringLiteral("trayer")});
        if (tray.isEmpty()) return QPoint();
        // With --shell the tool prints lines such as X=1896, Y=0, WIDTH=24 and HEIGHT=24, which
        // the loop below turns into a map.
        const QString geometry =
            Xdo({QStringLiteral("getwindowgeometry"), QStringLiteral("--shell"), tray.split('\n').last()});
        QMap<QString, int> values;
        for (const QString& line : geometry.split('\n')) {
            const QStringList pair = line.split('=');
            if (pair.size() == 2) values[pair[0]] = pair[1].toInt();
        }
        // With those numbers the result is (1896 + 12, 0 + 12) = (1908, 12). Missing keys read as
        // 0, so a failed query gives a null point, just as a missing tray window does.
        return QPoint(values["X"] + values["WIDTH"] / 2, values["Y"] + values["HEIGHT"] / 2);
    }

    void DoubleClickTray() {
        const QPoint at = TrayIconCentre();
        // --sync: the pointer is over the icon before the clicks are sent.
        Xdo({QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y())});
        // Two clicks closer together than a double-click's interval.
        Xdo({QStringLiteral("click"), QStringLiteral("--repeat"), QStringLiteral("2"), QStringLiteral("--delay"),
             QStringLiteral("80"), QStringLiteral("1")});
    }

private slots:
    void initTestCase() {
        KESTRELLE_REQUIRE(QFileInfo(ProgramPath()).isExecutable(), "the kestrelle program is not built");
        for (const char* tool : {"xdotool", "xclip", "xprop", "openbox", "trayer"}) KESTRELLE_REQUIRE_TOOL(tool);
        QVERIFY(m_home.isValid());

        // A window manager (minimising needs one) and a tray host.
        m_windowManager.start(QStringLiteral("openbox"), {});
        QVERIFY(m_windowManager.waitForStarted());
        // Only once it manages windows: a window mapped while it is still
        // starting can stay unmapped.
        QVERIFY2(WaitUntil([] {
                     return Run(QStringLiteral("xprop"),
                                {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")})
                         .contains(QLatin1String("window id"));
                 }),
                 "the window manager did not come up");
        m_tray.start(QStringLiteral("trayer"),
                     {QStringLiteral("--edge"), QStringLiteral("top"), QStringLiteral("--align"),
                      QStringLiteral("right"), QStringLiteral("--widthtype"), QStringLiteral("request"),
                      QStringLiteral("--height"), QStringLiteral("24")});
        QVERIFY(m_tray.waitForStarted());
        QVERIFY2(WaitUntil([&] { return !TrayIconCentre().isNull(); }), "the tray host did not come up");

        const QString home = m_home.path();
        for (const char* dir : {"config/Velmora", "data", "runtime", "documents"})
            QVERIFY(QDir(home).mkpath(QString::fromLatin1(dir)));
        QFile::setPermissions(home + "/runtime",
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        {
            // No tips window in the way of the keys.
            QSettings store(home + "/config/Velmora/Kestrelle.conf", QSettings::IniFormat);
            store.setValue("Tip/StartUp", 1);
        }
        m_environment = QProcessEnvironment::systemEnvironment();
        m_environment.insert("HOME", home);
        m_environment.insert("XDG_CONFIG_HOME", home + "/config");
        m_environment.insert("XDG_DATA_HOME", home + "/data");
        m_environment.insert("XDG_RUNTIME_DIR", home + "/runtime");
        m_environment.insert("QT_QPA_PLATFORM", "xcb");
        m_environment.remove("QT_QPA_PLATFORMTHEME");
        QVERIFY(WriteProfile(home + "/documents/Travel.KSF"));

        m_program.setProcessEnvironment(m_environment);
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(ProgramPath(), {});
        QVERIFY2(m_program.waitForStarted(10000), qPrintable(m_program.errorString()));
        QVERIFY2(WaitUntil([] { return !VisibleWindow("^Kestrelle$").isEmpty(); }), "the main window did not appear");
    }

    void aSecondStartHandsItsProfileOver() {
        // Started from the profile's folder with a relative path, as a file
        // manager or a shell would.
        QProcess second;
        second.setProcessEnvironment(m_environment);
        // The running program has the test's own working directory, not this one, so the bare name
        // "Travel.KSF" leads to the file only if it is resolved against the second start's folder.
        second.setWorkingDirectory(m_home.path() + "/documents");
        second.start(ProgramPath(), {QStringLiteral("Travel.KSF")});
        QVERIFY(second.waitForFinished(10000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);

        // The first one asks the master password and opens the profile.
        QString sheet;
        // The condition also stores the window id in sheet, which is used for the focus call
        // below.
        QVERIFY2(WaitUntil([&] { return !(sheet = VisibleWindow("^Open Profile$")).isEmpty(); }),
                 "the running program did not ask for the master password");
        Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), sheet});
        Xdo({QStringLiteral("type"), QStringLiteral("trip")});
        Keys(QStringLiteral("Return"));
        QVERIFY2(WaitUntil([] { return !VisibleWindow("Travel").isEmpty(); }), "the profile window did not open");
    }

    void hotKeysCopyWhileTheWindowIsHidden() {
        const QString mainWindow = VisibleWindow("^Kestrelle");
        QVERIFY(!mainWindow.isEmpty());
        Xdo({QStringLiteral("windowfocus"), QStringLiteral("--sync"), mainWindow});
        Keys(QStringLiteral("ctrl+a"));  // the one item selected

        Keys(QStringLiteral("ctrl+alt+w"));
        QVERIFY2(WaitUntil([] { return VisibleWindow("^Kestrelle").isEmpty(); }), "Ctrl+Alt+W did not hide the window");

        Keys(QStringLiteral("ctrl+alt+p"));
        QVERIFY(WaitUntil([] { return Clipboard() == QStringLiteral("Window-Seat-42"); }));
        Keys(QStringLiteral("ctrl+alt+i"));
        // The clipboard still holds the password from the step before, so this passes only once
        // the second hotkey has replaced it.
        QVERIFY(WaitUntil([] { return Clipboard() == QStringLiteral("miles.flyer"); }));

        Keys(QStringLiteral("ctrl+alt+w"));
        QVERIFY2(WaitUntil([] { return !VisibleWindow("^Kestrelle").isEmpty(); }), "Ctrl+Alt+W did not show it again");
    }

    // The same from the command line, as a key bound in the desktop's own
    // settings runs it: each start ends at once with status 0, and the
    // running program does the work.
    void commandLineRequestsReachTheRunningProgram() {
        const auto request = [this](const char* argument) {
            QProcess second;
            second.setProcessEnvironment(m_environment);
            second.setProcessChannelMode(QProcess::ForwardedChannels);
            second.start(ProgramPath(), {QString::fromLatin1(argument)});
            if (!second.waitForFinished(10000) || second.exitStatus() != QProcess::NormalExit) return -1;
            return second.exitCode();
        };
        QVERIFY(Clipboard() != QStringLiteral("Window-Seat-42"));  // the hotkeys left the user name
        QCOMPARE(request("--copy-password"), 0);
        QVERIFY(WaitUntil([] { return Clipboard() == QStringLiteral("Window-Seat-42"); }));
        QCOMPARE(request("--copy-user-name"), 0);
        QVERIFY(WaitUntil([] { return Clipboard() == QStringLiteral("miles.flyer"); }));
        QCOMPARE(request("--show-hide"), 0);
        QVERIFY2(WaitUntil([] { return VisibleWindow("^Kestrelle").isEmpty(); }),
                 "--show-hide did not hide the window");
        QCOMPARE(request("--show-hide"), 0);
        QVERIFY2(WaitUntil([] { return !VisibleWindow("^Kestrelle").isEmpty(); }), "--show-hide did not show it again");
    }

    void minimiseGoesToTheTrayAndDoubleClickComesBack() {
        const QString mainWindow = VisibleWindow("^Kestrelle");
        QVERIFY(!mainWindow.isEmpty());
        Xdo({QStringLiteral("windowminimize"), QStringLiteral("--sync"), mainWindow});
        QVERIFY2(WaitUntil([] { return VisibleWindow("^Kestrelle").isEmpty(); }), "minimising did not hide the window");

        QDir().mkpath(ArtifactsDir());
        const QString shot = ArtifactsDir() + "/xtest_resident_tray.png";
        if (QScreen* screen = QGuiApplication::primaryScreen()) screen->grabWindow(0).save(shot);

        DoubleClickTray();
        QVERIFY2(WaitUntil([] { return !VisibleWindow("^Kestrelle").isEmpty(); }),
                 "double-clicking the tray icon did not bring the window back");
    }

    void cleanupTestCase() {
        // The program ends first, while its tray host and window manager still run. Qt Test calls
        // this slot after a failed initTestCase too, so a process may never have started and is
        // then skipped.
        for (QProcess* process : {&m_program, &m_tray, &m_windowManager}) {
            if (process->state() == QProcess::NotRunning) continue;
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }
};

QTEST_MAIN(XTestResident)
#include "xtest_resident.moc"
