// SPDX-License-Identifier: GPL-3.0-or-later
// The item chain and the master password of an in-memory profile.
#include <gtest/gtest.h>

#include <cstring>
#include <iterator>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "store/PasswordProfile.h"

namespace {

// Exercises the doubly linked item chain of CPasswordProfile, its master password check, and the
// text areas and byte image of CPasswordItem. NewItem builds an item that belongs to no profile,
// and InsertItem takes it over through the unique_ptr and returns a raw pointer, or null when it
// refuses. Chain turns the list into a string such as "abc", so one comparison covers order,
// links, owners, last item and count. The long-chain test gives its items numbers as descriptions
// and compares pointers with a std::list instead.
std::unique_ptr<CPasswordItem> NewItem(const char* description) {
    auto item = std::make_unique<CPasswordItem>(nullptr);
    SetItemText(item->m_szDescription, description, std::strlen(description));
    return item;
}

// The chain read forwards, checked against the backward links and owners.
std::string Chain(const CPasswordProfile& profile) {
    std::string order;
    const CPasswordItem* previous = nullptr;
    for (const CPasswordItem* item = profile.m_pFirstItem; item != nullptr; item = item->m_pNext) {
        // previous starts as null, so the first item is also required to have no backward link.
        EXPECT_EQ(item->m_pPrev, previous);
        EXPECT_EQ(item->m_pProfile, &profile);
        order += item->m_szDescription;
        previous = item;
    }
    // After the loop previous is the last item visited, or null for an empty chain, which
    // GetLastItem must then return too.
    EXPECT_EQ(profile.GetLastItem(), previous);
    // The text length stands for the item count, so Chain only suits profiles whose descriptions
    // are one character each.
    EXPECT_EQ(profile.GetItemCount(), static_cast<int>(order.size()));
    return order;
}

TEST(ProfileModel, NewItemAndProfileAreEmpty) {
    CPasswordItem item(nullptr);
    EXPECT_EQ(item.m_genSettings.nMaxLength, 0);
    EXPECT_EQ(item.m_genSettings.bNumerals, 0);
    for (int i = 0; i < CPasswordItem::kTextCount; ++i) EXPECT_STREQ(item.Text(i), "");
    EXPECT_EQ(item.m_pNext, nullptr);

    CPasswordProfile profile;
    EXPECT_EQ(profile.GetItemCount(), 0);
    EXPECT_EQ(profile.GetLastItem(), nullptr);
    EXPECT_EQ(profile.m_pCipher, nullptr);
    EXPECT_STREQ(profile.m_szName, "");
}

TEST(ProfileModel, InsertPlacesItems) {
    CPasswordProfile profile;
    // On an empty chain a non-null "before" is ignored.
    CPasswordItem stray(nullptr);
    EXPECT_TRUE(profile.InsertItem(NewItem("b"), &stray));
    EXPECT_EQ(Chain(profile), "b");
    EXPECT_TRUE(profile.InsertItem(NewItem("d"), nullptr));
    // Inserting before the head must move m_pFirstItem to the new item, whose own backward link
    // has to be null.
    EXPECT_TRUE(profile.InsertItem(NewItem("a"), profile.m_pFirstItem));
    EXPECT_EQ(profile.m_pFirstItem->m_pPrev, nullptr);
    // The last item is "d" here, so "c" lands between "b" and "d" and "d" stays last; a null
    // "before" appends instead.
    EXPECT_TRUE(profile.InsertItem(NewItem("c"), profile.GetLastItem()));
    EXPECT_EQ(Chain(profile), "abcd");
    EXPECT_TRUE(profile.InsertItem(NewItem("e"), nullptr));
    EXPECT_EQ(Chain(profile), "abcde");
}

TEST(ProfileModel, InsertRefusals) {
    CPasswordProfile profile;
    profile.InsertItem(NewItem("a"), nullptr);
    CPasswordItem* b = profile.InsertItem(NewItem("b"), nullptr);
    ASSERT_NE(b, nullptr);

    // Nothing, or an item in front of itself, changes nothing.
    EXPECT_EQ(profile.InsertItem(nullptr, b), nullptr);
    std::unique_ptr<CPasswordItem> loose = NewItem("x");
    // Taken ahead of the call because loose may already be empty by the time the second argument
    // is evaluated.
    CPasswordItem* const looseAddress = loose.get();
    EXPECT_EQ(profile.InsertItem(std::move(loose), looseAddress), nullptr);
    EXPECT_EQ(Chain(profile), "ab");
    // An item the chain holds, handed in again (first, middle or last),
    // stays where it is and is still the chain's: Chain() reads it.
    for (CPasswordItem* chained : {profile.m_pFirstItem, b}) {
        for (CPasswordItem* before : {profile.m_pFirstItem, b, static_cast<CPasswordItem*>(nullptr)}) {
            // This unique_ptr claims an item the chain already owns. The refusal must therefore
            // give up that claim without deleting the item, or Chain would read freed memory and
            // the profile would later free it again.
            EXPECT_EQ(profile.InsertItem(std::unique_ptr<CPasswordItem>(chained), before), nullptr);
            EXPECT_EQ(Chain(profile), "ab");
        }
    }
}

TEST(ProfileModel, DeleteKeepsTheChainLinked) {
    // Head, middle and tail each need different links repaired. Index 2 walks from "a" to "c" and
    // leaves "ab".
    const struct {
        int index;
        const char* after;
    } cases[] = {{0, "bc"}, {1, "ac"}, {2, "ab"}};
    for (const auto& c : cases) {
        CPasswordProfile profile;
        for (const char* d : {"a", "b", "c"}) profile.InsertItem(NewItem(d), nullptr);
        CPasswordItem* victim = profile.m_pFirstItem;
        for (int i = 0; i < c.index; ++i) victim = victim->m_pNext;
        EXPECT_TRUE(profile.DeleteItem(victim));
        EXPECT_EQ(Chain(profile), c.after);
    }
    CPasswordProfile single;
    single.InsertItem(NewItem("a"), nullptr);
    // The only item is first and last at once, so its deletion must leave no head behind.
    single.DeleteItem(single.m_pFirstItem);
    EXPECT_EQ(single.m_pFirstItem, nullptr);
}

// The moved items are the same objects, linked after the receiver's own,
// and both chains keep their ends and counts (emptied ones too, and after
// the receiver's chain was emptied by deletions).
TEST(ProfileModel, TakeItemsFromMovesTheWholeChain) {
    // Covers an empty chain on either side and on both. In the last row "ab" is inserted and then
    // deleted, so the expected result is just "xy", and a last-item pointer left over from the
    // deletions would show.
    const struct {
        const char* mine;
        const char* theirs;
        bool emptiedFirst;
    } cases[] = {{"", "", false},      {"", "xy", false}, {"ab", "", false},
                 {"ab", "xyz", false}, {"a", "x", false}, {"ab", "xy", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mine) + "+" + c.theirs);
        CPasswordProfile mine;
        CPasswordProfile theirs;
        // Each letter becomes an item of its own; the one-letter string supplies the terminating
        // NUL that NewItem's strlen needs.
        for (const char* d = c.mine; *d; ++d) mine.InsertItem(NewItem(std::string(1, *d).c_str()), nullptr);
        for (const char* d = c.theirs; *d; ++d) theirs.InsertItem(NewItem(std::string(1, *d).c_str()), nullptr);
        std::string expected = c.emptiedFirst ? "" : c.mine;
        if (c.emptiedFirst)
            while (mine.m_pFirstItem) mine.DeleteItem(mine.m_pFirstItem);
        // Remembered before the move, since the head of theirs is null afterwards.
        const CPasswordItem* firstMoved = theirs.m_pFirstItem;
        mine.TakeItemsFrom(theirs);
        EXPECT_EQ(Chain(mine), expected + c.theirs);
        EXPECT_EQ(Chain(theirs), "");
        if (firstMoved) {
            const CPasswordItem* at = mine.m_pFirstItem;
            // Steps over the receiver's own items: for "ab" and "xyz" two steps lead to "x", whose
            // address must be the remembered one, which a copied item would not have.
            for (std::size_t i = 0; i < expected.size(); ++i) at = at->m_pNext;
            EXPECT_EQ(at, firstMoved);
        }
        // Both go on working as chains.
        mine.InsertItem(NewItem("n"), nullptr);
        // An append to the emptied chain would go wrong if it still held its old last item or
        // count.
        theirs.InsertItem(NewItem("m"), nullptr);
        EXPECT_EQ(Chain(mine), expected + c.theirs + "n");
        EXPECT_EQ(Chain(theirs), "m");
    }
}

