// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The store's file rules (store/FileSafety.h, store/AtomicFile.h) take
// paths in the system's encoding and give reasons in English; these put
// paths and kinds of file in the window program's terms.
#include <QString>
#include <string>

#include "store/FileSafety.h"

namespace kestrelle::platform {

// A path in the system's encoding, for the store's file functions.
std::string NativePath(const QString& path);
// The absolute path with links resolved (cleaned when the file is missing).
QString CleanAbsolute(const QString& path);
// "a folder", "a named pipe", "a device"... for messages.
QString KindText(kestrelle::FileKind kind);

}  // namespace kestrelle::platform
