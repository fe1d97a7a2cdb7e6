// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/AtomicFile.h"

#include "store/CleartextJournal.h"

#include <dirent.h>
#include <fcntl.h>
#include <libgen.h>
#include <signal.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>
#include <vector>

namespace kestrelle {
namespace {

testing::WriteWrapper g_wrapWrites;
std::atomic<bool> g_namedTemporaries{false};
std::function<void()> g_beforeRename;

constexpr const char* kTemporaryMark = ".kestrelle-tmp-";
constexpr std::size_t kTemporaryMarkLength = 15;
constexpr std::size_t kRandomLength = 6;

std::string BaseOf(const std::string& path) {
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back('\0');
    return ::basename(copy.data());
}

std::string SystemError(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// The file a path stands for: the target of a symbolic link, else the path.
// Empty with errno set when the link leads nowhere.
std::string TargetOf(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return {};
    return buffer;
}

// The part of base a temporary name keeps: cut (at a character boundary) so
// that ".<part>.kestrelle-tmp-XXXXXX" stays within the folder's limit.
std::string TemporaryStem(int folderFd, const std::string& base) {
    long limit = ::fpathconf(folderFd, _PC_NAME_MAX);
    if (limit <= 0 || limit > NAME_MAX) limit = NAME_MAX;
    const std::size_t room = static_cast<std::size_t>(limit) - 1 - kTemporaryMarkLength - kRandomLength;
    std::size_t keep = std::min(base.size(), room);
    while (keep > 0 && keep < base.size() && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
    return "." + base.substr(0, keep) + kTemporaryMark;
}

std::string RandomSuffix() {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[kRandomLength] = {};
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        // Only has to differ from the names in the folder; a clash is retried.
        struct timespec now {};
        ::clock_gettime(CLOCK_MONOTONIC, &now);
        std::uint64_t mix = static_cast<std::uint64_t>(now.tv_nsec) ^ (static_cast<std::uint64_t>(::getpid()) << 32);
        for (unsigned char& b : bytes) {
            mix = mix * 6364136223846793005ULL + 1442695040888963407ULL;
            b = static_cast<unsigned char>(mix >> 56);
        }
    }
    std::string suffix;
    for (unsigned char b : bytes) suffix += kLetters[b % (sizeof kLetters - 1)];
    return suffix;
}

bool IsSuffixLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }

// Holds back the signals that would end the program while the temporary file
// exists; those that arrive meanwhile are delivered when this goes.
class HeldSignals {
public:
    HeldSignals() {
        sigset_t held;
        sigemptyset(&held);
        for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGXFSZ}) sigaddset(&held, s);
        m_active = ::pthread_sigmask(SIG_BLOCK, &held, &m_previous) == 0;
    }
    ~HeldSignals() {
        if (m_active) ::pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    HeldSignals(const HeldSignals&) = delete;
    HeldSignals& operator=(const HeldSignals&) = delete;

private:
    sigset_t m_previous{};
    bool m_active = false;
};

// A descriptor closed when it goes.
class Descriptor {
public:
    explicit Descriptor(int fd = -1) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int Get() const { return m_fd; }

private:
    int m_fd;
};

// The file one write fills: anonymous until its last step where the file
// system allows, else named from the start. Whatever happens, its name (if it
// got one) is removed and its descriptor closed when it goes, unless it was
// moved into place. Its exclusive lock tells a later cleanup that a live
// writer still owns the name.
//
// The name of a clear-text file is noted in the clear-text journal (with
// the folder's absolute path) before it is made and forgotten once it is
// gone, so that a kill in between leaves nothing the next start misses.
class TemporaryFile {
public:
    // A temporary that may get a name: 0 or the error number; kJournalFailed
    // when its name could not be noted (JournalError() says why).
    static constexpr int kJournalFailed = -1;

