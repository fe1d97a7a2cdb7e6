// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The password generator: random characters from a length range and the
// chosen character classes, drawn from a replaceable random source.
#include <cstdint>
#include <exception>
#include <string>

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
