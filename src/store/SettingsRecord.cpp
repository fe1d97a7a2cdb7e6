// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SettingsRecord.h"

#include <algorithm>
#include <cstring>

#include "store/LittleEndian.h"

namespace kestrelle {

namespace {

// Readers and writers that move along the record.
void PutI32(std::uint8_t*& p, std::int32_t v) {
    // The cast to unsigned keeps the bit pattern, so negative values such as the font height -12
    // survive and come back through GetI32.
    kestrelle::StoreLe32(p, static_cast<std::uint32_t>(v));
    p += 4;
}

void PutU16(std::uint8_t*& p, std::uint16_t v) {
    kestrelle::StoreLe16(p, v);
    p += 2;
}

// The pointer is taken by reference, so consecutive calls read consecutive fields, and the order
// of the calls is the record layout.
std::int32_t GetI32(const std::uint8_t*& p) {
    const auto v = static_cast<std::int32_t>(kestrelle::LoadLe32(p));
    p += 4;
    return v;
}

std::uint16_t GetU16(const std::uint8_t*& p) {
    const std::uint16_t v = kestrelle::LoadLe16(p);
    p += 2;
    return v;
}

}  // namespace

std::string LogFontRecord::FaceName() const {
    // memchr gives null when all 32 bytes are used without a NUL; the length is then the whole
    // array.
    const char* end = static_cast<const char*>(std::memchr(lfFaceName, '\0', kFaceNameSize));
    return std::string(lfFaceName, end ? static_cast<std::size_t>(end - lfFaceName) : kFaceNameSize);
}

void LogFontRecord::SetFaceName(const std::string& name) {
    // One byte is held back for the NUL. When the name is cut, name[n] is the first byte dropped:
    // with 30 ASCII letters and a two-byte character, n starts at 31 on the continuation byte and
    // steps back to 30, dropping the whole character.
    std::size_t n = std::min(name.size(), kFaceNameSize - 1);
    // Back up over UTF-8 continuation bytes so a cut never splits a character.
    if (n < name.size()) {
        while (n > 0 && (static_cast<unsigned char>(name[n]) & 0xC0) == 0x80) --n;
    }
    // Clearing the whole array first removes the tail of a longer earlier name, which would
    // otherwise be stored and would count in operator==.
    std::memset(lfFaceName, 0, kFaceNameSize);
    std::memcpy(lfFaceName, name.data(), n);
}

void LogFontRecord::Serialize(std::uint8_t* out) const {
    std::uint8_t* p = out;
    // The order of these writes is the stored format: 5 * 4 + 8 + 32 = 60 bytes. Parse must change
    // along with it.
    PutI32(p, lfHeight);
    PutI32(p, lfWidth);
    PutI32(p, lfEscapement);
    PutI32(p, lfOrientation);
    PutI32(p, lfWeight);
    *p++ = lfItalic;
    *p++ = lfUnderline;
    *p++ = lfStrikeOut;
    *p++ = lfCharSet;
    *p++ = lfOutPrecision;
    *p++ = lfClipPrecision;
    *p++ = lfQuality;
    *p++ = lfPitchAndFamily;
    std::memcpy(p, lfFaceName, kFaceNameSize);
}

void LogFontRecord::Parse(const std::uint8_t* in) {
    const std::uint8_t* p = in;
    lfHeight = GetI32(p);
    lfWidth = GetI32(p);
    lfEscapement = GetI32(p);
    lfOrientation = GetI32(p);
    lfWeight = GetI32(p);
    lfItalic = *p++;
    lfUnderline = *p++;
    lfStrikeOut = *p++;
    lfCharSet = *p++;
    lfOutPrecision = *p++;
    lfClipPrecision = *p++;
    lfQuality = *p++;
    lfPitchAndFamily = *p++;
    // All 32 bytes are taken as they are, also those after a NUL, so writing the record again
    // gives the same bytes.
    std::memcpy(lfFaceName, p, kFaceNameSize);
}

LogFontRecord DefaultDisplayFont(int dpiY) {
    LogFontRecord lf;
    // A 9-point font: 90 tenths of a point, 720 tenths to the inch.
    lf.lfHeight = -(dpiY * 90 / 720);
    // Fields not set here stay 0 from their initialisers, the weight among them.
    lf.lfCharSet = kDefaultCharSet;
    lf.SetFaceName("Verdana");
    return lf;
}

}  // namespace kestrelle

