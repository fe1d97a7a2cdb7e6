// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The program-wide preferences as one fixed 108-byte record: the display font,
// six options, the admin password digest and the three global hotkeys. The
// stored value is this record byte for byte, integers little-endian.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrelle {

constexpr std::size_t kLogFontRecordSize = 60;
constexpr std::size_t kFaceNameSize = 32;  // bytes, NUL included
constexpr std::size_t kSettingsRecordSize = 108;

constexpr std::uint8_t kDefaultCharSet = 1;  // "whatever the font offers"
constexpr std::int32_t kFontWeightNormal = 400;
constexpr std::int32_t kFontWeightBold = 700;

// A font description in the 60-byte layout the settings value keeps:
// five signed 32-bit numbers, eight bytes, a 32-byte face name.
struct LogFontRecord {
    std::int32_t lfHeight = 0;  // < 0: character height in pixels; > 0: cell height
    std::int32_t lfWidth = 0;
    std::int32_t lfEscapement = 0;
    std::int32_t lfOrientation = 0;
    std::int32_t lfWeight = 0;  // 0 = don't care, 400 normal, 700 bold
    std::uint8_t lfItalic = 0;
    std::uint8_t lfUnderline = 0;
    std::uint8_t lfStrikeOut = 0;
    std::uint8_t lfCharSet = 0;
    std::uint8_t lfOutPrecision = 0;
    std::uint8_t lfClipPrecision = 0;
    std::uint8_t lfQuality = 0;
    std::uint8_t lfPitchAndFamily = 0;
    char lfFaceName[kFaceNameSize] = {};

    // The face name's bytes up to the first NUL (at most 32 bytes, so a
    // stored name without terminator is still read safely).
    std::string FaceName() const;
    // Stores name cut to 31 bytes (never inside a UTF-8 sequence), NUL-padded.
    void SetFaceName(const std::string& name);

    void Serialize(std::uint8_t* out) const;  // writes kLogFontRecordSize bytes
    void Parse(const std::uint8_t* in);       // reads kLogFontRecordSize bytes

    bool operator==(const LogFontRecord&) const = default;
};

// The 9-point "Verdana" for a screen of dpiY dots per inch vertically
// (height -12 at 96 dpi).
LogFontRecord DefaultDisplayFont(int dpiY);

}  // namespace kestrelle

// Ids of the three global hotkeys.
constexpr int HOTKEY_COPY_PASSWORD = 0;
constexpr int HOTKEY_COPY_USER_NAME = 1;
constexpr int HOTKEY_SHOW_HIDE = 2;

namespace kestrelle {

// Modifier bits of a stored hotkey word (its high byte).
constexpr std::uint16_t kModAlt = 0x01;
constexpr std::uint16_t kModControl = 0x02;
constexpr std::uint16_t kModShift = 0x04;
constexpr std::uint16_t kModSuper = 0x08;

// Modifier flags as the hotkey control of the Settings page reports them.
constexpr std::uint16_t kHotKeyFlagShift = 0x01;
constexpr std::uint16_t kHotKeyFlagControl = 0x02;
constexpr std::uint16_t kHotKeyFlagAlt = 0x04;
constexpr std::uint16_t kHotKeyFlagExt = 0x08;

// Hotkey words of the defaults: Ctrl+Alt+W, Ctrl+Alt+P, Ctrl+Alt+I.
constexpr std::uint16_t kDefaultHotKeyShowHide = 0x0357;
constexpr std::uint16_t kDefaultHotKeyCopyPassword = 0x0350;
constexpr std::uint16_t kDefaultHotKeyCopyUserName = 0x0349;

}  // namespace kestrelle

// Hotkey-control key and flags to a stored word. A key of 0 or no modifier
// at all is refused (false) and word is left as it was.
bool EncodeHotKey(std::uint16_t key, std::uint16_t hotKeyFlags, std::uint16_t& word) noexcept;
// A stored word to hotkey-control key and flags. The word 0 (no hotkey) is
// refused (false) and both outputs are left as they were.
bool DecodeHotKey(std::uint16_t word, std::uint16_t& key, std::uint16_t& hotKeyFlags) noexcept;

namespace kestrelle {

// The record itself; fields in stored order. Options are 0 for off and any
// other value for on (the program writes 1).
struct SettingsRecord {
    LogFontRecord m_lfDisplay;                 //   0: display and print font
    std::int32_t m_bRunAtBoot = 0;             //  60
    std::int32_t m_bOpenLastProfile = 0;       //  64
    std::int32_t m_bGoToOnCopyPassword = 0;    //  68
    std::int32_t m_bCopyPasswordOnGoTo = 0;    //  72
    std::int32_t m_bClearClipboardOnExit = 0;  //  76
    std::uint8_t m_adminDigest[16] = {};       //  80: digest of the admin password
    std::int32_t m_bAdminProtect = 0;          //  96
    std::uint16_t m_wHotKeyShowHide = 0;       // 100
    std::uint16_t m_wHotKeyCopyPassword = 0;   // 102
    std::uint16_t m_wHotKeyCopyUserName = 0;   // 104
    std::uint16_t m_wPadding = 0;              // 106: kept as read

    // Everything zero, then the default font and options for dpiY.
    void SetDefaults(int dpiY);

    std::array<std::uint8_t, kSettingsRecordSize> Serialize() const;
    // Takes the bytes only when size is exactly kSettingsRecordSize; otherwise
    // returns false and the record keeps what it had.
    bool Parse(const std::uint8_t* data, std::size_t size);

    bool operator==(const SettingsRecord&) const = default;
};

}  // namespace kestrelle
