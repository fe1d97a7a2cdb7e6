// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// File > Preferences: the sheet "Kestrelle Settings" with the Settings page
// (and the Maintenance page) on copies of the settings; only OK changes them.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class CAppSettings;
class CKestrelleMP;
class QWidget;

namespace kestrelle::platform {
class CHotKeyService;
}

namespace kestrelle {

// Gives the Maintenance page its two actions: the profile file type on this
// user's desktop for this program's path, or taken back.
void ConnectMaintenance(CKestrelleMP& page);

// Shows the sheet over parent. On OK the page's values go into settings,
// which are saved, the hotkeys are registered again with hotKeys (the main
// window's), the clipboard delay and the lock options (LockTriggers.h) are
// stored and applyFont runs; then one
// warning names every hotkey another program holds. Anything but OK changes
// nothing. Returns true on OK.
bool RunPreferences(CAppSettings& settings, QWidget* parent, platform::CHotKeyService* hotKeys,
                    const std::function<void()>& applyFont);

// How the hotkeys are bound here, for the Settings page: X grabs, or what
// the desktop's portal bound in its own words, or why nothing works.
QString HotKeyPathText(platform::CHotKeyService* hotKeys);

// A stored hotkey word in words ("Ctrl + Alt + P"; "None" for 0).
QString StoredHotKeyText(std::uint16_t word);

// The sentences naming the hotkeys (ids) that could not be grabbed: held by
// another program, or on the combination of one of ours that took it first.
// Empty for none.
QString HeldHotKeysText(const CAppSettings& settings, const std::vector<int>& failedIds);

}  // namespace kestrelle
