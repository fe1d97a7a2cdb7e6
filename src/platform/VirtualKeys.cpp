// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/VirtualKeys.h"

#include <X11/keysym.h>
#include <Qt>
#include <string>

namespace kestrelle::platform {
namespace {

struct KeyEntry {
    std::uint8_t vk;
    std::uint32_t keySym;
    int qtKey;
    bool keypad;
    const char* name;  // the symbol's name, as the shortcuts of the desktop portal spell it
};

// One row per virtual-key code; where two codes share a key symbol or a Qt
// key, the first row is the one the reverse lookups find.
constexpr KeyEntry kFixedKeys[] = {
    {0x08, XK_BackSpace, Qt::Key_Backspace, false, "BackSpace"},
    {0x09, XK_Tab, Qt::Key_Tab, false, "Tab"},
    {0x0C, XK_Clear, Qt::Key_Clear, false, "Clear"},
    {0x0D, XK_Return, Qt::Key_Return, false, "Return"},
    {0x13, XK_Pause, Qt::Key_Pause, false, "Pause"},
    {0x1B, XK_Escape, Qt::Key_Escape, false, "Escape"},
    {0x20, XK_space, Qt::Key_Space, false, "space"},
    {0x21, XK_Prior, Qt::Key_PageUp, false, "Prior"},
    {0x22, XK_Next, Qt::Key_PageDown, false, "Next"},
    {0x23, XK_End, Qt::Key_End, false, "End"},
    {0x24, XK_Home, Qt::Key_Home, false, "Home"},
    {0x25, XK_Left, Qt::Key_Left, false, "Left"},
    {0x26, XK_Up, Qt::Key_Up, false, "Up"},
    {0x27, XK_Right, Qt::Key_Right, false, "Right"},
    {0x28, XK_Down, Qt::Key_Down, false, "Down"},
    {0x29, XK_Select, Qt::Key_Select, false, "Select"},
    {0x2C, XK_Print, Qt::Key_Print, false, "Print"},  // Print Screen
    {0x2A, XK_Print, 0, false, "Print"},              // the old Print key: same key here
    {0x2B, XK_Execute, Qt::Key_Execute, false, "Execute"},
    {0x2D, XK_Insert, Qt::Key_Insert, false, "Insert"},
    {0x2E, XK_Delete, Qt::Key_Delete, false, "Delete"},
    {0x2F, XK_Help, Qt::Key_Help, false, "Help"},
    {0x91, XK_Scroll_Lock, Qt::Key_ScrollLock, false, "Scroll_Lock"},
    // Numeric keypad, Num Lock on.
    {0x6A, XK_KP_Multiply, Qt::Key_Asterisk, true, "KP_Multiply"},
    {0x6B, XK_KP_Add, Qt::Key_Plus, true, "KP_Add"},
    {0x6C, XK_KP_Separator, Qt::Key_Comma, true, "KP_Separator"},
    {0x6D, XK_KP_Subtract, Qt::Key_Minus, true, "KP_Subtract"},
    {0x6E, XK_KP_Decimal, Qt::Key_Period, true, "KP_Decimal"},
    {0x6F, XK_KP_Divide, Qt::Key_Slash, true, "KP_Divide"},
    // Punctuation, named by the keys of a US keyboard.
    {0xBA, XK_semicolon, Qt::Key_Semicolon, false, "semicolon"},
    {0xBB, XK_equal, Qt::Key_Equal, false, "equal"},
    {0xBC, XK_comma, Qt::Key_Comma, false, "comma"},
    {0xBD, XK_minus, Qt::Key_Minus, false, "minus"},
    {0xBE, XK_period, Qt::Key_Period, false, "period"},
    {0xBF, XK_slash, Qt::Key_Slash, false, "slash"},
    {0xC0, XK_grave, Qt::Key_QuoteLeft, false, "grave"},
    {0xDB, XK_bracketleft, Qt::Key_BracketLeft, false, "bracketleft"},
    {0xDC, XK_backslash, Qt::Key_Backslash, false, "backslash"},
    {0xDD, XK_bracketright, Qt::Key_BracketRight, false, "bracketright"},
    {0xDE, XK_apostrophe, Qt::Key_Apostrophe, false, "apostrophe"},
    {0xE2, XK_less, Qt::Key_Less, false, "less"},  // the extra key beside left Shift
};

// Qt reports the shifted symbol when Shift is held; on a US keyboard these
// come from the keys below, which is what the hotkey control must store.
struct ShiftedKey {
    int qtKey;
    std::uint8_t vk;
};
constexpr ShiftedKey kShiftedKeys[] = {
    {Qt::Key_Exclam, 0x31},     {Qt::Key_At, 0x32},          {Qt::Key_NumberSign, 0x33}, {Qt::Key_Dollar, 0x34},
    {Qt::Key_Percent, 0x35},    {Qt::Key_AsciiCircum, 0x36}, {Qt::Key_Ampersand, 0x37},  {Qt::Key_Asterisk, 0x38},
    {Qt::Key_ParenLeft, 0x39},  {Qt::Key_ParenRight, 0x30},  {Qt::Key_Colon, 0xBA},      {Qt::Key_Plus, 0xBB},
    {Qt::Key_Underscore, 0xBD}, {Qt::Key_Greater, 0xBE},     {Qt::Key_Question, 0xBF},   {Qt::Key_AsciiTilde, 0xC0},
    {Qt::Key_BraceLeft, 0xDB},  {Qt::Key_Bar, 0xDC},         {Qt::Key_BraceRight, 0xDD}, {Qt::Key_QuoteDbl, 0xDE},
    {Qt::Key_Enter, 0x0D},      {Qt::Key_Backtab, 0x09},
};

constexpr std::uint8_t kVkDigit0 = 0x30, kVkLetterA = 0x41, kVkNumpad0 = 0x60, kVkF1 = 0x70;
constexpr int kFunctionKeys = 24;

}  // namespace

std::uint32_t VirtualKeyToKeySym(std::uint8_t vk) {
    if (vk >= kVkDigit0 && vk <= kVkDigit0 + 9) return XK_0 + (vk - kVkDigit0);
    if (vk >= kVkLetterA && vk <= kVkLetterA + 25) return XK_a + (vk - kVkLetterA);
    if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9) return XK_KP_0 + (vk - kVkNumpad0);
    if (vk >= kVkF1 && vk < kVkF1 + kFunctionKeys) return XK_F1 + (vk - kVkF1);
    for (const KeyEntry& e : kFixedKeys) {
        if (e.vk == vk) return e.keySym;
    }
    return 0;
}

