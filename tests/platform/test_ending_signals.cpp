// SPDX-License-Identifier: GPL-3.0-or-later
// The signals that end a program arrive as requests on the event loop,
// whichever thread takes them; a file size limit becomes a write error; and
// the programs we start get the default actions back.
#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <cerrno>
#include <csignal>
#include <thread>

#include "platform/EndingSignals.h"

using kestrelle::platform::CEndingSignals;

namespace {
// The handler of a signal, or nullptr when it could not be read.
void* HandlerOf(int signalNumber) {
    struct sigaction current {};
    if (::sigaction(signalNumber, nullptr, &current) != 0) return nullptr;
    return reinterpret_cast<void*>(current.sa_handler);
}

// A hexadecimal signal set of /proc/<pid>/status ("SigBlk:", "SigIgn:").
quint64 SignalSet(const QByteArray& status, const QByteArray& field) {
    for (const QByteArray& line : status.split('\n'))
        if (line.startsWith(field)) return line.mid(field.size()).trimmed().toULongLong(nullptr, 16);
    return ~0ULL;
}
}  // namespace

class TestEndingSignals : public QObject {
    Q_OBJECT
private slots:
    void signalsBecomeRequests_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<bool>("fromOtherThread");
        QTest::newRow("SIGINT") << SIGINT << false;
        QTest::newRow("SIGTERM") << SIGTERM << false;
        QTest::newRow("SIGHUP from another thread") << SIGHUP << true;
        QTest::newRow("SIGQUIT from another thread") << SIGQUIT << true;
    }

    void signalsBecomeRequests() {
        QFETCH(int, signalNumber);
        QFETCH(bool, fromOtherThread);
        CEndingSignals endingSignals;
        QVERIFY(endingSignals.IsActive());
        QSignalSpy requests(&endingSignals, &CEndingSignals::endRequested);
        if (fromOtherThread) {
            std::thread sender([signalNumber] { ::kill(::getpid(), signalNumber); });
            sender.join();
        } else {
            QCOMPARE(std::raise(signalNumber), 0);
        }
        // Still running: the request waits for the event loop.
        QTRY_COMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).at(0).toInt(), signalNumber);
    }

    void defaultsComeBackWithTheObject() {
        {
            CEndingSignals endingSignals;
            QVERIFY(HandlerOf(SIGTERM) != reinterpret_cast<void*>(SIG_DFL));
            // A second object leaves the first one's handlers alone.
            CEndingSignals second;
            QVERIFY(!second.IsActive());
        }
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ})
            QCOMPARE(HandlerOf(s), reinterpret_cast<void*>(SIG_DFL));
    }

    void fileSizeLimitIsAWriteError() {
        CEndingSignals endingSignals;
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const int fd = ::open(QFile::encodeName(dir.filePath("big")).constData(), O_WRONLY | O_CREAT, 0600);
        QVERIFY(fd >= 0);
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 10;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        const char data[32] = {};
        const ssize_t first = ::write(fd, data, sizeof data);   // cut at the limit
        const ssize_t second = ::write(fd, data, sizeof data);  // past it
        const int error = errno;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &saved), 0);
        ::close(fd);
        QCOMPARE(first, ssize_t(10));
        QCOMPARE(second, ssize_t(-1));
        QCOMPARE(error, EFBIG);
    }

    void startedProgramsGetTheDefaults() {
        CEndingSignals endingSignals;
        QProcess child;
        child.start(QStringLiteral("cat"), {QStringLiteral("/proc/self/status")});
        QVERIFY(child.waitForFinished(10000));
        const QByteArray status = child.readAllStandardOutput();
        quint64 ours = 0;
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ}) ours |= 1ULL << (s - 1);
        QCOMPARE(SignalSet(status, "SigBlk:") & ours, 0ULL);
        QCOMPARE(SignalSet(status, "SigIgn:") & ours, 0ULL);
    }
};

QTEST_MAIN(TestEndingSignals)
#include "test_ending_signals.moc"
