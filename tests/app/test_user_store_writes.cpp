// The per-user store when its writes fail: the settings value and the search
// history, written while the process may not grow a file past n bytes (a
// full disk, a size limit), for every n short of the whole file. No
// temporary file is left, the values in memory are kept, and the next write
// with room succeeds. The file on disk should stay as it was each time; Qt's
// own write does not manage that for every n (marked below).
#include <QtTest>

#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <csignal>
#include <functional>

#include "../doc/DocFixture.h"
#include "app/AppSettings.h"
#include "doc/FindHistory.h"
#include "platform/UserStore.h"

namespace {
QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Runs write with the process's file size limited to limit bytes; writes
// past it fail with EFBIG, as on a full disk (SIGXFSZ is ignored).
void WithFileSizeLimit(rlim_t limit, const std::function<void()>& write) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
    rlimit small = saved;
    small.rlim_cur = limit;
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
    write();
    QCOMPARE(setrlimit(RLIMIT_FSIZE, &saved), 0);
}

QString StoreFile() { return kestrelle::platform::OpenUserStore()->fileName(); }

QStringList FolderEntries(const QString& file) {
    return QFileInfo(file).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Writes the old state, learns the size of the new one, writes the old state
// again, then sweeps: the new state written with every limit short of its size.
void Sweep(const std::function<void()>& writeOld, const std::function<void()>& writeNew,
           const std::function<void()>& checkMemory) {
    writeOld();
    const QString path = StoreFile();
    const QByteArray before = ReadAll(path);
    writeNew();
    const QByteArray after = ReadAll(path);
    QVERIFY(after != before);
    writeOld();
    QCOMPARE(ReadAll(path), before);
    const QStringList entries = FolderEntries(path);

    QList<qsizetype> damaged;
    for (qsizetype n = 0; n < after.size(); ++n) {
        WithFileSizeLimit(static_cast<rlim_t>(n), writeNew);
        if (ReadAll(path) != before) {
            damaged << n;
            QFile file(path);  // the old file back for the next limit
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(before), before.size());
        }
        QCOMPARE(FolderEntries(path), entries);
        checkMemory();
    }
    // Known fault of Qt 6.4's QSettings: when the disk fills up during the
    // final flush of its temporary file, the error goes unnoticed and the
    // cut-short file is renamed over the whole one. Settings and search
    // history written at that moment are lost (the program then starts with
    // the defaults); fixing it needs the store written through our own
    // atomic replace.
    QEXPECT_FAIL("", "QSettings renames a cut-short file into place when its last flush fails", Continue);
    QVERIFY2(damaged.isEmpty(), qPrintable(QString("the store was cut short with limits %1 to %2 (of %3 bytes)")
                                               .arg(damaged.value(0))
                                               .arg(damaged.value(damaged.size() - 1))
                                               .arg(after.size())));
    writeNew();
    QCOMPARE(ReadAll(path), after);
}
}  // namespace

class TestUserStoreWrites : public QObject {
    Q_OBJECT
private slots:
    void settingsValue() {
        DocFixture world;
        CAppSettings settings;
        Sweep(
            [&] {
                settings.m_bOpenLastProfile = 0;
                settings.m_wHotKeyShowHide = 0x0357;
                QVERIFY(settings.SaveToRegistry());
            },
            [&] {
                settings.m_bOpenLastProfile = 1;
                settings.m_wHotKeyShowHide = 0x0641;
                QVERIFY(settings.SaveToRegistry());
            },
            [&] {
                QCOMPARE(settings.m_bOpenLastProfile, 1);
                QCOMPARE(settings.m_wHotKeyShowHide, 0x0641);
            });
        CAppSettings reread(true);
        QCOMPARE(reread.m_bOpenLastProfile, 1);
        QCOMPARE(reread.m_wHotKeyShowHide, 0x0641);
        settings.m_bOpenLastProfile = 0;  // what the destructor writes back
    }

    void searchHistory() {
        DocFixture world;
        CFindHistory history;
        Sweep([&] { QVERIFY(history.SaveLastText("old text")); },
              [&] { QVERIFY(history.SaveLastText("a newer search text")); }, [] {});
        // A history entry added after the failures lands, next to the last text.
        QVERIFY(history.AddToHistory("found later"));
        CFindHistory reread;
        QVERIFY(reread.LoadHistory());
        QCOMPARE(reread.m_strLastText, std::string("found later"));
        QVERIFY(std::find(reread.m_history.begin(), reread.m_history.end(), "found later") != reread.m_history.end());
    }
};

QTEST_MAIN(TestUserStoreWrites)
#include "test_user_store_writes.moc"
