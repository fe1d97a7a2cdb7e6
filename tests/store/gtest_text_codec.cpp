// SPDX-License-Identifier: GPL-3.0-or-later
// Stored bytes shown as text: UTF-8 when valid, Windows-1252 otherwise.
#include <gtest/gtest.h>

#include "store/TextCodec.h"

using kestrelle::IsValidUtf8;
using kestrelle::StoredTextToUtf8;

TEST(TextCodec, DecodesAsUtf8OrWindows1252) {
    const struct {
        std::string stored;
        std::string shown;
    } cases[] = {
        {"plain", "plain"},
        {"caf\xC3\xA9", "caf\xC3\xA9"},                    // valid UTF-8 stays
        {"caf\xE9", "caf\xC3\xA9"},                        // Latin-1 byte
        {"\x80 \x9C", "\xE2\x82\xAC \xC5\x93"},            // euro sign, oe ligature
        {"\x81", "\xC2\x81"},                              // undefined in 1252: the C1 control
        {"\xC3", "\xC3\x83"},                              // a cut sequence is not UTF-8
        {"\xC0\xAF", "\xC3\x80\xC2\xAF"},                  // overlong form
        {"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},  // a surrogate
        {"\xF0\x9F\x94\x91", "\xF0\x9F\x94\x91"},          // four-byte UTF-8
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(StoredTextToUtf8(c.stored), c.shown) << c.stored;
    EXPECT_FALSE(IsValidUtf8("\xF4\x90\x80\x80"));  // above U+10FFFF
}

TEST(TextCodec, DecodesToCodePoints) {
    EXPECT_EQ(kestrelle::DecodeStoredText("caf\xC3\xA9"), U"caf\u00E9");
    EXPECT_EQ(kestrelle::DecodeStoredText("caf\xE9"), U"caf\u00E9");
    EXPECT_EQ(kestrelle::DecodeStoredText("\xF0\x9F\x94\x91!"), U"\U0001F511!");
    // One bad byte makes the whole text Windows-1252, not just that byte.
    EXPECT_EQ(kestrelle::DecodeStoredText("\xC3\xA9\x80"), U"\u00C3\u00A9\u20AC");
}

namespace {
// Windows-1252 bytes of a UTF-8 text: only for text that is not ASCII and
// that Windows-1252 can write in full.
TEST(TextCodec, Utf8ToWindows1252) {
    const struct {
        std::string utf8;
        bool converts;
        std::string bytes;
    } cases[] = {
        {"caf\xC3\xA9", true, "caf\xE9"},
        {"\xE2\x82\xAC"
         "5 \xC3\x9F",
         true,
         "\x80"
         "5 \xDF"},                  // euro sign, sharp s
        {"\xC2\x81", true, "\x81"},  // an undefined byte comes back as itself
        {"plain", false, ""},        // ASCII is the same bytes already
        {"", false, ""},
        {"\xC8\x99tefan", false, ""},  // s with comma below: not in Windows-1252
        {"\xC2\x80", false, ""},       // U+0080 has no byte (0x80 is the euro sign)
        {"caf\xE9", false, ""},        // not UTF-8 at all
    };
    for (const auto& c : cases) {
        kestrelle::SecretText out;
        out.Assign("left over");
        EXPECT_EQ(kestrelle::Utf8ToWindows1252(c.utf8, out), c.converts) << c.utf8;
        EXPECT_EQ(std::string(out.View()), c.bytes) << c.utf8;
    }
}
}  // namespace
