// SPDX-License-Identifier: GPL-3.0-or-later
// Find: the matching rule in decoded text, the upper case used without case
// sensitivity, and the walk of Find Next over the rows.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ItemTexts.h"
#include "store/FindMatch.h"
#include "store/PasswordItem.h"
#include "store/TextCodec.h"

using kestrelle::FindNextRow;
using kestrelle::FindOptions;
using kestrelle::ItemMatches;
using kestrelle::TextContains;
using kestrelle::ToUpperCase;

using testing_support::Item;

TEST(ToUpperCase, MapsLettersOfEveryScript) {
    struct Case {
        char32_t lower, upper;
    };
    const Case cases[] = {
        {U'a', U'A'},
        {U'z', U'Z'},
        {U'A', U'A'},
        {U'5', U'5'},
        {U'[', U'['},
        {0xE9, 0xC9},   // e acute
        {0xFE, 0xDE},   // thorn
        {0xF7, 0xF7},   // division sign is no letter
        {0xFF, 0x178},  // y diaeresis -> Latin Extended-A
        {0xB5, 0x39C},  // micro sign -> Greek capital mu
        {0xDF, 0xDF},   // sharp s has no one-character upper case
        {0x101, 0x100},
        {0x100, 0x100},
        {0x131, U'I'},
        {0x130, 0x130},
        {0x138, 0x138},
        {0x13A, 0x139},
        {0x142, 0x141},
        {0x148, 0x147},
        {0x149, 0x149},
        {0x14B, 0x14A},
        {0x153, 0x152},
        {0x161, 0x160},
        {0x177, 0x176},
        {0x17A, 0x179},
        {0x17E, 0x17D},
        {0x17F, U'S'},
        {0x3B1, 0x391},
        {0x3C9, 0x3A9},
        {0x3C2, 0x3A3},
        {0x3C3, 0x3A3},
        {0x3AC, 0x386},
        {0x3CE, 0x38F},
        {0x3CA, 0x3AA},
        {0x390, 0x390},
        {0x430, 0x410},
        {0x44F, 0x42F},
        {0x451, 0x401},
        {0x45F, 0x40F},
        {0x491, 0x490},
        {0x4CF, 0x4C0},
        {0x4C2, 0x4C1},
        {0x4E9, 0x4E8},
        {0x461, 0x460},
        {0x4E00, 0x4E00},
        {0x1F600, 0x1F600},
        // Beyond Latin-1, Latin Extended-A, Greek and Cyrillic.
        {0x219, 0x218},      // s comma below (Romanian)
        {0x21B, 0x21A},      // t comma below
        {0x1EA1, 0x1EA0},    // a dot below (Vietnamese)
        {0x1EC7, 0x1EC6},    // e circumflex dot below
        {0x180, 0x243},      // b stroke (Latin Extended-B, not a neighbour)
        {0x561, 0x531},      // Armenian ayb
        {0x10D0, 0x1C90},    // Georgian an -> Mtavruli
        {0x24D0, 0x24B6},    // circled a
        {0xFF41, 0xFF21},    // fullwidth a
        {0x10428, 0x10400},  // Deseret long i (beyond the BMP)
        {0x1E922, 0x1E900},  // Adlam alif
        {0x1F80, 0x1F88},    // Greek with ypogegrammeni: the simple mapping
        {0x10FFFF, 0x10FFFF},
    };
    for (const Case& c : cases)
        EXPECT_EQ(static_cast<std::uint32_t>(ToUpperCase(c.lower)), static_cast<std::uint32_t>(c.upper))
            << std::hex << static_cast<std::uint32_t>(c.lower);
}

