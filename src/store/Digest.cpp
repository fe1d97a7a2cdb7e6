// SPDX-License-Identifier: GPL-3.0-or-later
// MD5 as RFC 1321 defines it.
#include "store/Digest.h"

#include <cstring>

#include "store/LittleEndian.h"
#include "store/SecureMemory.h"

namespace kestrelle {
namespace {

// Computes an MD5 digest in one call over a complete input. Md5 puts a context on the stack, and
// its Digest runs Transform over the 64-byte blocks in order, each call updating the four state
// words that the next one starts from. The remainder is padded in the context's own buffer and
// goes through Transform last. A context serves one message, since nothing resets its state or
// buffer. DigestText sits on top and settles null and empty texts itself before Md5 is reached.
inline std::uint32_t Rotl(std::uint32_t x, int c) { return (x << c) | (x >> (32 - c)); }

// i counts words, not bytes: word 15 is bytes 60 to 63 of the block.
inline std::uint32_t Word(const std::uint8_t* p, int i) { return LoadLe32(p + 4 * i); }

// The 64 steps of RFC 1321 written out, each with its message word, sine
// constant and rotation, so that nothing is looked up or branched on.
#define MD5_STEP(f, a, b, c, d, x, t, s) \
    a += f(b, c, d) + (x) + (t);         \
    a = Rotl(a, s) + b

// A bitwise choice without a branch: where a bit of x is 1 the result takes y's bit, as z ^ (y ^
// z) is y, and elsewhere z's.
inline std::uint32_t F1(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return z ^ (x & (y ^ z)); }
// The same choice with z as the selector: 1 takes x's bit, 0 takes y's.
inline std::uint32_t F2(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (z & (x ^ y)); }
inline std::uint32_t F3(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return x ^ y ^ z; }
inline std::uint32_t F4(std::uint32_t x, std::uint32_t y, std::uint32_t z) { return y ^ (x | ~z); }

// Reads exactly 64 bytes at block and folds them into state in place, so blocks must be passed in
// message order.
void Transform(std::uint32_t state[4], const std::uint8_t* block) {
    std::uint32_t a = state[0], b = state[1], c = state[2], d = state[3];
    const std::uint8_t* m = block;

    // Each step changes only its first argument. The names shift by one place from line to line
    // instead of the values being moved, so four lines update each register once.
    MD5_STEP(F1, a, b, c, d, Word(m, 0), 0xd76aa478, 7);
    MD5_STEP(F1, d, a, b, c, Word(m, 1), 0xe8c7b756, 12);
    MD5_STEP(F1, c, d, a, b, Word(m, 2), 0x242070db, 17);
    MD5_STEP(F1, b, c, d, a, Word(m, 3), 0xc1bdceee, 22);
    MD5_STEP(F1, a, b, c, d, Word(m, 4), 0xf57c0faf, 7);
    MD5_STEP(F1, d, a, b, c, Word(m, 5), 0x4787c62a, 12);
    MD5_STEP(F1, c, d, a, b, Word(m, 6), 0xa8304613, 17);
    MD5_STEP(F1, b, c, d, a, Word(m, 7), 0xfd469501, 22);
    MD5_STEP(F1, a, b, c, d, Word(m, 8), 0x698098d8, 7);
    MD5_STEP(F1, d, a, b, c, Word(m, 9), 0x8b44f7af, 12);
    MD5_STEP(F1, c, d, a, b, Word(m, 10), 0xffff5bb1, 17);
    MD5_STEP(F1, b, c, d, a, Word(m, 11), 0x895cd7be, 22);
    MD5_STEP(F1, a, b, c, d, Word(m, 12), 0x6b901122, 7);
    MD5_STEP(F1, d, a, b, c, Word(m, 13), 0xfd987193, 12);
    MD5_STEP(F1, c, d, a, b, Word(m, 14), 0xa679438e, 17);
    MD5_STEP(F1, b, c, d, a, Word(m, 15), 0x49b40821, 22);

    // From here the message words are taken 5 apart modulo 16, starting at 1: 1, 6, 11, 0 and so
    // on.
    MD5_STEP(F2, a, b, c, d, Word(m, 1), 0xf61e2562, 5);
    MD5_STEP(F2, d, a, b, c, Word(m, 6), 0xc040b340, 9);
    MD5_STEP(F2, c, d, a, b, Word(m, 11), 0x265e5a51, 14);
    MD5_STEP(F2, b, c, d, a, Word(m, 0), 0xe9b6c7aa, 20);
    MD5_STEP(F2, a, b, c, d, Word(m, 5), 0xd62f105d, 5);
    MD5_STEP(F2, d, a, b, c, Word(m, 10), 0x02441453, 9);
    MD5_STEP(F2, c, d, a, b, Word(m, 15), 0xd8a1e681, 14);
    MD5_STEP(F2, b, c, d, a, Word(m, 4), 0xe7d3fbc8, 20);
    MD5_STEP(F2, a, b, c, d, Word(m, 9), 0x21e1cde6, 5);
    MD5_STEP(F2, d, a, b, c, Word(m, 14), 0xc33707d6, 9);
    MD5_STEP(F2, c, d, a, b, Word(m, 3), 0xf4d50d87, 14);
    MD5_STEP(F2, b, c, d, a, Word(m, 8), 0x455a14ed, 20);
    MD5_STEP(F2, a, b, c, d, Word(m, 13), 0xa9e3e905, 5);
    MD5_STEP(F2, d, a, b, c, Word(m, 2), 0xfcefa3f8, 9);
    MD5_STEP(F2, c, d, a, b, Word(m, 7), 0x676f02d9, 14);
    MD5_STEP(F2, b, c, d, a, Word(m, 12), 0x8d2a4c8a, 20);

    // Now 3 apart, starting at 5: 5, 8, 11, 14, 1.
    MD5_STEP(F3, a, b, c, d, Word(m, 5), 0xfffa3942, 4);
    MD5_STEP(F3, d, a, b, c, Word(m, 8), 0x8771f681, 11);
    MD5_STEP(F3, c, d, a, b, Word(m, 11), 0x6d9d6122, 16);
    MD5_STEP(F3, b, c, d, a, Word(m, 14), 0xfde5380c, 23);
    MD5_STEP(F3, a, b, c, d, Word(m, 1), 0xa4beea44, 4);
    MD5_STEP(F3, d, a, b, c, Word(m, 4), 0x4bdecfa9, 11);
    MD5_STEP(F3, c, d, a, b, Word(m, 7), 0xf6bb4b60, 16);
    MD5_STEP(F3, b, c, d, a, Word(m, 10), 0xbebfbc70, 23);
    MD5_STEP(F3, a, b, c, d, Word(m, 13), 0x289b7ec6, 4);
    MD5_STEP(F3, d, a, b, c, Word(m, 0), 0xeaa127fa, 11);
    MD5_STEP(F3, c, d, a, b, Word(m, 3), 0xd4ef3085, 16);
    MD5_STEP(F3, b, c, d, a, Word(m, 6), 0x04881d05, 23);
    MD5_STEP(F3, a, b, c, d, Word(m, 9), 0xd9d4d039, 4);
    MD5_STEP(F3, d, a, b, c, Word(m, 12), 0xe6db99e5, 11);
    MD5_STEP(F3, c, d, a, b, Word(m, 15), 0x1fa27cf8, 16);
    MD5_STEP(F3, b, c, d, a, Word(m, 2), 0xc4ac5665, 23);

    // Now 7 apart, starting at 0: 0, 7, 14, 5.
    MD5_STEP(F4, a, b, c, d, Word(m, 0), 0xf4292244, 6);
    MD5_STEP(F4, d, a, b, c, Word(m, 7), 0x432aff97, 10);
    MD5_STEP(F4, c, d, a, b, Word(m, 14), 0xab9423a7, 15);
    MD5_STEP(F4, b, c, d, a, Word(m, 5), 0xfc93a039, 21);
    MD5_STEP(F4, a, b, c, d, Word(m, 12), 0x655b59c3, 6);
    MD5_STEP(F4, d, a, b, c, Word(m, 3), 0x8f0ccc92, 10);
    MD5_STEP(F4, c, d, a, b, Word(m, 10), 0xffeff47d, 15);
    MD5_STEP(F4, b, c, d, a, Word(m, 1), 0x85845dd1, 21);
    MD5_STEP(F4, a, b, c, d, Word(m, 8), 0x6fa87e4f, 6);
    MD5_STEP(F4, d, a, b, c, Word(m, 15), 0xfe2ce6e0, 10);
    MD5_STEP(F4, c, d, a, b, Word(m, 6), 0xa3014314, 15);
    MD5_STEP(F4, b, c, d, a, Word(m, 13), 0x4e0811a1, 21);
    MD5_STEP(F4, a, b, c, d, Word(m, 4), 0xf7537e82, 6);
    MD5_STEP(F4, d, a, b, c, Word(m, 11), 0xbd3af235, 10);
    MD5_STEP(F4, c, d, a, b, Word(m, 2), 0x2ad7d2bb, 15);
    MD5_STEP(F4, b, c, d, a, Word(m, 9), 0xeb86d391, 21);

    // Adding to the incoming state, modulo 2^32, chains the blocks; without it the steps could be
    // run backwards from the result.
    state[0] += a;
    state[1] += b;
    state[2] += c;
    state[3] += d;
}

#undef MD5_STEP

struct Md5Context {
    std::uint32_t state[4] = {0x67452301, 0xefcdab89, 0x98badcfe, 0x10325476};
    std::uint8_t tail[128] = {};  // the last partial block and the padding

