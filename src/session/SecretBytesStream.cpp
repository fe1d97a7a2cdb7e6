// SPDX-License-Identifier: GPL-3.0-or-later
#include "session/SecretBytesStream.h"

#include <algorithm>
#include <cstring>

namespace kestrelle {

std::size_t CSecretBytesStream::Read(void* buffer, std::size_t n) {
    // The inner min keeps the subtraction from wrapping if the buffer shrank below m_pos; with 10
    // bytes, m_pos 8 and n 5, take is 2, then 0 at the end.
    const std::size_t take = std::min(n, m_bytes.size() - std::min(m_pos, m_bytes.size()));
    if (take > 0) std::memcpy(buffer, m_bytes.data() + m_pos, take);
    m_pos += take;
    return take;
}

void CSecretBytesStream::Write(const void* buffer, std::size_t n) {
    // Cutting here makes the insert at the end land at m_pos, so a shorter rewrite keeps no old
    // tail.
    if (m_pos < m_bytes.size()) m_bytes.resize(m_pos);
    const auto* bytes = static_cast<const std::uint8_t*>(buffer);
    m_bytes.insert(m_bytes.end(), bytes, bytes + n);
    m_pos += n;
}

}  // namespace kestrelle
