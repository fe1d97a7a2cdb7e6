// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Files that come with the program but are not part of it (the tips file, the
// manual, the installed version value): beside the executable first (a build
// tree, an unpacked copy), then ../share/kestrelle/ relative to it (an
// installed program).
#include <QString>

namespace kestrelle::platform {

// The path of the shipped file name (may contain a folder, "help/index.html").
// The first place where it exists; when it exists nowhere, the path beside
// the executable, so a caller's "missing" handling sees a plain missing file.
QString SharedDataPath(const QString& name);

namespace testing {
// Makes SharedDataPath look in folder only (an empty text: the real places).
void SetSharedDataFolder(const QString& folder);
}  // namespace testing

}  // namespace kestrelle::platform
