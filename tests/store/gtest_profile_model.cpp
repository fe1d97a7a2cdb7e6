// The item chain and the master password of an in-memory profile.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "store/PasswordProfile.h"

namespace {

CPasswordItem* NewItem(const char* description) {
    auto* item = new CPasswordItem(nullptr);
    SetItemText(item->m_szDescription, description, std::strlen(description));
    return item;
}

// The chain read forwards, checked against the backward links and owners.
std::string Chain(const CPasswordProfile& profile) {
    std::string order;
    const CPasswordItem* previous = nullptr;
    for (const CPasswordItem* item = profile.m_pFirstItem; item != nullptr; item = item->m_pNext) {
        EXPECT_EQ(item->m_pPrev, previous);
        EXPECT_EQ(item->m_pProfile, &profile);
        order += item->m_szDescription;
        previous = item;
    }
    EXPECT_EQ(profile.GetLastItem(), previous);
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
    EXPECT_TRUE(profile.InsertItem(NewItem("a"), profile.m_pFirstItem));
    EXPECT_EQ(profile.m_pFirstItem->m_pPrev, nullptr);
    EXPECT_TRUE(profile.InsertItem(NewItem("c"), profile.GetLastItem()));
    EXPECT_EQ(Chain(profile), "abcd");
    EXPECT_TRUE(profile.InsertItem(NewItem("e"), nullptr));
    EXPECT_EQ(Chain(profile), "abcde");
}

TEST(ProfileModel, InsertRefusals) {
    CPasswordProfile profile;
    profile.InsertItem(NewItem("a"), nullptr);
    CPasswordItem* b = NewItem("b");
    profile.InsertItem(b, nullptr);

    // An item before itself, or before its own successor, changes nothing.
    CPasswordItem* loose = NewItem("x");
    EXPECT_FALSE(profile.InsertItem(loose, loose));
    EXPECT_EQ(Chain(profile), "ab");
    delete loose;
    EXPECT_FALSE(profile.InsertItem(profile.m_pFirstItem, b));
    EXPECT_EQ(Chain(profile), "ab");
}

TEST(ProfileModel, DeleteKeepsTheChainLinked) {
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
    single.DeleteItem(single.m_pFirstItem);
    EXPECT_EQ(single.m_pFirstItem, nullptr);
}

TEST(ProfileModel, RemoveAllLeavesHeaderFields) {
    CPasswordProfile profile;
    profile.SetName("Work");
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
    EXPECT_FALSE(SetItemText(item.m_szPassword, tooLong.data(), tooLong.size()));
    EXPECT_EQ(std::strlen(item.m_szPassword), 598u);
}

}  // namespace
