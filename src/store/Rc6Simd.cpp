// SPDX-License-Identifier: GPL-3.0-or-later
// RC6-32/20 on many blocks at once in vector registers: eight blocks with
// AVX2, sixteen with AVX-512. Each register holds one of the four words of
// every block, so a round is the scalar round done lane by lane. Compiled for
// those extensions function by function and called only when the CPU has them.
#include "store/Rc6Kernels.h"

#include <cstring>

#include "store/SecureMemory.h"

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
// GCC 12's AVX-512 headers start some results from a deliberately undefined
// register and then warn about it; nothing of ours is uninitialised.
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#include <immintrin.h>
// Works through a run of blocks in full vector groups and passes what is left to ever narrower
// code: sixteen, then eight, then the interleaved scalar path. The exported functions only choose
// a group function and a fallback for Blocks, which does the splitting. A group function turns its
// blocks into four word registers, runs the 20 rounds on them and turns them back. Blocks do not
// depend on each other, and the key table is only read, so the split changes speed but not the
// result. Where this macro stays undefined, the same names lead to the interleaved code.
#define KESTRELLE_RC6_X86 1
#endif

namespace kestrelle::rc6 {

#if KESTRELLE_RC6_X86

// The init call makes the check valid even when it runs before static constructors have set up the
// compiler's CPU data.
bool HaveAvx2() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2");
}

// Looks for the foundation set (avx512f) alone, so the sixteen-block code must keep to
// instructions of that set.
bool HaveAvx512() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx512f");
}

