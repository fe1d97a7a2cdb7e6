// SPDX-License-Identifier: GPL-3.0-or-later
// The real program under a real X server, driven through the keyboard as a
// user would: create a profile with a name and a master password, save it,
// close it, open it again with its password. A screenshot of the end state is
// kept under <build>/artifacts.
#include <QtTest>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <functional>

#include "../TestTools.h"
#include "ProgramDriver.h"
#include "store/AtomicFile.h"
#include "store/PasswordProfile.h"

using namespace xdriver;

namespace {

QString ArtifactsDir() { return QDir::cleanPath(QStringLiteral(KESTRELLE_BIN_DIR) + QStringLiteral("/../artifacts")); }

// A profile with a few items, as another session would have left it.
bool WriteDemoProfile(const QString& path, const char* password) {
    CPasswordProfile profile;
    profile.SetName("Demo");
    profile.SetMasterPassword(password);
    const char* rows[][2] = {{"Mail", "https://mail.example.org/"},
                             {"Bank", "https://bank.example.com/login"},
                             {"Router", "http://192.168.1.1/"}};
    for (const auto& row : rows) {
        auto item = std::make_unique<CPasswordItem>(&profile);
        SetItemText(item->m_szDescription, row[0], std::strlen(row[0]));
        SetItemText(item->m_szPathOrUrl, row[1], std::strlen(row[1]));
        profile.InsertItem(std::move(item), nullptr);
    }
    std::string error;
    return kestrelle::AtomicReplaceFile(
        QFile::encodeName(path).toStdString(),
        [&](kestrelle::CByteStream& out, std::string&) { return profile.Save(out); }, error);
}

ino_t InodeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}
}  // namespace

class XTestProgram : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;
    QProcess m_program;

    // The main window's name while the profile of that file is the active one.
    static QString ProfileTitle(const QString& path) {
        return QStringLiteral("^Kestrelle - .*") + QRegularExpression::escape(QFileInfo(path).completeBaseName());
    }

    QString Screenshot(const QString& name, const QImage& image) {
        QDir().mkpath(ArtifactsDir());
        const QString path = ArtifactsDir() + QLatin1Char('/') + name;
        if (image.isNull() || !image.save(path)) return QString();
        return path;
    }

    // Waits for the file dialog of that title and enters the path as its file
    // name; false when the dialog did not appear.
    bool EnterFileName(const QString& dialogPattern, const QString& path) {
        const QString dialog = WaitForWindow(dialogPattern);
        if (dialog.isEmpty() || !Focus(dialog)) return false;
        Keys(QStringLiteral("ctrl+a"));
        Type(path);
        Keys(QStringLiteral("Return"));
        return true;
    }

    // File > Open from the main window, the file name typed into the dialog,
    // then the master password; an empty string when the profile window
    // came up (the main window titled with its name), else what went wrong.
    QString OpenProfile(const QString& mainWindow, const QString& path, const QString& password) {
        if (!Focus(mainWindow)) return QStringLiteral("the main window did not take the focus");
        Keys(QStringLiteral("ctrl+o"));
        if (!EnterFileName(QStringLiteral("^Open$"), path))
            return QStringLiteral("Ctrl+O did not show the file dialog");
        const QString passwordSheet = WaitForWindow(QStringLiteral("^Open Profile$"));
        if (passwordSheet.isEmpty()) return QStringLiteral("opening did not ask for the master password");
        if (!Focus(passwordSheet)) return QStringLiteral("the password sheet did not take the focus");
        Type(password);
        Keys(QStringLiteral("Return"));
        if (!WaitForWindowGone(QStringLiteral("^Open Profile$")))
            return QStringLiteral("the password sheet did not close");
        if (WaitForWindow(ProfileTitle(path)).isEmpty())
            return QStringLiteral("the main window is not titled with the opened profile");
        return QString();
    }

