#include "cli/ProfileLock.h"

#include <fcntl.h>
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

#include "cli/CliError.h"
#include "store/ByteStream.h"

namespace kestrelle::cli {

namespace {

constexpr const char* kSuffix = ".lock";
constexpr std::size_t kSuffixLength = 5;

std::string Resolved(const std::string& path) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer)) return buffer;
    return path;
}

// FNV-1a: only has to tell long names apart, not resist anyone.
std::string NameDigest(const std::string& name) {
    std::uint64_t hash = 14695981039346656037ull;
    for (unsigned char c : name) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// The process that wrote its id into the lock file, if it still runs:
// "process 1234, kestrelle-cli".
std::string Holder(int fd) {
    char text[32] = {};
    const ssize_t got = pread(fd, text, sizeof text - 1, 0);
    if (got <= 0) return {};
    char* end = nullptr;
    const long pid = std::strtol(text, &end, 10);
    if (end == text || pid <= 0 || pid > INT_MAX) return {};
    if (kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return {};
    std::string holder = "process " + std::to_string(pid);
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string program;
    if (std::getline(comm, program) && !program.empty()) holder += ", " + program;
    return holder;
}

}  // namespace

std::string LockPathFor(const std::string& path) {
    const std::string target = Resolved(path);
    const std::size_t slash = target.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
    long limit = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0 || limit > NAME_MAX) limit = NAME_MAX;
    const auto room = static_cast<std::size_t>(limit);
    if (base.size() + kSuffixLength <= room) return folder + base + kSuffix;
    // Cut between characters, then "~" and the digest keep long names apart.
    std::size_t keep = room - kSuffixLength - 17;
    while (keep > 0 && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
    return folder + base.substr(0, keep) + "~" + NameDigest(base) + kSuffix;
}

// The lock file is never deleted. Removing it on release would let a waiting
// process lock the old, unlinked file while a third one creates and locks a
// new file under the same name: two holders at once. An empty file beside
// the profile is the price.
ProfileLock::ProfileLock(const std::string& path, LockMode mode, std::chrono::milliseconds wait) {
    const std::string lockPath = LockPathFor(path);
    const int flags = O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    bool writable = true;
    m_fd = open(lockPath.c_str(), O_RDWR | O_CREAT | flags, 0600);
    if (m_fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM)) {
        // Another user's lock file, or a read-only folder: a read-only
        // descriptor still takes the lock.
        m_fd = open(lockPath.c_str(), O_RDONLY | flags);
        writable = false;
    }
    if (m_fd < 0) {
        if (mode == LockMode::Shared) return;
        throw IoError(path + ": cannot make the lock file " + lockPath + ": " + std::strerror(errno));
    }
    struct stat st {};
    if (fstat(m_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(m_fd);
        m_fd = -1;
        throw IoError(path + ": the lock file " + lockPath + " is " + FileKindName(st.st_mode) +
                      ", not a regular file");
    }

    const int operation = (mode == LockMode::Exclusive ? LOCK_EX : LOCK_SH) | LOCK_NB;
    const auto deadline = std::chrono::steady_clock::now() + wait;
    while (flock(m_fd, operation) != 0) {
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) {
            const int error = errno;
            const std::string holder = error == EWOULDBLOCK ? Holder(m_fd) : std::string();
            close(m_fd);
            m_fd = -1;
            if (error != EWOULDBLOCK) throw IoError(path + ": cannot lock " + lockPath + ": " + std::strerror(error));
            throw IoError(path + ": is in use by another program (" +
                          (holder.empty() ? "lock file " + lockPath : holder) + "); try again when it is done");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }

    // A writer leaves its process id for the messages of those who wait.
    if (mode == LockMode::Exclusive && writable) {
        const std::string id = std::to_string(getpid()) + "\n";
        if (ftruncate(m_fd, 0) == 0 && pwrite(m_fd, id.data(), id.size(), 0) == static_cast<ssize_t>(id.size()))
            m_recordsHolder = true;
    }
}

ProfileLock::~ProfileLock() {
    if (m_fd < 0) return;
    if (m_recordsHolder) (void)!ftruncate(m_fd, 0);  // still held: no one reads a stale id
    close(m_fd);
}

}  // namespace kestrelle::cli
