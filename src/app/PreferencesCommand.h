#pragma once
// File > Preferences: the sheet "Kestrelle Settings" with the Settings page
// (and the Maintenance page) on copies of the settings; only OK changes them.
#include <QString>
#include <cstdint>
#include <functional>
#include <vector>

class CAppSettings;
class QWidget;

namespace kestrelle::platform {
class CHotKeyService;
}

namespace kestrelle {

// Shows the sheet over parent. On OK the page's values go into settings,
// which are saved, the hotkeys are registered again with hotKeys (the main
// window's), the clipboard delay and the lock options (LockTriggers.h) are
// stored and applyFont runs; then one
// warning names every hotkey another program holds. Anything but OK changes
// nothing. Returns true on OK.
bool RunPreferences(CAppSettings& settings, QWidget* parent, platform::CHotKeyService* hotKeys,
                    const std::function<void()>& applyFont);

// A stored hotkey word in words ("Ctrl + Alt + P"; "None" for 0).
QString StoredHotKeyText(std::uint16_t word);

// The sentence naming the hotkeys (ids) another program holds; empty for none.
QString HeldHotKeysText(const CAppSettings& settings, const std::vector<int>& failedIds);

}  // namespace kestrelle
