/*
 * Puts the window program's paths and file kinds into the store's terms and carries out its
 * whole-file writes. Both replace functions go through one helper, which hands the caller's writer
 * the stream that AtomicWriteFile opens. When the test seam gives a limit of zero or more, that
 * stream is wrapped so the write fails part way. The new file's identity is read from its open
 * descriptor and reaches the caller only when the whole replacement has succeeded.
 */
#include "platform/FileSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

#include "platform/SeamsInternal.h"
#include "store/AtomicFile.h"

namespace kestrelle::platform {

namespace {
// The stream a test's write limit puts between a writer and the file: the
// bytes that fit go through, then the write fails the way a full disk does.
class LimitedStream : public kestrelle::CByteStream {
public:
    LimitedStream(kestrelle::CByteStream& inner, long long limit) : m_inner(inner), m_limit(limit) {}
    std::uint64_t GetLength() override { return m_inner.GetLength(); }
    // Going back to the start does not reset m_written: the limit counts bytes written in total,
    // rewritten ones included.
    void SeekToBegin() override { m_inner.SeekToBegin(); }
    std::size_t Read(void* buffer, std::size_t n) override { return m_inner.Read(buffer, n); }
    void Write(const void* buffer, std::size_t n) override {
        // Needs a limit of zero or more, which Replace checks before it builds this stream. With a
        // limit of 10, a first write of 6 leaves room for 4; a second write of 6 passes 4 bytes on
        // and throws.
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

std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString CleanAbsolute(const QString& path) {
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    // Empty when the file does not exist, so a path still to be created falls back on the absolute
    // one, tidied as text with its links unresolved.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString KindText(FileKind kind) {
    switch (kind) {
    case FileKind::Folder: return QObject::tr("a folder");
    case FileKind::Pipe: return QObject::tr("a named pipe");
    case FileKind::Device: return QObject::tr("a device");
    case FileKind::Socket: return QObject::tr("a socket");
    case FileKind::Missing: return QObject::tr("missing");
    case FileKind::Regular: return QObject::tr("a file");
    // Both leave the switch for the shared text below, which also catches a value outside the
    // enumeration.
    case FileKind::Other:
    case FileKind::Unknown: break;
    }
    return QObject::tr("something else");
}

namespace {
bool Replace(const QString& path, const std::function<bool(kestrelle::CByteStream& out, std::string& error)>& writer,
             std::string& error, std::optional<FileIdentity>* identity, bool ownerOnly) {
    std::optional<FileIdentity> written;
    kestrelle::AtomicWriteOptions options;
    options.ownerOnly = ownerOnly;
    const bool ok = kestrelle::AtomicWriteFile(
        NativePath(path),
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
    // On failure the caller's identity stays untouched. The look-up by path serves only when the
    // descriptor gave none, for instance because the stream was no CFileStream.
    if (ok && identity) *identity = written ? written : IdentityOf(NativePath(path));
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

}  // namespace kestrelle::platform