TEST(ProfileModel, RemoveAllLeavesHeaderFields) {
    CPasswordProfile profile;
    profile.SetName("Work");
    // Set to 5 although the chain gets only two items, so a removal that reset this field or
    // recomputed it from the chain would be noticed.
    profile.m_nItemCount = 5;
    profile.SetMasterPassword("pw");
    for (const char* d : {"a", "b"}) profile.InsertItem(NewItem(d), nullptr);
    profile.RemoveAllItems();
    EXPECT_EQ(profile.m_pFirstItem, nullptr);
    EXPECT_EQ(profile.m_nItemCount, 5);
    EXPECT_STREQ(profile.m_szName, "Work");
    EXPECT_TRUE(profile.CheckMasterPassword("pw"));
}

TEST(ProfileModel, MasterPasswordIsCaseSensitiveAndEmptyIsZeroDigest) {
    CPasswordProfile profile;
    profile.SetMasterPassword("Secret");
    EXPECT_TRUE(profile.CheckMasterPassword("Secret"));
    EXPECT_FALSE(profile.CheckMasterPassword("secret"));
    // An empty password must not pass while a non-empty one is set; the same call succeeds once
    // the password has been replaced below.
    EXPECT_FALSE(profile.CheckMasterPassword(""));

    profile.SetMasterPassword("");
    for (std::uint8_t b : profile.m_digest) EXPECT_EQ(b, 0);
    EXPECT_TRUE(profile.CheckMasterPassword(""));
}

