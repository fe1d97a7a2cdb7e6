// SPDX-License-Identifier: GPL-3.0-or-later
#include "FailingStream.h"

#include <memory>
#include <string>

#include "store/AtomicFile.h"

namespace kestrelle::testing {

void CFailingStream::Write(const void* buffer, std::size_t n) {
    const std::uint64_t room = m_limit > m_written ? m_limit - m_written : 0;
    if (n <= room) {
        m_stream.Write(buffer, n);
        m_written += n;
        return;
    }
    if (room > 0) m_stream.Write(buffer, static_cast<std::size_t>(room));
    m_written += room;
    // Worded as a full disk is, so that a test sees what the user would.
    throw StreamError("No space left on device (injected after " + std::to_string(m_limit) + " bytes)");
}

void FailAtomicWritesAfter(std::optional<std::uint64_t> bytes) {
    if (!bytes) {
        WrapAtomicWrites({});
        return;
    }
    WrapAtomicWrites([limit = *bytes](CByteStream& file) -> std::unique_ptr<CByteStream> {
        return std::make_unique<CFailingStream>(file, limit);
    });
}

}  // namespace kestrelle::testing
