// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Random sources with known sequences, for the generator's tests.
#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <utility>
#include <vector>

#include "store/PasswordGenerator.h"

namespace kestrelle::testing {

// The 32-bit linear congruential generator the generator was first built
// on: state = state * 214013 + 2531011, draw = (state >> 16) & 0x7FFF.
class LinearCongruentialSource : public IRandomSource {
public:
    explicit LinearCongruentialSource(std::uint32_t seed) : m_state(seed) {}
    std::uint16_t Draw() override {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<std::uint16_t>((m_state >> 16) & 0x7FFF);
    }

private:
    std::uint32_t m_state;
};

// Hands out a fixed list of numbers in order; throws std::out_of_range when
// more draws are asked than it holds.
class FixedSequenceSource : public IRandomSource {
public:
    explicit FixedSequenceSource(std::vector<std::uint16_t> numbers) : m_numbers(std::move(numbers)) {}
    std::uint16_t Draw() override {
        if (m_next >= m_numbers.size()) throw std::out_of_range("FixedSequenceSource: no numbers left");
        return m_numbers[m_next++];
    }
    std::size_t DrawsTaken() const { return m_next; }

private:
    std::vector<std::uint16_t> m_numbers;
    std::size_t m_next = 0;
};

}  // namespace kestrelle::testing
