// SPDX-License-Identifier: GPL-3.0-or-later
// The 108-byte settings record: layout, defaults, size check, hotkey words;
// the rows of the settings table beside it.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "store/SettingsKeys.h"
#include "store/SettingsRecord.h"

using namespace kestrelle;  // the settings record and its constants

namespace {

// Each byte is widened to 32 bits before shifting, so a top byte of 0x80 or more does not overflow
// an int. The bytes FC FC FD FE give 0xFEFDFCFC, which is -0x01020304. The caller must have off +
// 3 inside the buffer.
std::int32_t I32At(const std::uint8_t* p, std::size_t off) {
    return static_cast<std::int32_t>(std::uint32_t(p[off]) | (std::uint32_t(p[off + 1]) << 8) |
                                     (std::uint32_t(p[off + 2]) << 16) | (std::uint32_t(p[off + 3]) << 24));
}
// No widening is needed here: both bytes promote to int, and the largest result, 0xFFFF, fits.
std::uint16_t U16At(const std::uint8_t* p, std::size_t off) {
    return static_cast<std::uint16_t>(p[off] | (p[off + 1] << 8));
}

// A record whose every field holds a different, recognisable value.
SettingsRecord DistinctRecord() {
    SettingsRecord r;
    // Negative, so the sign has to survive the trip through the bytes.
    r.m_lfDisplay.lfHeight = -0x01020304;
    r.m_lfDisplay.lfWidth = 0x11121314;
    r.m_lfDisplay.lfEscapement = 0x21222324;
    r.m_lfDisplay.lfOrientation = 0x31323334;
    r.m_lfDisplay.lfWeight = 700;
    // The eight single-byte fields run from 0x41 to 0x48 in record order, which lets the layout
    // test check them in a loop as 0x41 + i.
    r.m_lfDisplay.lfItalic = 0x41;
    r.m_lfDisplay.lfUnderline = 0x42;
    r.m_lfDisplay.lfStrikeOut = 0x43;
    r.m_lfDisplay.lfCharSet = 0x44;
    r.m_lfDisplay.lfOutPrecision = 0x45;
    r.m_lfDisplay.lfClipPrecision = 0x46;
    r.m_lfDisplay.lfQuality = 0x47;
    r.m_lfDisplay.lfPitchAndFamily = 0x48;
    r.m_lfDisplay.SetFaceName("DejaVu Sans");
    r.m_bRunAtBoot = 0x51;
    r.m_bOpenLastProfile = 0x52;
    r.m_bGoToOnCopyPassword = 0x53;
    r.m_bCopyPasswordOnGoTo = 0x54;
    r.m_bClearClipboardOnExit = 0x55;
    for (int i = 0; i < 16; ++i) r.m_adminDigest[i] = static_cast<std::uint8_t>(0xA0 + i);
    r.m_bAdminProtect = -2;
    r.m_wHotKeyShowHide = 0x0357;
    r.m_wHotKeyCopyPassword = 0x0650;
    r.m_wHotKeyCopyUserName = 0x0749;
    // Non-zero on purpose: it shows that the padding is carried along and not written as a
    // constant zero.
    r.m_wPadding = 0xBEEF;
    return r;
}

TEST(SettingsRecord, SerialisesEveryFieldAtItsOffsetLittleEndian) {
    const auto bytes = DistinctRecord().Serialize();
    ASSERT_EQ(bytes.size(), 108u);
    const std::uint8_t* b = bytes.data();

    EXPECT_EQ(I32At(b, 0), -0x01020304);
    EXPECT_EQ(b[0], 0xFC);  // low byte first
    EXPECT_EQ(I32At(b, 4), 0x11121314);
    EXPECT_EQ(I32At(b, 8), 0x21222324);
    EXPECT_EQ(I32At(b, 12), 0x31323334);
    EXPECT_EQ(I32At(b, 16), 700);
    for (int i = 0; i < 8; ++i) EXPECT_EQ(b[20 + i], 0x41 + i) << "font byte " << i;
    // The name's 11 letters and its NUL fill bytes 28 to 39; the rest of the 32-byte field, up to
    // byte 59, must be zero.
    EXPECT_EQ(std::memcmp(b + 28, "DejaVu Sans", 12), 0);  // with its NUL
    for (int i = 40; i < 60; ++i) EXPECT_EQ(b[i], 0) << "face name padding at " << i;

    EXPECT_EQ(I32At(b, 60), 0x51);
    EXPECT_EQ(I32At(b, 64), 0x52);
    EXPECT_EQ(I32At(b, 68), 0x53);
    EXPECT_EQ(I32At(b, 72), 0x54);
    EXPECT_EQ(I32At(b, 76), 0x55);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(b[80 + i], 0xA0 + i);
    EXPECT_EQ(I32At(b, 96), -2);
    EXPECT_EQ(U16At(b, 100), 0x0357);
    // Pins the byte order of the 16-bit words by itself, without going through U16At.
    EXPECT_EQ(b[100], 0x57);
    EXPECT_EQ(U16At(b, 102), 0x0650);
    EXPECT_EQ(U16At(b, 104), 0x0749);
    EXPECT_EQ(U16At(b, 106), 0xBEEF);
}

TEST(SettingsRecord, ParseIsTheInverseOfSerialise) {
    const SettingsRecord original = DistinctRecord();
    const auto bytes = original.Serialize();
    SettingsRecord read;
    ASSERT_TRUE(read.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(read, original);
    // Comparing the bytes as well does not depend on which fields operator== looks at.
    EXPECT_EQ(read.Serialize(), bytes);
}

TEST(SettingsRecord, ArbitraryBytesSurviveParseAndSerialise) {
    // Whatever another program stored (odd option values, a face name with no
    // terminator, non-zero padding) is written back unchanged.
    std::array<std::uint8_t, 108> bytes{};
    // 37 is odd, so no value repeats within the 108 bytes. The first index that would give a zero
    // is 145, past the end, so the face name gets no terminator.
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<std::uint8_t>(i * 37 + 11);
    SettingsRecord r;
    ASSERT_TRUE(r.Parse(bytes.data(), bytes.size()));
    EXPECT_EQ(r.Serialize(), bytes);
    // With no NUL in the field, the name must stop at the field's 32 bytes and not run on into the
    // options behind it.
    EXPECT_EQ(r.m_lfDisplay.FaceName().size(), 32u);
}

TEST(SettingsRecord, ValueOfAnyOtherSizeIsIgnoredWhole) {
    SettingsRecord defaults;
    defaults.SetDefaults(96);
    // 107 and 109 sit right beside the accepted size, 60 is the font part alone, and 216 is
    // exactly two records.
    for (std::size_t size : {0u, 1u, 60u, 107u, 109u, 216u}) {
        std::vector<std::uint8_t> bytes(size, 0x7F);
        // A fresh copy of non-zero defaults: no default byte is 0x7F, so even a partly copied
        // value would show in the comparison below.
        SettingsRecord r = defaults;
        EXPECT_FALSE(r.Parse(bytes.data(), bytes.size())) << size << " bytes";
        EXPECT_EQ(r, defaults) << size << " bytes";
    }
    SettingsRecord r = defaults;
    // The size is right here, so the null pointer alone must cause the refusal.
    EXPECT_FALSE(r.Parse(nullptr, 108));
    EXPECT_EQ(r, defaults);
}

TEST(SettingsRecord, DefaultsAt96Dpi) {
    SettingsRecord r = DistinctRecord();  // defaults must clear everything first
    r.SetDefaults(96);
    const auto b = r.Serialize();

    // Verdana, 9 points, height -12, charset 1, every other font field zero.
    EXPECT_EQ(I32At(b.data(), 0), -12);
    for (int i = 4; i < 23; ++i) EXPECT_EQ(b[i], 0) << "font byte " << i;
    EXPECT_EQ(b[23], 1);
    EXPECT_EQ(std::memcmp(b.data() + 28, "Verdana", 8), 0);
    // The earlier "DejaVu Sans" is longer than "Verdana", so its last letters would remain at
    // bytes 36 to 38 if the field were not cleared.
    for (int i = 36; i < 60; ++i) EXPECT_EQ(b[i], 0);

    EXPECT_EQ(r.m_bRunAtBoot, 0);
    EXPECT_EQ(r.m_bOpenLastProfile, 0);
    EXPECT_EQ(r.m_bGoToOnCopyPassword, 0);
    EXPECT_EQ(r.m_bCopyPasswordOnGoTo, 0);
    EXPECT_EQ(r.m_bClearClipboardOnExit, 1);
    for (int i = 80; i < 100; ++i) EXPECT_EQ(b[i], 0) << "digest/protect byte " << i;
    EXPECT_EQ(U16At(b.data(), 100), 0x0357);  // Ctrl+Alt+W
    EXPECT_EQ(U16At(b.data(), 102), 0x0350);  // Ctrl+Alt+P
    EXPECT_EQ(U16At(b.data(), 104), 0x0349);  // Ctrl+Alt+I
    EXPECT_EQ(U16At(b.data(), 106), 0);
}

TEST(SettingsRecord, DefaultFontHeightFollowsTheScreenDpi) {
    struct Case {
        int dpi;
        std::int32_t height;
    };
    // -(dpi * 90 / 720), the division truncating.
    for (const Case c :
         {Case{96, -12}, Case{72, -9}, Case{100, -12}, Case{120, -15}, Case{144, -18}, Case{192, -24}, Case{7, 0}}) {
        // The multiplication has to come first, as 90 / 720 alone is 0 in integers. 100 dpi gives
        // 9000 / 720 = 12.5, cut to 12; 7 dpi gives 630 / 720, cut to 0.
        EXPECT_EQ(DefaultDisplayFont(c.dpi).lfHeight, c.height) << c.dpi << " dpi";
    }
}

TEST(LogFontRecord, FaceNameIsCutSafely) {
    LogFontRecord lf;
    lf.SetFaceName(std::string(40, 'x'));
    EXPECT_EQ(lf.FaceName(), std::string(31, 'x'));
    EXPECT_EQ(lf.lfFaceName[31], '\0');

    // 30 ASCII bytes and a two-byte character would end at byte 32: the
    // character goes whole instead of being split.
    lf.SetFaceName(std::string(30, 'a') + "\xC3\xA9" + "b");
    // The "b" is dropped too: the name ends at the first character that does not fit, and later
    // ones do not move up.
    EXPECT_EQ(lf.FaceName(), std::string(30, 'a'));

    lf.SetFaceName("Sans");
    EXPECT_EQ(lf.FaceName(), "Sans");
    // The previous name had 30 letters. Its tail must be zeroed, because the whole field is
    // written to the record, not just the part before the NUL.
    for (std::size_t i = 4; i < kFaceNameSize; ++i) EXPECT_EQ(lf.lfFaceName[i], '\0');
}

// The key goes into the low byte and the modifiers into the high byte, with Shift and Alt trading
// places: flag 1 (Shift) becomes 4, flag 4 (Alt) becomes 1, and 2 (Ctrl) stays. Flags 0x06
// therefore become 0x03.
TEST(HotKeyWord, Encode) {
    struct Case {
        std::uint16_t key, flags, word;
    };
    const Case cases[] = {
        {0x70, 0x07, 0x0770},    // Shift+Ctrl+Alt+F1
        {0x50, 0x06, 0x0350},    // Ctrl+Alt+P
        {0x74, 0x06, 0x0374},    // Ctrl+Alt+F5
        {0x41, 0x01, 0x0441},    // Shift+A
        {0x41, 0x04, 0x0141},    // Alt+A
        {0x2E, 0x0A, 0x022E},    // Ctrl+Delete with the extended-key flag, which is dropped
        {0x1250, 0x02, 0x0250},  // only the key's low byte is kept
    };
    for (const Case& c : cases) {
        // Starting from all ones shows that both bytes of the word are replaced.
        std::uint16_t word = 0xFFFF;
        EXPECT_TRUE(EncodeHotKey(c.key, c.flags, word)) << std::hex << c.key << " " << c.flags;
        EXPECT_EQ(word, c.word) << std::hex << c.key << " " << c.flags;
    }
}

TEST(HotKeyWord, EncodeRefusesNoKeyOrNoModifierAndKeepsTheWord) {
    struct Case {
        std::uint16_t key, flags;
    };
    for (const Case c : {Case{0, 0x06}, Case{0x50, 0}, Case{0, 0}}) {
        // A valid hotkey is already in place, so a refused call must not disturb the earlier
        // setting.
        std::uint16_t word = 0x0357;
        EXPECT_FALSE(EncodeHotKey(c.key, c.flags, word));
        EXPECT_EQ(word, 0x0357);
    }
}

TEST(HotKeyWord, Decode) {
    struct Case {
        std::uint16_t word, key, flags;
    };
    const Case cases[] = {
        {0x0350, 0x50, 0x06}, {0x0770, 0x70, 0x07}, {0x0141, 0x41, 0x04},
        {0x0441, 0x41, 0x01}, {0x0A57, 0x57, 0x02},  // the Windows-key bit has no hotkey-control flag
        {0x0049, 0x49, 0x00},
    };
    // Decoding accepts more than encoding does: 0x0049 has no modifier and still succeeds with
    // flags 0, a pair that EncodeHotKey refuses.
    for (const Case& c : cases) {
        std::uint16_t key = 0xFFFF, flags = 0xFFFF;
        EXPECT_TRUE(DecodeHotKey(c.word, key, flags)) << std::hex << c.word;
        EXPECT_EQ(key, c.key) << std::hex << c.word;
        EXPECT_EQ(flags, c.flags) << std::hex << c.word;
    }
}

TEST(HotKeyWord, DecodingZeroLeavesTheOutputsAlone) {
    std::uint16_t key = 0x41, flags = 0x06;
    EXPECT_FALSE(DecodeHotKey(0, key, flags));
    EXPECT_EQ(key, 0x41);
    EXPECT_EQ(flags, 0x06);
}

TEST(HotKeyWord, DecodeThenEncodeGivesTheWordBack) {
    // The round trip holds for words with a key and only Shift, Ctrl or Alt bits. 0x0A57 would
    // come back as 0x0257, its Windows-key bit lost.
    for (std::uint16_t word : {std::uint16_t(0x0357), std::uint16_t(0x0350), std::uint16_t(0x0349),
                               std::uint16_t(0x0770), std::uint16_t(0x0461)}) {
        std::uint16_t key = 0, flags = 0, back = 0;
        ASSERT_TRUE(DecodeHotKey(word, key, flags));
        ASSERT_TRUE(EncodeHotKey(key, flags, back));
        EXPECT_EQ(back, word);
    }
}

// Each row names a value of its own, none the record's, and its default is
// one its own reading would give back.
TEST(SettingsTable, RowsAreDistinctAndTheirDefaultsReadable) {
    std::set<std::string> names{std::string(kSettingsSection) + '/' + kSettingsRecordName};
    for (const SettingKey& key : kSettingKeys) {
        const std::string name = std::string(key.section) + '/' + key.name;
        EXPECT_TRUE(names.insert(name).second) << name << " is there twice";
        switch (key.type) {
        case SettingType::Int:
            EXPECT_LE(key.minValue, key.defaultValue) << name;
            EXPECT_LE(key.defaultValue, key.maxValue) << name;
            break;
        case SettingType::Bool: EXPECT_TRUE(key.defaultValue == 0 || key.defaultValue == 1) << name; break;
        case SettingType::Text: EXPECT_NE(key.defaultText, nullptr) << name; break;
        }
    }
}

}  // namespace
