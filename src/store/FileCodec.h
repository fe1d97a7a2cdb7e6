// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Words and secret scratch buffers for the profile file code.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "store/ByteStream.h"
#include "store/LittleEndian.h"
#include "store/PasswordItem.h"
#include "store/SecureMemory.h"

namespace kestrelle::codec {

void GetSettings(const std::uint8_t* p, GeneratorSettings& settings);
void PutSettings(std::uint8_t* p, const GeneratorSettings& settings);

// Reads a 32-bit little-endian word; returns the number of bytes delivered.
std::size_t ReadWord(CByteStream& stream, std::uint32_t& value);
void WriteWord(CByteStream& stream, std::uint32_t value);

// Reads and drops n bytes in small pieces; false when the stream ended first.
bool SkipBytes(CByteStream& stream, std::uint64_t n);

// Clears n bytes (a buffer on the stack) when the scope ends, however it ends.
class ScopedWipe {
public:
    ScopedWipe(void* p, std::size_t n) noexcept : m_p(p), m_n(n) {}
    ~ScopedWipe() { SecureZero(m_p, m_n); }
    ScopedWipe(const ScopedWipe&) = delete;
    ScopedWipe& operator=(const ScopedWipe&) = delete;

private:
    void* m_p;
    std::size_t m_n;
};

// A byte buffer that is cleared when it goes.
class SecretBuffer {
public:
    explicit SecretBuffer(std::size_t n) : m_bytes(n, 0) {}
    ~SecretBuffer() { SecureZero(m_bytes.data(), m_bytes.size()); }
    SecretBuffer(const SecretBuffer&) = delete;
    SecretBuffer& operator=(const SecretBuffer&) = delete;
    std::uint8_t* data() { return m_bytes.data(); }
    std::size_t size() const { return m_bytes.size(); }

private:
    std::vector<std::uint8_t> m_bytes;
};

}  // namespace kestrelle::codec
