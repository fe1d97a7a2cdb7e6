// SPDX-License-Identifier: GPL-3.0-or-later
// Virtual-key codes of the stored hotkey words against X key symbols and Qt keys.
#include <gtest/gtest.h>

#include <X11/keysym.h>
#include <Qt>

#include "platform/VirtualKeys.h"

using kestrelle::platform::QtKeyToVirtualKey;
using kestrelle::platform::VirtualKeyToKeySym;
using kestrelle::platform::VirtualKeyToQtKey;

namespace {

struct SymCase {
    std::uint8_t vk;
    std::uint32_t sym;
};

TEST(VirtualKeys, ToKeySym) {
    const SymCase cases[] = {
        // letters give the unshifted symbol, digits the top row
        {'A', XK_a},
        {'P', XK_p},
        {'Z', XK_z},
        {'0', XK_0},
        {'9', XK_9},
        {0x70, XK_F1},
        {0x7B, XK_F12},
        {0x7C, XK_F13},
        {0x87, XK_F24},
        // editing and cursor keys
        {0x08, XK_BackSpace},
        {0x09, XK_Tab},
        {0x0D, XK_Return},
        {0x13, XK_Pause},
        {0x1B, XK_Escape},
        {0x20, XK_space},
        {0x21, XK_Prior},
        {0x22, XK_Next},
        {0x23, XK_End},
        {0x24, XK_Home},
        {0x25, XK_Left},
        {0x26, XK_Up},
        {0x27, XK_Right},
        {0x28, XK_Down},
        {0x2C, XK_Print},
        {0x2D, XK_Insert},
        {0x2E, XK_Delete},
        // numeric keypad
        {0x60, XK_KP_0},
        {0x65, XK_KP_5},
        {0x69, XK_KP_9},
        {0x6A, XK_KP_Multiply},
        {0x6B, XK_KP_Add},
        {0x6D, XK_KP_Subtract},
        {0x6E, XK_KP_Decimal},
        {0x6F, XK_KP_Divide},
        // punctuation
        {0xBA, XK_semicolon},
        {0xBB, XK_equal},
        {0xBC, XK_comma},
        {0xBD, XK_minus},
        {0xBE, XK_period},
        {0xBF, XK_slash},
        {0xC0, XK_grave},
        {0xDB, XK_bracketleft},
        {0xDC, XK_backslash},
        {0xDD, XK_bracketright},
        {0xDE, XK_apostrophe},
        {0xE2, XK_less},
    };
    for (const SymCase& c : cases) {
        EXPECT_EQ(VirtualKeyToKeySym(c.vk), c.sym) << "vk 0x" << std::hex << int(c.vk);
    }
}

TEST(VirtualKeys, CodesWithoutAKeyGiveNothing) {
    // No code, the modifier keys themselves, the Windows keys, the gaps.
    for (int vk : {0x00, 0x01, 0x10, 0x11, 0x12, 0x14, 0x3A, 0x40, 0x5B, 0x5C, 0x88, 0x90, 0xA0, 0xFF}) {
        EXPECT_EQ(VirtualKeyToKeySym(static_cast<std::uint8_t>(vk)), 0u) << "vk 0x" << std::hex << vk;
    }
}

TEST(VirtualKeys, FromQtKey) {
    struct Case {
        int key;
        bool keypad;
        std::uint8_t vk;
    };
    const Case cases[] = {
        {Qt::Key_A, false, 'A'},
        {Qt::Key_W, false, 'W'},
        {Qt::Key_0, false, '0'},
        {Qt::Key_7, false, '7'},
        {Qt::Key_F1, false, 0x70},
        {Qt::Key_F5, false, 0x74},
        {Qt::Key_F24, false, 0x87},
        {Qt::Key_Delete, false, 0x2E},
        {Qt::Key_PageUp, false, 0x21},
        {Qt::Key_Space, false, 0x20},
        {Qt::Key_Return, false, 0x0D},
        {Qt::Key_Enter, true, 0x0D},
        // the keypad with Num Lock on, and off (then it sends the editing keys)
        {Qt::Key_0, true, 0x60},
        {Qt::Key_9, true, 0x69},
        {Qt::Key_Plus, true, 0x6B},
        {Qt::Key_Asterisk, true, 0x6A},
        {Qt::Key_Slash, true, 0x6F},
        {Qt::Key_Minus, true, 0x6D},
        {Qt::Key_Insert, true, 0x2D},
        {Qt::Key_Home, true, 0x24},
        // the same symbols off the keypad
        {Qt::Key_Minus, false, 0xBD},
        {Qt::Key_Slash, false, 0xBF},
        {Qt::Key_Comma, false, 0xBC},
        // what Qt reports with Shift held is the key underneath
        {Qt::Key_Exclam, false, '1'},
        {Qt::Key_ParenRight, false, '0'},
        {Qt::Key_Colon, false, 0xBA},
        {Qt::Key_Plus, false, 0xBB},
        {Qt::Key_Question, false, 0xBF},
        {Qt::Key_Backtab, false, 0x09},
        // modifiers alone and unknown keys have no code
        {Qt::Key_Shift, false, 0},
        {Qt::Key_Control, false, 0},
        {Qt::Key_Alt, false, 0},
        {Qt::Key_Meta, false, 0},
        {Qt::Key_unknown, false, 0},
        {0, false, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(QtKeyToVirtualKey(c.key, c.keypad), c.vk)
            << "Qt key 0x" << std::hex << c.key << (c.keypad ? " on the keypad" : "");
    }
}

TEST(VirtualKeys, EveryCodeWithAQtKeyComesBackUnchanged) {
    int mapped = 0;
    for (int vk = 1; vk < 256; ++vk) {
        bool keypad = false;
        const int key = VirtualKeyToQtKey(static_cast<std::uint8_t>(vk), &keypad);
        if (key == 0) continue;
        ++mapped;
        EXPECT_EQ(QtKeyToVirtualKey(key, keypad), vk) << "vk 0x" << std::hex << vk;
        // and every code the hotkey control can produce can be grabbed
        EXPECT_NE(VirtualKeyToKeySym(static_cast<std::uint8_t>(vk)), 0u) << "vk 0x" << std::hex << vk;
    }
    // letters, digits, 24 function keys, 16 keypad keys and the rest
    EXPECT_GE(mapped, 26 + 10 + 24 + 16 + 30);
}

TEST(VirtualKeys, KeypadFlagComesBackOnlyForTheKeypad) {
    bool keypad = false;
    EXPECT_EQ(VirtualKeyToQtKey(0x63, &keypad), Qt::Key_3);
    EXPECT_TRUE(keypad);
    EXPECT_EQ(VirtualKeyToQtKey('3', &keypad), Qt::Key_3);
    EXPECT_FALSE(keypad);
    keypad = true;
    EXPECT_EQ(VirtualKeyToQtKey(0x10, &keypad), 0);  // Shift: nothing
    EXPECT_FALSE(keypad);
}

}  // namespace
