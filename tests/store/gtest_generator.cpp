// SPDX-License-Identifier: GPL-3.0-or-later
// The password generator against a known random sequence: refusals, the
// length rule, the order of draws, the class cycle and the character mapping.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "RandomSources.h"
#include "store/PasswordGenerator.h"

using kestrelle::SecureRandomSource;
using kestrelle::testing::FixedSequenceSource;
using kestrelle::testing::LinearCongruentialSource;

namespace {

bool AllOf(const std::string& s, const std::string& allowed) {
    return s.find_first_not_of(allowed) == std::string::npos;
}

const std::string kDigits = "0123456789";
const std::string kUpper = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
const std::string kLower = "abcdefghijklmnopqrstuvwxyz";
const std::string kOther = "~!@#$%^&*()_+|{}:\"<>,.?/;'";

}  // namespace

TEST(LinearCongruentialSource, GivesTheReferenceSequence) {
    // The well-known first draws of this generator seeded with 1.
    LinearCongruentialSource lcg(1);
    const std::vector<int> expected = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358, 26962, 24464};
    for (int e : expected) EXPECT_EQ(lcg.Draw(), e);
}

TEST(GeneratePassword, RefusesBadOptionsWithoutDrawing) {
    struct Case {
        int min, max, numerals, letters, other, matchCase;
    };
    const Case cases[] = {
        {0, 10, 1, 1, 1, 0},                          // minimum not positive
        {-3, 10, 1, 1, 1, 0},   {10, 9, 1, 1, 1, 0},  // maximum below minimum
        {1, 599, 1, 1, 1, 0},                         // maximum above 598
        {599, 599, 1, 1, 1, 0}, {8, 12, 0, 0, 0, 0},  // no class
    };
    for (const Case& c : cases) {
        FixedSequenceSource none({});
        EXPECT_EQ(GeneratePassword(c.min, c.max, c.numerals, c.letters, c.other, c.matchCase, none), "")
            << c.min << ".." << c.max;
        EXPECT_EQ(none.DrawsTaken(), 0u);
    }
}

TEST(GeneratePassword, DrawsLengthThenClassAndCharacterPerPosition) {
    // length: 3 + 1 % (5 - 3) = 4; then per position r, t and (letters, any
    // case) the parity draw s.
    FixedSequenceSource seq({1, 7, 0, 2, 1, 3, 27, 2, 28, 4, 10});
    EXPECT_EQ(GeneratePassword(3, 5, 1, 1, 1, 0, seq), "7c!C");
    EXPECT_EQ(seq.DrawsTaken(), 11u);
}

TEST(GeneratePassword, EqualBoundsTakeNoLengthDraw) {
    FixedSequenceSource seq({5, 0, 6, 0});
    EXPECT_EQ(GeneratePassword(2, 2, 1, 0, 0, 0, seq), "56");
    EXPECT_EQ(seq.DrawsTaken(), 4u);
}

TEST(GeneratePassword, LengthRunsFromMinimumToOneBelowMaximum) {
    struct Case {
        int min, max;
        std::uint16_t draw;
        std::size_t length;
    };
    const Case cases[] = {
        {8, 9, 32767, 8},  // any draw mod 1 is 0
        {8, 12, 3, 11},
        {8, 12, 4, 8},
        {8, 12, 32767, 11},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> numbers = {c.draw};
        numbers.resize(1 + 2 * c.length, 0);  // numerals only: r and t per position
        FixedSequenceSource seq(numbers);
        EXPECT_EQ(GeneratePassword(c.min, c.max, 1, 0, 0, 0, seq).size(), c.length) << c.min << ".." << c.max;
    }
    // And over many seeds the maximum is never reached.
    std::set<std::size_t> lengths;
    for (std::uint32_t seed = 0; seed < 400; ++seed) {
        LinearCongruentialSource lcg(seed);
        lengths.insert(GeneratePassword(8, 12, 1, 1, 1, 0, lcg).size());
    }
    EXPECT_EQ(lengths, (std::set<std::size_t>{8, 9, 10, 11}));
}

TEST(GeneratePassword, ClassDrawStepsToTheNextClassThatIsOn) {
    // r = 3 throughout: digit '3', letter 'D', other character '#'.
    struct Case {
        int numerals, letters, other;
        std::uint16_t t;
        char expected;
    };
    const Case cases[] = {
        {1, 1, 1, 0, '3'}, {1, 1, 1, 1, 'D'}, {1, 1, 1, 2, '#'}, {0, 1, 1, 0, 'D'},  // numerals off -> letters
        {1, 0, 1, 1, '#'},                                                           // letters off -> other
        {1, 1, 0, 2, '3'},                                                           // other off -> wraps to numerals
        {0, 1, 0, 2, 'D'},                     // other and numerals off -> letters
        {0, 0, 1, 0, '#'}, {1, 0, 0, 5, '3'},  // t = 5 % 3 = 2 -> wraps to numerals
    };
    for (const Case& c : cases) {
        FixedSequenceSource seq({3, c.t});
        EXPECT_EQ(GeneratePassword(1, 1, c.numerals, c.letters, c.other, 1, seq), std::string(1, c.expected))
            << c.numerals << c.letters << c.other << " t=" << c.t;
    }
}

