// SPDX-License-Identifier: GPL-3.0-or-later
// RC6-32/20 in plain C++: one block at a time, or several side by side so
// that the processor overlaps their independent multiplies and rotations.
#include "store/LittleEndian.h"
#include "store/Rc6Kernels.h"

namespace kestrelle::rc6 {
namespace {

constexpr int kRounds = 20;

// Written so that the compiler emits single rotate instructions.
inline std::uint32_t Rotl(std::uint32_t x, std::uint32_t n) { return (x << (n & 31)) | (x >> ((32 - n) & 31)); }
inline std::uint32_t Rotr(std::uint32_t x, std::uint32_t n) { return (x >> (n & 31)) | (x << ((32 - n) & 31)); }
// f(x) = x(2x + 1), written as 2x^2 + x: the multiply starts as soon as x
// is known, and the doubling and addition after it are one two-operand lea.
// Written as x(2x + 1) the compiler makes 2x + 1 with a three-operand lea,
// which takes two cycles on some processors (AMD's among them) and sits on
// every round's chain of dependent operations.
inline std::uint32_t F(std::uint32_t x) { return Rotl(x * x * 2 + x, 5); }

// One encryption round on N blocks; the callers rotate the roles of the four
// words instead of moving them.
template <int N>
inline __attribute__((always_inline)) void EncryptRound(std::uint32_t* a, const std::uint32_t* b, std::uint32_t* c,
                                                        const std::uint32_t* d, const std::uint32_t* k) {
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        const std::uint32_t t = F(b[j]);
        const std::uint32_t u = F(d[j]);
        a[j] = Rotl(a[j] ^ t, u) + k[0];
        c[j] = Rotl(c[j] ^ u, t) + k[1];
    }
}

template <int N>
inline __attribute__((always_inline)) void DecryptRound(std::uint32_t* a, const std::uint32_t* b, std::uint32_t* c,
                                                        const std::uint32_t* d, const std::uint32_t* k) {
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        const std::uint32_t u = F(d[j]);
        const std::uint32_t t = F(b[j]);
        c[j] = Rotr(c[j] - k[1], t) ^ u;
        a[j] = Rotr(a[j] - k[0], u) ^ t;
    }
}

template <int N>
inline __attribute__((always_inline)) void Load(const std::uint8_t* in, std::uint32_t* A, std::uint32_t* B,
                                                std::uint32_t* C, std::uint32_t* D) {
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        A[j] = LoadLe32(in + 16 * j);
        B[j] = LoadLe32(in + 16 * j + 4);
        C[j] = LoadLe32(in + 16 * j + 8);
        D[j] = LoadLe32(in + 16 * j + 12);
    }
}

template <int N>
inline __attribute__((always_inline)) void Store(std::uint8_t* out, const std::uint32_t* A, const std::uint32_t* B,
                                                 const std::uint32_t* C, const std::uint32_t* D) {
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        StoreLe32(out + 16 * j, A[j]);
        StoreLe32(out + 16 * j + 4, B[j]);
        StoreLe32(out + 16 * j + 8, C[j]);
        StoreLe32(out + 16 * j + 12, D[j]);
    }
}

template <int N>
inline __attribute__((always_inline)) void EncryptGroup(const std::uint32_t* S, const std::uint8_t* in,
                                                        std::uint8_t* out) {
    std::uint32_t A[N], B[N], C[N], D[N];
    Load<N>(in, A, B, C, D);
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        B[j] += S[0];
        D[j] += S[1];
    }
    // Four rounds bring the roles back to A, B, C, D; 20 rounds are five turns.
#pragma GCC unroll 5
    for (int i = 1; i <= kRounds; i += 4) {
        EncryptRound<N>(A, B, C, D, S + 2 * i);
        EncryptRound<N>(B, C, D, A, S + 2 * i + 2);
        EncryptRound<N>(C, D, A, B, S + 2 * i + 4);
        EncryptRound<N>(D, A, B, C, S + 2 * i + 6);
    }
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        A[j] += S[2 * kRounds + 2];
        C[j] += S[2 * kRounds + 3];
    }
    Store<N>(out, A, B, C, D);
}

template <int N>
inline __attribute__((always_inline)) void DecryptGroup(const std::uint32_t* S, const std::uint8_t* in,
                                                        std::uint8_t* out) {
    std::uint32_t A[N], B[N], C[N], D[N];
    Load<N>(in, A, B, C, D);
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        C[j] -= S[2 * kRounds + 3];
        A[j] -= S[2 * kRounds + 2];
    }
    // Round i works on the words rotated by 20 - i + 1 places; after a turn
    // of four rounds the roles are back where they started.