TEST(TextContains, ComparesDecodedTextInUpperCaseUnlessCaseSensitive) {
    struct Case {
        const char* field;
        const char* text;
        bool caseSensitive;
        bool found;
    };
    const Case cases[] = {
        {"Bank A", "bank", false, true},
        {"Bank A", "bank", true, false},
        {"Bank A", "Bank", true, true},
        {"Bank A", "k a", false, true},
        {"Bank A", "bank b", false, false},
        {"Caf\xC3\xA9", "CAF\xC3\x89", false, true},  // UTF-8 both sides
        {"Caf\xE9", "CAF\xC3\x89", false, true},      // field in Windows-1252
        {"Caf\xE9", "Caf\xC3\xA9", true, true},       // same letters, other encoding
        {"\xD0\xBF\xD0\xB0\xD1\x80\xD0\xBE\xD0\xBB\xD1\x8C", "\xD0\x9F\xD0\x90\xD0\xA0", false, true},
        {"\xCE\xB1\xCE\xB2\xCE\xB3", "\xCE\x92\xCE\x93", false, true},
        {"Stra\xC3\x9F"
         "e",
         "STRASSE", false, false},  // no expansion of sharp s
        {"\x9A"
         "koda",
         "\xC5\xA0KODA", false, true},  // 0x9A is s caron in Windows-1252
        {"abc", "", false, true},
        {"\xC8\x98TEFAN", "\xC8\x99tefan", false, true},      // Romanian s comma
        {"PH\xE1\xBA\xA0M", "ph\xE1\xBA\xA1m", false, true},  // Vietnamese a dot below
        {"PH\xE1\xBA\xA0M", "ph\xE1\xBA\xA1m", true, false},
        {"\xD4\xB2\xD5\xA1\xD5\xB6\xD5\xAF", "\xD5\xA2\xD5\xA1\xD5\xB6", false, true},  // Armenian
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextContains(c.field, c.text, c.caseSensitive), c.found) << c.field << " / " << c.text;
}

// Fields in plain ASCII are searched without decoding them; every pairing
// of fields and texts below must give the answer of the plain rule (decode
// both, upper-case both, look for one in the other). The texts include
// letters outside ASCII whose upper case is ASCII (dotless i, long s), and
// the Kelvin sign, whose lower case is ASCII but which is its own upper case.
TEST(TextContains, ASCIIFieldsAnswerAsTheDecodedRule) {
    const auto reference = [](std::string_view field, std::string_view text, bool caseSensitive) {
        std::u32string haystack = kestrelle::DecodeStoredText(field);
        std::u32string needle = kestrelle::DecodeStoredText(text);
        if (!caseSensitive) {
            for (char32_t& c : haystack) c = ToUpperCase(c);
            for (char32_t& c : needle) c = ToUpperCase(c);
        }
        return haystack.find(needle) != std::u32string::npos;
    };
    const std::string fields[] = {"",
                                  "a",
                                  "Bank A",
                                  "aaab",
                                  "https://www.Example.org/login?x=1",
                                  "Mississippi",
                                  "kelvin KELVIN",
                                  "[\\]^_`{|}~@",
                                  "Tab\there",
                                  "Caf\xC3\xA9 au lait",
                                  "Caf\xE9",
                                  "I am SISSI"};
    const std::string texts[] = {"",
                                 "a",
                                 "A",
                                 "aab",
                                 "AAB",
                                 "bank a",
                                 "k a",
                                 "EXAMPLE.O",
                                 "ssi",
                                 "SSIP",
                                 "ppi",
                                 "ippi",
                                 "Mississippix",
                                 "@",
                                 "`",
                                 "{",
                                 "[",
                                 "_",
                                 "\t",
                                 "b\th",
                                 "\xC4\xB1",  // dotless i, upper case I
                                 "m\xC4\xB1ss",
                                 "\xC5\xBF",      // long s, upper case S
                                 "\xE2\x84\xAA",  // Kelvin sign
                                 "CAF\xC3\x89",
                                 "caf\xE9",
                                 "\xE9",
                                 "au"};
    for (const std::string& field : fields) {
        for (const std::string& text : texts) {
            for (const bool caseSensitive : {false, true}) {
                EXPECT_EQ(TextContains(field, text, caseSensitive), reference(field, text, caseSensitive))
                    << '"' << field << "\" / \"" << text << "\" case sensitive " << caseSensitive;
                // A finder made once answers each field as a fresh one does.
                const kestrelle::TextFinder finder(text, caseSensitive);
                EXPECT_EQ(finder.FoundIn(field), reference(field, text, caseSensitive));
            }
        }
    }
    // A few answers written out, so the rule itself is pinned down too.
    EXPECT_TRUE(TextContains("Mississippi", "m\xC4\xB1ss", false));
    EXPECT_FALSE(TextContains("Mississippi", "m\xC4\xB1ss", true));
    EXPECT_TRUE(TextContains("Mississippi", "\xC5\xBF", false));
    EXPECT_FALSE(TextContains("kelvin", "\xE2\x84\xAA", false));
    EXPECT_TRUE(TextContains("aaab", "AAB", false));
}

