// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/PasswordGenerator.h"

#include <cmath>

#include "store/PasswordItem.h"
#include "store/SecureMemory.h"

namespace kestrelle {

std::uint16_t SecureRandomSource::Draw() {
    // Rejection sampling keeps every number equally likely. With 32768
    // outcomes out of 65536 nothing is ever rejected, but the rule stays
    // right should the range change.
    constexpr std::uint32_t kRange = 32768;
    // Here the remainder is 0, so the limit is 65536, one above the largest 16-bit value.
    constexpr std::uint32_t kLimit = 65536 - 65536 % kRange;
    for (;;) {
        std::uint16_t raw = 0;
        // Throwing keeps a caller from taking the zero in raw for a random number.
        if (!SecureRandomBytes(&raw, sizeof raw)) throw RandomSourceError();
        if (raw < kLimit) return static_cast<std::uint16_t>(raw % kRange);
    }
}

std::size_t DrawWordIndex(IRandomSource& random) {
    constexpr std::uint32_t kRange = 32768;
    // 32768 % 7776 is 1664, so the draws from 31104 up are repeated, about one in twenty. The
    // 31104 kept ones give each index exactly four draws.
    constexpr std::uint32_t kLimit = kRange - kRange % kPassphraseWordCount;  // 31104
    for (;;) {
        const std::uint32_t draw = random.Draw();
        if (draw < kLimit) return draw % kPassphraseWordCount;
    }
}

std::string GeneratePassphrase(int words, std::string_view separator, bool capitalise, IRandomSource& random,
                               SecretText& out) {
    // Cleared before any check, so a refusal or an exception from a draw leaves out empty.
    out.Clear();
    if (words < 1) return "a passphrase needs at least one word";
    // In 64 bits the bound cannot overflow for any int and any separator.
    const std::uint64_t count = static_cast<std::uint64_t>(words);
    // Six words with a one-byte separator count as 6 * 9 + 5 = 59 bytes; 59 such words (589) pass
    // and 60 (599) are refused. The check above keeps count - 1 from wrapping.
    const std::uint64_t longest = count * kLongestPassphraseWord + (count - 1) * separator.size();
    if (longest > kMaxTextLength)
        return "a passphrase of " + std::to_string(words) + " words could be " + std::to_string(longest) +
               " bytes long; an item text holds at most " + std::to_string(kMaxTextLength);

    const auto list = PassphraseWords();
    SecretText result;
    for (int i = 0; i < words; ++i) {
        if (i > 0) result.Append(separator);
        const std::string_view word = list[DrawWordIndex(random)];
        // A word that does not begin with a to z goes in unchanged.
        if (capitalise && word[0] >= 'a' && word[0] <= 'z') {
            result.PushBack(static_cast<char>(word[0] - 'a' + 'A'));
            result.Append(word.substr(1));
        } else {
            result.Append(word);
        }
    }
    out = std::move(result);
    return {};
}

double PassphraseEntropyBits(int words) { return words * std::log2(static_cast<double>(kPassphraseWordCount)); }

}  // namespace kestrelle

namespace {

enum CharClass { kNumerals = 0, kLetters = 1, kOther = 2 };

}  // namespace

// Draws come in a fixed order: the length if the bounds differ, then for each character its value,
// its class and, for a letter with matchCase 0, its case. A scripted source depends on this order.
std::string GeneratePassword(std::int32_t minimum, std::int32_t maximum, std::int32_t numerals, std::int32_t letters,
                             std::int32_t otherChars, std::int32_t matchCase, kestrelle::IRandomSource& random) {
    if (minimum <= 0 || maximum < minimum || maximum > static_cast<std::int32_t>(kMaxTextLength)) return {};
    const bool classOn[3] = {numerals != 0, letters != 0, otherChars != 0};
    if (!classOn[kNumerals] && !classOn[kLetters] && !classOn[kOther]) return {};

    std::int32_t length = minimum;
    if (maximum != minimum) length = minimum + random.Draw() % (maximum - minimum);

    std::string result;
    // Room for the whole length means push_back does not reallocate and leave partial passwords in
    // freed memory.
    result.reserve(static_cast<std::size_t>(length));
    for (std::int32_t i = 0; i < length; ++i) {
        const int r = random.Draw();
        // A class that is off passes its draw to the next one that is on: without letters, 1
        // becomes 2. The check at the top guarantees that this search ends.
        int cls = random.Draw() % 3;
        while (!classOn[cls]) cls = (cls + 1) % 3;

        char c = 0;
        switch (cls) {
        case kNumerals: c = static_cast<char>('0' + r % 10); break;
        case kLetters: {
            const int k = r % 26;
            if (matchCase == 1) {
                c = static_cast<char>('A' + k);
            } else if (matchCase == 2) {
                c = static_cast<char>('a' + k);
            } else if (matchCase == 0) {
                c = static_cast<char>((random.Draw() % 2 != 0 ? 'a' : 'A') + k);
            } else {
                // A bad matchCase shows only when a letter is due, so characters already made are
                // wiped first.
                kestrelle::SecureClear(result);
                return {};
            }
            break;
        }
        default: c = kestrelle::kOtherCharacters[r % 26]; break;
        }
        result.push_back(c);
    }
    return result;
}

std::string GeneratePassword(std::int32_t minimum, std::int32_t maximum, std::int32_t numerals, std::int32_t letters,
                             std::int32_t otherChars, std::int32_t matchCase) {
    kestrelle::SecureRandomSource source;
    return GeneratePassword(minimum, maximum, numerals, letters, otherChars, matchCase, source);
}
