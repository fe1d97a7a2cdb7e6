// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer entry of one target; KESTRELLE_FUZZ_ENTRY names its reader.
#include "FuzzEntries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    kestrelle::fuzz::KESTRELLE_FUZZ_ENTRY(data, size);
    return 0;
}
