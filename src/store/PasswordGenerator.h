// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The password generator: random characters from a length range and the
// chosen character classes, drawn from a replaceable random source.
#include <cstdint>
#include <exception>
#include <string>
#include <vector>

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

// The 32-bit linear congruential generator the generator was first built
// on: state = state * 214013 + 2531011, draw = (state >> 16) & 0x7FFF.
// Kept as a known sequence for tests, never as a source of passwords.
class LinearCongruentialSource : public IRandomSource {
public:
    explicit LinearCongruentialSource(std::uint32_t seed) : m_state(seed) {}
    std::uint16_t Draw() override;

private:
    std::uint32_t m_state;
};

// Hands out a fixed list of numbers in order (for tests); throws
// std::out_of_range when more draws are asked than it holds.
class FixedSequenceSource : public IRandomSource {
public:
    explicit FixedSequenceSource(std::vector<std::uint16_t> numbers) : m_numbers(std::move(numbers)) {}
    std::uint16_t Draw() override;
    std::size_t DrawsTaken() const { return m_next; }

private:
    std::vector<std::uint16_t> m_numbers;
    std::size_t m_next = 0;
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
