#pragma once
// Replacing a file so that a failure never leaves it half written.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "store/ByteStream.h"

namespace kestrelle {

// Writes a new version of path: a temporary file in the same folder, filled by
// writer, flushed, synced and renamed over path. A new file gets mode 0600; an
// existing one keeps its mode. The writer returns false (or throws
// StreamError) to abandon the write, optionally setting error. On any failure
// path is untouched, the temporary file is gone, error holds a readable reason
// and the result is false. Any other exception from the writer leaves path
// untouched too (descriptor closed, temporary file removed) and propagates
// unchanged, so that the caller's own error (and its meaning) reaches it.
//
// Only a regular file the user may write is replaced (see ReplaceRefusal). A
// symbolic link is followed: its target is replaced and the link stays. The
// temporary name fits the folder's file-name limit whatever the name of path.
// Interrupts (SIGINT, SIGTERM, SIGHUP, SIGQUIT) and SIGXFSZ are held back in
// the calling thread from the creation of the temporary file until it is
// renamed or removed, so that they end the program only when the old or the
// new file is whole and no temporary file is left.
bool AtomicReplaceFile(const std::string& path, const std::function<bool(CByteStream& out, std::string& error)>& writer,
                       std::string& error);

// Why AtomicReplaceFile would refuse to replace the file at path, or the
// empty text when it would not: anything there that is not a regular file
// (folder, named pipe, device, a link to a missing file), or a file without
// write permission for the user. Nothing at path is no refusal.
std::string ReplaceRefusal(const std::string& path);

namespace testing {
// Makes every later AtomicReplaceFile in this process fail its write once
// the given number of bytes went to the temporary file (a disk that fills
// up there); std::nullopt ends it.
void FailAtomicWritesAfter(std::optional<std::uint64_t> bytes);
}  // namespace testing

}  // namespace kestrelle
