// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program-wide settings record with its storage in the per-user store
// (section "Settings", value "Settings", 108 bytes) and the two things that
// follow its options: the autostart entry and the global hotkeys.
//
// The fields are the public members of SettingsRecord (m_lfDisplay,
// m_bRunAtBoot, ..., m_wHotKeyCopyUserName); other parts read them directly.
// To edit a copy (the Preferences sheet), copy the SettingsRecord base, not
// this object, whose destructor saves.
#include <QString>
#include <vector>

#include "store/SettingsRecord.h"

namespace kestrelle::platform {
class CHotKeyService;
}

class CAppSettings : public kestrelle::SettingsRecord {
public:
    // Fills the defaults; with readNow also reads the store.
    explicit CAppSettings(bool readNow = false);
    // Saves (and so also rewrites or removes the autostart entry).
    ~CAppSettings();
    CAppSettings(const CAppSettings&) = delete;
    CAppSettings& operator=(const CAppSettings&) = delete;
    // Takes the fields of an edited copy.
    CAppSettings& operator=(const kestrelle::SettingsRecord& record);

    // False when there is no application object or the store cannot be read.
    // A missing value, or one that is not exactly 108 bytes, leaves the
    // record as it was and still returns true.
    bool LoadFromRegistry();
    // Writes the value, then updates the autostart entry. False only when
    // there is no application object (then nothing is done).
    bool SaveToRegistry();
    // Writes the autostart entry when m_bRunAtBoot is on, removes it when
    // off. Failures are silent; always returns true.
    bool UpdateBootEntry();
    // Unregisters, then registers the three hotkeys with the main window's
    // service (ids HOTKEY_COPY_PASSWORD, HOTKEY_COPY_USER_NAME, HOTKEY_SHOW_HIDE).
    // A combination that cannot be grabbed is silently left out; when
    // failedIds is given, it receives the ids of those, in that order (none
    // when there is no X display at all: then no hotkey can work, by design).
    // False when there is no main window (service is null).
    bool RegisterHotKeys(kestrelle::platform::CHotKeyService* service, std::vector<int>* failedIds = nullptr);
    bool UnregisterHotKeys(kestrelle::platform::CHotKeyService* service);

    // Where the autostart entry lives: $XDG_CONFIG_HOME/autostart/kestrelle.desktop
    // (~/.config when the variable is unset).
    static QString BootEntryPath();
    // The entry's text for a program at programPath.
    static QString BootEntryText(const QString& programPath);
    // programPath as one argument of a desktop entry's Exec line.
    static QString QuoteExecArgument(const QString& programPath);
};
