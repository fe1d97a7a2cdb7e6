// SPDX-License-Identifier: GPL-3.0-or-later
// Passphrases: the compiled-in word list, the draw of a word without bias,
// separators and capitals, the length refusal and the entropy.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "RandomSources.h"
#include "store/PasswordGenerator.h"
#include "store/PasswordItem.h"

using kestrelle::GeneratePassphrase;
using kestrelle::PassphraseWords;
using kestrelle::SecretText;
using kestrelle::testing::FixedSequenceSource;
using kestrelle::testing::LinearCongruentialSource;

namespace {

// Cuts the text at each separator and keeps empty parts, so a text without the separator comes
// back as one part. The separator must not be empty: an empty one is found at 0 again and again,
// and the text would not get shorter.
std::vector<std::string> Split(std::string_view text, std::string_view separator) {
    std::vector<std::string> parts;
    for (;;) {
        const auto at = text.find(separator);
        // At the last part the position is npos, and substr then takes all that is left.
        parts.emplace_back(text.substr(0, at));
        if (at == std::string_view::npos) return parts;
        text.remove_prefix(at + separator.size());
    }
}

}  // namespace

TEST(PassphraseWords, AreTheWholeListInItsOrder) {
    const auto words = PassphraseWords();
    ASSERT_EQ(words.size(), 7776u);
    EXPECT_EQ(words.front(), "abacus");
    EXPECT_EQ(words[1], "abdomen");
    EXPECT_EQ(words.back(), "zoom");
    // A set drops repeats, so a full 7776 here shows that no word stands twice. A repeated word
    // would be drawn twice as often and lower the entropy.
    const std::set<std::string_view> distinct(words.begin(), words.end());
    EXPECT_EQ(distinct.size(), 7776u);
    std::size_t longest = 0;
    for (auto w : words) {
        EXPECT_EQ(w.find_first_not_of("abcdefghijklmnopqrstuvwxyz-"), std::string_view::npos) << w;
        longest = std::max(longest, w.size());
    }
    // The constant has to be the exact length, not just an upper bound.
    EXPECT_EQ(longest, kestrelle::kLongestPassphraseWord);
}

TEST(DrawWordIndex, RedrawsTheTopThatWouldFavourLowWords) {
    // 32768 % 7776 = 1664: the draws 31104..32767 would give indexes
    // 0..1663 a fifth chance, so they are drawn again.
    struct Case {
        std::vector<std::uint16_t> draws;
        std::size_t index;
        // Shows whether a draw was thrown away, which the index alone cannot tell.
        std::size_t drawsTaken;
    };
    const Case cases[] = {
        {{0}, 0, 1},        {{7775}, 7775, 1},  {{7776}, 0, 1},
        {{31103}, 7775, 1}, {{31104, 5}, 5, 2}, {{32767, 31104, 31105, 23328 + 42}, 42, 4},
    };
    // 31103 is 3 * 7776 + 7775, the last draw that counts, while 31104 is refused and the 5 after
    // it is taken. In the last case three draws are refused before 23328 + 42 gives 42.
    for (const auto& c : cases) {
        FixedSequenceSource source(c.draws);
        EXPECT_EQ(kestrelle::DrawWordIndex(source), c.index) << c.draws.front();
        EXPECT_EQ(source.DrawsTaken(), c.drawsTaken) << c.draws.front();
    }
}

TEST(GeneratePassphrase, SixWordsFromTheListWithSeparatorAndCapitals) {
    const auto words = PassphraseWords();
    {
        // Seven draws make six words: 31104 is refused, and 7776 wraps round to word 0, so
        // "abacus" comes twice.
        FixedSequenceSource source({0, 7775, 31104, 1, 7776, 100, 200});
        SecretText out;
        ASSERT_EQ(GeneratePassphrase(6, " ", false, source, out), "");
        EXPECT_EQ(out.View(), "abacus zoom abdomen abacus " + std::string(words[100]) + " " + std::string(words[200]));
    }
    {
        FixedSequenceSource source({0, 7775, 1});
        SecretText out;
        // The separator may be longer than one character and stays as given; capitals change the
        // first letter of a word and nothing else.
        ASSERT_EQ(GeneratePassphrase(3, "-+-", true, source, out), "");
        EXPECT_EQ(out.View(), "Abacus-+-Zoom-+-Abdomen");
    }
    {
        FixedSequenceSource source({0, 1});
        SecretText out;
        ASSERT_EQ(GeneratePassphrase(2, "", false, source, out), "");
        EXPECT_EQ(out.View(), "abacusabdomen");
    }
    // With the reference sequence every word is one of the list.
    LinearCongruentialSource source(12345);
    const std::set<std::string_view> list(words.begin(), words.end());
    for (int run = 0; run < 50; ++run) {
        SecretText out;
        ASSERT_EQ(GeneratePassphrase(6, ".", false, source, out), "");
        // The list has only letters and hyphens, so a dot cannot occur inside a word. Splitting at
        // "-" could cut a hyphenated word in two.
        const auto parts = Split(out.View(), ".");
        ASSERT_EQ(parts.size(), 6u);
        for (const auto& p : parts) EXPECT_TRUE(list.contains(p)) << p;
    }
}

TEST(GeneratePassphrase, RefusesNoWordsAndWhatCouldOutgrowAnItemText) {
    struct Case {
        int words;
        std::string separator;
        bool refused;
    };
    // 59 words of 9 letters and 58 blanks are 589 bytes; 60 are 599.
    const Case cases[] = {
        {0, " ", true},
        {-1, " ", true},
        {1, "", false},
        {59, " ", false},
        {60, " ", true},
        {1, std::string(kMaxTextLength, 'x'), false},  // one word has no separator
        {2, std::string(kMaxTextLength, 'x'), true},
        {2147483647, "", true},
    };
    // The refusal goes by the longest possible words, not by those drawn: 60 * 9 + 59 = 599 is one
    // byte over the limit. With 2147483647 words the product no longer fits 32 bits, and the
    // answer must still be a refusal.
    for (const auto& c : cases) {
        LinearCongruentialSource source(1);
        // Starts with old text, so an empty result after a refusal shows that it was cleared.
        SecretText out("left over");
        const std::string error = GeneratePassphrase(c.words, c.separator, false, source, out);
        EXPECT_EQ(!error.empty(), c.refused) << c.words << " words, " << error;
        if (c.refused) {
            EXPECT_TRUE(out.Empty()) << c.words;
        } else {
            EXPECT_LE(out.View().size(), kMaxTextLength) << c.words;
            EXPECT_FALSE(out.Empty()) << c.words;
        }
    }
}

TEST(PassphraseEntropyBits, IsLog2Of7776AWord) {
    // log2(7776) is about 12.925, and six times that is about 77.549.
    EXPECT_NEAR(kestrelle::PassphraseEntropyBits(6), 77.5, 0.05);
    EXPECT_NEAR(kestrelle::PassphraseEntropyBits(1), 12.925, 0.001);
    EXPECT_DOUBLE_EQ(kestrelle::PassphraseEntropyBits(6), 6 * kestrelle::PassphraseEntropyBits(1));
}