TEST(ProfileModel, TextAreasHold598Bytes) {
    CPasswordItem item(nullptr);
    const std::string fits(598, 'x');
    EXPECT_TRUE(SetItemText(item.m_szPassword, fits.data(), fits.size()));
    EXPECT_EQ(std::strlen(item.m_szPassword), 598u);
    const std::string tooLong(599, 'y');
    // False reports that the text did not fit. It need not mean that nothing was stored: the image
    // test below shows SetText keeping the first 598 bytes of a longer text.
    EXPECT_FALSE(SetItemText(item.m_szPassword, tooLong.data(), tooLong.size()));
    EXPECT_EQ(std::strlen(item.m_szPassword), 598u);
}

TEST(ProfileModel, TextsAreHeldAtTheirLengthAndReadAsCText) {
    CPasswordItem item(nullptr);
    // Bytes after an embedded NUL mean nothing, as in a text area.
    EXPECT_TRUE(SetItemText(item.m_szUserName, "ann\0bob", 7));
    EXPECT_STREQ(item.m_szUserName, "ann");
    EXPECT_EQ(item.m_szUserName.size(), 3u);
    EXPECT_TRUE(item.SetText(1, "", 0));
    EXPECT_STREQ(item.Text(1), "");
    EXPECT_TRUE(item.m_szUserName.empty());
    // A null pointer is accepted together with length 0 and gives an empty text.
    EXPECT_TRUE(item.SetText(3, nullptr, 0));
    EXPECT_STREQ(item.m_szPathOrUrl, "");
    // A replaced text is a new copy: the caller's buffer is not kept.
    std::string source = "https://example.org";
    item.SetText(3, source.data(), source.size());
    // Overwrites source at the same length, so a text that still pointed into it would now read as
    // '#' characters.
    source.assign(source.size(), '#');
    EXPECT_STREQ(item.m_szPathOrUrl, "https://example.org");
    item.ClearContent();
    for (int i = 0; i < CPasswordItem::kTextCount; ++i) EXPECT_STREQ(item.Text(i), "");
}