TEST(ItemMatches, LooksOnlyAtTheChosenFieldsAndNeverAtThePassword) {
    auto item = Item("Bank", "alice", "hunter2", "https://bank.example", "branch office");
    const FindOptions all;
    EXPECT_TRUE(ItemMatches(*item, "ALICE", all));
    EXPECT_TRUE(ItemMatches(*item, "example", all));
    EXPECT_TRUE(ItemMatches(*item, "office", all));
    EXPECT_FALSE(ItemMatches(*item, "hunter", all));

    struct Case {
        const char* text;
        FindOptions options;
        bool found;
    };
    const Case cases[] = {
        {"bank", {false, true, true, true, false}, true},  // also in the URL
        {"bank", {false, false, true, true, false}, false},   {"alice", {true, true, false, true, false}, false},
        {"office", {true, true, true, false, false}, false},  {"Bank", {true, false, false, false, true}, true},
        {"bank", {false, false, false, false, false}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(ItemMatches(*item, c.text, c.options), c.found) << c.text;
}

TEST(FindNextRow, WalksDownFromAfterTheSelectionAndStartsOverOnlyFromTheLastRow) {
    auto a = Item("Bank A"), home = Item("Home"), b = Item("Bank B");
    const std::vector<const CPasswordItem*> rows = {a.get(), home.get(), b.get()};
    const FindOptions options;
    EXPECT_EQ(FindNextRow(rows, -1, "bank", options), 0);
    EXPECT_EQ(FindNextRow(rows, 0, "bank", options), 2);
    EXPECT_EQ(FindNextRow(rows, 2, "bank", options), 0);   // last row selected: from the top
    EXPECT_EQ(FindNextRow(rows, 1, "home", options), -1);  // the selected row is not looked at again
    EXPECT_EQ(FindNextRow({}, -1, "bank", options), -1);
}

TEST(FindNextRow, DoesNotWrapFromTheMiddle) {
    auto r0 = Item("x"), r1 = Item("match"), r2 = Item("x"), r3 = Item("match"), r4 = Item("x");
    const std::vector<const CPasswordItem*> rows = {r0.get(), r1.get(), r2.get(), r3.get(), r4.get()};
    EXPECT_EQ(FindNextRow(rows, 3, "match", FindOptions{}), -1);
    EXPECT_EQ(FindNextRow(rows, 1, "match", FindOptions{}), 3);
    // Null rows are passed over.
    const std::vector<const CPasswordItem*> gappy = {nullptr, r1.get()};
    EXPECT_EQ(FindNextRow(gappy, -1, "match", FindOptions{}), 1);
}

TEST(FindNextRow, OverTheRowsOfAList) {
    // The view passes its own row vector, items it may change.
    auto a = Item("one", "", "", "", "note: Match"), b = Item("two"), c = Item("Match");
    std::vector<CPasswordItem*> rows = {a.get(), b.get(), c.get()};
    FindOptions options;
    EXPECT_EQ(FindNextRow(rows.data(), rows.size(), -1, "match", options), 0);
    EXPECT_EQ(FindNextRow(rows.data(), rows.size(), 0, "match", options), 2);
    options.inAdditionalInfo = false;
    EXPECT_EQ(FindNextRow(rows.data(), rows.size(), -1, "match", options), 2);
    options.caseSensitive = true;
    EXPECT_EQ(FindNextRow(rows.data(), rows.size(), -1, "match", options), -1);
    EXPECT_EQ(FindNextRow(rows.data(), 0, -1, "Match", options), -1);
}
