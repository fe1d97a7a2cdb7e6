// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/SecureMemory.h"

#include <sys/random.h>
#include <cerrno>
#include <cstring>

namespace kestrelle {

void SecureZero(void* p, std::size_t n) noexcept {
    if (p != nullptr && n != 0) {
        explicit_bzero(p, n);
    }
}

void SecureClear(std::string& s) noexcept {
    // Clear the whole capacity: an earlier, longer content may sit beyond size().
    if (s.capacity() != 0) {
        SecureZero(s.data(), s.capacity());
    }
    s.clear();
}

bool SecureRandomBytes(void* p, std::size_t n) noexcept {
    auto* out = static_cast<unsigned char*>(p);
    while (n > 0) {
        // May deliver fewer bytes than asked, so out and n move on by got.
        const ssize_t got = getrandom(out, n, 0);
        if (got < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        out += got;
        n -= static_cast<std::size_t>(got);
    }
    return true;
}

}  // namespace kestrelle
