// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A disk that fills up at a chosen byte, for the tests of failed saves.
#include <cstddef>
#include <cstdint>
#include <optional>

#include "store/ByteStream.h"

namespace kestrelle::testing {

// Passes everything on to another stream until limit bytes have been
// written, then fails every write with a StreamError (after passing on the
// part that still fits).
class CFailingStream : public CByteStream {
public:
    CFailingStream(CByteStream& stream, std::uint64_t limit) : m_stream(stream), m_limit(limit) {}
    std::uint64_t GetLength() override { return m_stream.GetLength(); }
    void SeekToBegin() override { m_stream.SeekToBegin(); }
    std::size_t Read(void* buffer, std::size_t n) override { return m_stream.Read(buffer, n); }
    void Write(const void* buffer, std::size_t n) override;

private:
    CByteStream& m_stream;
    std::uint64_t m_limit;
    std::uint64_t m_written = 0;
};

// Makes every later atomic write in this process (both programs' saves and
// exports) fail once the given number of bytes went to the temporary file;
// std::nullopt ends it.
void FailAtomicWritesAfter(std::optional<std::uint64_t> bytes);

}  // namespace kestrelle::testing
