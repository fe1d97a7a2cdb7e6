// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/CleartextJournal.h"

#include <fcntl.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

#include "store/AtomicFile.h"

namespace kestrelle {
namespace {

constexpr const char* kJournalName = "cleartext-temporaries";
constexpr const char* kNextJournalName = "cleartext-temporaries.new";
// Far more than any number of writes at one time; a longer file was not
// written by us and is read no further.
constexpr std::size_t kMostJournalBytes = 1 << 20;

// One note: the writer's process (so that the note of a name a live writer
// has not made yet is kept) and the path. Stored as "<pid>\0<path>\0": a
// path may hold any byte but NUL.
struct Note {
    pid_t pid = 0;
    std::string path;
};

std::string StateFolder() {
    if (const char* state = std::getenv("XDG_STATE_HOME"); state && state[0] == '/') return state;
    const char* home = std::getenv("HOME");
    std::string base = home && home[0] == '/' ? home : "";
    if (base.empty()) {
        if (const passwd* user = ::getpwuid(::geteuid()); user && user->pw_dir && user->pw_dir[0] == '/')
            base = user->pw_dir;
    }
    return base.empty() ? std::string() : base + "/.local/state";
}

std::string JournalFolder() {
    const std::string state = StateFolder();
    return state.empty() ? std::string() : state + "/kestrelle";
}

// Makes folder and its missing parents, owner-only; 0 or the error number.
int MakeFolders(const std::string& folder) {
    for (std::size_t slash = folder.find('/', 1);; slash = folder.find('/', slash + 1)) {
        const std::string part = folder.substr(0, slash);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
        if (slash == std::string::npos) return 0;
    }
}

// The journal's folder, opened and locked for this process alone while it
// lives; Fd() < 0 with Error() set when it cannot be had.
class LockedJournal {
public:
    explicit LockedJournal(bool make) {
        m_folder = JournalFolder();
        if (m_folder.empty()) {
            m_error = "no home folder for it";
            return;
        }
        if (make) {
            if (const int made = MakeFolders(m_folder); made != 0) {
                m_error = std::string("cannot make ") + m_folder + ": " + std::strerror(made);
                return;
            }
        }
        m_fd = ::open(m_folder.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (m_fd < 0) {
            m_error = std::string("cannot open ") + m_folder + ": " + std::strerror(errno);
            return;
        }
        struct stat st {};
        if (::fstat(m_fd, &st) != 0 || st.st_uid != ::geteuid()) {
            Fail(m_folder + " is not a folder of this user's own");
            return;
        }
        if ((st.st_mode & 077) != 0 && ::fchmod(m_fd, 0700) != 0) {
            Fail(std::string("cannot make ") + m_folder + " private: " + std::strerror(errno));
            return;
        }
        while (::flock(m_fd, LOCK_EX) != 0) {
            if (errno == EINTR) continue;
            Fail(std::string("cannot lock ") + m_folder + ": " + std::strerror(errno));
            return;
        }
    }
    ~LockedJournal() {
        if (m_fd >= 0) ::close(m_fd);
    }
    LockedJournal(const LockedJournal&) = delete;
    LockedJournal& operator=(const LockedJournal&) = delete;

    int Fd() const { return m_fd; }
    const std::string& Error() const { return m_error; }

    std::vector<Note> Read() const {
        std::vector<Note> notes;
        const int fd = ::openat(m_fd, kJournalName, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) return notes;
        struct stat st {};
        std::string bytes;
        if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid()) {
            char buffer[4096];
            for (ssize_t n; bytes.size() < kMostJournalBytes && (n = ::read(fd, buffer, sizeof buffer)) > 0;)
                bytes.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(fd);
        for (std::size_t at = 0; at < bytes.size();) {
            const std::size_t pidEnd = bytes.find('\0', at);
            const std::size_t pathEnd = pidEnd == std::string::npos ? pidEnd : bytes.find('\0', pidEnd + 1);
            if (pathEnd == std::string::npos) break;  // a cut-off last note
            const std::string pidText = bytes.substr(at, pidEnd - at);
            char* end = nullptr;
            const long pid = std::strtol(pidText.c_str(), &end, 10);
            if (!pidText.empty() && *end == '\0' && pid > 0)
                notes.push_back({static_cast<pid_t>(pid), bytes.substr(pidEnd + 1, pathEnd - pidEnd - 1)});
            at = pathEnd + 1;
        }
        return notes;
    }

    // Replaces the journal by notes (none: no journal); "" or the reason.
    std::string Write(const std::vector<Note>& notes) const {
        if (notes.empty()) {
            if (::unlinkat(m_fd, kJournalName, 0) != 0 && errno != ENOENT)
                return std::string("cannot empty the journal: ") + std::strerror(errno);
            return {};
        }
        std::string bytes;
        for (const Note& note : notes) {
            bytes += std::to_string(note.pid);
            bytes.push_back('\0');
            bytes += note.path;
            bytes.push_back('\0');
        }
        // Only the holder of the folder's lock writes, so one fixed name for
        // the next version is enough; a kill leaves the old journal whole.
        const int fd =
            ::openat(m_fd, kNextJournalName, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0600);
        if (fd < 0) return std::string("cannot write the journal: ") + std::strerror(errno);
        bool written = ::fchmod(fd, 0600) == 0;
        for (std::size_t done = 0; written && done < bytes.size();) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0)
                written = false;
            else
                done += static_cast<std::size_t>(n);
        }
        const int error = written && ::fsync(fd) == 0 ? 0 : (errno != 0 ? errno : EIO);
        ::close(fd);
        if (error != 0 || ::renameat(m_fd, kNextJournalName, m_fd, kJournalName) != 0) {
            const int cause = error != 0 ? error : errno;
            ::unlinkat(m_fd, kNextJournalName, 0);
            return std::string("cannot write the journal: ") + std::strerror(cause);
        }
        ::fsync(m_fd);
        return {};
    }

private:
    void Fail(const std::string& error) {
        m_error = error;
        ::close(m_fd);
        m_fd = -1;
    }

