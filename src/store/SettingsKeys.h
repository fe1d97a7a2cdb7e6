// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user values that the 108-byte settings record has no room for:
// plain keys beside it in Kestrelle.conf, one row each with its default,
// read by the window program and kestrelle-cli alike. The record itself
// (SettingsRecord.h) is the value "Settings" of the section "Settings".
namespace kestrelle {

struct SettingKey {
    const char* section;
    const char* name;
    int defaultValue;
};

// Seconds a copied password stays on the clipboard; 0: until replaced.
inline constexpr SettingKey kClipboardSecondsKey{"Settings", "ClipboardSeconds", 30};
// Whether the find texts and their history are kept in the section "Find"
// from one run to the next (1) or only in memory, until a lock (0).
inline constexpr SettingKey kRememberFindHistoryKey{"Settings", "RememberFindHistory", 1};

inline constexpr SettingKey kSettingKeys[] = {kClipboardSecondsKey, kRememberFindHistoryKey};

}  // namespace kestrelle
