#include "store/AtomicFile.h"

#include <fcntl.h>
#include <libgen.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <vector>

namespace kestrelle {
namespace {

std::string FolderOf(const std::string& path) {
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back('\0');
    return ::dirname(copy.data());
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
    std::string temp = path + ".XXXXXX";
    std::vector<char> name(temp.begin(), temp.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);  // created 0600
    if (fd < 0) {
        error = SystemError("Cannot create a file in " + folder, errno);
        return false;
    }
    temp = name.data();

    const auto abandon = [&](const std::string& why) {
        ::close(fd);
        ::unlink(temp.c_str());
        error = why;
        return false;
    };

    try {
        CFileStream stream(fd, false);
        std::string writerError;
        if (!writer(stream, writerError)) {
            return abandon(writerError.empty() ? std::string("The data could not be written") : writerError);
        }
    } catch (const StreamError& e) {
        return abandon(e.what());
    }
    if (::fchmod(fd, mode) != 0) return abandon(SystemError("Cannot set the file's permissions", errno));
    if (::fsync(fd) != 0) return abandon(SystemError("Cannot write to disk", errno));
    if (::close(fd) != 0) {
        const int closeError = errno;
        ::unlink(temp.c_str());
        error = SystemError("Cannot write to disk", closeError);
        return false;
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        const int renameError = errno;
        ::unlink(temp.c_str());
        error = SystemError("Cannot replace the file", renameError);
        return false;
    }
    SyncFolder(folder);
    return true;
}

}  // namespace kestrelle