    std::string m_folder;
    std::string m_error;
    int m_fd = -1;
};

bool Lives(pid_t pid) { return pid == ::getpid() || ::kill(pid, 0) == 0 || errno == EPERM; }

// Whether the note can go: the file it names is gone, removed now, or not
// ours to remove. False while a writer may still make or hold it.
bool Settle(const Note& note) {
    const std::size_t slash = note.path.rfind('/');
    if (note.path.empty() || note.path[0] != '/' || slash == std::string::npos) return true;
    const std::string name = note.path.substr(slash + 1);
    if (!IsTemporaryName(name)) return true;
    const std::string folder = slash == 0 ? "/" : note.path.substr(0, slash);
    const int folderFd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0) return errno == ENOENT || errno == ENOTDIR || !Lives(note.pid);
    bool settled = true;
    const int fd = ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // Not made yet by a writer still at work, or gone.
        settled = errno != ENOENT || !Lives(note.pid);
    } else {
        struct stat held {};
        struct stat named {};
        if (::fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && held.st_uid == ::geteuid()) {
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                settled = false;  // its writer is still at work
            } else if (::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 &&
                       named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
                ::unlinkat(folderFd, name.c_str(), 0);
                ::fsync(folderFd);
            }
        }
        ::close(fd);
    }
    ::close(folderFd);
    return settled;
}

}  // namespace

std::string CleartextJournalPath() {
    const std::string folder = JournalFolder();
    return folder.empty() ? std::string() : folder + "/" + kJournalName;
}

bool NoteCleartextTemporary(const std::string& path, std::string& error) {
    const LockedJournal journal(true);
    if (journal.Fd() < 0) {
        error = "Cannot note the temporary file of clear text: " + journal.Error();
        return false;
    }
    std::vector<Note> notes = journal.Read();
    notes.push_back({::getpid(), path});
    if (std::string failed = journal.Write(notes); !failed.empty()) {
        error = "Cannot note the temporary file of clear text: " + failed;
        return false;
    }
    return true;
}

void ForgetCleartextTemporary(const std::string& path) {
    const LockedJournal journal(false);
    if (journal.Fd() < 0) return;
    std::vector<Note> notes = journal.Read();
    const pid_t me = ::getpid();
    std::erase_if(notes, [&](const Note& note) { return note.pid == me && note.path == path; });
    journal.Write(notes);
}

void RemoveLeftCleartextTemporaries() {
    const LockedJournal journal(false);
    if (journal.Fd() < 0) return;
    std::vector<Note> notes = journal.Read();
    if (notes.empty() && ::faccessat(journal.Fd(), kJournalName, F_OK, AT_SYMLINK_NOFOLLOW) != 0) return;
    std::erase_if(notes, [](const Note& note) { return Settle(note); });
    journal.Write(notes);
}

}  // namespace kestrelle
