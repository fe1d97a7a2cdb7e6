#include "platform/SafeFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <QObject>
#include <cerrno>
#include <cstring>

#include "platform/SeamsInternal.h"
#include "store/AtomicFile.h"

namespace kestrelle::platform {

namespace {
std::string Native(const QString& path) { return QFile::encodeName(path).toStdString(); }

FileKind KindOfMode(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::Regular;
    if (S_ISDIR(mode)) return FileKind::Folder;
    if (S_ISFIFO(mode)) return FileKind::Pipe;
    if (S_ISCHR(mode) || S_ISBLK(mode)) return FileKind::Device;
    if (S_ISSOCK(mode)) return FileKind::Socket;
    return FileKind::Other;
}

// Writable for us, and not made read-only on purpose by whoever owns it.
bool MayWrite(const std::string& path, const struct stat& st) {
    return ::access(path.c_str(), W_OK) == 0 && (st.st_mode & 0222) != 0;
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

// The stream a test's write limit puts between a writer and the file: the
// bytes that fit go through, then the write fails the way a full disk does.
class LimitedStream : public kestrelle::CByteStream {
public:
    LimitedStream(kestrelle::CByteStream& inner, long long limit) : m_inner(inner), m_limit(limit) {}
    std::uint64_t GetLength() override { return m_inner.GetLength(); }
    void SeekToBegin() override { m_inner.SeekToBegin(); }
    std::size_t Read(void* buffer, std::size_t n) override { return m_inner.Read(buffer, n); }
    void Write(const void* buffer, std::size_t n) override {
        const auto room = static_cast<std::size_t>(m_limit - m_written);
        if (n > room) {
            if (room > 0) m_inner.Write(buffer, room);
            m_written = m_limit;
            throw kestrelle::StreamError("No space left on device");
        }
        m_inner.Write(buffer, n);
        m_written += static_cast<long long>(n);
    }

private:
    kestrelle::CByteStream& m_inner;
    long long m_limit;
    long long m_written = 0;
};
}  // namespace

FileKind KindOf(const QString& path) {
    struct stat st {};
    if (::stat(Native(path).c_str(), &st) != 0) return errno == ENOENT ? FileKind::Missing : FileKind::Unknown;
    return KindOfMode(st.st_mode);
}

QString KindText(FileKind kind) {
    switch (kind) {
    case FileKind::Folder: return QObject::tr("a folder");
    case FileKind::Pipe: return QObject::tr("a named pipe");
    case FileKind::Device: return QObject::tr("a device");
    case FileKind::Socket: return QObject::tr("a socket");
    case FileKind::Missing: return QObject::tr("missing");
    case FileKind::Regular: return QObject::tr("a file");
    case FileKind::Other:
    case FileKind::Unknown: break;
    }
    return QObject::tr("something else");
}

std::unique_ptr<kestrelle::CFileStream> OpenRegularForReading(const QString& path, std::string& error, FileKind* kind) {
    if (kind) *kind = FileKind::Unknown;
    // O_NONBLOCK: opening a pipe nobody writes to returns at once instead of
    // waiting; a regular file reads the same either way.
    const int fd = ::open(Native(path).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        error = std::strerror(errno);
        if (kind && errno == ENOENT) *kind = FileKind::Missing;
        return nullptr;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        error = std::strerror(errno);
        ::close(fd);
        return nullptr;
    }
    const FileKind what = KindOfMode(st.st_mode);
    if (kind) *kind = what;
    if (what != FileKind::Regular) {
        error = "Not a regular file";
        ::close(fd);
        return nullptr;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return std::make_unique<kestrelle::CFileStream>(fd, true);
}

ReplaceBlock CheckReplaceable(const QString& path) {
    const std::string native = Native(path);
    struct stat st {};
    if (::stat(native.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) return ReplaceBlock::NotAFile;
        if (!MayWrite(native, st)) return ReplaceBlock::ReadOnlyFile;
    }
    // The file is replaced by a rename in its folder, which needs the folder
    // writable; a folder that is no folder is left to the save to report.
    const std::string folder = Native(QFileInfo(path).absolutePath());
    struct stat folderStat {};
    if (::stat(folder.c_str(), &folderStat) == 0 && S_ISDIR(folderStat.st_mode) && !MayWrite(folder, folderStat))
        return ReplaceBlock::ReadOnlyFolder;
    return ReplaceBlock::None;
}

std::optional<FileIdentity> IdentityOf(const QString& path) {
    struct stat st {};
    if (::stat(Native(path).c_str(), &st) != 0) return std::nullopt;
    return IdentityOfStat(st);
}

std::optional<FileIdentity> IdentityOfDescriptor(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return std::nullopt;
    return IdentityOfStat(st);
}

namespace {
bool Replace(const QString& path, const std::function<bool(kestrelle::CByteStream& out, std::string& error)>& writer,
             std::string& error, std::optional<FileIdentity>* identity, bool ownerOnly) {
    std::optional<FileIdentity> written;
    kestrelle::AtomicWriteOptions options;
    options.ownerOnly = ownerOnly;
    const bool ok = kestrelle::AtomicWriteFile(
        Native(path),
        [&](kestrelle::CByteStream& out, std::string& writerError) {
            const long long limit = seams::WriteLimit();
            bool result = false;
            if (limit >= 0) {
                LimitedStream limited(out, limit);
                result = writer(limited, writerError);
            } else {
                result = writer(out, writerError);
            }
            // What is left to do (sync, rename) changes neither the size nor
            // the modification time, so this is the identity the file will
            // have in place, with no window for another writer to slip in.
            if (result)
                if (auto* file = dynamic_cast<kestrelle::CFileStream*>(&out))
                    written = IdentityOfDescriptor(file->Fd());
            return result;
        },
        error, options);
    if (ok && identity) *identity = written ? written : IdentityOf(path);
    return ok;
}
}  // namespace

bool ReplaceFile(const QString& path,
                 const std::function<bool(kestrelle::CByteStream& out, std::string& error)>& writer, std::string& error,
                 std::optional<FileIdentity>* identity) {
    return Replace(path, writer, error, identity, false);
}

bool ReplaceClearTextFile(const QString& path,
                          const std::function<bool(kestrelle::CByteStream& out, std::string& error)>& writer,
                          std::string& error) {
    return Replace(path, writer, error, nullptr, true);
}

bool PrepareClearTextFile(const QString& path, std::string& error) {
    // O_NOFOLLOW is not used: the printer writes through a link too, so the
    // file it reaches is the one made private. No O_TRUNC: the printer
    // truncates when it opens the file, and a refused file stays as it was.
    const int fd = ::open(Native(path).c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0600);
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

}  // namespace kestrelle::platform