namespace {

// Must stay a multiple of four, since the group loops take four rounds per turn. It also fixes the
// last key indexes: 2 * 20 + 3 = 43 is the end of the 44-word table.
constexpr int kRounds = 20;

// ---- AVX2: eight blocks ----

#define KESTRELLE_AVX2 __attribute__((target("avx2"), always_inline)) inline

// AVX2 has no 32-bit rotate, so two shifts whose counts add up to 32 (5 and 27) are joined.
KESTRELLE_AVX2 __m256i Rotl5(__m256i x) { return _mm256_or_si256(_mm256_slli_epi32(x, 5), _mm256_srli_epi32(x, 27)); }

// x <<< (n mod 32): a shift count of 32 gives zero, so n = 0 needs no case.
KESTRELLE_AVX2 __m256i Rotlv(__m256i x, __m256i n) {
    // The mask is needed because the vector shifts do not wrap their count: one of 32 or more
    // clears the lane. For n = 37, k is 5 and the other shift is 27.
    const __m256i k = _mm256_and_si256(n, _mm256_set1_epi32(31));
    return _mm256_or_si256(_mm256_sllv_epi32(x, k), _mm256_srlv_epi32(x, _mm256_sub_epi32(_mm256_set1_epi32(32), k)));
}

// Mirror of Rotlv with the shift directions swapped, so it undoes Rotlv for the same n.
KESTRELLE_AVX2 __m256i Rotrv(__m256i x, __m256i n) {
    const __m256i k = _mm256_and_si256(n, _mm256_set1_epi32(31));
    return _mm256_or_si256(_mm256_srlv_epi32(x, k), _mm256_sllv_epi32(x, _mm256_sub_epi32(_mm256_set1_epi32(32), k)));
}

// x * (2x + 1) <<< 5
KESTRELLE_AVX2 __m256i F(__m256i x) {
    const __m256i twoXPlusOne = _mm256_add_epi32(_mm256_add_epi32(x, x), _mm256_set1_epi32(1));
    // The multiply keeps the low 32 bits of each product, which is the arithmetic modulo 2^32 the
    // cipher wants. For x = 3: 3 * 7 = 21, rotated by 5 gives 672, as the scalar 2x^2 + x form
    // does.
    return Rotl5(_mm256_mullo_epi32(x, twoXPlusOne));
}

// One key word copied to all eight lanes, as every block uses the same key. The cast only suits
// the intrinsic's signed parameter; the bits stay.
KESTRELLE_AVX2 __m256i Key8(const std::uint32_t* S, int i) { return _mm256_set1_epi32(static_cast<int>(S[i])); }

// Eight blocks of A B C D become four registers of eight A, B, C, D words
// (lanes in a fixed order that Untranspose undoes).
KESTRELLE_AVX2 void Transpose(const std::uint8_t* in, __m256i& A, __m256i& B, __m256i& C, __m256i& D) {
    const auto* p = reinterpret_cast<const __m256i*>(in);
    const __m256i r0 = _mm256_loadu_si256(p), r1 = _mm256_loadu_si256(p + 1);
    const __m256i r2 = _mm256_loadu_si256(p + 2), r3 = _mm256_loadu_si256(p + 3);
    // Unpacking works inside each 128-bit half, so the block order is mixed: t0 holds A0 A2 B0 B2
    // | A1 A3 B1 B3, and A ends as A0 A2 A4 A6 | A1 A3 A5 A7. The order is harmless because B, C
    // and D get the same one.
    const __m256i t0 = _mm256_unpacklo_epi32(r0, r1), t1 = _mm256_unpackhi_epi32(r0, r1);
    const __m256i t2 = _mm256_unpacklo_epi32(r2, r3), t3 = _mm256_unpackhi_epi32(r2, r3);
    A = _mm256_unpacklo_epi64(t0, t2);
    B = _mm256_unpackhi_epi64(t0, t2);
    C = _mm256_unpacklo_epi64(t1, t3);
    D = _mm256_unpackhi_epi64(t1, t3);
}

// The same two unpack steps, now on words: t0 is A0 B0 A2 B2 | A1 B1 A3 B3 and t2 the same for C
// and D, so the first store gets blocks 0 and 1 whole, the next 2 and 3, and so on.
KESTRELLE_AVX2 void Untranspose(__m256i A, __m256i B, __m256i C, __m256i D, std::uint8_t* out) {
    const __m256i t0 = _mm256_unpacklo_epi32(A, B), t1 = _mm256_unpackhi_epi32(A, B);
    const __m256i t2 = _mm256_unpacklo_epi32(C, D), t3 = _mm256_unpackhi_epi32(C, D);
    auto* p = reinterpret_cast<__m256i*>(out);
    _mm256_storeu_si256(p, _mm256_unpacklo_epi64(t0, t2));
    _mm256_storeu_si256(p + 1, _mm256_unpackhi_epi64(t0, t2));
    _mm256_storeu_si256(p + 2, _mm256_unpacklo_epi64(t1, t3));
    _mm256_storeu_si256(p + 3, _mm256_unpackhi_epi64(t1, t3));
}

// Both t and u come from b and d, which the round leaves alone; DecryptRound2 can therefore
// compute them again and undo the step. Only a and c change, in place.
KESTRELLE_AVX2 void EncryptRound2(__m256i& a, __m256i b, __m256i& c, __m256i d, const std::uint32_t* S, int i) {
    const __m256i t = F(b), u = F(d);
    a = _mm256_add_epi32(Rotlv(_mm256_xor_si256(a, t), u), Key8(S, 2 * i));
    c = _mm256_add_epi32(Rotlv(_mm256_xor_si256(c, u), t), Key8(S, 2 * i + 1));
}

// Takes the steps of EncryptRound2 backwards: subtract the key word, rotate right, then xor. The
// arguments must be in the same roles as in the encryption round with the same i.
KESTRELLE_AVX2 void DecryptRound2(__m256i& a, __m256i b, __m256i& c, __m256i d, const std::uint32_t* S, int i) {
    const __m256i u = F(d), t = F(b);
    c = _mm256_xor_si256(Rotrv(_mm256_sub_epi32(c, Key8(S, 2 * i + 1)), t), u);
    a = _mm256_xor_si256(Rotrv(_mm256_sub_epi32(a, Key8(S, 2 * i)), u), t);
}

// All 128 input bytes are loaded before the first store, so in may equal out; Blocks relies on
// this for its padded copy.
__attribute__((target("avx2"))) void Encrypt8(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out) {
    __m256i A, B, C, D;
    Transpose(in, A, B, C, D);
    B = _mm256_add_epi32(B, Key8(S, 0));
    D = _mm256_add_epi32(D, Key8(S, 1));
    // Shifting the arguments by one place stands in for moving the words between rounds. i takes
    // 1, 5, 9, 13 and 17, which uses key words 2 to 41; 0 and 1 went in before, 42 and 43 follow.
    for (int i = 1; i <= kRounds; i += 4) {
        EncryptRound2(A, B, C, D, S, i);
        EncryptRound2(B, C, D, A, S, i + 1);
        EncryptRound2(C, D, A, B, S, i + 2);
        EncryptRound2(D, A, B, C, S, i + 3);
    }
    A = _mm256_add_epi32(A, Key8(S, 2 * kRounds + 2));
    C = _mm256_add_epi32(C, Key8(S, 2 * kRounds + 3));
    Untranspose(A, B, C, D, out);
}

__attribute__((target("avx2"))) void Decrypt8(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out) {
    __m256i A, B, C, D;
    Transpose(in, A, B, C, D);
    C = _mm256_sub_epi32(C, Key8(S, 2 * kRounds + 3));
    A = _mm256_sub_epi32(A, Key8(S, 2 * kRounds + 2));
    // Runs rounds 20 down to 1. Round 20 takes the roles D, A, B, C because the last encryption
    // round of a turn used them.
    for (int i = kRounds; i >= 1; i -= 4) {
        DecryptRound2(D, A, B, C, S, i);
        DecryptRound2(C, D, A, B, S, i - 1);
        DecryptRound2(B, C, D, A, S, i - 2);
        DecryptRound2(A, B, C, D, S, i - 3);
    }
    D = _mm256_sub_epi32(D, Key8(S, 1));
    B = _mm256_sub_epi32(B, Key8(S, 0));
    Untranspose(A, B, C, D, out);
}

#undef KESTRELLE_AVX2

// ---- AVX-512: sixteen blocks, with its own variable rotations ----

#define KESTRELLE_AVX512 __attribute__((target("avx512f"), always_inline)) inline

KESTRELLE_AVX512 __m512i F(__m512i x) {
    const __m512i twoXPlusOne = _mm512_add_epi32(_mm512_add_epi32(x, x), _mm512_set1_epi32(1));
    // AVX-512 has rotate instructions, and the variable ones used in the rounds take their count
    // modulo 32 themselves, so no mask is needed here.
    return _mm512_rol_epi32(_mm512_mullo_epi32(x, twoXPlusOne), 5);
}

KESTRELLE_AVX512 __m512i Key16(const std::uint32_t* S, int i) { return _mm512_set1_epi32(static_cast<int>(S[i])); }

// The AVX2 pattern over four 128-bit lanes: A becomes A0 A4 A8 A12 | A1 A5 A9 A13 | and so on.
// Untranspose below must keep matching this order.
KESTRELLE_AVX512 void Transpose(const std::uint8_t* in, __m512i& A, __m512i& B, __m512i& C, __m512i& D) {
    const __m512i r0 = _mm512_loadu_si512(in), r1 = _mm512_loadu_si512(in + 64);
    const __m512i r2 = _mm512_loadu_si512(in + 128), r3 = _mm512_loadu_si512(in + 192);
    const __m512i t0 = _mm512_unpacklo_epi32(r0, r1), t1 = _mm512_unpackhi_epi32(r0, r1);
    const __m512i t2 = _mm512_unpacklo_epi32(r2, r3), t3 = _mm512_unpackhi_epi32(r2, r3);
    A = _mm512_unpacklo_epi64(t0, t2);
    B = _mm512_unpackhi_epi64(t0, t2);
    C = _mm512_unpacklo_epi64(t1, t3);
    D = _mm512_unpackhi_epi64(t1, t3);
}

KESTRELLE_AVX512 void Untranspose(__m512i A, __m512i B, __m512i C, __m512i D, std::uint8_t* out) {
    const __m512i t0 = _mm512_unpacklo_epi32(A, B), t1 = _mm512_unpackhi_epi32(A, B);
    const __m512i t2 = _mm512_unpacklo_epi32(C, D), t3 = _mm512_unpackhi_epi32(C, D);
    _mm512_storeu_si512(out, _mm512_unpacklo_epi64(t0, t2));
    _mm512_storeu_si512(out + 64, _mm512_unpackhi_epi64(t0, t2));
    _mm512_storeu_si512(out + 128, _mm512_unpacklo_epi64(t1, t3));
    _mm512_storeu_si512(out + 192, _mm512_unpackhi_epi64(t1, t3));
}

KESTRELLE_AVX512 void EncryptRound4(__m512i& a, __m512i b, __m512i& c, __m512i d, const std::uint32_t* S, int i) {
    const __m512i t = F(b), u = F(d);
    a = _mm512_add_epi32(_mm512_rolv_epi32(_mm512_xor_si512(a, t), u), Key16(S, 2 * i));
    c = _mm512_add_epi32(_mm512_rolv_epi32(_mm512_xor_si512(c, u), t), Key16(S, 2 * i + 1));
}

KESTRELLE_AVX512 void DecryptRound4(__m512i& a, __m512i b, __m512i& c, __m512i d, const std::uint32_t* S, int i) {
    const __m512i u = F(d), t = F(b);
    c = _mm512_xor_si512(_mm512_rorv_epi32(_mm512_sub_epi32(c, Key16(S, 2 * i + 1)), t), u);
    a = _mm512_xor_si512(_mm512_rorv_epi32(_mm512_sub_epi32(a, Key16(S, 2 * i)), u), t);
}

// Same key schedule and role order as Encrypt8, on 256 bytes that are all read before any are
// written.
__attribute__((target("avx512f"))) void Encrypt16(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out) {
    __m512i A, B, C, D;
    Transpose(in, A, B, C, D);
    B = _mm512_add_epi32(B, Key16(S, 0));
    D = _mm512_add_epi32(D, Key16(S, 1));
    for (int i = 1; i <= kRounds; i += 4) {
        EncryptRound4(A, B, C, D, S, i);
        EncryptRound4(B, C, D, A, S, i + 1);
        EncryptRound4(C, D, A, B, S, i + 2);
        EncryptRound4(D, A, B, C, S, i + 3);
    }
    A = _mm512_add_epi32(A, Key16(S, 2 * kRounds + 2));
    C = _mm512_add_epi32(C, Key16(S, 2 * kRounds + 3));
    Untranspose(A, B, C, D, out);
}

__attribute__((target("avx512f"))) void Decrypt16(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out) {
    __m512i A, B, C, D;
    Transpose(in, A, B, C, D);
    C = _mm512_sub_epi32(C, Key16(S, 2 * kRounds + 3));
    A = _mm512_sub_epi32(A, Key16(S, 2 * kRounds + 2));
    for (int i = kRounds; i >= 1; i -= 4) {
        DecryptRound4(D, A, B, C, S, i);
        DecryptRound4(C, D, A, B, S, i - 1);
        DecryptRound4(B, C, D, A, S, i - 2);
        DecryptRound4(A, B, C, D, S, i - 3);
    }
    D = _mm512_sub_epi32(D, Key16(S, 1));
    B = _mm512_sub_epi32(B, Key16(S, 0));
    Untranspose(A, B, C, D, out);
}

#undef KESTRELLE_AVX512

}  // namespace

