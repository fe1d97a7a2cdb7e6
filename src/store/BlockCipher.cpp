// RC6-32/20/b: w = 32, r = 20, key of 1 to 176 bytes; ECB over whole blocks.
#include "store/BlockCipher.h"

#include <algorithm>
#include <new>

#include "store/LittleEndian.h"
#include "store/SecureMemory.h"

namespace {

constexpr std::uint32_t kP32 = 0xB7E15163;
constexpr std::uint32_t kQ32 = 0x9E3779B9;
constexpr std::size_t kMaxKeyLength = 176;  // 255 bytes are allowed by RC6; 176 keeps L small

inline std::uint32_t Rotl(std::uint32_t x, std::uint32_t n) {
    n &= 31;
    return n == 0 ? x : (x << n) | (x >> (32 - n));
}
inline std::uint32_t Rotr(std::uint32_t x, std::uint32_t n) {
    n &= 31;
    return n == 0 ? x : (x >> n) | (x << (32 - n));
}
using kestrelle::LoadLe32;
using kestrelle::StoreLe32;

}  // namespace

CBlockCipher::~CBlockCipher() { ReleaseTable(); }

void CBlockCipher::ReleaseTable() noexcept {
    if (m_pKeyTable != nullptr) {
        kestrelle::SecureZero(m_pKeyTable, sizeof(std::uint32_t) * kTableWords);
        delete[] m_pKeyTable;
        m_pKeyTable = nullptr;
    }
    m_bReady = false;
}

bool CBlockCipher::Init(const std::uint8_t* key, std::size_t keyLength) {
    ReleaseTable();
    m_nRounds = kRounds;
    if (key == nullptr || keyLength == 0 || keyLength > kMaxKeyLength) {
        return false;
    }
    m_pKeyTable = new (std::nothrow) std::uint32_t[kTableWords];
    if (m_pKeyTable == nullptr) {
        return false;
    }

    const std::size_t c = (keyLength + 3) / 4;
    std::uint32_t L[kMaxKeyLength / 4] = {};
    for (std::size_t i = 0; i < keyLength; ++i) {
        L[i / 4] |= std::uint32_t(key[i]) << (8 * (i % 4));
    }

    std::uint32_t* S = m_pKeyTable;
    S[0] = kP32;
    for (int i = 1; i < kTableWords; ++i) S[i] = S[i - 1] + kQ32;

    std::uint32_t A = 0, B = 0;
    std::size_t i = 0, j = 0;
    const std::size_t steps = 3 * std::max<std::size_t>(c, kTableWords);
    for (std::size_t s = 0; s < steps; ++s) {
        A = S[i] = Rotl(S[i] + A + B, 3);
        B = L[j] = Rotl(L[j] + A + B, A + B);
        i = (i + 1) % kTableWords;
        j = (j + 1) % c;
    }
    kestrelle::SecureZero(L, sizeof(L));
    m_bReady = true;
    return true;
}

void CBlockCipher::EncryptBlock(std::uint8_t* block) const {
    const std::uint32_t* S = m_pKeyTable;
    std::uint32_t A = LoadLe32(block), B = LoadLe32(block + 4), C = LoadLe32(block + 8), D = LoadLe32(block + 12);
    B += S[0];
    D += S[1];
    for (int i = 1; i <= m_nRounds; ++i) {
        const std::uint32_t t = Rotl(B * (2 * B + 1), 5);
        const std::uint32_t u = Rotl(D * (2 * D + 1), 5);
        A = Rotl(A ^ t, u) + S[2 * i];
        C = Rotl(C ^ u, t) + S[2 * i + 1];
        const std::uint32_t a = A;
        A = B;
        B = C;
        C = D;
        D = a;
    }
    A += S[2 * m_nRounds + 2];
    C += S[2 * m_nRounds + 3];
    StoreLe32(block, A);
    StoreLe32(block + 4, B);
    StoreLe32(block + 8, C);
    StoreLe32(block + 12, D);
}

void CBlockCipher::DecryptBlock(std::uint8_t* block) const {
    const std::uint32_t* S = m_pKeyTable;
    std::uint32_t A = LoadLe32(block), B = LoadLe32(block + 4), C = LoadLe32(block + 8), D = LoadLe32(block + 12);
    C -= S[2 * m_nRounds + 3];
    A -= S[2 * m_nRounds + 2];
    for (int i = m_nRounds; i >= 1; --i) {
        const std::uint32_t d = D;
        D = C;
        C = B;
        B = A;
        A = d;
        const std::uint32_t u = Rotl(D * (2 * D + 1), 5);
        const std::uint32_t t = Rotl(B * (2 * B + 1), 5);
        C = Rotr(C - S[2 * i + 1], t) ^ u;
        A = Rotr(A - S[2 * i], u) ^ t;
    }
    D -= S[1];
    B -= S[0];
    StoreLe32(block, A);
    StoreLe32(block + 4, B);
    StoreLe32(block + 8, C);
    StoreLe32(block + 12, D);
}

namespace {
template <typename BlockFn>
bool ProcessBlocks(bool ready, const std::uint8_t* in, std::uint8_t* out, std::uint32_t length,
                   std::uint32_t& outLength, BlockFn fn) {
    outLength = 0;
    if (length == 0 || !ready || length < 16 || in == nullptr || out == nullptr) {
        return false;
    }
    const std::uint32_t blocks = length / 16;
    for (std::uint32_t b = 0; b < blocks; ++b) {
        std::uint8_t block[16];
        std::copy(in + b * 16, in + b * 16 + 16, block);
        fn(block);
        std::copy(block, block + 16, out + b * 16);
        kestrelle::SecureZero(block, sizeof(block));
    }
    outLength = blocks * 16;
    return true;
}
}  // namespace

bool CBlockCipher::EncryptBuffer(const std::uint8_t* in, std::uint8_t* out, std::uint32_t length,
                                 std::uint32_t& outLength) const {
    return ProcessBlocks(m_bReady, in, out, length, outLength, [this](std::uint8_t* block) { EncryptBlock(block); });
}

bool CBlockCipher::DecryptBuffer(const std::uint8_t* in, std::uint8_t* out, std::uint32_t length,
                                 std::uint32_t& outLength) const {
    return ProcessBlocks(m_bReady, in, out, length, outLength, [this](std::uint8_t* block) { DecryptBlock(block); });
}
