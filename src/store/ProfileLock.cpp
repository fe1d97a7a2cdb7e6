#include "store/ProfileLock.h"

#include <fcntl.h>
#include <libgen.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

#include "store/ByteStream.h"

namespace kestrelle {

namespace {

// What the lock of a path is named after.
struct LockKey {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    std::string name;  // set for a file that does not exist yet
    bool operator==(const LockKey&) const = default;
};

// FNV-1a: only has to tell names in one folder apart; a clash only makes
// two new files wait for each other.
std::uint64_t NameDigest(const std::string& name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

// 0 or the error number.
int KeyOf(const std::string& path, LockKey& key) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        key = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino), {}};
        return 0;
    }
    if (errno != ENOENT) return errno;
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back('\0');
    const std::string base = ::basename(copy.data());
    copy.assign(path.begin(), path.end());
    copy.push_back('\0');
    const std::string folder = ::dirname(copy.data());
    if (::stat(folder.c_str(), &st) != 0) return errno;
    key = {static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino), base};
    return 0;
}

std::string LockFileName(const LockKey& key) {
    char text[96];
    if (key.name.empty())
        std::snprintf(text, sizeof text, "kestrelle-profile-%llx-%llx.lock", key.device, key.inode);
    else
        std::snprintf(text, sizeof text, "kestrelle-profile-%llx-%llx-%016llx.lock", key.device, key.inode,
                      static_cast<unsigned long long>(NameDigest(key.name)));
    return text;
}

// A folder only this user can enter.
bool IsPrivateFolder(const std::string& folder) {
    struct stat st {};
    return ::stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
}

// The process that wrote its id into the lock file, if it still runs:
// "process 1234, kestrelle-cli".
std::string Holder(int fd) {
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return {};
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    if (end == text || pid <= 0 || pid > INT_MAX) return {};
    if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return {};
    std::string holder = "process " + std::to_string(pid);
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string program;
    if (std::getline(comm, program) && !program.empty()) holder += ", " + program;
    return holder;
}

bool SameFile(int fd, const std::string& path) {
    struct stat held {};
    struct stat named {};
    return ::fstat(fd, &held) == 0 && ::lstat(path.c_str(), &named) == 0 && held.st_dev == named.st_dev &&
           held.st_ino == named.st_ino;
}

ProfileLockError Failure(const std::string& text) { return ProfileLockError(text, false, {}); }

}  // namespace

std::string LockFolder() {
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && runtime[0] == '/' && IsPrivateFolder(runtime))
        return runtime;
    // No usable runtime folder: one of our own under /tmp, made private and
    // checked, since anyone can make names there.
    const std::string folder = "/tmp/kestrelle-" + std::to_string(::geteuid());
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
        throw Failure("cannot make the lock folder " + folder + ": " + std::strerror(errno));
    struct stat st {};
    if (::lstat(folder.c_str(), &st) != 0)
        throw Failure("cannot use the lock folder " + folder + ": " + std::strerror(errno));
    if (!S_ISDIR(st.st_mode) || st.st_uid != ::geteuid())
        throw Failure("the lock folder " + folder + " is not a folder of this user's own");
    if ((st.st_mode & 077) != 0 && ::chmod(folder.c_str(), 0700) != 0)
        throw Failure("cannot make the lock folder " + folder + " private: " + std::strerror(errno));
    return folder;
}

std::string LockFileFor(const std::string& path) {
    LockKey key;
    if (const int error = KeyOf(path, key); error != 0)
        throw Failure(std::string("cannot examine it: ") + std::strerror(error));
    return LockFolder() + "/" + LockFileName(key);
}

ProfileLock::ProfileLock(const std::string& path, LockMode mode, std::chrono::milliseconds wait) : m_mode(mode) {
    std::string folder;
    try {
        folder = LockFolder();
    } catch (const ProfileLockError&) {
        if (mode == LockMode::Shared) return;  // nobody can write without a lock either
        throw;
    }
    const int operation = (mode == LockMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    for (;;) {
        LockKey key;
        if (const int error = KeyOf(path, key); error != 0)
            throw Failure(std::string("cannot examine it: ") + std::strerror(error));
        const std::string lockFile = folder + "/" + LockFileName(key);
        const int fd =
            ::open(lockFile.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
        if (fd < 0) throw Failure("cannot make the lock file " + lockFile + ": " + std::strerror(errno));
        struct stat st {};
        if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
            ::close(fd);
            throw Failure("the lock file " + lockFile + " is " + FileKindName(st.st_mode) + ", not a regular file");
        }
        while (::flock(fd, operation) != 0) {
            if (errno == EINTR) continue;
            const int error = errno;
            if (error == EWOULDBLOCK && std::chrono::steady_clock::now() < deadline) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
                continue;
            }
            const std::string holder = error == EWOULDBLOCK ? Holder(fd) : std::string();
            ::close(fd);
            if (error != EWOULDBLOCK) throw Failure("cannot lock " + lockFile + ": " + std::strerror(error));
            throw ProfileLockError("is in use by another program (" + (holder.empty() ? "lock " + lockFile : holder) +
                                       "); try again when it is done",
                                   true, holder);
        }
        m_fd = fd;
        m_lockFile = lockFile;
        // The last holder removed this lock file while we waited for it: the
        // lock now lives in a new file of that name.
        if (!SameFile(fd, lockFile)) {
            ::close(fd);
            m_fd = -1;
            continue;
        }
        // The path was given another file (a rename) while we waited: the
        // lock that counts is that file's.
        LockKey now;
        if (KeyOf(path, now) != 0 || !(now == key)) {
            Release();
            if (std::chrono::steady_clock::now() >= deadline)
                throw ProfileLockError("keeps changing while it is locked; try again", true, {});
            continue;
        }
        break;
    }
    // A writer leaves its process id for the messages of those who wait.
    if (mode == LockMode::Exclusive) {
        const std::string id = std::to_string(::getpid()) + "\n";
        if (::ftruncate(m_fd, 0) == 0) (void)!::pwrite(m_fd, id.data(), id.size(), 0);
    }
}

// The lock file is removed only by a holder that has it alone, and only
// while it still holds it: whoever waited for the removed file sees that it
// is gone and starts again with a new one, so two never hold it at once.
void ProfileLock::Release() {
    if (m_fd < 0) return;
    const bool alone = m_mode == LockMode::Exclusive || ::flock(m_fd, LOCK_EX | LOCK_NB) == 0;
    if (alone && SameFile(m_fd, m_lockFile)) ::unlink(m_lockFile.c_str());
    ::close(m_fd);
    m_fd = -1;
}

ProfileLock::~ProfileLock() { Release(); }

}  // namespace kestrelle
