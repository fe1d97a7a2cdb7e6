// SPDX-License-Identifier: GPL-3.0-or-later
// The programs' replacement of realloc (WipeFreedMemory.cpp) serves every
// library in the process: it must keep realloc's contract exactly. (That a
// freed block is cleared is shown by test_secrets_after_close; reading
// freed memory here would be undefined.)
#include <gtest/gtest.h>

#include <malloc.h>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

void Fill(unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) p[i] = static_cast<unsigned char>(i * 7 + 3);
}
bool Holds(const unsigned char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != static_cast<unsigned char>(i * 7 + 3)) return false;
    return true;
}

}  // namespace

TEST(WipeFreed, ReallocKeepsTheContentWhenGrowingAndShrinking) {
    // Small and mapped sizes, growing and shrinking by little and by much.
    const std::size_t steps[] = {16, 100, 90, 4000, 1u << 20, (1u << 20) - 10, 3u << 20, 24, 8};
    std::size_t size = 8;
    auto* block = static_cast<unsigned char*>(std::malloc(size));
    ASSERT_NE(block, nullptr);
    Fill(block, size);
    for (const std::size_t to : steps) {
        auto* moved = static_cast<unsigned char*>(std::realloc(block, to));
        ASSERT_NE(moved, nullptr) << to;
        const std::size_t kept = to < size ? to : size;
        EXPECT_TRUE(Holds(moved, kept)) << "to " << to;
        EXPECT_GE(malloc_usable_size(moved), to);
        Fill(moved, to);
        block = moved;
        size = to;
    }
    std::free(block);
}

TEST(WipeFreed, ReallocEdges) {
    void* fresh = std::realloc(nullptr, 40);  // as malloc
    ASSERT_NE(fresh, nullptr);
    EXPECT_GE(malloc_usable_size(fresh), 40u);
    std::free(fresh);

    std::free(nullptr);  // nothing happens

    void* gone = std::malloc(64);
    ASSERT_NE(gone, nullptr);
    // glibc frees on a zero size and gives null; a caller must not see a block.
    EXPECT_EQ(std::realloc(gone, 0), nullptr);

    // A call the compiler cannot see through: it would take the old block as
    // gone after a realloc, failed or not.
    void* (*volatile reallocArrayOf)(void*, std::size_t, std::size_t) = &reallocarray;
#if !defined(__SANITIZE_ADDRESS__)  // the sanitizer stops the process on such a size
    void* (*volatile reallocOf)(void*, std::size_t) = &std::realloc;
    // A failed growth leaves the old block valid and whole.
    auto* kept = static_cast<unsigned char*>(std::malloc(32));
    ASSERT_NE(kept, nullptr);
    Fill(kept, 32);
    // Sizes the compiler cannot see, so that it does not refuse them itself.
    volatile std::size_t tooLarge = std::numeric_limits<std::size_t>::max() - 4096;
    volatile std::size_t half = std::numeric_limits<std::size_t>::max() / 2;
    errno = 0;
    void* huge = reallocOf(kept, tooLarge);
    EXPECT_EQ(huge, nullptr);
    EXPECT_EQ(errno, ENOMEM);
    EXPECT_TRUE(Holds(kept, 32));

    errno = 0;
    EXPECT_EQ(reallocArrayOf(kept, half, 3), nullptr);
    EXPECT_EQ(errno, ENOMEM);
    EXPECT_TRUE(Holds(kept, 32));
#else
    auto* kept = static_cast<unsigned char*>(std::malloc(32));
    ASSERT_NE(kept, nullptr);
    Fill(kept, 32);
#endif
    auto* grown = static_cast<unsigned char*>(reallocArrayOf(kept, 16, 8));
    ASSERT_NE(grown, nullptr);
    EXPECT_TRUE(Holds(grown, 32));
    std::free(grown);
}