namespace {

using GroupFn = void (*)(const std::uint32_t*, const std::uint8_t*, std::uint8_t*);
using BlocksFn = void (*)(const std::uint32_t*, const std::uint8_t*, std::uint8_t*, std::size_t);

// Whole groups of Group blocks with group; a rest of at least half a group
// goes through the same code in a padded copy on the stack (an item block
// is mostly 8 to 15 blocks), a smaller rest to the next narrower code.
template <std::size_t Group>
void Blocks(GroupFn group, BlocksFn narrower, const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out,
            std::size_t blocks) {
    std::size_t b = 0;
    for (; b + Group <= blocks; b += Group) group(S, in + 16 * b, out + 16 * b);
    const std::size_t rest = blocks - b;
    if (rest >= Group / 2) {
        // The zero fill gives the unused lanes defined contents; their results are dropped. Only
        // 16 * rest bytes are read from in and written to out, so neither buffer is overrun.
        std::uint8_t padded[16 * Group] = {};
        std::memcpy(padded, in + 16 * b, 16 * rest);
        group(S, padded, padded);
        std::memcpy(out + 16 * b, padded, 16 * rest);
        SecureZero(padded, sizeof(padded));  // plaintext on one side or the other
    } else if (rest > 0) {
        // At 19 blocks with Group 16, one group leaves 3: the AVX2 code gets them, finds fewer
        // than 4 and passes them on to the interleaved code. With 21, the 5 left over are padded
        // to eight there.
        narrower(S, in + 16 * b, out + 16 * b, rest);
    }
}

}  // namespace

