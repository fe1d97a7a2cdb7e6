// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The password generator: random characters from a length range and the
// chosen character classes, drawn from a replaceable random source.
#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <string>
#include <string_view>

#include "store/SecretText.h"

namespace kestrelle {

// The 26 "other characters", index 0 to 25.
inline constexpr char kOtherCharacters[] = "~!@#$%^&*()_+|{}:\"<>,.?/;'";

// A source of uniform numbers from 0 to 32767, one per draw.
class IRandomSource {
public:
    virtual ~IRandomSource() = default;
    virtual std::uint16_t Draw() = 0;
};

// The operating system's secure random source. Throws RandomSourceError if
// the kernel refuses to deliver bytes.
class SecureRandomSource : public IRandomSource {
public:
    std::uint16_t Draw() override;
};

class RandomSourceError : public std::exception {
public:
    const char* what() const noexcept override { return "the secure random source failed"; }
};

// ---- passphrases --------------------------------------------------------------

// The EFF large list: five dice pick one of 7776 words.
inline constexpr std::size_t kPassphraseWordCount = 7776;
// Its longest word, which bounds a passphrase's length before any draw.
inline constexpr std::size_t kLongestPassphraseWord = 9;

// The list, compiled in from Debian's diceware package at build time.
std::span<const std::string_view, kPassphraseWordCount> PassphraseWords();

// A uniform index below kPassphraseWordCount: draws at or above the largest
// multiple of 7776 under 32768 are drawn again, so no word is more likely.
std::size_t DrawWordIndex(IRandomSource& random);

// Puts `words` words from the list into `out`, `separator` between them,
// each word's first letter upper case with `capitalise`. Returns the empty
// text on success, else why nothing was made (and `out` is empty): words < 1,
// or a passphrase of that many of the longest words and separators could be
// longer than an item text holds (the refusal does not hang on the draw).
std::string GeneratePassphrase(int words, std::string_view separator, bool capitalise, IRandomSource& random,
                               SecretText& out);

// words * log2(7776): 12.925 bits a word, 77.5 for six.
double PassphraseEntropyBits(int words);

}  // namespace kestrelle

// Makes a password. Returns the empty text when minimum <= 0, maximum <
// minimum, maximum > 598, no class is on, or a letter is due while matchCase
// is none of 0 (any), 1 (upper), 2 (lower). The length is minimum when both
// bounds are equal, otherwise minimum + draw % (maximum - minimum), so the
// maximum itself is reached only when the bounds are equal.
std::string GeneratePassword(std::int32_t minimum, std::int32_t maximum, std::int32_t numerals, std::int32_t letters,
                             std::int32_t otherChars, std::int32_t matchCase, kestrelle::IRandomSource& random);

// The same with the secure random source.
std::string GeneratePassword(std::int32_t minimum, std::int32_t maximum, std::int32_t numerals, std::int32_t letters,
                             std::int32_t otherChars, std::int32_t matchCase);
