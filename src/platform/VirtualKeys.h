// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Key codes of the stored hotkey words are Windows virtual-key codes, so a
// settings value moves between platforms unchanged. These maps translate them
// to X key symbols (for grabbing) and to and from Qt keys (for the hotkey
// control of the Preferences page).
#include <cstdint>
#include <string>

namespace kestrelle::platform {

// The X key symbol for a virtual-key code; 0 when the code has none here.
// Letters give the lower-case symbol, the numeric keypad its KP_ symbols.
std::uint32_t VirtualKeyToKeySym(std::uint8_t virtualKey);
// The name of that symbol ("p", "F5", "KP_Add", "Return"); empty when none.
std::string VirtualKeyToKeySymName(std::uint8_t virtualKey);

// The virtual-key code for a Qt key (a Qt::Key value); keypad tells whether
// the key came from the numeric keypad (Qt::KeypadModifier). Returns 0 for
// keys with no code, such as the modifier keys themselves.
std::uint8_t QtKeyToVirtualKey(int qtKey, bool keypad = false);

// The Qt key for a virtual-key code, 0 when there is none; *keypad (if given)
// is set when the key is on the numeric keypad.
int VirtualKeyToQtKey(std::uint8_t virtualKey, bool* keypad = nullptr);

}  // namespace kestrelle::platform
