// SPDX-License-Identifier: GPL-3.0-or-later
// SecretText gives no byte of a secret back to the heap or to an older
// buffer unwiped. Blocks are inspected just before they are freed (through
// the replaced global operator delete below), never after.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <new>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "store/SecretText.h"

namespace {

// One block being watched: whether it was freed, and whether it held only
// zeros at that moment.
struct Watch {
    const void* block = nullptr;
    std::size_t size = 0;
    int frees = 0;
    bool wasZero = false;
};
Watch g_watch;

void Inspect(void* p) noexcept {
    if (p == nullptr || p != g_watch.block) return;
    const auto* bytes = static_cast<const unsigned char*>(p);
    bool zero = true;
    for (std::size_t i = 0; i < g_watch.size; ++i) zero = zero && bytes[i] == 0;
    g_watch.wasZero = zero;
    ++g_watch.frees;
    g_watch.block = nullptr;
}

void WatchBlock(const void* block, std::size_t size) { g_watch = Watch{block, size, 0, false}; }

bool AllZero(const char* p, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i)
        if (p[i] != 0) return false;
    return true;
}

// The bytes a short text lives in inside the object (the library's small
// buffer holds 15 characters and the NUL).
constexpr std::size_t kInlineBytes = 16;

using kestrelle::SecretText;

}  // namespace

void* operator new(std::size_t n) {
    if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
    Inspect(p);
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    Inspect(p);
    std::free(p);
}

namespace {

TEST(SecretText, ClearWipesTheWholeBufferItKeeps) {
    for (std::size_t length : {1u, 5u, 15u, 16u, 40u, 600u}) {
        SecretText s(std::string(length, 'q'));
        const char* buffer = s.CStr();
        s.Clear();
        EXPECT_TRUE(s.Empty()) << length;
        // Clearing keeps the buffer, so reading it back is reading live memory.
        ASSERT_EQ(s.CStr(), buffer) << length;
        EXPECT_TRUE(AllZero(buffer, std::max(length, kInlineBytes - 1))) << length;
    }
}

TEST(SecretText, AssignAndTruncateWipeWhatTheyDrop) {
    SecretText s(std::string(40, 'A'));
    const char* buffer = s.CStr();
    s.Assign("bb");
    EXPECT_EQ(s.View(), "bb");
    ASSERT_EQ(s.CStr(), buffer) << "a shorter text reuses the block";
    EXPECT_TRUE(AllZero(buffer + 2, 40 - 2)) << "the old text must be gone behind the new one";

    struct Case {
        std::string_view text;
        std::size_t keep;
        std::string_view left;
    };
    const Case cases[] = {
        {"password123", 4, "pass"},
        {"a secret longer than the small buffer", 8, "a secret"},
        {"abc", 0, ""},
        {"abc", 3, "abc"},
        {"abc", 10, "abc"},  // keeping more than there is changes nothing
    };
    for (const Case& c : cases) {
        SecretText t(c.text);
        const char* start = t.CStr();
        t.Truncate(c.keep);
        EXPECT_EQ(t.View(), c.left) << c.text;
        ASSERT_EQ(t.CStr(), start);
        if (c.keep < c.text.size()) {
            EXPECT_TRUE(AllZero(start + c.keep, c.text.size() - c.keep)) << c.text;
        }
    }
}

TEST(SecretText, BlocksAreWipedWhenGrowingOrDestroyed) {
    {
        SecretText s(std::string(40, 'x'));
        WatchBlock(s.CStr(), 41);
        s.Append(std::string(1000, 'y'));  // outgrows the block
        EXPECT_EQ(g_watch.frees, 1);
        EXPECT_TRUE(g_watch.wasZero) << "the block left behind when growing still held the secret";
        EXPECT_EQ(s.Size(), 1040u);
        EXPECT_EQ(s.View().substr(38, 4), "xxyy");

        for (int i = 0; i < 200; ++i) s.PushBack('z');
        EXPECT_EQ(s.Size(), 1240u);
        WatchBlock(s.CStr(), s.Size() + 1);
    }
    EXPECT_EQ(g_watch.frees, 1);
    EXPECT_TRUE(g_watch.wasZero) << "a destroyed secret was freed unwiped";
}

TEST(SecretText, MovingHandsTheBlockOverAndWipesTheSource) {
    SecretText a(std::string(40, 'k'));
    const char* block = a.CStr();
    SecretText b(std::move(a));
    EXPECT_EQ(b.CStr(), block) << "a move must not copy the secret";
    EXPECT_EQ(b.View(), std::string(40, 'k'));
    EXPECT_TRUE(a.Empty());  // NOLINT(bugprone-use-after-move): the moved-from state is what is tested

    // A short text lives inside the object: the source's copy is wiped.
    SecretText shortSource("short secret");
    SecretText shortTarget(std::move(shortSource));
    EXPECT_EQ(shortTarget.View(), "short secret");
    EXPECT_TRUE(AllZero(shortSource.CStr(), kInlineBytes - 1));  // NOLINT(bugprone-use-after-move)

    // Assigning over a secret wipes the old one, wherever its block ends up.
    {
        SecretText target(std::string(60, 'o'));
        WatchBlock(target.CStr(), 61);
        {
            SecretText source(std::string(40, 'n'));
            target = std::move(source);
            EXPECT_EQ(target.View(), std::string(40, 'n'));
            EXPECT_TRUE(source.Empty());  // NOLINT(bugprone-use-after-move)
        }
        SecretText shortOne("tiny");
        target = std::move(shortOne);
        EXPECT_EQ(target.View(), "tiny");
        EXPECT_TRUE(AllZero(shortOne.CStr(), kInlineBytes - 1));  // NOLINT(bugprone-use-after-move)
    }
    EXPECT_EQ(g_watch.frees, 1);
    EXPECT_TRUE(g_watch.wasZero);
}

TEST(SecretText, CopiesAreExplicitAndIndependent) {
    const SecretText original(std::string(30, 's'));
    SecretText copy = original.Copy();
    EXPECT_TRUE(copy == original);
    EXPECT_NE(copy.CStr(), original.CStr());
    copy.Assign("changed");
    copy.Append("!");
    EXPECT_EQ(copy.View(), "changed!");
    EXPECT_EQ(original.View(), std::string(30, 's'));
    copy.Clear();
    EXPECT_EQ(original.Size(), 30u);
    EXPECT_FALSE(copy == original);

    static_assert(!std::is_copy_constructible_v<SecretText>);
    static_assert(!std::is_copy_assignable_v<SecretText>);
    static_assert(std::is_nothrow_move_constructible_v<SecretText>);
}

TEST(SecretText, TakeWipesThePlainStringItCameIn) {
    std::string plain(50, 't');
    const char* buffer = plain.data();
    const SecretText taken = SecretText::Take(std::move(plain));
    EXPECT_EQ(taken.View(), std::string(50, 't'));
    // Take copies and clears; the plain string still owns its (wiped) block.
    ASSERT_EQ(plain.data(), buffer);  // NOLINT(bugprone-use-after-move)
    EXPECT_TRUE(plain.empty());
    EXPECT_TRUE(AllZero(buffer, 50));
}

TEST(SecretText, HoldsAnyBytesAndEndsInNul) {
    const std::string bytes("a\0b\xff", 4);
    SecretText s(bytes);
    EXPECT_EQ(s.Size(), 4u);
    EXPECT_EQ(s.View(), bytes);
    EXPECT_EQ(s.CStr()[4], '\0');
    s.PushBack('c');
    EXPECT_EQ(s.View(), bytes + "c");
}

}  // namespace
