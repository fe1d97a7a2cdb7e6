// SPDX-License-Identifier: GPL-3.0-or-later
// The real program ended by a signal with a change it never saved: the
// change is kept as a recovery copy (sealed, no item text in it), the next
// open offers it, Yes brings it back (and a save takes the copy away), No
// deletes it. One run per ending signal.
#include <QtTest>

#include <sys/stat.h>
#include <sys/types.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <csignal>
#include <cstring>
#include <memory>

#include "../TestTools.h"
#include "ProgramDriver.h"
#include "doc/RecoveryCopies.h"
#include "store/AtomicFile.h"
#include "store/ByteStream.h"
#include "store/PasswordProfile.h"

using namespace xdriver;

namespace {
constexpr char kMaster[] = "Fjord-Lantern-58";

bool WriteDemoProfile(const QString& path) {
    CPasswordProfile profile;
    profile.SetName("Demo");
    profile.SetMasterPassword(kMaster);
    for (const char* description : {"Mail", "Bank"}) {
        auto item = std::make_unique<CPasswordItem>(&profile);
        SetItemText(item->m_szDescription, description, std::strlen(description));
        profile.InsertItem(std::move(item), nullptr);
    }
    std::string error;
    return kestrelle::AtomicReplaceFile(
        QFile::encodeName(path).toStdString(),
        [&](kestrelle::CByteStream& out, std::string&) { return profile.Save(out); }, error);
}

// The item descriptions of the profile file at path (empty: it did not open).
QStringList DescriptionsIn(const QString& path) {
    std::string error;
    auto stream = kestrelle::CFileStream::OpenForReading(QFile::encodeName(path).toStdString(), error);
    if (!stream) return {};
    CPasswordProfile profile;
    if (!profile.Load(*stream, kMaster)) return {};
    QStringList out;
    for (const CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext)
        out << QString::fromUtf8(item->m_szDescription.c_str());
    return out;
}

int ModeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// A visible window titled exactly "Kestrelle" other than the main window:
// a message box (they carry the program's title).
QString WaitForMessageBox(const QString& mainWindow) {
    QString box;
    WaitUntil([&] {
        for (const QString& id : VisibleWindows(QStringLiteral("^Kestrelle$")).split(QLatin1Char('\n')))
            if (!id.isEmpty() && id != mainWindow) box = id;
        return !box.isEmpty();
    });
    return box;
}
}  // namespace

class XTestRecovery : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_home;
    std::unique_ptr<QProcess> m_program;
    QString m_profilePath;

    // Starts the program on the profile and enters its master password; the
    // main window's id, or empty when something did not appear.
    QString StartAndOpen() {
        m_program = std::make_unique<QProcess>();
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        const QString home = m_home->path();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_STATE_HOME"), home + QStringLiteral("/state"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        environment.remove(QStringLiteral("SESSION_MANAGER"));
        m_program->setProcessEnvironment(environment);
        m_program->setProcessChannelMode(QProcess::ForwardedChannels);
        m_program->start(ProgramPath(), {QStringLiteral("/newinst"), m_profilePath});
        if (!m_program->waitForStarted(10000)) return QString();
        const QString sheet = WaitForWindow(QStringLiteral("^Open Profile$"));
        if (sheet.isEmpty()) return QString();
        const QString mainWindow = WaitForWindow(QStringLiteral("^Kestrelle$"));
        if (!Focus(sheet)) return QString();
        Type(QString::fromLatin1(kMaster));
        Keys(QStringLiteral("Return"));
        if (!WaitForWindowGone(QStringLiteral("^Open Profile$"))) return QString();
        return mainWindow;
    }

    // Sends the signal and waits for the program to end by itself.
    bool EndWith(int signalNumber) {
        ::kill(static_cast<pid_t>(m_program->processId()), signalNumber);
        return m_program->waitForFinished(kWindowTimeoutMs) && m_program->exitStatus() == QProcess::NormalExit;
    }

