#pragma once
// Replacing a file so that a failure never leaves it half written.
#include <functional>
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
bool AtomicReplaceFile(const std::string& path, const std::function<bool(CByteStream& out, std::string& error)>& writer,
                       std::string& error);

}  // namespace kestrelle
