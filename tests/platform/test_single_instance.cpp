// SPDX-License-Identifier: GPL-3.0-or-later
// The single-instance lock and hand-over: the private runtime folder, the
// flock lock (another descriptor, another process, a crashed holder, no
// leak into started programs), the message codec, and the socket channel
// with well-behaved and hostile clients.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <atomic>
#include <climits>
#include <thread>

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/SingleInstance.h"

using namespace kestrelle::platform;
using Request = std::optional<InstanceRequest>;

namespace {

// The tests build up from the folder to the lock, the message format and finally the socket that
// carries requests from a second start to the running instance. Everything happens below a
// temporary root: initTestCase makes a private runtime folder and points TMPDIR at another, and
// init restores XDG_RUNTIME_DIR and clears the fallback folder before each test. On the channel
// the order is lock, then server, then client, because Listen wants a lock that is held. The
// server works from this thread's event loop, so requests are sent from a second thread or through
// raw sockets while the test waits with the loop running.
QString Mode(const QString& path) {
    struct stat info {};
    // lstat looks at a link itself and not at what it points to.
    if (lstat(QFile::encodeName(path).constData(), &info) != 0) return "missing";
    // The mask drops the file type but keeps the special bits, so the results read "700" or
    // "1777".
    return QString::number(info.st_mode & 07777, 8);
}

bool MakeFolder(const QString& path, mode_t mode) {
    QDir().mkpath(path);
    // The mode given when a folder is made is cut down by the umask. A separate chmod sets it
    // exactly, so 0777 really is open to all.
    return chmod(QFile::encodeName(path).constData(), mode) == 0;
}

// Builds the 13 bytes in front of a name: 4 of magic, 1 of version, then the command and the
// length with 4 bytes each, highest byte first. The length is written as given, so a test can
// announce more than it sends.
QByteArray Header(const char* magic, int version, qint32 shell, quint32 length) {
    QByteArray bytes(magic, 4);
    bytes.append(char(version));
    char number[4];
    qToBigEndian<qint32>(shell, number);
    bytes.append(number, 4);
    qToBigEndian<quint32>(length, number);
    bytes.append(number, 4);
    return bytes;
}

// Sends on another thread, since the server answers from this one's event loop.
class Sender {
public:
    // The request is captured by value, as the thread goes on running after the constructor's
    // arguments are gone.
    Sender(InstanceRequest request, int timeoutMs)
        : m_thread([this, request, timeoutMs] { m_ok = SendInstanceRequest(request, timeoutMs); }) {}
    // Destroying a std::thread that was not joined ends the program. Joining here covers a test
    // that returns early on a failed check.
    ~Sender() { Join(); }
    bool Join() {
        // Join may be called twice, by the test and again by the destructor; the second call only
        // returns the result.
        if (m_thread.joinable()) m_thread.join();
        return m_ok;
    }

private:
    // Declared before the thread, so it is initialised before the thread can write to it.
    std::atomic<bool> m_ok{false};
    std::thread m_thread;
};

// A client of our own whose bytes and timing the test decides.
std::unique_ptr<QLocalSocket> Connect(const QString& path) {
    auto socket = std::make_unique<QLocalSocket>();
    socket->connectToServer(path);
    // The system queues the connection on the listening socket, so this succeeds although the
    // server's event loop is not running meanwhile. Callers have to check for null.
    if (!socket->waitForConnected(2000)) return nullptr;
    return socket;
}

bool WaitUntilDisconnected(QLocalSocket& socket, int timeoutMs) {
    // qWaitFor keeps processing events, which gives the server in this same thread the chance to
    // drop the client.
    return QTest::qWaitFor([&] { return socket.state() == QLocalSocket::UnconnectedState; }, timeoutMs);
}

}  // namespace