TEST(ProfileModel, ItemImageHasTheClipboardLayout) {
    CPasswordItem item(nullptr);
    const std::string full(600, 'p');
    item.SetText(0, "Bank", 4);
    item.SetText(2, full.data(), full.size());  // cut to 598
    item.m_genSettings = {1, 0, 1, 2, 8, 300};
    // Filled with a non-zero byte so that a place WriteImage leaves untouched cannot pass for a
    // written zero.
    std::vector<std::uint8_t> image(CPasswordItem::kImageSize, 0xEE);
    item.WriteImage(image.data());

    EXPECT_EQ(std::string(reinterpret_cast<const char*>(image.data())), "Bank");
    for (std::size_t i = 4; i < 599; ++i) ASSERT_EQ(image[i], 0) << i;  // zeros after the NUL
    // Text areas lie 599 bytes apart, 598 for text and one for the NUL, so text 2 starts at 2 *
    // 599 = 1198.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&image[1198])), std::string(598, 'p'));
    // 5 * 599 = 2995 is a zero byte ahead of the settings, which start at 2996, a multiple of
    // four.
    EXPECT_EQ(image[2995], 0);
    EXPECT_EQ(image[2996], 1);
    // nMaxLength is the sixth setting, after five of four bytes each, hence offset 20. It is
    // stored low byte first: 300 = 1 * 256 + 44 gives 44, then 1.
    EXPECT_EQ(image[2996 + 20], 300 & 0xFF);
    EXPECT_EQ(image[2996 + 21], 300 >> 8);

    CPasswordItem copy(nullptr);
    copy.ReadImage(image.data());
    for (int i = 0; i < CPasswordItem::kTextCount; ++i) EXPECT_STREQ(copy.Text(i), item.Text(i)) << i;
    EXPECT_EQ(copy.m_genSettings.nMaxLength, 300);
    EXPECT_EQ(copy.m_genSettings.nMatchCase, 2);

    // An area without a NUL (from another program) gives its first 598 bytes.
    std::fill(image.begin() + 599, image.begin() + 1198, static_cast<std::uint8_t>('u'));
    // The whole second area, bytes 599 to 1197, is now 'u', so ReadImage has to stop at 598 by
    // itself or run on towards the next text. Reading into the used copy also shows that old texts
    // are replaced.
    copy.ReadImage(image.data());
    EXPECT_EQ(std::string(copy.m_szUserName), std::string(598, 'u'));
}

