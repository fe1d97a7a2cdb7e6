// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user store on odd files: a value in Qt's binary form, however it
// is spelled, makes every reader see its defaults without Qt's deserializer
// running; the program's own texts (starting with "@" included) are read as
// written; two handles writing different values both land, and another
// program's write is read by the next handle; reading creates
// nothing; a file the user made read-only is not replaced.
#include <QtTest>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <atomic>
#include <functional>

#include "../TestTools.h"
#include "../doc/DocFixture.h"
#include "app/AppSettings.h"
#include "app/DesktopEntry.h"
#include "app/TipOfDayDlg.h"
#include "doc/FindHistory.h"
#include "doc/ProfileList.h"
#include "platform/Clipboard.h"
#include "platform/UserStore.h"

using kestrelle::platform::CUserSettings;

// A type whose reading from a data stream is counted: a store value that
// names it reaches it only through Qt's deserializer.
static std::atomic<int> g_probeReads{0};
struct Probe {
    qint32 payload = 0;
};
static QDataStream& operator<<(QDataStream& out, const Probe& probe) { return out << probe.payload; }
static QDataStream& operator>>(QDataStream& in, Probe& probe) {
    ++g_probeReads;
    return in >> probe.payload;
}
Q_DECLARE_METATYPE(Probe)

namespace {

void WriteAll(const QString& path, const QByteArray& text) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(text), text.size());
}

// The value part of the line Qt writes for a Probe, e.g. "@Variant(\0\0\0\x7f...)".
QByteArray SerializedProbeValue(const QString& folder) {
    const QString path = folder + QStringLiteral("/probe.ini");
    {
        QSettings writer(path, QSettings::IniFormat);
        writer.setValue(QStringLiteral("Probe"), QVariant::fromValue(Probe{7}));
    }
    const QByteArray text = ReadAll(path);
    QFile::remove(path);
    const qsizetype start = text.indexOf("Probe=") + 6;
    return text.mid(start, text.indexOf('\n', start) - start);
}

struct ReadBack {
    QByteArray record;
    QStringList recent;
    bool showTips = true;
    int clipboardSeconds = 0;
    std::vector<std::string> history;
    std::string lastSearch;
};

// What each reader of the store makes of it.
ReadBack ReadEveryReader() {
    ReadBack read;
    CAppSettings settings;
    settings.LoadFromRegistry();
    const auto record = settings.Serialize();
    read.record = QByteArray(reinterpret_cast<const char*>(record.data()), static_cast<qsizetype>(record.size()));
    // (settings writes its record back when it goes, after the other readers)
    CRecentFileList recent(4);
    recent.ReadList();
    read.recent = recent.Paths();
    {
        CTipOfDayDlg tip;
        read.showTips = tip.m_bShowAtStartup;
    }
    read.clipboardSeconds = kestrelle::platform::ClipboardClearSeconds();
    CFindHistory history;
    history.LoadHistory();
    read.history = history.m_history;
    read.lastSearch = history.m_strLastText;
    return read;
}

// Stores a value that differs from the default for every reader.
void WriteOwnValues() {
    CAppSettings settings;
    settings.m_bOpenLastProfile = 1;
    settings.m_wHotKeyShowHide = 0x0641;
    QVERIFY(settings.SaveToRegistry());
    CUserSettings store;
    store.Store().setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/p/bank.KSF"));
    store.Store().setValue(QStringLiteral("Tip/StartUp"), 1);
    store.Store().setValue(QStringLiteral("Settings/ClipboardSeconds"), 7);
    store.Store().setValue(QStringLiteral("Find/Last"), QStringLiteral("mail"));
    QVERIFY(store.Sync());
}

}  // namespace

