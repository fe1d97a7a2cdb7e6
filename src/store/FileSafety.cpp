// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/FileSafety.h"

#include <fcntl.h>
#include <libgen.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cerrno>
#include <cstring>
#include <vector>

namespace kestrelle {

namespace {
FileKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISFIFO(mode)) return FileKind::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    return FileKind::Other;
}

FileIdentity IdentityOfStat(const struct stat& st) {
    FileIdentity identity;
    identity.device = static_cast<unsigned long long>(st.st_dev);
    identity.inode = static_cast<unsigned long long>(st.st_ino);
    identity.size = static_cast<long long>(st.st_size);
    identity.modifiedSeconds = static_cast<long long>(st.st_mtim.tv_sec);
    identity.modifiedNanoseconds = static_cast<long long>(st.st_mtim.tv_nsec);
    return identity;
}

}  // namespace

std::string FolderOf(const std::string& path) {
    std::vector<char> copy(path.begin(), path.end());
    copy.push_back('\0');
    return ::dirname(copy.data());
}
FileKind KindOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return errno == ENOENT ? FileKind::Missing : FileKind::Unknown;
    return KindOfMode(st.st_mode);
}

bool UserMayWrite(const std::string& path, const struct stat& st) {
    if (st.st_uid == ::geteuid()) return (st.st_mode & S_IWUSR) != 0;
    return (st.st_mode & 0222) != 0 && ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) == 0;
}

ReplaceBlock CheckReplaceable(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return ReplaceBlock::NotAFile;
        if (!UserMayWrite(path, st)) return ReplaceBlock::ReadOnlyFile;
    }
    // The file is replaced by a rename in its folder, which needs the folder
    // writable; a folder that is no folder is left to the save to report.
    const std::string folder = FolderOf(path);
    struct stat folderStat {};
    if (::stat(folder.c_str(), &folderStat) == 0 && S_ISDIR(folderStat.st_mode) && !UserMayWrite(folder, folderStat))
        return ReplaceBlock::ReadOnlyFolder;
    return ReplaceBlock::None;
}

std::optional<FileIdentity> IdentityOf(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) return std::nullopt;
    return IdentityOfStat(st);
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return IdentityOfStat(st);
}

bool PrepareClearTextFile(const std::string& path, std::string& error) {
    // O_NOFOLLOW is not used: the printer writes through a link too, so the
    // file it reaches is the one made private. No O_TRUNC: the printer
    // truncates when it opens the file, and a refused file stays as it was.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
    if (fd < 0) {
        error = std::strerror(errno);
        return false;
    }
    struct stat st {};
    bool ok = ::fstat(fd, &st) == 0;
    if (!ok) {
        error = std::strerror(errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = "Not a regular file";
        ok = false;
    } else if ((st.st_mode & 07777) != 0600 && ::fchmod(fd, 0600) != 0) {
        error = std::string("Cannot make it readable by you only: ") + std::strerror(errno);
        ok = false;
    }
    ::close(fd);
    return ok;
}

}  // namespace kestrelle