class TestSingleInstance : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_root;
    QString m_runtime;  // private, the normal case
    QString m_temp;     // TMPDIR, where the fallback folder is made

    // Spells out the fallback path expected of RuntimeFolder: "runtime-" and the user's name below
    // TMPDIR, or the numeric user id if the system has no entry for the user.
    QString Fallback() const {
        const passwd* user = getpwuid(geteuid());
        return m_temp + "/runtime-" + (user ? QFile::decodeName(user->pw_name) : QString::number(geteuid()));
    }
    void UseRuntime(const QString& folder) {
        // A null string removes the variable altogether, which is a different case from setting it
        // to an empty value.
        if (folder.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
    }

private slots:
    void initTestCase() {
        // The signal spy stores its arguments as QVariant, so the request type is registered
        // before a spy is used.
        qRegisterMetaType<InstanceRequest>();
        QVERIFY(m_root.isValid());
        m_runtime = m_root.filePath("run");
        m_temp = m_root.filePath("tmp");
        QVERIFY(MakeFolder(m_runtime, 0700));
        QVERIFY(MakeFolder(m_temp, 0700));
        // Set after m_root was created, so m_root lies in the usual temporary folder while the
        // temporary folders made inside the tests go below m_temp.
        qputenv("TMPDIR", QFile::encodeName(m_temp));
    }
    void init() {
        UseRuntime(m_runtime);
        // A link left by a test is removed as a link, so the folder it points to is not emptied in
        // its place.
        if (QFileInfo(Fallback()).isSymLink())
            QFile::remove(Fallback());
        else
            QDir(Fallback()).removeRecursively();
    }

    // ---- runtime folder ----

    void runtimeFolder_data() {
        QTest::addColumn<QString>("session");  // XDG_RUNTIME_DIR, null: unset
        QTest::addColumn<int>("sessionMode");
        QTest::addColumn<int>("fallbackMode");  // 0: not there beforehand
        QTest::addColumn<QString>("expected");  // "session", "fallback" or ""
        QTest::newRow("private session folder") << "session" << 0700 << 0 << "session";
        QTest::newRow("no session folder: fallback made private") << QString() << 0 << 0 << "fallback";
        QTest::newRow("session folder open to all: fallback") << "session" << 0777 << 0 << "fallback";
        // Access for the group is already enough to turn the folder down.
        QTest::newRow("session folder readable by the group") << "session" << 0750 << 0 << "fallback";
        QTest::newRow("session folder and fallback open to all") << "session" << 0777 << 0777 << "";
        QTest::newRow("fallback left private before") << QString() << 0 << 0700 << "fallback";
        // The sticky bit, as on /tmp, does not make a world-writable folder acceptable.
        QTest::newRow("fallback left world-writable") << QString() << 0 << 01777 << "";
    }
    void runtimeFolder() {
        QFETCH(QString, session);
        QFETCH(int, sessionMode);
        QFETCH(int, fallbackMode);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        const QString sessionPath = dir.filePath("session");
        if (!session.isNull()) {
            QVERIFY(MakeFolder(sessionPath, mode_t(sessionMode)));
            UseRuntime(sessionPath);
        } else {
            UseRuntime(QString());
        }
        // Mode 0 leaves the folder out, so RuntimeFolder has to create it itself.
        if (fallbackMode) QVERIFY(MakeFolder(Fallback(), mode_t(fallbackMode)));

        const QString folder = RuntimeFolder();
        if (expected == "session") QCOMPARE(folder, sessionPath);
        if (expected == "fallback") {
            QCOMPARE(folder, Fallback());
            // The fallback ends up with mode 700 whether it was just made or was there before.
            QCOMPARE(Mode(folder), QString("700"));
        }
        if (expected.isEmpty()) QVERIFY2(folder.isEmpty(), qPrintable(folder));
        // An unsafe folder is never tightened behind the user's back.
        if (!session.isNull()) QCOMPARE(Mode(sessionPath), QString::number(sessionMode, 8));
    }

    void fallbackThatIsALinkIsRefused() {
        UseRuntime(QString());
        QTemporaryDir elsewhere;  // private, but reached through a link
        QVERIFY(QFile::link(elsewhere.path(), Fallback()));
        QVERIFY(RuntimeFolder().isEmpty());
        QVERIFY(!IsPrivateFolder(Fallback()));
        // The same folder passes under its own path, since QTemporaryDir gives access to the owner
        // only. It is therefore the link that was refused above.
        QVERIFY(IsPrivateFolder(elsewhere.path()));
    }

    void noSafeFolderFailsSafe() {
        QTemporaryDir dir;
        QVERIFY(MakeFolder(dir.filePath("open"), 0777));
        QVERIFY(MakeFolder(Fallback(), 0777));
        // Both candidates are now open to everyone, so no folder is left to choose.
        UseRuntime(dir.filePath("open"));

        CInstanceLock lock;
        QCOMPARE(lock.Acquire(), LockResult::Failed);
        QVERIFY(!lock.IsHeld());
        CInstanceServer server;
        QVERIFY(!server.Listen(lock));
        QVERIFY(!SendInstanceRequest({1, "/x.KSF"}, 200));
        // Nothing was left in the unsafe folders.
        QVERIFY(QDir(dir.filePath("open")).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
        QVERIFY(QDir(Fallback()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System));
    }

    // ---- lock ----

    void lockIsHeldAgainstAnotherDescriptor() {
        CInstanceLock first;
        QCOMPARE(first.Acquire(), LockResult::Acquired);
        QCOMPARE(first.Folder(), m_runtime);
        const QString file = m_runtime + "/KestrelleMutex";
        QCOMPARE(Mode(file), QString("600"));

        CInstanceLock second;
        // An flock lock belongs to the opened file and not to the process, so a second open
        // conflicts even within this one program.
        QCOMPARE(second.Acquire(), LockResult::HeldElsewhere);
        QVERIFY(!second.IsHeld());
        first.Release();
        // A lock object whose attempt failed can simply try again once the holder has let go.
        QCOMPARE(second.Acquire(), LockResult::Acquired);
    }

    void lockOfACrashedProcessIsFree() {
        // The path is converted before the fork, so the child does not have to allocate memory.
        const QByteArray path = QFile::encodeName(m_runtime + "/KestrelleMutex");
        int ready[2];
        // The child reports through this pipe when it has the lock. Without it the parent could
        // call Acquire first and win.
        QCOMPARE(pipe(ready), 0);
        const pid_t child = fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Only plain system calls after fork.
            const int fd = open(path.constData(), O_RDWR | O_CREAT, 0600);
            const char ok = (fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0) ? '1' : '0';
            if (write(ready[1], &ok, 1) != 1) _exit(2);
            // The child keeps the descriptor open, and the lock with it, until it is killed.
            for (;;) pause();
        }
        // With the parent's copy of the write end closed, a child that dies early makes the read
        // return 0 instead of blocking for good.
        close(ready[1]);
        char ok = 0;
        QCOMPARE(read(ready[0], &ok, 1), ssize_t(1));
        close(ready[0]);
        QCOMPARE(ok, '1');

        CInstanceLock lock;
        QCOMPARE(lock.Acquire(), LockResult::HeldElsewhere);
        kill(child, SIGKILL);
        int status = 0;
        // kill returns before the process is gone. The lock is certain to be free only after
        // waitpid has seen the end.
        QCOMPARE(waitpid(child, &status, 0), child);
        // The file is still there; the lock went with the process.
        QVERIFY(QFile::exists(QString::fromLocal8Bit(path)));
        QCOMPARE(lock.Acquire(), LockResult::Acquired);
    }

    void lockIsNotInheritedByStartedPrograms() {
        CInstanceLock lock;
        QCOMPARE(lock.Acquire(), LockResult::Acquired);
        QProcess child;
        // The program outlives the check on purpose: an inherited descriptor would stay open in it
        // and keep the lock taken after the parent closes its own.
        child.start("sleep", {"30"});
        QVERIFY(child.waitForStarted());
        lock.Release();
        CInstanceLock other;
        const LockResult result = other.Acquire();
        // The child is ended before the result is compared, so a failure does not leave it
        // running.
        child.kill();
        child.waitForFinished();
        QCOMPARE(result, LockResult::Acquired);
    }

    void lockFileThatIsALinkIsRefused() {
        QTemporaryDir elsewhere;
        const QString target = elsewhere.filePath("target");
        QFile::remove(m_runtime + "/KestrelleMutex");  // left by the tests above
        QVERIFY(QFile::link(target, m_runtime + "/KestrelleMutex"));
        CInstanceLock lock;
        // The result is kept and the link removed before the first check, so that a failure here
        // does not spoil the later tests.
        const LockResult result = lock.Acquire();
        QFile::remove(m_runtime + "/KestrelleMutex");
        QCOMPARE(result, LockResult::Failed);
        // Creating a file through a dangling link would have made the target, so its absence shows
        // that the link was not followed.
        QVERIFY(!QFile::exists(target));
    }

    // ---- codec ----

    void codecRoundTrip_data() {
        QTest::addColumn<int>("shell");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain start, no name") << -1 << QString();
        QTest::newRow("open") << 1 << "/home/ann/Bank.KSF";
        QTest::newRow("print to") << 3 << "/home/ann/b.KSF";
        // The parts add up to 1 + 9995 + 4 = 10,000 characters.
        QTest::newRow("10,000-character path") << 1 << "/" + QString(9995, 'd') + ".KSF";
        QTest::newRow("non-ASCII") << 1 << QString::fromUtf8("/home/zoë/Ключи/家族 🔑.KSF");
        // Text decoders often swallow this character at the start as a byte order mark, but here
        // it is part of the name.
        QTest::newRow("leading U+FEFF kept") << 1 << QString(QChar(0xFEFF)) + "x.KSF";
        QTest::newRow("value without meaning kept as it came") << 7 << "/x.KSF";
        // The smallest value has only its top bit set and shows that the sign survives the
        // conversion to bytes and back.
        QTest::newRow("most negative") << INT_MIN << "a";
        // Exactly at the limit is still allowed; one byte more is refused in
        // codecRefusesTooLongName.
        QTest::newRow("name at the cap") << 1 << QString(int(kInstanceMaxNameBytes), 'n');
    }
    void codecRoundTrip() {
        QFETCH(int, shell);
        QFETCH(QString, name);
        const InstanceRequest request{shell, name};
        const std::optional<QByteArray> bytes = EncodeInstanceRequest(request);
        QVERIFY(bytes);
        QCOMPARE(InstanceMessageSize(*bytes), bytes->size());
        // One byte short of a header, the length cannot be known yet, and the answer is 0 for
        // "wait for more".
        QCOMPARE(InstanceMessageSize(bytes->left(kInstanceHeaderSize - 1)), qsizetype(0));
        const Request decoded = DecodeInstanceRequest(*bytes);
        QVERIFY(decoded);
        QCOMPARE(decoded->shellCommand, shell);
        QCOMPARE(decoded->fileName, name);
    }

    // A request for the running instance travels alone, in the action form.
    void codecActions_data() {
        QTest::addColumn<int>("action");
        // The loop runs up to kInstanceLastAction, so an action added before that limit is covered
        // without a new row.
        for (int action = 1; action <= int(kInstanceLastAction); ++action)
            QTest::newRow(qPrintable(QString::number(action))) << action;
    }
    void codecActions() {
        QFETCH(int, action);
        InstanceRequest request;
        request.action = static_cast<InstanceAction>(action);
        const std::optional<QByteArray> bytes = EncodeInstanceRequest(request);
        QVERIFY(bytes);
        // An action is sent in the field that otherwise holds the shell command. The version byte
        // tells the two forms apart, and the length is 0.
        QCOMPARE(*bytes, Header("KSTL", kInstanceActionVersion, action, 0));
        QCOMPARE(InstanceMessageSize(*bytes), qsizetype(kInstanceHeaderSize));
        const Request decoded = DecodeInstanceRequest(*bytes);
        QVERIFY(decoded);
        QCOMPARE(*decoded, request);
    }
    void codecRefusesAnActionWithMore() {
        InstanceRequest withName;
        withName.action = InstanceAction::Lock;
        withName.fileName = "/a.KSF";
        QVERIFY(!EncodeInstanceRequest(withName));
        InstanceRequest withCommand;
        withCommand.action = InstanceAction::CopyPassword;
        withCommand.shellCommand = 1;
        QVERIFY(!EncodeInstanceRequest(withCommand));
        InstanceRequest unknown;
        // One past the last known action.
        unknown.action = static_cast<InstanceAction>(kInstanceLastAction + 1);
        QVERIFY(!EncodeInstanceRequest(unknown));
    }

    void codecRefusesTooLongName() {
        QVERIFY(!EncodeInstanceRequest({1, QString(int(kInstanceMaxNameBytes) + 1, 'n')}));
        // Counted in bytes: 30,000 three-byte characters are over the cap.
        QVERIFY(!EncodeInstanceRequest({1, QString(30000, QChar(0x5BB6))}));
    }

    void codecMalformed_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<int>("size");  // InstanceMessageSize: -1 invalid, 0 incomplete
        // This message has 13 header bytes and 6 for the name, 19 in all. InstanceMessageSize
        // judges only the header, so the rows that spoil just the name or the end still give 19,
        // while Decode refuses them.
        const QByteArray good = *EncodeInstanceRequest({1, "/a.KSF"});
        QTest::newRow("empty") << QByteArray() << 0;
        QTest::newRow("short header") << good.left(12) << 0;
        QTest::newRow("name cut short") << good.chopped(1) << int(good.size());
        QTest::newRow("byte left over") << good + 'x' << int(good.size());
        QTest::newRow("other magic") << "KSTX" + good.mid(4) << -1;
        // One wrong byte settles it, without waiting for the other 12 of the header.
        QTest::newRow("other magic, first byte only") << QByteArray("X") << -1;
        QTest::newRow("action with a name") << Header("KSTL", 2, 1, 6) + "/a.KSF" << -1;
        QTest::newRow("action 0") << Header("KSTL", 2, 0, 0) << -1;
        QTest::newRow("action past the last") << Header("KSTL", 2, int(kInstanceLastAction) + 1, 0) << -1;
        QTest::newRow("negative action") << Header("KSTL", 2, -1, 0) << -1;
        QTest::newRow("version 3") << Header("KSTL", 3, 1, 0) << -1;
        QTest::newRow("version 0") << Header("KSTL", 0, 1, 6) + "/a.KSF" << -1;
        // The size follows the announced length, 13 + 100 = 113, whatever has arrived so far.
        QTest::newRow("length beyond the data") << Header("KSTL", 1, 1, 100) + "/a.KSF" << 113;
        // All the announced bytes are present, so only the cap can be the reason for the refusal.
        QTest::newRow("length over the cap")
            << Header("KSTL", 1, 1, quint32(kInstanceMaxNameBytes) + 1) + QByteArray(kInstanceMaxNameBytes + 1, 'a')
            << -1;
        // Read as a signed number this length would be -1, and adding the 13 header bytes in 32
        // bits would wrap round to 12.
        QTest::newRow("length 4 GiB") << Header("KSTL", 1, 1, 0xFFFFFFFFu) << -1;
        // The text is split in two because a b directly after \xff would be read as another hex
        // digit.
        QTest::newRow("not UTF-8") << Header("KSTL", 1, 1, 3) +
                                          "a\xff"
                                          "b"
                                   << 16;
        QTest::newRow("cut UTF-8 sequence") << Header("KSTL", 1, 1, 2) + "a\xc3" << 15;
        // The explicit size of 3 is needed, as the array would otherwise end at the NUL.
        QTest::newRow("NUL in the name") << Header("KSTL", 1, 1, 3) + QByteArray("a\0b", 3) << 16;
    }
    void codecMalformed() {
        QFETCH(QByteArray, bytes);
        QFETCH(int, size);
        QVERIFY(!DecodeInstanceRequest(bytes));
        QCOMPARE(InstanceMessageSize(bytes), qsizetype(size));
    }

    // ---- channel ----

    void roundTrip() {
        CInstanceLock lock;
        QCOMPARE(lock.Acquire(), LockResult::Acquired);
        CInstanceServer server;
        QVERIFY(server.Listen(lock));
        QCOMPARE(server.SocketPath(), m_runtime + "/KSTL_WM_INSTANCE_MSG");
        // The mode is parsed back as octal and masked with 077, so any access for group or others
        // fails the check.
        QCOMPARE(Mode(server.SocketPath()).toInt(nullptr, 8) & 077, 0);
        // The spy is connected before the sender starts, so the first signal cannot be missed.
        QSignalSpy received(&server, &CInstanceServer::requestReceived);

        const InstanceRequest sent{1, QString::fromUtf8("/home/zoë/") + QString(5000, 'p') + ".KSF"};
        Sender sender(sent, 5000);
        // This wait runs the event loop that answers the sender. Joining first would block this
        // thread and leave the sender without a reply until its time ran out.
        QVERIFY(received.wait(5000));
        QVERIFY(sender.Join());
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).value<InstanceRequest>(), sent);

        // Nobody listening any more: the sender gives up within its time.
        server.Close();
        // Closing the server also takes its socket file away.
        QVERIFY(!QFile::exists(m_runtime + "/KSTL_WM_INSTANCE_MSG"));
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!SendInstanceRequest({-1, {}}, 300));
        // The sender was given 300 ms; the check allows ten times that for a slow machine.
        QVERIFY(clock.elapsed() < 3000);
    }

    void senderWaitsForAStartingInstance() {
        CInstanceLock lock;
        QCOMPARE(lock.Acquire(), LockResult::Acquired);
        CInstanceServer server;
        QSignalSpy received(&server, &CInstanceServer::requestReceived);
        // The sender starts while there is no socket at all, so it has to keep trying within its 5
        // seconds.
        Sender sender({-1, {}}, 5000);
        QTest::qWait(300);  // the sender is already knocking
        QVERIFY(server.Listen(lock));
        QVERIFY(received.wait(5000));
        QVERIFY(sender.Join());
        // The extra parentheses keep the comma inside the braces from splitting the macro's
        // arguments.
        QCOMPARE(received.at(0).at(0).value<InstanceRequest>(), (InstanceRequest{-1, {}}));
    }

    void listenNeedsTheLock() {
        CInstanceLock holder;
        QCOMPARE(holder.Acquire(), LockResult::Acquired);
        CInstanceLock notHeld;
        QCOMPARE(notHeld.Acquire(), LockResult::HeldElsewhere);
        CInstanceServer server;
        // Only the holder of the lock may listen, so a second start cannot take over the socket of
        // the first.
        QVERIFY(!server.Listen(notHeld));
        QVERIFY(!server.IsListening());
    }

    void hostileClientsAreDroppedWithoutBlocking() {
        CInstanceLock lock;
        QCOMPARE(lock.Acquire(), LockResult::Acquired);
        CInstanceServer server;
        // With the timeout this far away, a client dropped within 3 seconds was dropped for what
        // it sent.
        server.SetReadTimeout(10000);  // longer than this test waits
        QVERIFY(server.Listen(lock));
        QSignalSpy received(&server, &CInstanceServer::requestReceived);
        const QString path = server.SocketPath();

        auto silent = Connect(path);
        auto garbage = Connect(path);
        auto oversized = Connect(path);
        auto trailing = Connect(path);
        auto slow = Connect(path);
        QVERIFY(silent && garbage && oversized && trailing && slow);
        garbage->write("GET / HTTP/1.0\r\n\r\n");
        // Only the header goes out, so the server has to refuse on the announced length without
        // waiting for the name.
        oversized->write(Header("KSTL", 1, 1, quint32(kInstanceMaxNameBytes) + 1));
        // A complete request followed by four more bytes is refused as a whole. The count of 1
        // further down shows that it was not delivered.
        trailing->write(*EncodeInstanceRequest({1, "/t.KSF"}) + "junk");
        const QByteArray slowMessage = *EncodeInstanceRequest({2, "/slow.KSF"});
        // Ten bytes are less than a header, so the server cannot know the length yet and has to
        // keep what it got.
        slow->write(slowMessage.left(10));
        // flush hands the bytes to the system now, without waiting for the event loop to write
        // them.
        for (auto* socket : {garbage.get(), oversized.get(), trailing.get(), slow.get()}) socket->flush();

        QVERIFY(WaitUntilDisconnected(*garbage, 3000));
        QVERIFY(WaitUntilDisconnected(*oversized, 3000));
        QVERIFY(WaitUntilDisconnected(*trailing, 3000));

        // A good request gets through while the silent one is still connected.
        Sender sender({1, "/good.KSF"}, 5000);
        QVERIFY(received.wait(5000));
        QVERIFY(sender.Join());
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.at(0).at(0).value<InstanceRequest>().fileName, QString("/good.KSF"));
        QCOMPARE(silent->state(), QLocalSocket::ConnectedState);

        // The rest of a message sent in pieces completes it.
        slow->write(slowMessage.mid(10));
        slow->flush();
        QVERIFY(received.wait(3000));
        QCOMPARE(received.at(1).at(0).value<InstanceRequest>(), (InstanceRequest{2, "/slow.KSF"}));
        // The signal may come before the reply has reached the client, so the two bytes of "OK"
        // are waited for.
        QVERIFY(QTest::qWaitFor([&] { return slow->bytesAvailable() >= 2; }, 3000));
        QCOMPARE(slow->readAll(), QByteArray("OK"));
        // Still two after the reply: neither request was reported twice.
        QCOMPARE(received.count(), 2);
    }

    void silentClientIsDroppedAfterTheTimeout() {
        CInstanceLock lock;
        QCOMPARE(lock.Acquire(), LockResult::Acquired);
        CInstanceServer server;
        server.SetReadTimeout(200);
        QVERIFY(server.Listen(lock));
        auto silent = Connect(server.SocketPath());
        auto halfway = Connect(server.SocketPath());
        QVERIFY(silent && halfway);
        // Fifteen bytes are the whole header and two bytes of the name, so the timeout has to
        // cover a client that stops halfway as well as one that says nothing.
        halfway->write(EncodeInstanceRequest({1, "/h.KSF"})->left(15));
        halfway->flush();
        QVERIFY(WaitUntilDisconnected(*silent, 5000));
        QVERIFY(WaitUntilDisconnected(*halfway, 5000));
    }

    void staleSocketFileIsReplaced() {
        // What a crashed run leaves: a bound socket file nobody listens on.
        const QByteArray path = QFile::encodeName(m_runtime + "/KSTL_WM_INSTANCE_MSG");
        // bind fails if the name already exists, so a leftover from another test is removed first.
        QFile::remove(QString::fromLocal8Bit(path));
        const int fd = socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(fd >= 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The strict comparison leaves room for the ending zero, which the empty initialiser has
        // already put there.
        QVERIFY(size_t(path.size()) < sizeof address.sun_path);
        memcpy(address.sun_path, path.constData(), size_t(path.size()));
        // The socket is bound but never listens, so connecting to it is refused.
        QCOMPARE(bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        // Closing a bound socket leaves its file in place, just as a crash does.
        close(fd);
        QVERIFY(QFile::exists(QString::fromLocal8Bit(path)));
        QVERIFY(!SendInstanceRequest({-1, {}}, 200));

        CInstanceLock lock;
        QCOMPARE(lock.Acquire(), LockResult::Acquired);
        CInstanceServer server;
        // The lock shows that no other instance is running, so the server can replace the old
        // file.
        QVERIFY(server.Listen(lock));
        QSignalSpy received(&server, &CInstanceServer::requestReceived);
        Sender sender({1, "/after-crash.KSF"}, 5000);
        QVERIFY(received.wait(5000));
        QVERIFY(sender.Join());
    }
};

// No windows are involved, so a QCoreApplication without a display is enough; it supplies the
// event loop for the sockets.
QTEST_GUILESS_MAIN(TestSingleInstance)
#include "test_single_instance.moc"
