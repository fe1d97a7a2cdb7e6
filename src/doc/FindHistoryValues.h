// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The reading of the search history values, apart from the application so
// that it needs Qt Core only: the values come from a file the user (or
// anything running as the user) may have changed, so this is fuzzed.
#include <string>
#include <vector>

class QSettings;

namespace kestrelle {

// Reads the values of the group section is positioned on: every non-empty
// text in the store's (stable) order is appended to history, "Last" (any
// case) also becomes lastText. A value whose name has 100 characters or
// more, or whose text has 600 bytes or more, is skipped. (A store file
// holding a value in Qt's binary form reads as empty: see CUserSettings.)
void ReadHistoryValues(const QSettings& section, std::vector<std::string>& history, std::string& lastText);

}  // namespace kestrelle