void EncryptAvx2(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    Blocks<8>(Encrypt8, EncryptInterleaved, S, in, out, blocks);
}

void DecryptAvx2(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    Blocks<8>(Decrypt8, DecryptInterleaved, S, in, out, blocks);
}

// Short rests go through EncryptAvx2, so this path needs AVX2 as well; processors with AVX-512F
// have it.
void EncryptAvx512(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    Blocks<16>(Encrypt16, EncryptAvx2, S, in, out, blocks);
}

void DecryptAvx512(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    Blocks<16>(Decrypt16, DecryptAvx2, S, in, out, blocks);
}

#else  // no x86 vector code in this build: the vector paths are never chosen

bool HaveAvx2() { return false; }
bool HaveAvx512() { return false; }
// Defined here too so that callers link unchanged on every platform and get the same bytes.
void EncryptAvx2(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    EncryptInterleaved(S, in, out, blocks);
}
void DecryptAvx2(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    DecryptInterleaved(S, in, out, blocks);
}
void EncryptAvx512(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    EncryptInterleaved(S, in, out, blocks);
}
void DecryptAvx512(const std::uint32_t* S, const std::uint8_t* in, std::uint8_t* out, std::size_t blocks) {
    DecryptInterleaved(S, in, out, blocks);
}

#endif

}  // namespace kestrelle::rc6
