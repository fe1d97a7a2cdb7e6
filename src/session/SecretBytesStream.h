// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A stream over a byte buffer that is wiped when it lets memory go: what a
// save writes lands there, and a load reads it back from the start. Used
// for a profile's whole file as read for an open, a locked profile's image
// and the sealed texts, all of which must not stay in freed memory.
#include <cstdint>
#include <vector>

#include "store/ByteStream.h"
#include "store/SecretText.h"

namespace kestrelle {

using SecretBytes = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

class CSecretBytesStream : public CByteStream {
public:
    explicit CSecretBytesStream(SecretBytes& bytes) : m_bytes(bytes) {}
    std::uint64_t GetLength() override { return m_bytes.size(); }
    void SeekToBegin() override { m_pos = 0; }
    std::size_t Read(void* buffer, std::size_t n) override;
    // The writer seeks back only to begin anew: what followed is dropped.
    void Write(const void* buffer, std::size_t n) override;

private:
    SecretBytes& m_bytes;
    std::size_t m_pos = 0;
};

}  // namespace kestrelle
