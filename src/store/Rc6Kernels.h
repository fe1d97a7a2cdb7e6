// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The RC6-32/20 block functions behind CBlockCipher, one set per code path.
// S is the 44-word key table; blocks counts 16-byte blocks; in may equal out.
#include <cstddef>
#include <cstdint>

namespace kestrelle::rc6 {

void EncryptPortable(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
void DecryptPortable(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
void EncryptInterleaved(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
void DecryptInterleaved(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);

// The vector paths handle whole groups (8 or 16 blocks) and leave the rest
// to the interleaved code. Call them only when the CPU has the extension.
bool HaveAvx2();
bool HaveAvx512();
void EncryptAvx2(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
void DecryptAvx2(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
void EncryptAvx512(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);
void DecryptAvx512(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks);

}  // namespace kestrelle::rc6