    // journalFolder: the folder's absolute path for the notes of a
    // clear-text file, else empty.
    TemporaryFile(int folderFd, std::string journalFolder)
        : m_folderFd(folderFd), m_journalFolder(std::move(journalFolder)) {}
    ~TemporaryFile() {
        if (!m_name.empty()) {
            if (!m_placed) ::unlinkat(m_folderFd, m_name.c_str(), 0);
            Forget(m_name);
        }
        if (m_fd >= 0) ::close(m_fd);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    // 0 or the error number.
    int Create(const std::string& stem) {
        if (!g_namedTemporaries) {
            m_fd = ::openat(m_folderFd, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
            if (m_fd >= 0) {
                ::flock(m_fd, LOCK_EX);
                return 0;
            }
            // Only a file system (or kernel) without anonymous files is a
            // reason to name the file; anything else is the real failure.
            if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
        }
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = stem + RandomSuffix();
            if (!Note(name)) return kJournalFailed;
            const int fd = ::openat(m_folderFd, name.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
            if (fd < 0) {
                const int error = errno;
                Forget(name);
                if (error == EEXIST) continue;
                return error;
            }
            // Locked before anything is written; a cleanup that took the name
            // away in the moment before leaves it without links: try again.
            ::flock(fd, LOCK_EX);
            struct stat st {};
            if (::fstat(fd, &st) == 0 && st.st_nlink == 0) {
                ::close(fd);
                Forget(name);
                continue;
            }
            m_fd = fd;
            m_name = name;
            return 0;
        }
        return EEXIST;
    }

    int Fd() const { return m_fd; }
    bool Anonymous() const { return m_name.empty(); }
    const std::string& Name() const { return m_name; }

    // Gives an anonymous file the name; 0 or the error number
    // (EEXIST when something has it).
    int Link(const std::string& name) {
        if (::linkat(m_fd, "", m_folderFd, name.c_str(), AT_EMPTY_PATH) == 0) return 0;
        if (errno == EEXIST) return errno;
        // Without the privilege for AT_EMPTY_PATH: the same through /proc.
        char self[64];
        std::snprintf(self, sizeof self, "/proc/self/fd/%d", m_fd);
        if (::linkat(AT_FDCWD, self, m_folderFd, name.c_str(), AT_SYMLINK_FOLLOW) == 0) return 0;
        return errno;
    }
    // Names an anonymous file with a fresh temporary name; 0 or the error.
    int LinkTemporary(const std::string& stem) {
        for (int attempt = 0; attempt < 100; ++attempt) {
            const std::string name = stem + RandomSuffix();
            if (!Note(name)) return kJournalFailed;
            const int result = Link(name);
            if (result == 0) {
                m_name = name;
                return 0;
            }
            Forget(name);
            if (result != EEXIST) return result;
        }
        return EEXIST;
    }
    void MarkPlaced() { m_placed = true; }
    const std::string& JournalError() const { return m_journalError; }

private:
    bool Note(const std::string& name) {
        return m_journalFolder.empty() || NoteCleartextTemporary(m_journalFolder + "/" + name, m_journalError);
    }
    void Forget(const std::string& name) {
        if (!m_journalFolder.empty()) ForgetCleartextTemporary(m_journalFolder + "/" + name);
    }

    int m_folderFd;
    std::string m_journalFolder;
    std::string m_journalError;
    int m_fd = -1;
    std::string m_name;
    bool m_placed = false;
};

// Removes the temporaries a killed writer left for base: our names only,
// regular files only, of this user (or any, for root), and only those no
// live process holds locked. The lock is held while the name is checked
// and removed, so a writer can never lose the file it is filling.
void RemoveStaleTemporaries(int folderFd, const std::string& base) {
    const int listFd = ::openat(folderFd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (listFd < 0) return;
    DIR* folder = ::fdopendir(listFd);
    if (folder == nullptr) {
        ::close(listFd);
        return;
    }
    const uid_t me = ::geteuid();
    std::vector<std::string> stale;
    while (const dirent* entry = ::readdir(folder)) {
        if (IsTemporaryNameFor(entry->d_name, base)) stale.emplace_back(entry->d_name);
    }
    ::closedir(folder);
    for (const std::string& name : stale) {
        const Descriptor fd(
            ::openat(folderFd, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (fd.Get() < 0) continue;
        struct stat held {};
        if (::fstat(fd.Get(), &held) != 0 || !S_ISREG(held.st_mode) || (me != 0 && held.st_uid != me)) continue;
        if (::flock(fd.Get(), LOCK_EX | LOCK_NB) != 0) continue;  // its writer lives
        struct stat named {};
        if (::fstatat(folderFd, name.c_str(), &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_dev == held.st_dev &&
            named.st_ino == held.st_ino)
            ::unlinkat(folderFd, name.c_str(), 0);
    }
}

// The refusal for what stat found at target, or empty.
std::string RefusalFor(const std::string& target, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return std::string("It is ") + FileKindName(st.st_mode) + ", not a regular file";
    if (!UserMayWrite(target, st)) return "The file is read-only (you have no write permission for it)";
    return {};
}

// Moves a named temporary to base without replacing anything there; 0 or
// the error number.
int RenameNoReplace(int folderFd, const std::string& from, const std::string& base) {
    if (::renameat2(folderFd, from.c_str(), folderFd, base.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system without the flag: a link fails when the name is taken.
    if (::linkat(folderFd, from.c_str(), folderFd, base.c_str(), 0) != 0) return errno;
    ::unlinkat(folderFd, from.c_str(), 0);
    return 0;
}

}  // namespace

bool IsTemporaryName(const std::string& name) {
    if (name.size() < 2 + kTemporaryMarkLength + kRandomLength) return false;
    return IsTemporaryNameFor(name, name.substr(1, name.size() - 1 - kTemporaryMarkLength - kRandomLength));
}

bool IsTemporaryNameFor(const std::string& name, const std::string& base) {
    if (name.size() < 1 + kTemporaryMarkLength + kRandomLength || name[0] != '.') return false;
    const std::size_t mark = name.size() - kRandomLength - kTemporaryMarkLength;
    if (name.compare(mark, kTemporaryMarkLength, kTemporaryMark) != 0) return false;
    for (std::size_t i = name.size() - kRandomLength; i < name.size(); ++i)
        if (!IsSuffixLetter(name[i])) return false;
    // The stem is base, or base cut to fit the name limit.
    const std::string_view stem(name.data() + 1, mark - 1);
    return !stem.empty() && base.compare(0, stem.size(), stem) == 0 &&
           (stem.size() == base.size() || name.size() + 4 > NAME_MAX);
}

std::string ReplaceRefusal(const std::string& path) {
    const std::string target = TargetOf(path);
    if (target.empty()) return SystemError("Cannot follow the symbolic link", errno);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return {};
    std::string refusal = RefusalFor(target, st);
    if (!refusal.empty()) return refusal;
    // The new version is renamed into place, which needs the folder writable.
    const std::string folder = FolderOf(target);
    struct stat folderStat {};
    if (::stat(folder.c_str(), &folderStat) != 0)
        return SystemError("Its folder " + folder + " may not be changed", errno);
    if (!UserMayWrite(folder, folderStat)) return SystemError("Its folder " + folder + " may not be changed", EACCES);
    return {};
}

namespace testing {
void WrapAtomicWrites(WriteWrapper wrap) { g_wrapWrites = std::move(wrap); }
void UseNamedTemporaries(bool named) { g_namedTemporaries = named; }
void BeforeRename(std::function<void()> hook) { g_beforeRename = std::move(hook); }
}  // namespace testing

bool AtomicReplaceFile(const std::string& path, const std::function<bool(CByteStream& out, std::string& error)>& writer,
                       std::string& error) {
    return AtomicWriteFile(path, writer, error, AtomicWriteOptions{});
}

bool AtomicWriteFile(const std::string& path, const std::function<bool(CByteStream& out, std::string& error)>& writer,
                     std::string& error, const AtomicWriteOptions& options) {
    error.clear();
    if (options.alreadyExists) *options.alreadyExists = false;
    if (options.identity) options.identity->reset();
    if (path.empty()) {
        error = "No file name was given";
        return false;
    }
    // A link stays a link: the file it points to is the one replaced. A new
    // file takes the path itself, whatever is there.
    const std::string target = options.createOnly ? path : TargetOf(path);
    if (target.empty()) {
        error = SystemError("Cannot follow the symbolic link", errno);
        return false;
    }

    // Keep the mode of a file we replace; a new one is for its owner only.
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat old {};
    bool replacing = false;
    if (options.createOnly) {
        if (::lstat(target.c_str(), &old) == 0) {
            if (options.alreadyExists) *options.alreadyExists = true;
            error = "It already exists";
            return false;
        }
        if (errno != ENOENT) {
            error = SystemError("Cannot save", errno);
            return false;
        }
    } else if (::stat(target.c_str(), &old) == 0) {
        error = RefusalFor(target, old);
        if (!error.empty()) return false;
        replacing = true;
        if (!options.ownerOnly) mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        error = SystemError("Cannot save", errno);
        return false;
    }

    const std::string folder = FolderOf(target);
    const std::string base = BaseOf(target);
    const Descriptor folderFd(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (folderFd.Get() < 0) {
        error = SystemError("Cannot open the folder " + folder, errno);
        return false;
    }
    const std::string stem = TemporaryStem(folderFd.Get(), base);
    const HeldSignals heldSignals;  // released only after the temporary file is gone or in place
    RemoveStaleTemporaries(folderFd.Get(), base);
    std::string journalFolder;
    if (options.ownerOnly) {
        char absolute[PATH_MAX];
        if (::realpath(folder.c_str(), absolute) == nullptr) {
            error = SystemError("Cannot find the folder " + folder, errno);
            return false;
        }
        journalFolder = absolute;
    }
    TemporaryFile temp(folderFd.Get(), journalFolder);
    if (const int created = temp.Create(stem); created != 0) {
        error = created == TemporaryFile::kJournalFailed ? temp.JournalError()
                                                         : SystemError("Cannot create a file in " + folder, created);
        return false;
    }

    // A StreamError is the stream's own failure (disk full...) and becomes the
    // error; anything else the writer throws is the caller's and propagates
    // unchanged, after the temporary file is gone.
    try {
        CFileStream file(temp.Fd(), false);
        std::string writerError;
        bool written = false;
        if (g_wrapWrites) {
            const std::unique_ptr<CByteStream> wrapped = g_wrapWrites(file);
            written = writer(*wrapped, writerError);
        } else {
            written = writer(file, writerError);
        }
        if (!written) {
            error = writerError.empty() ? std::string("The data could not be written") : writerError;
            return false;
        }
    } catch (const StreamError& e) {
        error = e.what();
        return false;
    }
    // Root saving someone else's file leaves it theirs (before the mode:
    // a change of owner clears the set-id bits).
    if (replacing && ::geteuid() == 0 && (old.st_uid != 0 || old.st_gid != 0) &&
        ::fchown(temp.Fd(), old.st_uid, old.st_gid) != 0) {
        error = SystemError("Cannot give the file its owner back", errno);
        return false;
    }
    if (::fchmod(temp.Fd(), mode) != 0) {
        error = SystemError("Cannot set the file's permissions", errno);
        return false;
    }
    if (::fsync(temp.Fd()) != 0) {
        error = SystemError("Cannot write to disk", errno);
        return false;
    }
    const std::optional<FileIdentity> written = options.identity ? IdentityOfDescriptor(temp.Fd()) : std::nullopt;

    if (options.createOnly) {
        // No replacement: the name is taken in one step, or not at all.
        if (!temp.Anonymous() && g_beforeRename) g_beforeRename();
        const int placed = temp.Anonymous() ? temp.Link(base) : RenameNoReplace(folderFd.Get(), temp.Name(), base);
        if (placed == EEXIST) {
            if (options.alreadyExists) *options.alreadyExists = true;
            error = "It already exists";
            return false;
        }
        if (placed != 0) {
            error = SystemError("Cannot create the file", placed);
            return false;
        }
    } else {
        // An anonymous file cannot replace a name: it gets a temporary name
        // and is renamed over the old file at once (a kill in between leaves
        // a temporary the next save removes).
        if (temp.Anonymous()) {
            if (const int linked = temp.LinkTemporary(stem); linked != 0) {
                error = linked == TemporaryFile::kJournalFailed
                            ? temp.JournalError()
                            : SystemError("Cannot create a file in " + folder, linked);
                return false;
            }
        }
        if (g_beforeRename) g_beforeRename();
        if (::renameat(folderFd.Get(), temp.Name().c_str(), folderFd.Get(), base.c_str()) != 0) {
            error = SystemError("Cannot replace the file", errno);
            return false;
        }
    }
    temp.MarkPlaced();
    ::fsync(folderFd.Get());  // makes the rename itself durable; not worth failing the save
    if (options.identity) *options.identity = written;
    return true;
}

}  // namespace kestrelle