    // The state and the copied end of the message are wiped however the scope ends.
    ~Md5Context() { SecureZero(this, sizeof(*this)); }

    void Digest(const std::uint8_t* data, std::size_t n, std::uint8_t out[kDigestSize]) {
        // Whole blocks straight from the input; only the rest is copied.
        const std::size_t whole = n / 64 * 64;
        for (std::size_t i = 0; i < whole; i += 64) Transform(state, data + i);
        const std::size_t rest = n - whole;
        // With n == 0 data may be null, which memcpy must not be given even for zero bytes.
        if (rest > 0) std::memcpy(tail, data + whole, rest);
        // One 0x80 byte, zeros to 56 mod 64, then the bit length.
        tail[rest] = 0x80;
        // The marker and the 8 length bytes need 9 bytes after the rest. With rest 55 they just
        // fill one block; with rest 56 the marker would take the length's first byte, so a second
        // block is used.
        const std::size_t padded = rest < 56 ? 64 : 128;
        const std::uint64_t bits = std::uint64_t(n) * 8;
        // Low byte first: a 3-byte message has 24 bits, so byte 56 becomes 0x18 and the next seven
        // 0. The zeros between marker and length are those tail was initialised with.
        for (int i = 0; i < 8; ++i) tail[padded - 8 + i] = std::uint8_t(bits >> (8 * i));
        Transform(state, tail);
        if (padded == 128) Transform(state, tail + 64);
        for (int i = 0; i < 4; ++i) StoreLe32(out + 4 * i, state[i]);
    }
};

}  // namespace

void Md5(const void* data, std::size_t n, std::uint8_t out[kDigestSize]) noexcept {
    Md5Context context;
    context.Digest(static_cast<const std::uint8_t*>(data), n, out);
}

}  // namespace kestrelle

bool DigestText(const char* text, std::uint8_t out[kestrelle::kDigestSize]) noexcept {
    std::memset(out, 0, kestrelle::kDigestSize);
    // Null is treated like the empty text, and the zeros set above are already the result.
    if (text == nullptr || text[0] == '\0') {
        // The empty text digests to 16 zero bytes, not to MD5 of nothing.
        return true;
    }
    // The terminating NUL is not part of the digested bytes.
    kestrelle::Md5(text, std::strlen(text), out);
    return true;
}
