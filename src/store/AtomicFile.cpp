#include "store/AtomicFile.h"

#include <fcntl.h>
#include <libgen.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <climits>
#include <cstring>
#include <utility>
#include <vector>

namespace kestrelle {
namespace {

std::string FolderOf(const std::string& path) {
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back('\0');
    return ::dirname(copy.data());
}

// The temporary file's name: the file's own name and a random suffix, the
// name shortened so that the whole stays within the file-name limit.
std::string TemporaryPattern(const std::string& path) {
    static constexpr char kSuffix[] = ".XXXXXX";
    const std::size_t suffixLength = sizeof kSuffix - 1;
    const std::size_t slash = path.find_last_of('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    std::string base = path;
    if (path.size() - nameStart + suffixLength > NAME_MAX) base.resize(nameStart + NAME_MAX - suffixLength);
    return base + kSuffix;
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

}  // namespace

bool AtomicReplaceFile(const std::string& path, const std::function<bool(CByteStream& out, std::string& error)>& writer,
                       std::string& error) {
    error.clear();
    if (path.empty()) {
        error = "No file name was given";
        return false;
    }

    // Keep the mode of a file we replace; a new one is for its owner only.
    mode_t mode = S_IRUSR | S_IWUSR;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0) {
        if (S_ISDIR(old.st_mode)) {
            error = SystemError("Cannot replace", EISDIR);
            return false;
        }
        mode = old.st_mode & 07777;
    } else if (errno != ENOENT) {
        error = SystemError("Cannot save", errno);
        return false;
    }

    const std::string folder = FolderOf(path);
    const std::string pattern = TemporaryPattern(path);
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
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
        CFileStream stream(temp.Fd(), false);
        std::string writerError;
        if (!writer(stream, writerError)) {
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
    if (::rename(temp.Path().c_str(), path.c_str()) != 0) {
        error = SystemError("Cannot replace the file", errno);
        return false;
    }
    temp.MarkRenamed();
    SyncFolder(folder);
    return true;
}

}  // namespace kestrelle
