// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Numbers the platform layer itself acts on: the recent-file commands, whose
// menu entry it fills in. The program's resource header gives the commands
// its own names by referring to these.
namespace kestrelle::platform::ids {

inline constexpr int kFileMru1 = 57616;  // recent files 1..5: 57616..57620
inline constexpr int kRecentFileCount = 5;

}  // namespace kestrelle::platform::ids
