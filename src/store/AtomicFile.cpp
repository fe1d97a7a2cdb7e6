#include "store/AtomicFile.h"

#include <fcntl.h>
#include <libgen.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

namespace kestrelle {
namespace {

std::atomic<std::int64_t> g_failWritesAfter{-1};

std::string FolderOf(const std::string& path) {
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back('\0');
    return ::dirname(copy.data());
}

std::string BaseOf(const std::string& path) {
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back('\0');
    return ::basename(copy.data());
}

std::string SystemError(const std::string& what, int error) { return what + ": " + std::strerror(error); }

// Makes the rename itself durable; failure here is not worth failing the save.
void SyncFolder(const std::string& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// The owner's own write bit decides for the owner (even for root: a file
// made read-only on purpose stays so); anyone else asks the system.
bool UserMayWrite(const std::string& path, const struct stat& st) {
    if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) != 0;
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

// The file a path stands for: the target of a symbolic link, else the path.
// Empty with errno set when the link leads nowhere.
std::string TargetOf(const std::string& path) {
    struct stat link {};
    if (::lstat(path.c_str(), &link) != 0 || !S_ISLNK(link.st_mode)) return path;
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer) == nullptr) return {};
    return buffer;
}

// "<name>.XXXXXX" in the folder of target, the name cut (at a character
// boundary) so that the whole stays within the folder's file-name limit.
std::string TemporaryPattern(const std::string& target) {
    const std::string folder = FolderOf(target);
    const std::string base = BaseOf(target);
    constexpr std::size_t kSuffix = 7;  // ".XXXXXX"
    long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    if (limit <= 0 || limit > NAME_MAX) limit = NAME_MAX;
    std::size_t keep = std::min(base.size(), static_cast<std::size_t>(limit) - kSuffix);
    while (keep > 0 && keep < base.size() && (static_cast<unsigned char>(base[keep]) & 0xC0) == 0x80) --keep;
    return (folder == "/" ? folder : folder + "/") + base.substr(0, keep) + ".XXXXXX";
}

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

// The temporary file of one replacement: closed and removed when it goes out
// of scope unless it was renamed into place, so nothing the writer throws can
// leave a descriptor open or a stray file in the folder.
class TemporaryFile {
public:
    TemporaryFile(int fd, std::string path) : m_fd(fd), m_path(std::move(path)) {}
    ~TemporaryFile() {
        if (m_fd >= 0) ::close(m_fd);
        if (!m_renamed) ::unlink(m_path.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Fd() const { return m_fd; }
    const std::string& Path() const { return m_path; }
    // Closes the descriptor; returns 0 or the error number.
    int Close() {
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0 ? 0 : errno;
    }
    void MarkRenamed() { m_renamed = true; }

private:
    int m_fd;
    std::string m_path;
    bool m_renamed = false;
};

// The refusal for what stat found at target, or empty.
std::string RefusalFor(const std::string& target, const struct stat& st) {
    if (!S_ISREG(st.st_mode)) return std::string("It is ") + FileKindName(st.st_mode) + ", not a regular file";
    if (!UserMayWrite(target, st)) return "The file is read-only (you have no write permission for it)";
    return {};
}

}  // namespace

std::string ReplaceRefusal(const std::string& path) {
    const std::string target = TargetOf(path);
    if (target.empty()) return SystemError("Cannot follow the symbolic link", errno);
    struct stat st {};
    if (::stat(target.c_str(), &st) != 0) return {};
    return RefusalFor(target, st);
}

namespace testing {
void FailAtomicWritesAfter(std::optional<std::uint64_t> bytes) {
    g_failWritesAfter = bytes ? static_cast<std::int64_t>(*bytes) : -1;
}
}  // namespace testing

bool AtomicReplaceFile(const std::string& path, const std::function<bool(CByteStream& out, std::string& error)>& writer,
                       std::string& error) {
    error.clear();
    if (path.empty()) {
        error = "No file name was given";
        return false;
    }
    // A link stays a link: the file it points to is the one replaced.
    const std::string target = TargetOf(path);
    if (target.empty()) {
        error = SystemError("Cannot follow the symbolic link", errno);
        return false;
    }

    // Keep the mode of a file we replace; a new one is for its owner only.
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat old {};
    if (::stat(target.c_str(), &old) == 0) {
        error = RefusalFor(target, old);
        if (!error.empty()) return false;
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        error = SystemError("Cannot save", errno);
        return false;
    }

    const std::string folder = FolderOf(target);
    const std::string pattern = TemporaryPattern(target);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    const HeldSignals heldSignals;                      // released only after the temporary file is gone or renamed
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);  // created 0600
    if (fd < 0) {
        error = SystemError("Cannot create a file in " + folder, errno);
        return false;
    }
    TemporaryFile temp(fd, name.data());

    // A StreamError is the stream's own failure (disk full...) and becomes the
    // error; anything else the writer throws is the caller's and propagates
    // unchanged, after the temporary file is gone.
    try {
        CFileStream file(temp.Fd(), false);
        std::string writerError;
        const std::int64_t failAfter = g_failWritesAfter;
        bool written = false;
        if (failAfter >= 0) {
            CFailingStream failing(file, static_cast<std::uint64_t>(failAfter));
            written = writer(failing, writerError);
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
    if (::fchmod(temp.Fd(), mode) != 0) {
        error = SystemError("Cannot set the file's permissions", errno);
        return false;
    }
    if (::fsync(temp.Fd()) != 0) {
        error = SystemError("Cannot write to disk", errno);
        return false;
    }
    if (const int closeError = temp.Close(); closeError != 0) {
        error = SystemError("Cannot write to disk", closeError);
        return false;
    }
    if (::rename(temp.Path().c_str(), target.c_str()) != 0) {
        error = SystemError("Cannot replace the file", errno);
        return false;
    }
    temp.MarkRenamed();
    SyncFolder(folder);
    return true;
}

}  // namespace kestrelle