// Random edits of a long chain, checked against a list that does the same:
// links both ways, the last item and the count after every step.
TEST(ProfileModel, LongChainKeepsLinksLastItemAndCount) {
    CPasswordProfile profile;
    std::list<CPasswordItem*> expected;
    // The fixed seed repeats the same edits on each run, so a step number in a failure message can
    // be reproduced.
    std::mt19937 rng(77);
    int serial = 0;
    const auto fresh = [&serial] { return NewItem(std::to_string(serial++).c_str()); };
    // n must be below expected.size(), as the end iterator must not be dereferenced; callers draw
    // it with rng() % size after ruling out an empty list.
    const auto nth = [&expected](std::size_t n) { return *std::next(expected.begin(), static_cast<long>(n)); };

    for (int i = 0; i < 3000; ++i) {
        CPasswordItem* item = profile.InsertItem(fresh(), nullptr);
        ASSERT_NE(item, nullptr);
        expected.push_back(item);
    }
    for (int step = 0; step < 3000; ++step) {
        const std::size_t size = expected.size();
        // Four of the seven cases insert and three delete, so the chain grows by about one item in
        // seven steps, from 3000 to roughly 3430.
        switch (rng() % 7) {
        case 0: {  // before the first
            // Needs no check for an empty chain: a null "before" appends, which then equals
            // push_front on the empty list.
            CPasswordItem* item = profile.InsertItem(fresh(), profile.m_pFirstItem);
            ASSERT_NE(item, nullptr);
            expected.push_front(item);
            break;
        }
        case 1: {  // before the last
            if (size == 0) break;
            CPasswordItem* item = profile.InsertItem(fresh(), profile.GetLastItem());
            ASSERT_NE(item, nullptr);
            expected.insert(std::prev(expected.end()), item);
            break;
        }
        case 2: {  // before a middle item
            if (size == 0) break;
            const std::size_t at = rng() % size;
            // nth reads the target from expected, so the profile is edited first and the list
            // follows; the other way round, position at would already name a different item.
            CPasswordItem* item = profile.InsertItem(fresh(), nth(at));
            ASSERT_NE(item, nullptr);
            expected.insert(std::next(expected.begin(), static_cast<long>(at)), item);
            break;
        }
        case 3:  // delete the last
            if (size == 0) break;
            ASSERT_TRUE(profile.DeleteItem(profile.GetLastItem()));
            expected.pop_back();
            break;
        case 4:  // delete the first
            if (size == 0) break;
            ASSERT_TRUE(profile.DeleteItem(profile.m_pFirstItem));
            expected.pop_front();
            break;
        case 5: {  // delete a middle item
            if (size == 0) break;
            const std::size_t at = rng() % size;
            ASSERT_TRUE(profile.DeleteItem(nth(at)));
            expected.erase(std::next(expected.begin(), static_cast<long>(at)));
            break;
        }
        default: {  // append, often right after a delete
            CPasswordItem* item = profile.InsertItem(fresh(), nullptr);
            ASSERT_NE(item, nullptr);
            expected.push_back(item);
            break;
        }
        }
        ASSERT_EQ(profile.GetItemCount(), static_cast<int>(expected.size())) << "step " << step;
        // front() and back() are undefined on an empty list, hence the choice of null.
        ASSERT_EQ(profile.GetLastItem(), expected.empty() ? nullptr : expected.back()) << "step " << step;
        ASSERT_EQ(profile.m_pFirstItem, expected.empty() ? nullptr : expected.front()) << "step " << step;
        // The ends and the count are compared at each step, but the full walk visits thousands of
        // items, so it runs 13 times: at steps 0, 250 and so on to 2750, and after the last step.
        if (step % 250 == 0 || step == 2999) {
            const CPasswordItem* previous = nullptr;
            auto want = expected.begin();
            for (const CPasswordItem* item = profile.m_pFirstItem; item != nullptr; item = item->m_pNext, ++want) {
                // Stops before want is dereferenced past the end when the chain is longer than the
                // list; the check after the loop catches a chain that is too short.
                ASSERT_NE(want, expected.end());
                ASSERT_EQ(item, *want);
                ASSERT_EQ(item->m_pPrev, previous);
                ASSERT_EQ(item->m_pProfile, &profile);
                previous = item;
            }
            ASSERT_EQ(want, expected.end());
        }
    }

    // Emptied one by one from the end, then appended to again.
    while (profile.GetLastItem() != nullptr) profile.DeleteItem(profile.GetLastItem());
    EXPECT_EQ(profile.m_pFirstItem, nullptr);
    EXPECT_EQ(profile.GetItemCount(), 0);
    // The chain was emptied by deletions, so this append must set head, last item and count
    // afresh.
    CPasswordItem* again = profile.InsertItem(fresh(), nullptr);
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(profile.GetLastItem(), again);
    EXPECT_EQ(profile.GetItemCount(), 1);
    profile.RemoveAllItems();
    EXPECT_EQ(profile.GetLastItem(), nullptr);
    EXPECT_EQ(profile.GetItemCount(), 0);
}

}  // namespace