private slots:
    void initTestCase() {
        KESTRELLE_REQUIRE(QFileInfo(ProgramPath()).isExecutable(), "the kestrelle program is not built");
        KESTRELLE_REQUIRE_TOOL("xdotool");
        QVERIFY(m_home.isValid());

        // The program's settings, documents and runtime files stay in here.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = m_home.path();
        for (const char* dir : {"config", "data", "runtime", "documents"})
            QVERIFY(QDir(home).mkpath(QString::fromLatin1(dir)));
        QFile::setPermissions(home + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Qt's own file dialog, whatever desktop the machine has.
        environment.remove(QStringLiteral("QT_QPA_PLATFORMTHEME"));
        // No desktop and no browser for xdg-open, whatever the machine has:
        // an address has no handler, and xdg-open fails as it does there.
        for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                                 "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DBUS_SESSION_BUS_ADDRESS"})
            environment.remove(QString::fromLatin1(name));
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), home + QStringLiteral("/data"));
        environment.insert(QStringLiteral("BROWSER"), QStringLiteral("false"));
        m_program.setProcessEnvironment(environment);
        m_program.setProcessChannelMode(QProcess::ForwardedChannels);
        m_program.start(ProgramPath(), {QStringLiteral("/newinst")});
        QVERIFY2(m_program.waitForStarted(10000), qPrintable(m_program.errorString()));
    }

    void createSaveCloseReopen() {
        const QString profilePath = m_home.path() + QStringLiteral("/documents/Travel.KSF");

        const QString mainWindow = WaitForWindow(QStringLiteral("^Kestrelle"));
        QVERIFY2(!mainWindow.isEmpty(), "the main window did not appear");

        // A first start shows the tip of the day over the main window, and it
        // takes the focus whenever it maps; Escape closes it as "&Close" does.
        const QString tip = WaitForWindow(QStringLiteral("^Tip of the Day$"));
        QVERIFY2(!tip.isEmpty(), "a first start did not show the tip of the day");
        QVERIFY(Focus(tip));
        Keys(QStringLiteral("Escape"));
        QVERIFY2(WaitForWindowGone(QStringLiteral("^Tip of the Day$")), "Escape did not close the tip of the day");
        QVERIFY(Focus(mainWindow));

        // New: the two-page sheet, name first, then the password page (a
        // password strong enough not to be asked about).
        Keys(QStringLiteral("ctrl+n"));
        const QString newSheet = WaitForWindow(QStringLiteral("^Create New Profile$"));
        QVERIFY2(!newSheet.isEmpty(), "Ctrl+N did not show the Create New Profile sheet");
        QVERIFY(Focus(newSheet));
        Keys(QStringLiteral("ctrl+a"));
        Type(QStringLiteral("Travel"));
        Keys(QStringLiteral("ctrl+Tab"));
        Type(QStringLiteral("Tarn-Quill-Obelisk-93"));
        Keys(QStringLiteral("Tab"));
        Type(QStringLiteral("Tarn-Quill-Obelisk-93"));
        Keys(QStringLiteral("Return"));
        QVERIFY2(WaitForWindowGone(QStringLiteral("^Create New Profile$")), "the sheet did not close on Enter");

        // Save: the first save asks for a file name.
        QVERIFY(Focus(mainWindow));
        Keys(QStringLiteral("ctrl+s"));
        QVERIFY2(EnterFileName(QStringLiteral("^Save As$"), profilePath), "Ctrl+S did not ask for a file name");
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(profilePath), kWindowTimeoutMs);
        QVERIFY(WaitForWindowGone(QStringLiteral("^Save As$")));

        // The file is a profile named "Travel", readable by its owner only.
        QFile file(profilePath);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray head = file.read(16);
        QCOMPARE(head.left(6), QByteArray("KSTL01"));
        QCOMPARE(head.mid(10, 6), QByteArray("Travel"));
        QCOMPARE(file.permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), QFileDevice::Permissions());
        file.close();

        // Close the profile window (File > Close): saved, so nothing is asked.
        QVERIFY(!VisibleWindows(ProfileTitle(profilePath)).isEmpty());
        QVERIFY(Focus(mainWindow));
        Keys(QStringLiteral("alt+f"));
        Keys(QStringLiteral("c"));
        QVERIFY2(WaitForWindowGone(ProfileTitle(profilePath)), "File > Close did not close the profile window");

        // Open it again with its master password.
        const QString opened = OpenProfile(mainWindow, profilePath, QStringLiteral("Tarn-Quill-Obelisk-93"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));

        // The reopened profile is the active window: saving it writes the file
        // anew (a new file replaces the old one, so its inode changes).
        const ino_t before = InodeOf(profilePath);
        QVERIFY(before != 0);
        QVERIFY(Focus(mainWindow));
        Keys(QStringLiteral("ctrl+s"));
        QTRY_VERIFY_WITH_TIMEOUT(InodeOf(profilePath) != before, kWindowTimeoutMs);
        QVERIFY(QFileInfo(profilePath).size() > 0);
    }

    void secondProfileSideBySide() {
        // A profile with items, opened next to the first one, then tiled.
        const QString demoPath = m_home.path() + QStringLiteral("/documents/Demo.KSF");
        QVERIFY(WriteDemoProfile(demoPath, "demo"));
        const QString mainWindow = WaitForWindow(QStringLiteral("^Kestrelle"));
        QVERIFY(!mainWindow.isEmpty());
        const QString opened = OpenProfile(mainWindow, demoPath, QStringLiteral("demo"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        QVERIFY(Focus(mainWindow));
        const QImage before = ScreenImage();
        Keys(QStringLiteral("alt+w"));
        Keys(QStringLiteral("t"));
        QVERIFY2(WaitForScreenChange(before), "Window > Tile changed nothing on the screen");

        const QString shot = Screenshot(QStringLiteral("xtest_program.png"), ScreenImage());
        QVERIFY2(!shot.isEmpty(), "no screenshot could be taken");
        qInfo("screenshot: %s", qPrintable(shot));
    }

    // Ctrl+G on an item whose path is a script starts the script; on an
    // address that no program on this desktop opens, xdg-open fails and a
    // message says so (the message box of the program, titled "Kestrelle").
    // Home and End select the first and the last row for it.
    void goToRunsScriptsAndReportsWhatCannotBeOpened() {
        const QString script = m_home.path() + QStringLiteral("/documents/leave marker.sh");
        const QString marker = script + QStringLiteral(".ran");
        {
            QFile file(script);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("#!/bin/sh\ntouch \"$0.ran\"\n");
            file.close();
            QVERIFY(file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
        }
        const QString toolsPath = m_home.path() + QStringLiteral("/documents/Tools.KSF");
        {
            CPasswordProfile profile;
            profile.SetName("Tools");
            profile.SetMasterPassword("tools");
            const QByteArray rows[][2] = {{"Script", QFile::encodeName(script)},
                                          {"Web", "https://no-handler.example/"}};
            for (const auto& row : rows) {
                auto item = std::make_unique<CPasswordItem>(&profile);
                SetItemText(item->m_szDescription, row[0].constData(), std::size_t(row[0].size()));
                SetItemText(item->m_szPathOrUrl, row[1].constData(), std::size_t(row[1].size()));
                profile.InsertItem(std::move(item), nullptr);
            }
            std::string error;
            QVERIFY(kestrelle::AtomicReplaceFile(
                QFile::encodeName(toolsPath).toStdString(),
                [&](kestrelle::CByteStream& out, std::string&) { return profile.Save(out); }, error));
        }
        const QString mainWindow = WaitForWindow(QStringLiteral("^Kestrelle"));
        QVERIFY(!mainWindow.isEmpty());
        const QString opened = OpenProfile(mainWindow, toolsPath, QStringLiteral("tools"));
        QVERIFY2(opened.isEmpty(), qPrintable(opened));
        const QString toolsWindow = WaitForWindow(QStringLiteral("^Kestrelle - .*Tools"));
        QVERIFY2(!toolsWindow.isEmpty(), "the Tools profile is not the active window");

        QVERIFY(Focus(toolsWindow));
        Keys(QStringLiteral("Home"));
        Keys(QStringLiteral("ctrl+g"));
        QVERIFY2(WaitUntil([&] { return QFileInfo::exists(marker); }), "Ctrl+G did not run the script");

        QVERIFY(Focus(toolsWindow));
        Keys(QStringLiteral("End"));
        Keys(QStringLiteral("ctrl+g"));
        const QString message = WaitForWindow(QStringLiteral("^Kestrelle$"));
        QVERIFY2(!message.isEmpty() && message != toolsWindow, "a failing opener showed no message");
        QVERIFY(Focus(message));
        Keys(QStringLiteral("Return"));
        QVERIFY(WaitForWindowGone(QStringLiteral("^Kestrelle$")));
    }

    // A logout's SIGTERM ends the program as closing it does: the exit steps
    // run (the settings are saved) instead of the process dying where it is.
    void terminateRunsTheExitSteps() {
        // Holding open profiles, it asks for no core files.
        QFile limits(QStringLiteral("/proc/%1/limits").arg(m_program.processId()));
        QVERIFY(limits.open(QIODevice::ReadOnly));
        QByteArray coreLine;
        for (const QByteArray& line : limits.readAll().split('\n'))
            if (line.startsWith("Max core file size")) coreLine = line;
        QVERIFY2(coreLine.simplified().startsWith("Max core file size 0 0"), coreLine.constData());

        const QString store = m_home.path() + QStringLiteral("/config/Velmora/Kestrelle.conf");
        QFile::remove(store);
        m_program.terminate();
        QVERIFY(m_program.waitForFinished(kWindowTimeoutMs));
        QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(m_program.exitCode(), 128 + SIGTERM);
        QFile saved(store);
        QVERIFY2(saved.open(QIODevice::ReadOnly), "the settings were not saved on SIGTERM");
        QVERIFY(saved.readAll().contains("[Settings]"));
    }

    void cleanupTestCase() {
        if (m_program.state() != QProcess::NotRunning) {
            m_program.terminate();
            if (!m_program.waitForFinished(5000)) {
                m_program.kill();
                m_program.waitForFinished(5000);
            }
        }
    }
};

QTEST_MAIN(XTestProgram)
#include "xtest_program.moc"