#pragma GCC unroll 5
    for (int i = kRounds; i >= 1; i -= 4) {
        DecryptRound<N>(D, A, B, C, S + 2 * i);
        DecryptRound<N>(C, D, A, B, S + 2 * i - 2);
        DecryptRound<N>(B, C, D, A, S + 2 * i - 4);
        DecryptRound<N>(A, B, C, D, S + 2 * i - 6);
    }
#pragma GCC unroll 8
    for (int j = 0; j < N; ++j) {
        D[j] -= S[1];
        B[j] -= S[0];
    }
    Store<N>(out, A, B, C, D);
}

// Hides a value's origin from the optimiser, so that it cannot fold the sum
// in EncryptOne back into 2(r + k) + 1; costs no instruction.
inline void Opaque(std::uint32_t& x) { asm("" : "+r"(x)); }

// One block alone, where each round waits for the one before: the two
// words a round multiplies are kept with their 2x + 1, the other factor of
// f's product (an asm barrier, not an instruction: any GCC or Clang target). Made as
// 2r + (2k + 1) from the rotation's result r, it is ready together with
// x = r + k, so the multiply x(2x + 1) starts a step earlier than from x.
// (Side by side the blocks hide that step, and the extra work would cost.)
inline __attribute__((always_inline)) void EncryptOne(const std::uint32_t* S, const std::uint8_t* in,
                                                      std::uint8_t* out) {
    std::uint32_t a = LoadLe32(in), b = LoadLe32(in + 4), c = LoadLe32(in + 8), d = LoadLe32(in + 12);
    std::uint32_t s0 = 2 * S[0] + 1, s1 = 2 * S[1] + 1;
    Opaque(s0);
    Opaque(s1);
    // Only b and d are multiplied, and each round makes them anew.
    std::uint32_t b2 = 2 * b + s0, d2 = 2 * d + s1;
    b += S[0];
    d += S[1];
#pragma GCC unroll 20
    for (int i = 1; i <= kRounds; ++i) {
        std::uint32_t k0 = 2 * S[2 * i] + 1, k1 = 2 * S[2 * i + 1] + 1;
        Opaque(k0);
        Opaque(k1);
        const std::uint32_t t = Rotl(b * b2, 5);
        const std::uint32_t u = Rotl(d * d2, 5);
        const std::uint32_t r = Rotl(a ^ t, u);
        const std::uint32_t q = Rotl(c ^ u, t);
        // (a, b, c, d) = (b, c', d, a')
        a = b;
        b = q + S[2 * i + 1];
        b2 = 2 * q + k1;
        c = d;
        d = r + S[2 * i];
        d2 = 2 * r + k0;
    }
    a += S[2 * kRounds + 2];
    c += S[2 * kRounds + 3];
    StoreLe32(out, a);
    StoreLe32(out + 4, b);
    StoreLe32(out + 8, c);
    StoreLe32(out + 12, d);
}

// Blocks processed side by side by the interleaved path.
constexpr std::size_t kGroup = 4;

}  // namespace

void EncryptPortable(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    for (std::size_t b = 0; b < blocks; ++b) EncryptOne(S, in + 16 * b, out + 16 * b);
}

void DecryptPortable(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    for (std::size_t b = 0; b < blocks; ++b) DecryptGroup<1>(S, in + 16 * b, out + 16 * b);
}

void EncryptInterleaved(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    std::size_t b = 0;
    for (; b + kGroup <= blocks; b += kGroup) EncryptGroup<kGroup>(S, in + 16 * b, out + 16 * b);
    for (; b + 2 <= blocks; b += 2) EncryptGroup<2>(S, in + 16 * b, out + 16 * b);
    if (b < blocks) EncryptGroup<1>(S, in + 16 * b, out + 16 * b);
}

void DecryptInterleaved(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    std::size_t b = 0;
    for (; b + kGroup <= blocks; b += kGroup) DecryptGroup<kGroup>(S, in + 16 * b, out + 16 * b);
    for (; b + 2 <= blocks; b += 2) DecryptGroup<2>(S, in + 16 * b, out + 16 * b);
    if (b < blocks) DecryptGroup<1>(S, in + 16 * b, out + 16 * b);
}

}  // namespace kestrelle::rc6
