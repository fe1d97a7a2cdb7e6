// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ProfileLock.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

#include "store/FileSafety.h"

namespace kestrelle {

namespace {

// Each save renames a new file over the path; a waiter that keeps finding
// another file than the one it locked follows it this many times at least
// (and for as long as it may wait) before it gives up.
constexpr int kMostChanges = 100;

enum class Named { File, Nothing, Other };

ProfileLockError Failure(const std::string& text) { return ProfileLockError(text, false, {}); }

bool SameInode(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// What path names now (following links); throws when it cannot be told.
Named WhatIsAt(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return S_ISREG(st.st_mode) ? Named::File : Named::Other;
    if (errno == ENOENT) return Named::Nothing;
    throw Failure(std::string("cannot examine it: ") + std::strerror(errno));
}

// Whether path still names what fd has open: the same file, or (for a
// folder held for a file not made yet) still nothing in that same folder.
bool StillNamed(const std::string& path, int fd, Named what) {
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) != 0) return false;
    if (what == Named::File) return ::stat(path.c_str(), &named) == 0 && SameInode(held, named);
    if (::stat(path.c_str(), &named) == 0 || errno != ENOENT) return false;
    return ::stat(FolderOf(path).c_str(), &named) == 0 && SameInode(held, named);
}

// The process that holds an flock on the file fd has open, if it still
// runs: "process 1234, kestrelle-cli". The kernel lists every lock with
// its owner's id and the file's device and inode.
std::string Holder(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return {};
    char file[64];
    std::snprintf(file, sizeof file, "%02x:%02x:%llu", ::major(st.st_dev), ::minor(st.st_dev),
                  static_cast<unsigned long long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, advisory, access, owner, where;
        fields >> number >> kind;
        if (kind != "FLOCK") continue;  // "->" starts a waiter's line
        fields >> advisory >> access >> owner >> where;
        if (where != file) continue;
        char* end = nullptr;
        const long pid = std::strtol(owner.c_str(), &end, 10);
        if (*end != '\0' || pid <= 0 || pid > INT_MAX) continue;
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) continue;
        std::string holder = "process " + std::to_string(pid);
        std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
        std::string program;
        if (std::getline(comm, program) && !program.empty()) holder += ", " + program;
        return holder;
    }
    return {};
}

}  // namespace

ProfileLock::ProfileLock(const std::string& path, LockMode mode, std::chrono::milliseconds wait) {
    const int operation = (mode == LockMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (int changes = 0;; ++changes) {
        if (changes > kMostChanges && std::chrono::steady_clock::now() >= deadline)
            throw ProfileLockError("keeps changing while it is locked; try again", true, {});
        const Named what = WhatIsAt(path);
        // Nothing is read from or written to anything but a regular file, and
        // opening a device or pipe may do things of its own. A reader of a
        // file not made yet finds nothing either way.
        if (what == Named::Other || (what == Named::Nothing && mode == LockMode::Shared)) return;
        const int fd = what == Named::File ? ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY)
                                           : ::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) {
            const int error = errno;
            // The file was renamed or removed in between: look again.
            if (what == Named::File && (error == ENOENT || error == ENOTDIR)) continue;
            if (mode == LockMode::Shared) return;  // the load says why it cannot read the file
            throw Failure(std::string(what == Named::File ? "cannot open it: " : "cannot open its folder: ") +
                          std::strerror(error));
        }
        while (::flock(fd, operation) != 0) {
            const int error = errno;
            if (error == EINTR) continue;
            if (error == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            const std::string holder = error == EWOULDBLOCK ? Holder(fd) : std::string();
            ::close(fd);
            if (error != EWOULDBLOCK) throw Failure(std::string("cannot lock it: ") + std::strerror(error));
            throw ProfileLockError("is in use by another program" +
                                       (holder.empty() ? std::string() : " (" + holder + ")") +
                                       "; try again when it is done",
                                   true, holder);
        }
        // The last holder put a new file in place (or made the file) while we
        // waited: the lock that counts is the one on what the path names now.
        if (StillNamed(path, fd, what)) {
            m_fd = fd;
            return;
        }
        ::close(fd);
    }
}

ProfileLock::~ProfileLock() {
    if (m_fd >= 0) ::close(m_fd);
}

}  // namespace kestrelle
