// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every per-user value of Kestrelle.conf, one row each with its section, its
// name, its type and its default, read by the window program and
// kestrelle-cli alike. Besides these rows the file holds the 108-byte
// settings record (SettingsRecord.h; the value "Settings" of the section
// "Settings") and two lists: the find history (the section "Find": "Last"
// and entries under names of their own) and the recent files (the section
// "Recent File List", "File1" to "File5").
#include <limits>

namespace kestrelle {

enum class SettingType {
    Int,   // stored as a number
    Bool,  // stored as "true" or "false"
    Text,
};

struct SettingKey {
    const char* section;
    const char* name;
    // Int: the value; Bool: 0 or 1; Text: unused (see defaultText).
    int defaultValue;
    SettingType type = SettingType::Int;
    // Int: what the program uses. A stored value that is no int, or
    // below minValue, reads as the default; one above maxValue as maxValue.
    int minValue = std::numeric_limits<int>::min();
    int maxValue = std::numeric_limits<int>::max();
    const char* defaultText = "";
};

inline constexpr char kSettingsSection[] = "Settings";
inline constexpr char kSettingsRecordName[] = "Settings";  // the record, a byte value
inline constexpr char kTipSection[] = "Tip";
inline constexpr char kFindSection[] = "Find";
inline constexpr char kRecentFileSection[] = "Recent File List";

// Seconds a copied password stays on the clipboard; 0: until replaced.
inline constexpr SettingKey kClipboardSecondsKey{kSettingsSection, "ClipboardSeconds", 30, SettingType::Int, 0};
// Whether the find texts and their history are kept in the section "Find"
// from one run to the next (1) or only in memory, until a lock (0).
inline constexpr SettingKey kRememberFindHistoryKey{kSettingsSection, "RememberFindHistory", 1};
// Whether a new profile window shows the passwords in its list.
inline constexpr SettingKey kShowPasswordsKey{kSettingsSection, "ShowPasswords", 0, SettingType::Bool};
// The main window's size and place (Qt's geometry record in Base64: the
// store refuses Qt's binary values).
inline constexpr SettingKey kMainWindowGeometryKey{kSettingsSection, "MainWindowGeometry", 0, SettingType::Text};
// Whether the tray icon shows while the main window does too.
inline constexpr SettingKey kAlwaysShowTrayIconKey{kSettingsSection, "AlwaysShowTrayIcon", 1, SettingType::Bool};
// Minutes without input after which every profile locks; 0: never. At most a day.
inline constexpr SettingKey kLockIdleMinutesKey{kSettingsSection, "LockIdleMinutes", 0, SettingType::Int, 0, 24 * 60};
inline constexpr SettingKey kLockOnScreenLockKey{kSettingsSection, "LockOnScreenLock", 1, SettingType::Bool};
inline constexpr SettingKey kLockOnSleepKey{kSettingsSection, "LockOnSleep", 1, SettingType::Bool};
inline constexpr SettingKey kLockOnHideKey{kSettingsSection, "LockOnHide", 0, SettingType::Bool};
// The tip of the day: 0 shows it at start-up; where the next tip starts in
// the tips file; the tips file's time stamp (a replaced file starts over).
inline constexpr SettingKey kTipStartUpKey{kTipSection, "StartUp", 0};
inline constexpr SettingKey kTipFilePosKey{kTipSection, "FilePos", 0};
inline constexpr SettingKey kTipTimeStampKey{kTipSection, "TimeStamp", 0, SettingType::Text};

inline constexpr SettingKey kSettingKeys[] = {
    kClipboardSecondsKey,   kRememberFindHistoryKey, kShowPasswordsKey,    kMainWindowGeometryKey,
    kAlwaysShowTrayIconKey, kLockIdleMinutesKey,     kLockOnScreenLockKey, kLockOnSleepKey,
    kLockOnHideKey,         kTipStartUpKey,          kTipFilePosKey,       kTipTimeStampKey,
};

}  // namespace kestrelle
