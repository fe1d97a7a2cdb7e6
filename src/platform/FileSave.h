#pragma once
// The store's file rules (store/FileSafety.h) in the window program's terms:
// paths as QStrings, reasons for the user, and the test seam that makes a
// write fail part way.
#include <QString>
#include <functional>
#include <optional>
#include <string>

#include "store/ByteStream.h"
#include "store/FileSafety.h"

namespace kestrelle::platform {

// The file rules are the store's (store/FileSafety.h); these put them in the
// window program's terms.

// A path in the system's encoding, for the store's file functions.
std::string NativePath(const QString& path);
// The absolute path with links resolved (cleaned when the file is missing).
QString CleanAbsolute(const QString& path);
// "a folder", "a named pipe", "a device"... for messages.
QString KindText(kestrelle::FileKind kind);

// AtomicWriteFile for the window program's own writes: in test mode the
// writer's stream fails after the bytes testing::SetWriteLimit allows. When
// identity is given and the write succeeds, it receives the new file's
// identity, taken from the written file itself before it is renamed into
// place.
bool ReplaceFile(const QString& path,
                 const std::function<bool(kestrelle::CByteStream& out, std::string& error)>& writer, std::string& error,
                 std::optional<kestrelle::FileIdentity>* identity = nullptr);
// ReplaceFile for clear text (exports): the new file is readable by its
// owner only, also when it replaces a file others could read.
bool ReplaceClearTextFile(const QString& path,
                          const std::function<bool(kestrelle::CByteStream& out, std::string& error)>& writer,
                          std::string& error);

}  // namespace kestrelle::platform