TEST(GeneratePassword, MapsDrawsToCharacters) {
    struct Case {
        std::uint16_t r;
        int cls;
        int matchCase;
        std::vector<std::uint16_t> extra;
        std::string expected;
    };
    const Case cases[] = {
        {19, 0, 0, {}, "9"},  {25, 1, 1, {}, "Z"}, {26, 1, 2, {}, "a"},
        {27, 1, 0, {5}, "b"},  // odd parity draw -> small letter
        {27, 1, 0, {6}, "B"},  // even -> capital
        {0, 2, 0, {}, "~"},   {25, 2, 0, {}, "'"}, {26 + 17, 2, 0, {}, "\""},
    };
    for (const Case& c : cases) {
        std::vector<std::uint16_t> numbers = {c.r, static_cast<std::uint16_t>(c.cls)};
        numbers.insert(numbers.end(), c.extra.begin(), c.extra.end());
        FixedSequenceSource seq(numbers);
        EXPECT_EQ(GeneratePassword(1, 1, 1, 1, 1, c.matchCase, seq), c.expected) << "r=" << c.r;
        EXPECT_EQ(seq.DrawsTaken(), numbers.size());
    }
}

TEST(GeneratePassword, UnknownMatchCaseEmptiesTheResultOnlyWhenALetterIsDue) {
    FixedSequenceSource digitsThenLetter({1, 0, 2, 1});
    EXPECT_EQ(GeneratePassword(2, 2, 1, 1, 1, 3, digitsThenLetter), "");
    FixedSequenceSource numeralsOnly({1, 1, 2, 1});
    EXPECT_EQ(GeneratePassword(2, 2, 1, 0, 0, 7, numeralsOnly), "12");
}

TEST(GeneratePassword, ReferenceSequenceGivesKnownPasswords) {
    // Seeded with 1 the draws are 41, 18467, 6334, 26500, 19169, 15724,
    // 11478, 29358: r takes every other draw; the class draws fall on the
    // only class that is on.
    LinearCongruentialSource digits(1);
    EXPECT_EQ(GeneratePassword(4, 4, 1, 0, 0, 0, digits), "1498");
    LinearCongruentialSource capitals(1);
    EXPECT_EQ(GeneratePassword(4, 4, 0, 1, 0, 1, capitals), "PQHM");
    // Same seed and options, same password.
    LinearCongruentialSource a(1234), b(1234);
    EXPECT_EQ(GeneratePassword(12, 20, 1, 1, 1, 0, a), GeneratePassword(12, 20, 1, 1, 1, 0, b));
}

TEST(GeneratePassword, ClassesAndCaseHoldOverManyPasswords) {
    struct Case {
        int numerals, letters, other, matchCase;
        std::string allowed;
    };
    const Case cases[] = {
        {1, 0, 0, 2, kDigits},         {0, 1, 0, 1, kUpper}, {0, 1, 0, 2, kLower},
        {0, 1, 0, 0, kUpper + kLower}, {0, 0, 1, 0, kOther}, {1, 1, 1, 0, kDigits + kUpper + kLower + kOther},
    };
    for (const Case& c : cases) {
        std::string all;
        for (std::uint32_t seed = 1; seed <= 50; ++seed) {
            LinearCongruentialSource lcg(seed);
            all += GeneratePassword(20, 20, c.numerals, c.letters, c.other, c.matchCase, lcg);
        }
        ASSERT_EQ(all.size(), 1000u);
        EXPECT_TRUE(AllOf(all, c.allowed)) << all;
        if (c.matchCase == 0 && c.letters && !c.numerals) {
            EXPECT_NE(all.find_first_of(kUpper), std::string::npos);
            EXPECT_NE(all.find_first_of(kLower), std::string::npos);
        }
    }
}

TEST(GeneratePassword, LongestPasswordFitsAnItem) {
    LinearCongruentialSource lcg(99);
    EXPECT_EQ(GeneratePassword(598, 598, 1, 1, 1, 0, lcg).size(), 598u);
}

TEST(SecureRandomSource, CoversTheWholeRangeAndVaries) {
    SecureRandomSource source;
    int lowest = 32767, highest = 0, odd = 0;
    constexpr int kDraws = 20000;
    for (int i = 0; i < kDraws; ++i) {
        const int v = source.Draw();
        ASSERT_LE(v, 32767);
        lowest = std::min(lowest, v);
        highest = std::max(highest, v);
        odd += v & 1;
    }
    EXPECT_LT(lowest, 100);
    EXPECT_GT(highest, 32667);
    EXPECT_NEAR(odd, kDraws / 2, kDraws / 10);

    // The default overload draws from this source: two passwords differ.
    EXPECT_NE(GeneratePassword(20, 20, 1, 1, 1, 0), GeneratePassword(20, 20, 1, 1, 1, 0));
}