class TestUserStoreFiles : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        qRegisterMetaType<Probe>("Probe");
        DocFixture world;  // the defaults, in a store of their own (the record saves itself when it goes)
        CAppSettings settings;
        const auto record = settings.Serialize();
        m_defaultRecord =
            QByteArray(reinterpret_cast<const char*>(record.data()), static_cast<qsizetype>(record.size()));
    }

    void serializedValueReadsAsDefaults_data() {
        QTest::addColumn<QByteArray>("spelling");  // how the probe's value is spelled; %1 is Qt's own
        QTest::addColumn<bool>("refused");
        QTest::newRow("as Qt writes it") << QByteArray("%1") << true;
        QTest::newRow("quoted") << QByteArray("\"%1\"") << true;
        QTest::newRow("split by quotes") << QByteArray("\"@Var\"iant(%2") << true;
        QTest::newRow("split by a line continuation") << QByteArray("@Var\\\niant(%2") << true;
        QTest::newRow("hex and octal escapes") << QByteArray("\\x40\\126ariant(%2") << true;
        QTest::newRow("a dropped escape before it") << QByteArray("\\q%1") << true;
        QTest::newRow("second entry of a list") << QByteArray("a, %1") << true;
        QTest::newRow("after blanks") << QByteArray(" \t %1") << true;
        // Qt's writing of a text that starts with "@": a text, read as such.
        QTest::newRow("escaped at sign") << QByteArray("@%1") << false;
        QTest::newRow("inside a text") << QByteArray("x%1") << false;
    }
    void serializedValueReadsAsDefaults() {
        QFETCH(QByteArray, spelling);
        QFETCH(bool, refused);
        DocFixture world;
        WriteOwnValues();
        const ReadBack own = ReadEveryReader();
        QVERIFY(own.record != m_defaultRecord);
        QCOMPARE(own.recent, QStringList{"/p/bank.KSF"});
        QCOMPARE(own.showTips, false);
        QCOMPARE(own.clipboardSeconds, 7);
        QCOMPARE(own.lastSearch, std::string("mail"));

        const QString path = CUserSettings().Store().fileName();
        const QByteArray qtValue = SerializedProbeValue(QFileInfo(path).absolutePath());
        QVERIFY(qtValue.startsWith("@Variant("));
        const QByteArray value =
            QByteArray(spelling).replace("%1", qtValue).replace("%2", qtValue.mid(qstrlen("@Variant(")));
        // In a section of its own: reading any section parses the whole file.
        WriteAll(path, ReadAll(path, {}) + "\n[Other]\nProbe=" + value + "\n");

        // The fixture's line does reach Qt's deserializer when read plainly.
        if (refused) {
            g_probeReads = 0;
            QSettings plain(path, QSettings::IniFormat);
            plain.value(QStringLiteral("Other/Probe"));
            QVERIFY(g_probeReads > 0);
        }

        g_probeReads = 0;
        QCOMPARE(kestrelle::platform::HoldsSerializedValue(ReadAll(path)), refused);
        QCOMPARE(CUserSettings().HeldSerializedValue(), refused);
        const ReadBack read = ReadEveryReader();
        QCOMPARE(g_probeReads.load(), 0);
        if (refused) {
            QCOMPARE(read.record, m_defaultRecord);
            QVERIFY(read.recent.isEmpty());
            QCOMPARE(read.showTips, true);
            QCOMPARE(read.clipboardSeconds, kestrelle::platform::kDefaultClipboardSeconds);
            QVERIFY(read.history.empty());
            QVERIFY(read.lastSearch.empty());
        } else {
            QCOMPARE(read.record, own.record);
            QCOMPARE(read.recent, own.recent);
            QCOMPARE(read.showTips, own.showTips);
            QCOMPARE(read.clipboardSeconds, own.clipboardSeconds);
            QCOMPARE(read.lastSearch, own.lastSearch);
            QVERIFY(CUserSettings().Store().value(QStringLiteral("Other/Probe")).toString().contains("Variant("));
        }
    }

    // The next write starts from an empty store: the file is ours again.
    void writeHealsARefusedFile() {
        DocFixture world;
        const QString path = CUserSettings().Store().fileName();
        QDir().mkpath(QFileInfo(path).absolutePath());
        const QByteArray qtValue = SerializedProbeValue(QFileInfo(path).absolutePath());
        WriteAll(path, "[Recent%20File%20List]\nFile1=/p/old.KSF\n[Other]\nProbe=" + qtValue + "\n");
        CFindHistory history;
        QVERIFY(history.SaveLastText("after"));
        QVERIFY(!kestrelle::platform::HoldsSerializedValue(ReadAll(path)));
        CUserSettings store;
        QCOMPARE(store.Status(), QSettings::NoError);
        QCOMPARE(store.Store().allKeys(), QStringList{"Find/Last"});
        QCOMPARE(store.Store().value(QStringLiteral("Find/Last")).toString(), QStringLiteral("after"));
    }

    // Whatever the user searches for, the file stays readable and the text
    // comes back as it was.
    void ownTextsNeverLookSerialized() {
        DocFixture world;
        const QStringList texts = {"@Variant(x)",
                                   "x@Variant(y)",
                                   ", @Variant(",
                                   "=@Variant(",
                                   "a;@DateTime(b)",
                                   "\"@Variant(\"",
                                   QString::fromUtf8("\xc3\xa9@Variant(z)"),
                                   " @Variant( ",
                                   "\\@Variant(",
                                   QStringLiteral("\t@Variant(") + QChar(0) + "1)"};
        {
            CUserSettings store;
            for (qsizetype i = 0; i < texts.size(); ++i)
                store.Store().setValue(QStringLiteral("Find/t%1").arg(i), texts[i]);
            store.Store().setValue(QStringLiteral("Recent File List/File1"), texts.join(u','));
            QVERIFY(store.Sync());
        }
        QVERIFY(!kestrelle::platform::HoldsSerializedValue(ReadAll(CUserSettings().Store().fileName())));
        CUserSettings store;
        QCOMPARE(store.Status(), QSettings::NoError);
        for (qsizetype i = 0; i < texts.size(); ++i)
            QCOMPARE(store.Store().value(QStringLiteral("Find/t%1").arg(i)).toString(), texts[i]);
        CRecentFileList recent(1);
        recent.ReadList();
        QCOMPARE(recent.Paths(), QStringList{texts.join(u',')});
    }

    void twoHandlesBothLand() {
        DocFixture world;
        CUserSettings first;
        CUserSettings second;
        first.Store().setValue(QStringLiteral("Find/One"), QStringLiteral("first"));
        second.Store().setValue(QStringLiteral("Find/Two"), QStringLiteral("second"));
        second.Store().remove(QStringLiteral("Find/Gone"));
        QVERIFY(first.Sync());
        {
            // A plain Qt writer in between is merged too.
            QSettings plain(first.Store().fileName(), QSettings::IniFormat);
            plain.setValue(QStringLiteral("Tip/FilePos"), 12);
        }
        QVERIFY(second.Sync());
        // After its write a handle sees what the others wrote.
        QCOMPARE(second.Store().value(QStringLiteral("Find/One")).toString(), QStringLiteral("first"));
        CUserSettings reader;
        QCOMPARE(reader.Store().value(QStringLiteral("Find/One")).toString(), QStringLiteral("first"));
        QCOMPARE(reader.Store().value(QStringLiteral("Find/Two")).toString(), QStringLiteral("second"));
        QCOMPARE(reader.Store().value(QStringLiteral("Tip/FilePos")).toInt(), 12);
        const QStringList left = QFileInfo(reader.Store().fileName())
                                     .dir()
                                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        QCOMPARE(left, QStringList{"Kestrelle.conf"});
        QCOMPARE(QFileInfo(reader.Store().fileName()).permissions() & (QFile::ReadOther | QFile::ReadGroup),
                 QFile::Permissions());
    }

    // Another program's write is what the next handle reads, though this
    // process read the file before (Qt keeps what it parsed).
    void anotherProgramsWriteIsRead() {
        DocFixture world;
        {
            CUserSettings store;
            store.Store().setValue(QStringLiteral("Find/Last"), QStringLiteral("mine"));
            QVERIFY(store.Sync());
        }
        QCOMPARE(CUserSettings().Store().value(QStringLiteral("Find/Last")).toString(), QStringLiteral("mine"));
        const pid_t child = ::fork();
        if (child == 0) {
            CUserSettings store;
            store.Store().setValue(QStringLiteral("Find/Last"), QStringLiteral("the other program's"));
            ::_exit(store.Sync() ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(::waitpid(child, &status, 0), child);
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 0);
        QCOMPARE(CUserSettings().Store().value(QStringLiteral("Find/Last")).toString(),
                 QStringLiteral("the other program's"));
    }

    void readingCreatesNothing() {
        DocFixture world;  // its start writes a store of its own: look at an empty one instead
        QTemporaryDir config;
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.path().toUtf8());
        const QString path = CUserSettings().Store().fileName();
        QVERIFY(path.startsWith(config.path()));
        {
            CUserSettings store;
            store.Store().beginGroup(QStringLiteral("Settings"));
            QVERIFY(!store.Store().value(QStringLiteral("Settings")).isValid());
            QVERIFY(store.Store().childKeys().isEmpty());
            QVERIFY(store.Sync());
        }
        {
            CAppSettings settings;
            QVERIFY(settings.LoadFromRegistry());
            CFindHistory history;
            QVERIFY(history.LoadHistory());
            CRecentFileList recent;
            recent.ReadList();
            QCOMPARE(kestrelle::platform::ClipboardClearSeconds(), kestrelle::platform::kDefaultClipboardSeconds);
            const QStringList left =
                QDir(config.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
            qputenv("XDG_CONFIG_HOME", saved);  // settings saves itself on leaving: into the fixture's store
            QVERIFY2(left.isEmpty(), qPrintable(left.join(u' ')));
        }
        qputenv("XDG_CONFIG_HOME", saved);
    }

    // A store file an older version left readable by others is its owner's
    // alone after the next write.
    void writeMakesTheFilePrivate() {
        DocFixture world;
        const QString path = CUserSettings().Store().fileName();
        {
            CUserSettings store;
            store.Store().setValue(QStringLiteral("Find/Last"), QStringLiteral("one"));
            QVERIFY(store.Sync());
        }
        QVERIFY(
            QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther));
        CUserSettings store;
        store.Store().setValue(QStringLiteral("Find/Last"), QStringLiteral("two"));
        QVERIFY(store.Sync());
        QCOMPARE(QFileInfo(path).permissions() &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
    }

    // Where the store file should be, a pipe (which would block a reader for
    // good) or a folder: read as defaults at once, never written over.
    void storeThatIsNotAFile_data() {
        QTest::addColumn<bool>("pipe");
        QTest::newRow("named pipe") << true;
        QTest::newRow("folder") << false;
    }

    void storeThatIsNotAFile() {
        QFETCH(bool, pipe);
        DocFixture world;
        const QString path = CUserSettings().Store().fileName();
        QFile::remove(path);
        if (pipe)
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        else
            QVERIFY(QDir().mkpath(path));
        {
            CUserSettings store;
            QCOMPARE(store.Status(), QSettings::AccessError);
            QVERIFY2(store.StatusText().contains(path), qPrintable(store.StatusText()));
            QVERIFY(store.Store().allKeys().isEmpty());
            store.Store().setValue(QStringLiteral("Find/Last"), QStringLiteral("not written"));
            QVERIFY(!store.Sync());
        }
        CFindHistory history;
        QVERIFY(history.LoadHistory());
        QVERIFY(history.m_history.empty());
        const QFileInfo after(path);
        QVERIFY(pipe ? after.isFile() == false && after.exists() : after.isDir());
        if (pipe)
            QFile::remove(path);
        else
            QDir(path).removeRecursively();
    }

    // A row of the table reads as its default unless the file holds a value
    // of the row's form (an Int kept to its range), is written in the form
    // older versions wrote, and is found at the top of the file also while
    // the store is inside a list's section.
    void tableRowsReadAndWriteByTheirType_data() {
        QTest::addColumn<QByteArray>("line");  // the file's [Settings] section
        QTest::addColumn<int>("seconds");      // kClipboardSecondsKey: 30, at least 0
        QTest::addColumn<int>("idle");         // kLockIdleMinutesKey: 0, 0..1440
        QTest::addColumn<bool>("onSleep");     // kLockOnSleepKey: true
        QTest::addRow("nothing stored") << QByteArray() << 30 << 0 << true;
        QTest::addRow("stored values") << QByteArray("ClipboardSeconds=0\nLockIdleMinutes=15\nLockOnSleep=false") << 0
                                       << 15 << false;
        QTest::addRow("not numbers") << QByteArray("ClipboardSeconds=soon\nLockIdleMinutes=many\nLockOnSleep=0") << 30
                                     << 0 << false;
        QTest::addRow("below the range") << QByteArray("ClipboardSeconds=-1\nLockIdleMinutes=-5") << 30 << 0 << true;
        QTest::addRow("above the range") << QByteArray("ClipboardSeconds=99999999999\nLockIdleMinutes=5000") << 30
                                         << 1440 << true;
    }
    void tableRowsReadAndWriteByTheirType() {
        QFETCH(QByteArray, line);
        QFETCH(int, seconds);
        QFETCH(int, idle);
        QFETCH(bool, onSleep);
        DocFixture world;
        const QString path = CUserSettings().Store().fileName();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        WriteAll(path, "[Settings]\n" + line + "\n");
        CUserSettings store;
        store.Store().beginGroup(QStringLiteral("Find"));
        QCOMPARE(store.Int(kestrelle::kClipboardSecondsKey), seconds);
        QCOMPARE(store.Int(kestrelle::kLockIdleMinutesKey), idle);
        QCOMPARE(store.Bool(kestrelle::kLockOnSleepKey), onSleep);
        QCOMPARE(store.Text(kestrelle::kMainWindowGeometryKey), QString());
        store.SetBool(kestrelle::kShowPasswordsKey, true);
        store.SetInt(kestrelle::kTipStartUpKey, 1);
        store.SetText(kestrelle::kTipTimeStampKey, QStringLiteral("Mon Jan  4 05:00:00 2027"));
        QCOMPARE(store.Store().group(), QStringLiteral("Find"));
        QVERIFY(store.Sync());
        const QByteArray text = ReadAll(path);
        for (const char* written : {"\nShowPasswords=true\n", "[Tip]\nStartUp=1\nTimeStamp=Mon Jan  4 05:00:00 2027\n"})
            QVERIFY2(text.contains(written), text.constData());
    }

    // A store file the user made read-only is left alone, and the caller is told.
    void readOnlyFileIsNotReplaced() {
        if (::geteuid() == 0) {
            QString output;
            QVERIFY2(kestrelle::test_tools::PassesAsNobody(output), qPrintable(output));
            return;
        }
        DocFixture world;
        CFindHistory history;
        QVERIFY(history.SaveLastText("kept"));
        const QString path = CUserSettings().Store().fileName();
        const QByteArray before = ReadAll(path);
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner));
        QVERIFY(!history.SaveLastText("refused"));
        QCOMPARE(ReadAll(path), before);
        CUserSettings store;
        store.Store().setValue(QStringLiteral("Find/Last"), QStringLiteral("refused"));
        QVERIFY(!store.Sync());
        QCOMPARE(store.Status(), QSettings::AccessError);
        QCOMPARE(store.Store().value(QStringLiteral("Find/Last")).toString(),
                 QStringLiteral("refused"));  // kept in memory
        QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner));
        QVERIFY(store.Sync());  // and written once it can be
        QCOMPARE(CUserSettings().Store().value(QStringLiteral("Find/Last")).toString(), QStringLiteral("refused"));
    }

    // Under an open umask the folders the programs make for their files are
    // still their owner's alone: another user could otherwise replace the
    // store or what the desktop starts. The program's own folder is made
    // private again even when an older version left it open.
    void foldersArePrivateWhateverTheUmask_data() {
        QTest::addColumn<QString>("written");  // below XDG_CONFIG_HOME
        QTest::addColumn<bool>("ownFolderWasOpen");
        QTest::newRow("store") << QStringLiteral("Velmora/Kestrelle.conf") << false;
        QTest::newRow("store, folder left open") << QStringLiteral("Velmora/Kestrelle.conf") << true;
        QTest::newRow("autostart entry") << QStringLiteral("autostart/kestrelle.desktop") << false;
    }
    void foldersArePrivateWhateverTheUmask() {
        QFETCH(QString, written);
        QFETCH(bool, ownFolderWasOpen);
        DocFixture world;
        QTemporaryDir home;
        const QString config = home.filePath(QStringLiteral("two/levels"));  // neither there yet
        const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
        qputenv("XDG_CONFIG_HOME", config.toUtf8());
        const mode_t savedMask = ::umask(0);
        const QString file = config + u'/' + written;
        if (ownFolderWasOpen) {
            QVERIFY(kestrelle::platform::MakePrivateFolder(config));
            QVERIFY(QDir().mkdir(QFileInfo(file).absolutePath()));  // 0777 under this umask
        }
        if (written.endsWith(QStringLiteral(".conf"))) {
            QCOMPARE(CUserSettings().Store().fileName(), file);
            CUserSettings store;
            store.Store().setValue(QStringLiteral("Find/Last"), QStringLiteral("x"));
            QVERIFY(store.Sync());
        } else {
            QVERIFY(kestrelle::WriteFileAtomically(file, "[Desktop Entry]\n"));
        }
        ::umask(savedMask);
        qputenv("XDG_CONFIG_HOME", saved);

        const auto mode = [](const QString& path) {
            struct stat st {};
            return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0177777u;
        };
        for (QString folder = QFileInfo(file).absolutePath(); folder != home.path();
             folder = QFileInfo(folder).absolutePath())
            QVERIFY2(mode(folder) == 0700, qPrintable(QString("%1: %2").arg(folder).arg(mode(folder), 0, 8)));
        QCOMPARE(mode(file) & 077, 0u);
    }

    // With "Remember find history" off, a store that still holds find texts
    // (from an older version, or a copied file) gives none of them, and they
    // go from the file; what is searched then is not written.
    void forgottenHistoryIsNeitherReadNorWritten() {
        DocFixture world;
        const QString path = CUserSettings().Store().fileName();
        CFindHistory earlier;
        QVERIFY(earlier.AddToHistory("Zeta"));
        QVERIFY(ReadAll(path).contains("Last=Zeta"));
        {
            CUserSettings store;
            store.Store().setValue(QStringLiteral("Settings/RememberFindHistory"), 0);
            QVERIFY(store.Sync());
        }
        CFindHistory history;
        QVERIFY(history.LoadHistory());
        QVERIFY(history.m_history.empty());
        QVERIFY(history.m_strLastText.empty());
        QVERIFY(!ReadAll(path).contains("Zeta"));
        QVERIFY(history.AddToHistory("Omega"));  // kept in memory only
        QVERIFY(!history.SaveHistoryEntry("Omega"));
        QVERIFY(!ReadAll(path).contains("Omega"));
        QVERIFY(!CUserSettings().Store().childGroups().contains(QStringLiteral("Find")));
        QCOMPARE(history.m_history, std::vector<std::string>{"Omega"});
    }

    // A process killed while it writes may leave a second name of the store
    // (Kestrelle.conf.kept-PID) or Qt's lock of it; the next opening drops
    // those of processes that are gone, and keeps those that still run.
    void secondNamesOfEndedWritersGo() {
        DocFixture world;
        const QString path = CUserSettings().Store().fileName();
        {
            CUserSettings store;
            store.Store().setValue(QStringLiteral("Find/Last"), QStringLiteral("whole"));
            QVERIFY(store.Sync());
        }
        const QDir folder = QFileInfo(path).dir();
        const auto entries = [&folder] {
            return folder.entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
        };
        for (int round = 0; round < 8; ++round) {
            const pid_t writer = ::fork();
            if (writer == 0) {
                for (int n = 0;; ++n) {
                    CUserSettings store;
                    store.Store().setValue(QStringLiteral("Find/Last"),
                                           QStringLiteral("round %1 write %2").arg(round).arg(n));
                    store.Sync();
                }
            }
            // Killed once it is busy writing, wherever in a write it then is.
            const QByteArray busy = QStringLiteral("round %1 write ").arg(round).toUtf8();
            QTRY_VERIFY_WITH_TIMEOUT(ReadAll(path).contains(busy), 20000);
            ::kill(writer, SIGKILL);
            int status = 0;
            QCOMPARE(::waitpid(writer, &status, 0), writer);
            QVERIFY(WIFSIGNALED(status));
            CUserSettings after;
            QVERIFY(after.Store().value(QStringLiteral("Find/Last")).toString().startsWith(QStringLiteral("round")));
            QCOMPARE(entries().join(u' '), QStringLiteral("Kestrelle.conf"));
        }

        // Made by hand: only the name of the ended process goes.
        const pid_t ended = ::fork();
        if (ended == 0) ::_exit(0);
        QCOMPARE(::waitpid(ended, nullptr, 0), ended);
        const QString endedName = QStringLiteral("Kestrelle.conf.kept-%1").arg(ended);
        const QString livingName = QStringLiteral("Kestrelle.conf.kept-%1").arg(::getppid());
        const QString otherName = QStringLiteral("Kestrelle.conf.kept-notes");
        for (const QString& name : {endedName, livingName, otherName})
            QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(folder.filePath(name)).constData()),
                     0);
        { CUserSettings opened; }
        QStringList expected = {"Kestrelle.conf", livingName, otherName};
        expected.sort();
        QCOMPARE(entries(), expected);
        QFile::remove(folder.filePath(livingName));
        QFile::remove(folder.filePath(otherName));

        // Qt's temporary file and an empty lock, as a writer killed in the
        // middle leaves them: they stay while a lock is held, and go after.
        const QString temporary = folder.filePath(QStringLiteral("Kestrelle.conf.Ab3xQ9"));
        WriteAll(temporary, "[Find]\nLast=half");
        {
            QLockFile held(path + QStringLiteral(".lock"));
            QVERIFY(held.tryLock(0));
            { CUserSettings opened; }
            QVERIFY(QFile::exists(temporary));
            QVERIFY(QFile::exists(path + QStringLiteral(".lock")));
        }
        WriteAll(path + QStringLiteral(".lock"), {});
        { CUserSettings opened; }
        QCOMPARE(entries().join(u' '), QStringLiteral("Kestrelle.conf"));
    }

private:
    QByteArray m_defaultRecord;
};

QTEST_MAIN(TestUserStoreFiles)
#include "test_user_store_files.moc"
