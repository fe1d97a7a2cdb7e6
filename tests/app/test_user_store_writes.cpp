// SPDX-License-Identifier: GPL-3.0-or-later
// The per-user store when its writes fail: the settings value and the search
// history, written while the process may not grow a file past n bytes (a
// full disk, a size limit), for every n short of the whole file. No
// temporary file is left, the file on disk stays as it was byte for byte, the
// caller is told, the values in memory are kept, and the next write with room
// succeeds.
#include <QtTest>

#include <sys/resource.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <csignal>
#include <functional>

#include "../doc/DocFixture.h"
#include "app/AppSettings.h"
#include "doc/FindHistory.h"
#include "platform/UserStore.h"

namespace {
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

QString StoreFile() { return kestrelle::platform::CUserSettings().Store().fileName(); }

QStringList FolderEntries(const QString& file) {
    return QFileInfo(file).dir().entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
}

// Writes the old state, learns the size of the new one, writes the old state
// again, then sweeps: the new state written with every limit short of its
// size. Each write returns whether it reports success.
void Sweep(const std::function<bool()>& writeOld, const std::function<bool()>& writeNew,
           const std::function<void()>& checkMemory) {
    QVERIFY(writeOld());
    const QString path = StoreFile();
    const QByteArray before = ReadAll(path);
    QVERIFY(writeNew());
    const QByteArray after = ReadAll(path);
    QVERIFY(after != before);
    QVERIFY(writeOld());
    QCOMPARE(ReadAll(path), before);
    const QStringList entries = FolderEntries(path);

    QList<qsizetype> damaged;
    QList<qsizetype> untold;
    for (qsizetype n = 0; n < after.size(); ++n) {
        bool reported = true;
        WithFileSizeLimit(static_cast<rlim_t>(n), [&] { reported = writeNew(); });
        if (reported) untold << n;
        if (ReadAll(path) != before) {
            damaged << n;
            QFile file(path);  // the old file back for the next limit
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(file.write(before), before.size());
        }
        QCOMPARE(FolderEntries(path), entries);
        checkMemory();
    }
    // Qt 6.4's own write renames a cut-short file over the whole one when its
    // last flush fails; the store's handle must not let that through.
    QVERIFY2(damaged.isEmpty(), qPrintable(QString("the store was cut short with limits %1 to %2 (of %3 bytes)")
                                               .arg(damaged.value(0))
                                               .arg(damaged.value(damaged.size() - 1))
                                               .arg(after.size())));
    QVERIFY2(untold.isEmpty(), qPrintable(QString("a failed write reported success with limits %1 to %2")
                                              .arg(untold.value(0))
                                              .arg(untold.value(untold.size() - 1))));
    QVERIFY(writeNew());
    QCOMPARE(ReadAll(path), after);
    QCOMPARE(FolderEntries(path), entries);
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
                return settings.SaveToRegistry();
            },
            [&] {
                settings.m_bOpenLastProfile = 1;
                settings.m_wHotKeyShowHide = 0x0641;
                return settings.SaveToRegistry();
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
        Sweep([&] { return history.SaveLastText("old text"); },
              [&] { return history.SaveLastText("a newer search text"); }, [] {});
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
