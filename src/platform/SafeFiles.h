#pragma once
// What the window program checks before it reads or replaces a file: only
// regular files are opened (a named pipe must never block the window), a
// file or folder the user may not write is not replaced, and a file's
// identity tells whether another program changed it since we last saw it.
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "store/ByteStream.h"

namespace kestrelle::platform {

enum class FileKind { Missing, Regular, Folder, Pipe, Device, Socket, Other, Unknown };

// What path is, following symbolic links (Unknown: stat failed otherwise
// than with "no such file").
FileKind KindOf(const QString& path);
// "a folder", "a named pipe", "a device"... for messages.
QString KindText(FileKind kind);

// Opens a regular file for reading without ever waiting on a pipe or a
// device; nullptr with the reason in error (and what the path is in *kind).
std::unique_ptr<kestrelle::CFileStream> OpenRegularForReading(const QString& path, std::string& error,
                                                              FileKind* kind = nullptr);

// Why a save must not replace path (None: it may). A file or folder with no
// write permission at all is kept even from a user the system would let
// through (root), because its owner made it so on purpose.
enum class ReplaceBlock { None, NotAFile, ReadOnlyFile, ReadOnlyFolder };
ReplaceBlock CheckReplaceable(const QString& path);

// Device, inode, size and modification time (with nanoseconds) of a file.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};
// nullopt when path is missing (or cannot be examined).
std::optional<FileIdentity> IdentityOf(const QString& path);
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

// AtomicReplaceFile for the window program's own writes: in test mode the
// writer's stream fails after the bytes testing::SetWriteLimit allows. When
// identity is given and the write succeeds, it receives the new file's
// identity, taken from the written file itself before it is renamed into
// place.
bool ReplaceFile(const QString& path,
                 const std::function<bool(kestrelle::CByteStream& out, std::string& error)>& writer, std::string& error,
                 std::optional<FileIdentity>* identity = nullptr);

// ReplaceFile for clear text (exports): the new file is readable by its
// owner only, also when it replaces a file others could read.
bool ReplaceClearTextFile(const QString& path,
                          const std::function<bool(kestrelle::CByteStream& out, std::string& error)>& writer,
                          std::string& error);

// Readies path for clear text that another part of the program writes by
// name (a PDF print): makes the file when missing, owner-only either way, so
// that what is written there is never readable by others. False with the
// reason in error when that cannot be done (the file is then left alone).
bool PrepareClearTextFile(const QString& path, std::string& error);

}  // namespace kestrelle::platform
