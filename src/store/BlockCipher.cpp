// SPDX-License-Identifier: GPL-3.0-or-later
// RC6-32/20/b: w = 32, r = 20, key of 1 to 176 bytes; ECB over whole blocks.
#include "store/BlockCipher.h"

#include <algorithm>
#include <new>

#include "store/Rc6Kernels.h"
#include "store/SecureMemory.h"

namespace kestrelle {

// Runs RC6 over whole 16-byte blocks, each on its own, through one of several interchangeable
// kernels. Init expands the key into a table of 44 words held by the cipher object; EncryptBuffer
// and DecryptBuffer pass that table to the kernel chosen by m_path, by way of ProcessBlocks, which
// checks the arguments and counts the blocks. Init must have succeeded before either of them does
// any work. The path can change between calls without a new Init, since the same table serves all
// kernels.
const char* Rc6PathName(Rc6Path path) {
    switch (path) {
    case Rc6Path::kPortable: return "portable";
    case Rc6Path::kInterleaved: return "interleaved";
    case Rc6Path::kAvx2: return "avx2";
    case Rc6Path::kAvx512: return "avx512";
    }
    return "?";
}

bool Rc6PathAvailable(Rc6Path path) {
    switch (path) {
    case Rc6Path::kPortable:
    case Rc6Path::kInterleaved: return true;
    case Rc6Path::kAvx2: return rc6::HaveAvx2();
    case Rc6Path::kAvx512: return rc6::HaveAvx512();
    }
    return false;
}

Rc6Path Rc6FastestPath() {
    // Asked once: the CPU does not change while the program runs.
    static const Rc6Path fastest = Rc6PathAvailable(Rc6Path::kAvx512) ? Rc6Path::kAvx512
                                   : Rc6PathAvailable(Rc6Path::kAvx2) ? Rc6Path::kAvx2
                                                                      : Rc6Path::kInterleaved;
    return fastest;
}

}  // namespace kestrelle

namespace {

constexpr std::uint32_t kP32 = 0xB7E15163;
constexpr std::uint32_t kQ32 = 0x9E3779B9;
constexpr std::size_t kMaxKeyLength = 176;  // 255 bytes are allowed by RC6; 176 keeps L small

// Masking keeps both shift counts in 0 to 31, since shifting a 32-bit value by 32 is undefined.
// With n = 0 both halves are x and the result is x. Callers may pass a full word as n: only its
// low five bits count.
inline std::uint32_t Rotl(std::uint32_t x, std::uint32_t n) { return (x << (n & 31)) | (x >> ((32 - n) & 31)); }

using BlocksFn = void (*)(const std::uint32_t*, const std::uint8_t*, std::uint8_t*, std::size_t);

// Does not ask whether the CPU can run the path: m_path comes only from Rc6FastestPath or from
// SetPath, which turns down unavailable ones.
BlocksFn EncryptFunction(kestrelle::Rc6Path path) {
    using namespace kestrelle::rc6;
    switch (path) {
    case kestrelle::Rc6Path::kPortable: return EncryptPortable;
    case kestrelle::Rc6Path::kInterleaved: return EncryptInterleaved;
    case kestrelle::Rc6Path::kAvx2: return EncryptAvx2;
    case kestrelle::Rc6Path::kAvx512: return EncryptAvx512;
    }
    return EncryptPortable;
}

BlocksFn DecryptFunction(kestrelle::Rc6Path path) {
    using namespace kestrelle::rc6;
    switch (path) {
    case kestrelle::Rc6Path::kPortable: return DecryptPortable;
    case kestrelle::Rc6Path::kInterleaved: return DecryptInterleaved;
    case kestrelle::Rc6Path::kAvx2: return DecryptAvx2;
    case kestrelle::Rc6Path::kAvx512: return DecryptAvx512;
    }
    return DecryptPortable;
}

bool ProcessBlocks(bool ready, const std::uint32_t* table, const std::uint8_t* in, std::uint8_t* out,
                   std::uint32_t length, std::uint32_t& outLength, BlocksFn fn) {
    // Cleared before the checks, so a refused call reports 0 bytes.
    outLength = 0;
    if (length == 0 || !ready || length < 16 || in == nullptr || out == nullptr) {
        return false;
    }
    // Rounds down: a length of 40 gives 2 blocks and outLength 32, and the last 8 bytes are not
    // processed.
    const std::uint32_t blocks = length / 16;
    fn(table, in, out, blocks);
    outLength = blocks * 16;
    return true;
}

}  // namespace

