// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <cstddef>
#include <cstdint>

namespace kestrelle::fuzz {

// Feeds arbitrary bytes to the profile reader. The first byte chooses the form:
// even: the bytes are a whole file; odd: a valid header is built and the rest
// becomes item records whose plaintext the input chooses, so the item parser
// is reached. Aborts if a file that loaded does not survive a save and reload.
void LoadProfileBytes(const std::uint8_t* data, std::size_t size);

}  // namespace kestrelle::fuzz
