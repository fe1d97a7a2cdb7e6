// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Registers the program's compiled-in files (icons, under ":/res/icons/"):
// the resource library is static, so they exist only once this ran. Call at
// start-up (and in tests) before an icon is loaded; calling again is harmless.

namespace kestrelle::res {

void InitResources();

}  // namespace kestrelle::res