private slots:
    void initTestCase() {
        KESTRELLE_REQUIRE(QFileInfo(ProgramPath()).isExecutable(), "the kestrelle program is not built");
        KESTRELLE_REQUIRE_TOOL("xdotool");
    }

    void init() {
        m_home = std::make_unique<QTemporaryDir>();
        QVERIFY(m_home->isValid());
        const QString home = m_home->path();
        for (const char* dir : {"config/Velmora", "runtime", "documents"})
            QVERIFY(QDir(home).mkpath(QString::fromLatin1(dir)));
        QFile::setPermissions(home + QStringLiteral("/runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // No tip of the day over the windows this test waits for.
        QFile settings(home + QStringLiteral("/config/Velmora/Kestrelle.conf"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("[Tip]\nStartUp=1\n");
        settings.close();
        // Where this process looks for the copy is where the program keeps it.
        qputenv("XDG_STATE_HOME", (home + QStringLiteral("/state")).toUtf8());
        m_profilePath = home + QStringLiteral("/documents/Demo.KSF");
        QVERIFY(WriteDemoProfile(m_profilePath));
    }

    void cleanup() {
        if (m_program && m_program->state() != QProcess::NotRunning) {
            m_program->kill();
            m_program->waitForFinished(5000);
        }
        m_program.reset();
        m_home.reset();
    }

    void anEndingSignalKeepsTheUnsavedChange_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("restore");
        QTest::newRow("SIGTERM, restored") << SIGTERM << true;
        QTest::newRow("SIGHUP, declined") << SIGHUP << false;
        QTest::newRow("SIGINT, restored") << SIGINT << true;
    }
    void anEndingSignalKeepsTheUnsavedChange() {
        QFETCH(int, signalNumber);
        QFETCH(bool, restore);
        const QString marker =
            QStringLiteral("Quokka%1").arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));

        // An item added and not saved.
        QString mainWindow = StartAndOpen();
        QVERIFY2(!mainWindow.isEmpty(), "the program did not open the profile");
        QVERIFY(!WaitForWindow(QStringLiteral("^Kestrelle - \\[?Demo\\]?$")).isEmpty());
        QVERIFY(Focus(mainWindow));
        Keys(QStringLiteral("Insert"));
        const QString editor = WaitForWindow(QStringLiteral("^Add Item$"));
        QVERIFY2(!editor.isEmpty(), "Insert did not show the item editor");
        QVERIFY(Focus(editor));
        Type(marker);
        Keys(QStringLiteral("Return"));
        // No password given: Yes (the default) keeps the item without one.
        const QString noPassword = WaitForMessageBox(mainWindow);
        QVERIFY2(!noPassword.isEmpty(), "an item without a password was not asked about");
        QVERIFY(Focus(noPassword));
        Keys(QStringLiteral("Return"));
        QVERIFY(WaitForWindowGone(QStringLiteral("^Add Item$")));
        QVERIFY2(!WaitForWindow(QStringLiteral("^Kestrelle - \\[?Demo \\*")).isEmpty(), "the profile is not modified");

        QVERIFY2(EndWith(signalNumber), "the program did not end by itself");
        QCOMPARE(m_program->exitCode(), 128 + signalNumber);
        const QString copy = kestrelle::recovery::CopyPathFor(m_profilePath);
        QVERIFY2(QFileInfo::exists(copy), "no recovery copy was kept");
        QCOMPARE(ModeOf(copy), 0600);
        QCOMPARE(ModeOf(kestrelle::recovery::Folder()), 0700);
        QFile copyFile(copy);
        QVERIFY(copyFile.open(QIODevice::ReadOnly));
        const QByteArray bytes = copyFile.readAll();
        QVERIFY(!bytes.contains(marker.toUtf8()));
        QVERIFY(!bytes.contains(QByteArray(reinterpret_cast<const char*>(marker.utf16()), marker.size() * 2)));
        QCOMPARE(DescriptionsIn(copy), QStringList({QStringLiteral("Mail"), QStringLiteral("Bank"), marker}));
        QCOMPARE(DescriptionsIn(m_profilePath).size(), 2);  // the file as it was

        // The next open offers it.
        mainWindow = StartAndOpen();
        QVERIFY2(!mainWindow.isEmpty(), "the program did not open the profile again");
        const QString offer = WaitForMessageBox(mainWindow);
        QVERIFY2(!offer.isEmpty(), "the next open did not offer the unsaved change");
        QVERIFY(Focus(offer));
        Keys(restore ? QStringLiteral("Return") : QStringLiteral("Escape"));  // Yes is the default
        if (restore) {
            QVERIFY2(!WaitForWindow(QStringLiteral("^Kestrelle - \\[?Demo \\*")).isEmpty(),
                     "the restored profile is not shown modified");
            QVERIFY(QFileInfo::exists(copy));
            QVERIFY(Focus(mainWindow));
            Keys(QStringLiteral("ctrl+s"));
            QVERIFY2(WaitUntil([&] { return DescriptionsIn(m_profilePath).contains(marker); }),
                     "saving did not write the restored change");
            QVERIFY2(WaitUntil([&] { return !QFileInfo::exists(copy); }), "saving left the copy");
        } else {
            QVERIFY(!WaitForWindow(QStringLiteral("^Kestrelle - \\[?Demo\\]?$")).isEmpty());
            QVERIFY2(WaitUntil([&] { return !QFileInfo::exists(copy); }), "No left the copy");
            QCOMPARE(DescriptionsIn(m_profilePath).size(), 2);
        }

        // Ended again with nothing unsaved: nothing is kept.
        QVERIFY(EndWith(signalNumber));
        QVERIFY(QDir(kestrelle::recovery::Folder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    }
};

QTEST_MAIN(XTestRecovery)
#include "xtest_recovery.moc"
