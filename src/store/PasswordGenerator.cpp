// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/PasswordGenerator.h"

#include "store/PasswordItem.h"
#include "store/SecureMemory.h"

namespace kestrelle {

std::uint16_t SecureRandomSource::Draw() {
    // Rejection sampling keeps every number equally likely. With 32768
    // outcomes out of 65536 nothing is ever rejected, but the rule stays
    // right should the range change.
    constexpr std::uint32_t kRange = 32768;
    constexpr std::uint32_t kLimit = 65536 - 65536 % kRange;
    for (;;) {
        std::uint16_t raw = 0;
        if (!SecureRandomBytes(&raw, sizeof raw)) throw RandomSourceError();
        if (raw < kLimit) return static_cast<std::uint16_t>(raw % kRange);
    }
}

}  // namespace kestrelle

namespace {

enum CharClass { kNumerals = 0, kLetters = 1, kOther = 2 };

}  // namespace

std::string GeneratePassword(std::int32_t minimum, std::int32_t maximum, std::int32_t numerals, std::int32_t letters,
                             std::int32_t otherChars, std::int32_t matchCase, kestrelle::IRandomSource& random) {
    if (minimum <= 0 || maximum < minimum || maximum > static_cast<std::int32_t>(kMaxTextLength)) return {};
    const bool classOn[3] = {numerals != 0, letters != 0, otherChars != 0};
    if (!classOn[kNumerals] && !classOn[kLetters] && !classOn[kOther]) return {};

    std::int32_t length = minimum;
    if (maximum != minimum) length = minimum + random.Draw() % (maximum - minimum);

    std::string result;
    result.reserve(static_cast<std::size_t>(length));
    for (std::int32_t i = 0; i < length; ++i) {
        const int r = random.Draw();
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
