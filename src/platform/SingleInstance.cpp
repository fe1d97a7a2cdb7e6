// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/SingleInstance.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QtEndian>
#include <algorithm>
#include <cerrno>
#include <climits>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kestrelle::platform {

namespace {

// A flood of connections from this user gets no more than this many readers.
constexpr int kMaxClients = 16;

QString UserNameOrId() {
    const uid_t uid = geteuid();
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found) == 0 && found && found->pw_name &&
        found->pw_name[0] != '\0') {
        const QString name = QFile::decodeName(found->pw_name);
        // A name is one path component; anything else falls back to the number.
        if (!name.contains('/') && name != "." && name != "..") return name;
    }
    return QString::number(uid);
}

bool PeerIsThisUser(qintptr descriptor) {
    if (descriptor < 0) return false;
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (getsockopt(static_cast<int>(descriptor), SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return false;
    return credentials.uid == geteuid();
}

int RemainingMs(const QDeadlineTimer& deadline) {
    return static_cast<int>(std::clamp<qint64>(deadline.remainingTime(), 0, INT_MAX));
}

}  // namespace

bool IsPrivateFolder(const QString& path) {
    if (path.isEmpty()) return false;
    struct stat info {};
    if (lstat(QFile::encodeName(path).constData(), &info) != 0) return false;
    return S_ISDIR(info.st_mode) && info.st_uid == geteuid() && (info.st_mode & (S_IRWXG | S_IRWXO)) == 0;
}

QString RuntimeFolder() {
    const QString fromSession = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!fromSession.isEmpty() && QDir::isAbsolutePath(fromSession) && IsPrivateFolder(fromSession))
        return QDir::cleanPath(fromSession);
    // The same per-user place other programs use without a session folder.
    // mkdir with 0700 either makes it ours or fails because something is
    // there already, which then has to pass the same test.
    const QString fallback = QDir::tempPath() + "/runtime-" + UserNameOrId();
    if (mkdir(QFile::encodeName(fallback).constData(), 0700) != 0 && errno != EEXIST) return QString();
    return IsPrivateFolder(fallback) ? QDir::cleanPath(fallback) : QString();
}

// ---- lock ----

CInstanceLock::~CInstanceLock() { Release(); }

LockResult CInstanceLock::Acquire() {
    Release();
    const QString folder = RuntimeFolder();
    if (folder.isEmpty()) return LockResult::Failed;
    const QByteArray path = QFile::encodeName(folder + '/' + kInstanceLockName);
    const int fd = open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) return LockResult::Failed;
    struct stat info {};
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid()) {
        close(fd);
        return LockResult::Failed;
    }
    int result;
    do result = flock(fd, LOCK_EX | LOCK_NB);
    while (result != 0 && errno == EINTR);
    if (result != 0) {
        const bool held = errno == EWOULDBLOCK;
        close(fd);
        return held ? LockResult::HeldElsewhere : LockResult::Failed;
    }
    m_fd = fd;
    m_folder = folder;
    return LockResult::Acquired;
}

void CInstanceLock::Release() {
    if (m_fd >= 0) close(m_fd);  // closing the descriptor ends the lock
    m_fd = -1;
    m_folder.clear();
}

// ---- server ----

CInstanceServer::CInstanceServer(QObject* parent) : QObject(parent) {}

CInstanceServer::~CInstanceServer() { Close(); }

bool CInstanceServer::Listen(const CInstanceLock& lock) {
    Close();
    if (!lock.IsHeld() || !IsPrivateFolder(lock.Folder())) return false;
    const QString path = lock.Folder() + '/' + kInstanceSocketName;
    // Only the lock holder gets here, so whatever is at the path is left over.
    QLocalServer::removeServer(path);
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    connect(m_server, &QLocalServer::newConnection, this, &CInstanceServer::AcceptPending);
    if (!m_server->listen(path)) {
        delete m_server;
        m_server = nullptr;
        return false;
    }
    return true;
}

void CInstanceServer::Close() {
    if (!m_server) return;
    m_server->close();  // also removes the socket file
    delete m_server;    // and with it the clients still being read
    m_server = nullptr;
}

bool CInstanceServer::IsListening() const { return m_server && m_server->isListening(); }

QString CInstanceServer::SocketPath() const { return m_server ? m_server->fullServerName() : QString(); }

void CInstanceServer::Drop(QLocalSocket* socket) {
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
}

void CInstanceServer::AcceptPending() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        const int readers = static_cast<int>(m_server->findChildren<QLocalSocket*>(Qt::FindDirectChildrenOnly).size());
        if (readers > kMaxClients || !PeerIsThisUser(socket->socketDescriptor())) {
            Drop(socket);
            continue;
        }
        socket->setReadBufferSize(kInstanceMaxMessageSize + 1);
        auto* timer = new QTimer(socket);
        timer->setSingleShot(true);
        connect(timer, &QTimer::timeout, this, [this, socket] { Drop(socket); });
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] { ReadFrom(socket); });
        timer->start(m_readTimeoutMs);
        // Bytes may have come with the connection already.
        if (socket->bytesAvailable() > 0) ReadFrom(socket);
    }
}

void CInstanceServer::ReadFrom(QLocalSocket* socket) {
    // The bytes wait in the socket's buffer, which holds one byte more than
    // the largest message, until the message is whole.
    const QByteArray received = socket->peek(kInstanceMaxMessageSize + 1);
    const qsizetype size = InstanceMessageSize(received);
    if (size < 0 || received.size() > kInstanceMaxMessageSize) {
        Drop(socket);
        return;
    }
    if (size == 0 || received.size() < size) return;
    const std::optional<InstanceRequest> request = DecodeInstanceRequest(received);
    if (!request) {
        Drop(socket);
        return;
    }
    // Answer and let go of the client first; the request reaches the slots
    // from the event loop, where they may open dialogs.
    socket->disconnect(this);
    socket->write(kInstanceAck, qsizetype(sizeof kInstanceAck - 1));
    socket->disconnectFromServer();
    QMetaObject::invokeMethod(
        this, [this, value = *request] { emit requestReceived(value); }, Qt::QueuedConnection);
}

// ---- client ----

bool SendInstanceRequest(const InstanceRequest& request, int timeoutMs) {
    const std::optional<QByteArray> message = EncodeInstanceRequest(request);
    if (!message) return false;
    const QString folder = RuntimeFolder();
    if (folder.isEmpty()) return false;
    const QString path = folder + '/' + kInstanceSocketName;
    const QDeadlineTimer deadline(std::max(timeoutMs, 0));

    QLocalSocket socket;
    for (;;) {
        socket.connectToServer(path);
        if (socket.waitForConnected(RemainingMs(deadline))) break;
        socket.abort();
        // The running instance may hold the lock but not listen yet.
        if (deadline.hasExpired()) return false;
        QThread::msleep(static_cast<unsigned long>(std::min(50, RemainingMs(deadline))));
    }
    if (!PeerIsThisUser(socket.socketDescriptor())) return false;

    socket.write(*message);
    while (socket.bytesToWrite() > 0)
        if (!socket.waitForBytesWritten(RemainingMs(deadline))) return false;

    const QByteArray expected(kInstanceAck);
    QByteArray reply;
    while (reply.size() < expected.size()) {
        const bool more = socket.waitForReadyRead(RemainingMs(deadline));
        reply += socket.readAll();
        if (!more) break;
    }
    return reply == expected;
}

}  // namespace kestrelle::platform