CBlockCipher::CBlockCipher() : m_path(kestrelle::Rc6FastestPath()) {}

CBlockCipher::~CBlockCipher() { ReleaseTable(); }

void CBlockCipher::ReleaseTable() noexcept {
    if (m_pKeyTable != nullptr) {
        // The table is derived from the key, so it is wiped before its memory goes back to the
        // heap. The null pointer set afterwards lets Init and the destructor both call this
        // without a double delete.
        kestrelle::SecureZero(m_pKeyTable, sizeof(std::uint32_t) * kTableWords);
        delete[] m_pKeyTable;
        m_pKeyTable = nullptr;
    }
    m_bReady = false;
}

bool CBlockCipher::SetPath(kestrelle::Rc6Path path) {
    if (!kestrelle::Rc6PathAvailable(path)) return false;
    m_path = path;
    return true;
}

bool CBlockCipher::Init(const std::uint8_t* key, std::size_t keyLength) {
    // The old key goes first, so a failed Init leaves the cipher not ready rather than still using
    // the previous key.
    ReleaseTable();
    m_nRounds = kRounds;
    if (key == nullptr || keyLength == 0 || keyLength > kMaxKeyLength) {
        return false;
    }
    m_pKeyTable = new (std::nothrow) std::uint32_t[kTableWords];
    if (m_pKeyTable == nullptr) {
        return false;
    }

    // Key length in 32-bit words, rounded up: 5 bytes give c = 2. The longest key, 176 bytes,
    // fills the 44 words of L exactly.
    const std::size_t c = (keyLength + 3) / 4;
    std::uint32_t L[kMaxKeyLength / 4] = {};
    for (std::size_t i = 0; i < keyLength; ++i) {
        // Packs the bytes little-endian whatever the host's byte order; the unused top bytes of
        // the last word stay zero.
        L[i / 4] |= std::uint32_t(key[i]) << (8 * (i % 4));
    }

    std::uint32_t* S = m_pKeyTable;
    S[0] = kP32;
    for (int i = 1; i < kTableWords; ++i) S[i] = S[i - 1] + kQ32;

    std::uint32_t A = 0, B = 0;
    std::size_t i = 0, j = 0;
    // c is at most 44, so this is 132 steps for every accepted key: three passes over S, and at
    // least three over L.
    const std::size_t steps = 3 * std::max<std::size_t>(c, kTableWords);
    for (std::size_t s = 0; s < steps; ++s) {
        A = S[i] = Rotl(S[i] + A + B, 3);
        // Uses the A just computed on the line above, so these two lines cannot be swapped.
        B = L[j] = Rotl(L[j] + A + B, A + B);
        i = (i + 1) % kTableWords;
        j = (j + 1) % c;
    }
    // L still holds words mixed from the key, and the stack would keep them after the return.
    kestrelle::SecureZero(L, sizeof(L));
    m_bReady = true;
    return true;
}

bool CBlockCipher::EncryptBuffer(const std::uint8_t* in, std::uint8_t* out, std::uint32_t length,
                                 std::uint32_t& outLength) const {
    return ProcessBlocks(m_bReady, m_pKeyTable, in, out, length, outLength, EncryptFunction(m_path));
}

bool CBlockCipher::DecryptBuffer(const std::uint8_t* in, std::uint8_t* out, std::uint32_t length,
                                 std::uint32_t& outLength) const {
    return ProcessBlocks(m_bReady, m_pKeyTable, in, out, length, outLength, DecryptFunction(m_path));
}
