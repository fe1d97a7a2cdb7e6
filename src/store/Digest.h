// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// MD5 (RFC 1321) and the program's digest of a text.
#include <cstddef>
#include <cstdint>

namespace kestrelle {

constexpr std::size_t kDigestSize = 16;

// Plain MD5 of n bytes.
void Md5(const void* data, std::size_t n, std::uint8_t out[kDigestSize]) noexcept;

}  // namespace kestrelle

// The digest of a NUL-terminated text: 16 zero bytes for the empty text,
// the MD5 digest of its bytes otherwise. Always returns true.
bool DigestText(const char* text, std::uint8_t out[kestrelle::kDigestSize]) noexcept;
