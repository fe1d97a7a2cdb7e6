// SPDX-License-Identifier: GPL-3.0-or-later
// Which of another profile's items a merge adds, and which of those conflict.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "ItemTexts.h"
#include "store/ItemMerge.h"
#include "store/PasswordProfile.h"

namespace {

using Texts = std::array<std::string, 5>;

// Inserts in the order given; the tests below rely on the nullptr argument putting each item last.
// ASSERT_TRUE leaves just this function, so after a failure the caller goes on with a profile that
// is not completely filled, though the test is marked as failed.
void Fill(CPasswordProfile& profile, const std::vector<Texts>& items) {
    for (const Texts& t : items) {
        auto item = testing_support::Item(t[0], t[1], t[2], t[3], t[4]);
        ASSERT_TRUE(profile.InsertItem(std::move(item), nullptr));
    }
}

// Copies the texts out, so that the result stays valid after the item and its profile are gone.
Texts TextsOf(const CPasswordItem& item) {
    Texts texts;
    for (int i = 0; i < 5; ++i) texts[static_cast<std::size_t>(i)] = item.Text(i);
    return texts;
}

// The texts of the items a merge adds, in their order, and which conflict.
struct Plan {
    // The two vectors run in parallel: conflicts[i] belongs to added[i].
    std::vector<Texts> added;
    std::vector<bool> conflicts;
};
// Builds both profiles, plans the merge from b into a, and turns the plan into plain values. The
// additions point at items owned by b, which is destroyed on return, so the texts have to be
// copied here.
Plan PlanOf(const std::vector<Texts>& mine, const std::vector<Texts>& theirs) {
    CPasswordProfile a;
    CPasswordProfile b;
    Fill(a, mine);
    Fill(b, theirs);
    Plan plan;
    for (const kestrelle::MergeAddition& addition : kestrelle::PlanMerge(a, b)) {
        EXPECT_EQ(addition.item->m_pProfile, &b);  // the other's own item, not a copy
        plan.added.push_back(TextsOf(*addition.item));
        plan.conflicts.push_back(addition.conflict);
    }
    return plan;
}

// The item the cases start from; the variants in the first test each change one of its texts.
const Texts kBank{"Bank", "alice", "s3cret", "https://bank.example", "PIN 1234"};

// One merge: what either side holds, then the expected plan in the same parallel form as Plan.
struct Case {
    const char* name;
    std::vector<Texts> mine;
    std::vector<Texts> theirs;
    std::vector<Texts> added;
    std::vector<bool> conflicts;
};

// An item is left out if all five texts are already present. Otherwise it is added, and it
// conflicts if description, user name and URL together are already known; a different password or
// different notes then make it another version of the same login.
TEST(ItemMerge, AddsWhatIsMissingAndNamesConflicts) {
    const Texts otherPassword{"Bank", "alice", "changed", "https://bank.example", "PIN 1234"};
    const Texts otherInfo{"Bank", "alice", "s3cret", "https://bank.example", "new PIN"};
    const Texts otherUser{"Bank", "bob", "s3cret", "https://bank.example", "PIN 1234"};
    const Texts otherUrl{"Bank", "alice", "s3cret", "https://bank2.example", "PIN 1234"};
    const Texts otherCase{"bank", "alice", "s3cret", "https://bank.example", "PIN 1234"};
    // Items already planned count as present for the ones after them. In "every later version
    // conflicts" the changed password is added as a conflict, kBank is skipped because mine has
    // it, and the new notes conflict again, which gives {true, true}. In "a conflict among the
    // added ones" kBank itself brings in the login that the next item then meets.
    const std::vector<Case> cases = {
        {"both empty", {}, {}, {}, {}},
        {"into an empty profile", {}, {kBank, otherUser}, {kBank, otherUser}, {false, false}},
        {"the same item is not added", {kBank}, {kBank}, {}, {}},
        {"another password conflicts", {kBank}, {otherPassword}, {otherPassword}, {true}},
        {"other notes conflict", {kBank}, {otherInfo}, {otherInfo}, {true}},
        {"another user name is another login", {kBank}, {otherUser}, {otherUser}, {false}},
        {"another URL is another login", {kBank}, {otherUrl}, {otherUrl}, {false}},
        {"letter case counts", {kBank}, {otherCase}, {otherCase}, {false}},
        {"an item they hold twice comes once", {}, {otherUser, otherUser}, {otherUser}, {false}},
        {"a conflict among the added ones", {}, {kBank, otherPassword}, {kBank, otherPassword}, {false, true}},
        {"every later version conflicts",
         {kBank},
         {otherPassword, kBank, otherInfo},
         {otherPassword, otherInfo},
         {true, true}},
        // Texts are compared field by field: the same bytes spread over other
        // fields are another item.
        {"text moved to the next field",
         {{"ab", "", "", "", ""}},
         {{"a", "b", "", "", ""}},
         {{"a", "b", "", "", ""}},
         {false}},
        {"fields swapped", {{"x", "y", "", "", ""}}, {{"y", "x", "", "", ""}}, {{"y", "x", "", "", ""}}, {false}},
        {"mine holds duplicates", {kBank, kBank}, {kBank, otherUser}, {otherUser}, {false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Plan plan = PlanOf(c.mine, c.theirs);
        // Compared apart from the flags, so a failure shows whether the choice of items or the
        // marking of conflicts is wrong.
        EXPECT_EQ(plan.added, c.added);
        EXPECT_EQ(plan.conflicts, c.conflicts);
    }
}

// Many items from a few texts, so that whole items and logins repeat often:
// the plan equals a plain reference of ordered sets, item for item.
TEST(ItemMerge, AgreesWithAPlainReferenceOnRandomProfiles) {
    // A fixed seed, so a failing round comes up again on the next run with the same standard
    // library.
    std::mt19937 random(11);
    const std::vector<std::string> words{"", "a", "b", "ab", "\xe9t\xe9", "long text with blanks"};
    std::uniform_int_distribution<std::size_t> pick(0, words.size() - 1);
    // Takes the generator by reference, so each call goes on in the sequence and gives other
    // items.
    const auto randomItems = [&](std::size_t count) {
        std::vector<Texts> items(count);
        for (Texts& t : items) {
            // The remainders narrow the choice: % 3 leaves the first three words, % 2 the first
            // two. That makes 3 * 2 * 2 = 12 possible logins and 216 possible items, so 60 items
            // must repeat logins and often repeat whole items.
            t[0] = words[pick(random) % 3];
            t[1] = words[pick(random) % 2];
            t[2] = words[pick(random)];
            t[3] = words[pick(random) % 2];
            t[4] = words[pick(random) % 3];
        }
        return items;
    };
    for (int round = 0; round < 20; ++round) {
        // Sizes go 0, 7, 14, 21, 28, 35, 2 and so on below 40, so round 0 covers the merge into an
        // empty profile.
        const std::vector<Texts> mine = randomItems(round * 7 % 40);
        const std::vector<Texts> theirs = randomItems(60);
        // The reference keeps two sets: whole items, and logins made of description, user name and
        // URL. Both start with what mine holds and grow with each item added.
        std::set<Texts> present(mine.begin(), mine.end());
        std::set<std::tuple<std::string, std::string, std::string>> logins;
        for (const Texts& t : mine) logins.emplace(t[0], t[1], t[3]);
        Plan expected;
        for (const Texts& t : theirs) {
            // The insert fails both for an item that mine holds and for one seen earlier in
            // theirs, so one test covers both kinds of duplicate.
            if (!present.insert(t).second) continue;
            expected.added.push_back(t);
            // Asks and records in one step: the login counts as known from here on, so a later
            // item with the same login but other texts is a conflict.
            expected.conflicts.push_back(!logins.emplace(t[0], t[1], t[3]).second);
        }
        const Plan plan = PlanOf(mine, theirs);
        ASSERT_EQ(plan.added, expected.added) << "round " << round;
        ASSERT_EQ(plan.conflicts, expected.conflicts) << "round " << round;
    }
    // The item pointers are null on purpose: the count goes by the flags alone and must not look
    // at the items.
    const std::vector<kestrelle::MergeAddition> some = {{nullptr, true}, {nullptr, false}, {nullptr, true}};
    EXPECT_EQ(kestrelle::ConflictCount(some), 2);
}

// Found again by all five texts, the first of equal ones, in the order asked.
TEST(ItemMerge, FindSameItemsLooksUpByAllFiveTexts) {
    CPasswordProfile before;
    CPasswordProfile after;
    const Texts moved{"Moved", "", "", "", ""};
    const Texts changed{"Bank", "alice", "changed", "https://bank.example", "PIN 1234"};
    Fill(before, {kBank, moved, {"Gone", "", "", "", ""}});
    Fill(after, {moved, {"New", "", "", "", ""}, changed, kBank, kBank});
    std::vector<const CPasswordItem*> asked;
    // Walks the profile's own list, so the order asked is Bank, Moved, Gone.
    for (const CPasswordItem* item = before.m_pFirstItem; item; item = item->m_pNext) asked.push_back(item);
    // The answer has one place for each item asked, in the same order, with null where nothing
    // matches.
    const std::vector<const CPasswordItem*> found = kestrelle::FindSameItems(after, asked);
    ASSERT_EQ(found.size(), 3u);
    // The fourth item of after, the first of the two equal to kBank. The third has the same login
    // but another password, so a lookup by login alone would stop there and fail.
    const CPasswordItem* firstBank = after.m_pFirstItem->m_pNext->m_pNext->m_pNext;
    EXPECT_EQ(found[0], firstBank);
    EXPECT_EQ(found[1], after.m_pFirstItem);
    EXPECT_EQ(found[2], nullptr);
}

// The copy has to carry the content but none of the ties to the profile it came from, so that it
// can be put into another one.
TEST(ItemMerge, CopyTakesEveryTextAndTheGeneratorSettings) {
    // Exactly the longest text allowed, where a copy that is one byte short or loses the
    // terminating zero would show.
    const std::string full(kMaxTextLength, 'x');
    auto item = testing_support::Item("Bank", full, "s3cret", "https://bank.example", "line 1\r\nline 2");
    item->m_genSettings = {1, 0, 1, 2, 8, 16};
    CPasswordProfile owner;
    // The profile takes over the item, so the original is read through the returned pointer and
    // owner must outlive it.
    const CPasswordItem* original = owner.InsertItem(std::move(item), nullptr);
    ASSERT_NE(original, nullptr);

    const std::unique_ptr<CPasswordItem> copy = kestrelle::CopyItem(*original);
    EXPECT_EQ(TextsOf(*copy), TextsOf(*original));
    EXPECT_EQ(std::string(copy->m_szUserName).size(), kMaxTextLength);
    // Compares the whole struct as bytes, so a setting added to it later is covered without a
    // change here.
    EXPECT_EQ(std::memcmp(&copy->m_genSettings, &original->m_genSettings, sizeof(GeneratorSettings)), 0);
    // A copy that kept these pointers would seem to belong to a list that does not know it.
    EXPECT_EQ(copy->m_pProfile, nullptr);
    EXPECT_EQ(copy->m_pNext, nullptr);
    EXPECT_EQ(copy->m_pPrev, nullptr);
}

}  // namespace