bool EncodeHotKey(std::uint16_t key, std::uint16_t hotKeyFlags, std::uint16_t& word) noexcept {
    using namespace kestrelle;
    // Refusing before word is touched lets a caller keep its earlier hotkey.
    if (key == 0 || hotKeyFlags == 0) return false;
    std::uint16_t modifiers = 0;
    // The bits are translated one by one because the two sets differ: Alt is 4 in the flags but 1
    // in the word, and Shift the other way round. Flags 0x06 with key 0x57 give modifiers 3 and
    // the word 0x0357.
    if (hotKeyFlags & kHotKeyFlagAlt) modifiers |= kModAlt;
    if (hotKeyFlags & kHotKeyFlagControl) modifiers |= kModControl;
    if (hotKeyFlags & kHotKeyFlagShift) modifiers |= kModShift;
    word = static_cast<std::uint16_t>(modifiers * 256 + (key & 0xFF));
    return true;
}

bool DecodeHotKey(std::uint16_t word, std::uint16_t& key, std::uint16_t& hotKeyFlags) noexcept {
    using namespace kestrelle;
    if (word == 0) return false;
    const std::uint16_t modifiers = word >> 8;
    // The low byte is the key and the high byte the modifiers: 0x0357 gives key 0x57 and, from
    // modifiers 3, flags 0x06.
    key = word & 0xFF;
    hotKeyFlags = 0;
    if (modifiers & kModAlt) hotKeyFlags |= kHotKeyFlagAlt;
    if (modifiers & kModControl) hotKeyFlags |= kHotKeyFlagControl;
    if (modifiers & kModShift) hotKeyFlags |= kHotKeyFlagShift;
    return true;
}

namespace kestrelle {

void SettingsRecord::SetDefaults(int dpiY) {
    *this = SettingsRecord{};
    // The assignment above has already zeroed the digest, the admin option and the padding, so
    // only values other than zero are set from here on.
    m_lfDisplay = DefaultDisplayFont(dpiY);
    m_bClearClipboardOnExit = 1;
    m_wHotKeyShowHide = kDefaultHotKeyShowHide;
    m_wHotKeyCopyPassword = kDefaultHotKeyCopyPassword;
    m_wHotKeyCopyUserName = kDefaultHotKeyCopyUserName;
}

std::array<std::uint8_t, kSettingsRecordSize> SettingsRecord::Serialize() const {
    std::array<std::uint8_t, kSettingsRecordSize> out{};
    m_lfDisplay.Serialize(out.data());
    // The font writes through its own pointer, so p starts behind it at 60. The five options take
    // it to 80, the digest to 96, the admin option to 100 and the four words to 108.
    std::uint8_t* p = out.data() + kLogFontRecordSize;
    PutI32(p, m_bRunAtBoot);
    PutI32(p, m_bOpenLastProfile);
    PutI32(p, m_bGoToOnCopyPassword);
    PutI32(p, m_bCopyPasswordOnGoTo);
    PutI32(p, m_bClearClipboardOnExit);
    std::memcpy(p, m_adminDigest, sizeof m_adminDigest);
    p += sizeof m_adminDigest;
    PutI32(p, m_bAdminProtect);
    PutU16(p, m_wHotKeyShowHide);
    PutU16(p, m_wHotKeyCopyPassword);
    PutU16(p, m_wHotKeyCopyUserName);
    PutU16(p, m_wPadding);
    return out;
}

bool SettingsRecord::Parse(const std::uint8_t* data, std::size_t size) {
    // This check comes before the first assignment, so a refused value changes no field, and it
    // covers the reads below, which have no bounds checks of their own.
    if (data == nullptr || size != kSettingsRecordSize) return false;
    m_lfDisplay.Parse(data);
    const std::uint8_t* p = data + kLogFontRecordSize;
    m_bRunAtBoot = GetI32(p);
    m_bOpenLastProfile = GetI32(p);
    m_bGoToOnCopyPassword = GetI32(p);
    m_bCopyPasswordOnGoTo = GetI32(p);
    m_bClearClipboardOnExit = GetI32(p);
    std::memcpy(m_adminDigest, p, sizeof m_adminDigest);
    p += sizeof m_adminDigest;
    m_bAdminProtect = GetI32(p);
    m_wHotKeyShowHide = GetU16(p);
    m_wHotKeyCopyPassword = GetU16(p);
    m_wHotKeyCopyUserName = GetU16(p);
    // Kept so that a record read and written back is unchanged byte for byte.
    m_wPadding = GetU16(p);
    return true;
}

}  // namespace kestrelle
