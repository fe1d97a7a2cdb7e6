// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/FileCodec.h"

namespace kestrelle::codec {

// Converts 32-bit little-endian words between bytes and native values, in a buffer or over a
// stream, and skips stream bytes. GetSettings and PutSettings must list the six fields in the same
// order, since position alone fixes each one's place in the 24 bytes at p.
void GetSettings(const std::uint8_t* p, GeneratorSettings& s) {
    std::int32_t* fields[] = {&s.bNumerals, &s.bLetters, &s.bOtherChars, &s.nMatchCase, &s.nMinLength, &s.nMaxLength};
    for (std::size_t i = 0; i < 6; ++i) *fields[i] = static_cast<std::int32_t>(LoadLe32(p + 4 * i));
}

void PutSettings(std::uint8_t* p, const GeneratorSettings& s) {
    const std::int32_t fields[] = {s.bNumerals, s.bLetters, s.bOtherChars, s.nMatchCase, s.nMinLength, s.nMaxLength};
    for (std::size_t i = 0; i < 6; ++i) StoreLe32(p + 4 * i, static_cast<std::uint32_t>(fields[i]));
}

std::size_t ReadWord(CByteStream& stream, std::uint32_t& value) {
    std::uint8_t bytes[4] = {};
    const std::size_t got = stream.Read(bytes, sizeof(bytes));
    // After a short read the missing high bytes are zero: 34 12 gives 0x1234, so only the returned
    // count reveals the cut.
    value = LoadLe32(bytes);
    return got;
}

void WriteWord(CByteStream& stream, std::uint32_t value) {
    std::uint8_t bytes[4];
    StoreLe32(bytes, value);
    stream.Write(bytes, sizeof(bytes));
}

bool SkipBytes(CByteStream& stream, std::uint64_t n) {
    std::uint8_t scratch[4096];
    while (n > 0) {
        const std::size_t want = n < sizeof(scratch) ? static_cast<std::size_t>(n) : sizeof(scratch);
        const std::size_t got = stream.Read(scratch, want);
        n -= got;
        if (got < want) return false;
    }
    return true;
}

}  // namespace kestrelle::codec