std::string VirtualKeyToKeySymName(std::uint8_t vk) {
    if (vk >= kVkDigit0 && vk <= kVkDigit0 + 9) return std::string(1, static_cast<char>('0' + (vk - kVkDigit0)));
    if (vk >= kVkLetterA && vk <= kVkLetterA + 25) return std::string(1, static_cast<char>('a' + (vk - kVkLetterA)));
    if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9) return "KP_" + std::to_string(vk - kVkNumpad0);
    if (vk >= kVkF1 && vk < kVkF1 + kFunctionKeys) return "F" + std::to_string(vk - kVkF1 + 1);
    for (const KeyEntry& e : kFixedKeys) {
        if (e.vk == vk) return e.name;
    }
    return {};
}

std::uint8_t QtKeyToVirtualKey(int qtKey, bool keypad) {
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9) {
        return static_cast<std::uint8_t>((keypad ? kVkNumpad0 : kVkDigit0) + (qtKey - Qt::Key_0));
    }
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z) {
        return static_cast<std::uint8_t>(kVkLetterA + (qtKey - Qt::Key_A));
    }
    if (qtKey >= Qt::Key_F1 && qtKey < Qt::Key_F1 + kFunctionKeys) {
        return static_cast<std::uint8_t>(kVkF1 + (qtKey - Qt::Key_F1));
    }
    // Keypad rows first when the key came from the keypad; with Num Lock off
    // the keypad sends the editing keys, which the plain rows then find.
    if (keypad) {
        for (const KeyEntry& e : kFixedKeys) {
            if (e.keypad && e.qtKey == qtKey) return e.vk;
        }
    }
    for (const KeyEntry& e : kFixedKeys) {
        if (!e.keypad && e.qtKey != 0 && e.qtKey == qtKey) return e.vk;
    }
    for (const ShiftedKey& s : kShiftedKeys) {
        if (s.qtKey == qtKey) return s.vk;
    }
    return 0;
}

int VirtualKeyToQtKey(std::uint8_t vk, bool* keypad) {
    bool onKeypad = false;
    int key = 0;
    if (vk >= kVkDigit0 && vk <= kVkDigit0 + 9) {
        key = Qt::Key_0 + (vk - kVkDigit0);
    } else if (vk >= kVkLetterA && vk <= kVkLetterA + 25) {
        key = Qt::Key_A + (vk - kVkLetterA);
    } else if (vk >= kVkNumpad0 && vk <= kVkNumpad0 + 9) {
        key = Qt::Key_0 + (vk - kVkNumpad0);
        onKeypad = true;
    } else if (vk >= kVkF1 && vk < kVkF1 + kFunctionKeys) {
        key = Qt::Key_F1 + (vk - kVkF1);
    } else {
        for (const KeyEntry& e : kFixedKeys) {
            if (e.vk == vk) {
                key = e.qtKey;
                onKeypad = e.keypad;
                break;
            }
        }
    }
    if (key == 0) onKeypad = false;
    if (keypad) *keypad = onKeypad;
    return key;
}

}  // namespace kestrelle::platform
