// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both programs check before they read or replace a file. With
// CFileStream::OpenForReading (ByteStream.h: only a regular file is opened,
// a named pipe never blocks), AtomicWriteFile (AtomicFile.h: a file is
// replaced whole or not at all) and ProfileLock (ProfileLock.h: two programs
// never lose each other's changes), these are the file rules of the store.
#include <optional>
#include <string>

struct stat;

namespace kestrelle {

enum class FileKind { Missing, Regular, Folder, Pipe, Device, Socket, Other, Unknown };

// What path is, following symbolic links (Unknown: stat failed otherwise
// than with "no such file").
FileKind KindOf(const std::string& path);

// The folder path is in ("." for a bare name).
std::string FolderOf(const std::string& path);

// Whether the user may change path, which stat found as st. The owner's own
// write bit decides for the owner (even for root: a file made read-only on
// purpose stays so); anyone else needs the system's leave and a write bit
// for someone (a file nobody may write is kept even from root).
bool UserMayWrite(const std::string& path, const struct stat& st);

// Why a save must not replace path (None: it may): not a regular file, a
// file the user may not write, or a folder in which the user may not rename.
enum class ReplaceBlock { None, NotAFile, ReadOnlyFile, ReadOnlyFolder };
ReplaceBlock CheckReplaceable(const std::string& path);

// Device, inode, size and modification time (with nanoseconds) of a file:
// whether another program changed it since it was last seen.
struct FileIdentity {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    long long size = 0;
    long long modifiedSeconds = 0;
    long long modifiedNanoseconds = 0;
    bool operator==(const FileIdentity&) const = default;
};
// nullopt when path is missing (or cannot be examined).
std::optional<FileIdentity> IdentityOf(const std::string& path);
std::optional<FileIdentity> IdentityOfDescriptor(int fd);

// Readies path for clear text that something else writes by name (a PDF
// print): makes the file when missing, owner-only either way, so that what
// is written there is never readable by others. False with the reason in
// error when that cannot be done (the file is then left alone).
bool PrepareClearTextFile(const std::string& path, std::string& error);

}  // namespace kestrelle
