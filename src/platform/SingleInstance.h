// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One running window program per user, and the hand-over of a second start's
// request to it. The lock is a file locked with flock ("KestrelleMutex"), the
// channel a local socket ("KSTL_WM_INSTANCE_MSG"), both in the user's private
// runtime folder. Nothing here trusts the folder, the socket or the bytes
// that arrive: an unsafe folder disables the check (every start runs on its
// own), and a bad message is dropped.
//
// Start-up of a normal instance:
//   CInstanceLock lock;                      // kept for the whole run
//   switch (lock.Acquire()) {
//   case LockResult::HeldElsewhere: SendInstanceRequest(request, ...); exit
//   case LockResult::Acquired: server.Listen(lock); ...
//   case LockResult::Failed: run without the check and without listening
//   }
#include <QObject>
#include <QString>
#include <QtGlobal>
#include <cstdint>
#include <optional>

#include "platform/InstanceMessage.h"

class QLocalServer;
class QLocalSocket;

namespace kestrelle::platform {

// The user's private runtime folder: $XDG_RUNTIME_DIR when it is a directory
// owned by this user that nobody else may enter, else <temp>/runtime-<user>
// (made with mode 0700 when missing) under the same conditions. Empty when
// neither is safe.
QString RuntimeFolder();

// Whether path is a directory (not a symbolic link) owned by this user with
// no access for group or others.
bool IsPrivateFolder(const QString& path);

inline constexpr char kInstanceLockName[] = "KestrelleMutex";
inline constexpr char kInstanceSocketName[] = "KSTL_WM_INSTANCE_MSG";

enum class LockResult { Acquired, HeldElsewhere, Failed };

// The per-user lock that marks the running instance. Held from a successful
// Acquire until Release or destruction; a file left by a crashed run holds
// nothing, because the lock ends with its holder's descriptor.
class CInstanceLock {
public:
    CInstanceLock() = default;
    ~CInstanceLock();
    CInstanceLock(const CInstanceLock&) = delete;
    CInstanceLock& operator=(const CInstanceLock&) = delete;

    // Takes the lock in RuntimeFolder(). Failed: no safe folder, or the lock
    // file cannot be opened or is not a regular file of this user.
    LockResult Acquire();
    void Release();
    bool IsHeld() const { return m_fd >= 0; }
    // The runtime folder of the held lock (empty when not held).
    QString Folder() const { return m_folder; }

private:
    int m_fd = -1;
    QString m_folder;
};

// The running instance's end of the channel. Connections from another user
// are closed at once; a client that sends too much, something malformed or
// nothing within the read timeout is dropped. Reading never blocks: bytes
// are taken as they arrive.
class CInstanceServer : public QObject {
    Q_OBJECT
public:
    explicit CInstanceServer(QObject* parent = nullptr);
    ~CInstanceServer() override;

    // Listens on "<lock folder>/KSTL_WM_INSTANCE_MSG", readable by this user
    // only. Only the holder of the lock listens, so a socket file left by a
    // crashed run is removed first. False when the lock is not held or the
    // socket cannot be made.
    bool Listen(const CInstanceLock& lock);
    void Close();
    bool IsListening() const;
    QString SocketPath() const;
    // How long a connected client has to send its whole message (ms).
    void SetReadTimeout(int milliseconds) { m_readTimeoutMs = milliseconds; }

signals:
    // A well-formed request, delivered from the event loop after the sender
    // has had its acknowledgement, so a slot may show a modal dialog.
    void requestReceived(kestrelle::platform::InstanceRequest request);

private:
    void AcceptPending();
    void ReadFrom(QLocalSocket* socket);
    void Drop(QLocalSocket* socket);

    QLocalServer* m_server = nullptr;
    int m_readTimeoutMs = 3000;
};

// The reply the server writes once a request has been read.
inline constexpr char kInstanceAck[] = "OK";

// Hands the request to the running instance: connects (trying again while
// the running instance is still starting), writes the message and waits for
// the acknowledgement, all within timeoutMs. Blocking; meant for a second
// start before it ends. False when nothing acknowledged it.
bool SendInstanceRequest(const InstanceRequest& request, int timeoutMs);

}  // namespace kestrelle::platform

Q_DECLARE_METATYPE(kestrelle::platform::InstanceRequest)
