// SPDX-License-Identifier: GPL-3.0-or-later
// The "KestrelleData" block: byte-exact layout of what is built, and the
// checks that keep a block from another program from being read past its end.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "ItemTexts.h"
#include "store/ItemBlock.h"

using namespace kestrelle;
using testing_support::Item;

namespace {

// The expected layout, written out by hand from the format's offsets.
void PutLe32(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t v) {
    // Shifting out the lowest byte first fixes the order whatever the host's own byte order: -5,
    // cast to 0xFFFFFFFB, is stored as FB FF FF FF.
    for (int i = 0; i < 4; ++i) bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(v >> (8 * i));
}

// Writes neither NULs nor padding, so the buffer must already be zeroed and long enough for this
// index; nothing here checks bounds. Texts and settings left off the end of either list stay zero.
void PutImage(std::vector<std::uint8_t>& bytes, std::size_t index, const std::vector<std::string>& texts,
              const std::vector<std::int32_t>& settings) {
    // A 4-byte count comes first, then 3020 bytes for each item, so index 1 starts at 4 + 3020 =
    // 3024.
    const std::size_t base = 4 + 3020 * index;
    // Each text area is 599 bytes, 598 for text and one for the NUL. The fifth ends at 2396 + 599
    // = 2995; one filler byte then brings the settings to 2996, and six 4-byte values end the
    // image at 3020.
    const std::size_t offsets[5] = {0, 599, 1198, 1797, 2396};
    for (std::size_t t = 0; t < texts.size(); ++t)
        std::memcpy(bytes.data() + base + offsets[t], texts[t].data(), texts[t].size());
    for (std::size_t f = 0; f < settings.size(); ++f)
        PutLe32(bytes, base + 2996 + 4 * f, static_cast<std::uint32_t>(settings[f]));
}

std::vector<std::uint8_t> Bytes(const ItemBlock& block) { return {block.begin(), block.end()}; }

// A well-formed block of n items with description "item <i>".
std::vector<std::uint8_t> ValidBlock(std::uint32_t n) {
    std::vector<std::uint8_t> bytes(4 + 3020 * static_cast<std::size_t>(n), 0);
    PutLe32(bytes, 0, n);
    for (std::uint32_t i = 0; i < n; ++i) PutImage(bytes, i, {"item " + std::to_string(i)}, {});
    return bytes;
}

}  // namespace

TEST(ItemBlock, BuildsTheExactLayout) {
    auto first = Item("Bank", "alice", "s3cret", "https://bank.example/", "line 1\r\nline 2");
    first->m_genSettings = {1, 1, 0, 2, 8, 12};
    auto second = Item("", "", "", "", "");
    second->m_genSettings = {0, 0, 0, 0, -5, 0x7FFFFFFF};  // carried as they are
    // 598 bytes is the longest text that still leaves its area a NUL. No settings are given, and
    // the expectation below wants all six as zero.
    auto third = Item(std::string(598, 'd'), "bob");

    const ItemBlock block = BuildItemBlock({first.get(), second.get(), third.get()});

    // 4 + 3 * 3020 = 9064. The comparison covers the whole vector, so filler and unused text bytes
    // must be zero too.
    std::vector<std::uint8_t> expected(9064, 0);
    PutLe32(expected, 0, 3);
    PutImage(expected, 0, {"Bank", "alice", "s3cret", "https://bank.example/", "line 1\r\nline 2"},
             {1, 1, 0, 2, 8, 12});
    PutImage(expected, 1, {}, {0, 0, 0, 0, -5, 0x7FFFFFFF});
    PutImage(expected, 2, {std::string(598, 'd'), "bob"}, {});
    EXPECT_EQ(Bytes(block), expected);
}

TEST(ItemBlock, StaleBytesAfterTheNulDoNotLeave) {
    auto item = Item("long old description");
    // An edit that shortened the text: nothing of the old tail may travel.
    item->SetText(0, "lon", 3);
    const ItemBlock block = BuildItemBlock({item.get()});
    ASSERT_EQ(block.size(), 3024u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()) + 4, 3), "lon");
    // Starts at the NUL right after "lon" and runs to the end of the 599-byte description area,
    // where the rest of the longer text would show up.
    for (std::size_t i = 4 + 3; i < 4 + 599; ++i) EXPECT_EQ(block[i], 0) << "offset " << i;
}

// The result is an empty block, not one with a count of zero, which the parser would refuse.
TEST(ItemBlock, NoItemsGiveNoBlock) { EXPECT_TRUE(BuildItemBlock({}).empty()); }

TEST(ItemBlock, RoundTripKeepsTextsAndSettings) {
    auto a = Item("A", "user a", "pw a", "/usr/bin/true", "info a");
    a->m_genSettings = {1, 0, 1, 1, 3, 9};
    // Three texts fill their areas up to the NUL. The password is not valid UTF-8, so it only
    // survives if the bytes travel without being re-encoded.
    auto b = Item(std::string(598, 'x'), std::string(598, 'y'), "\xE9t\xE9", "", std::string(598, 'z'));
    const ItemBlock block = BuildItemBlock({a.get(), b.get()});

    std::vector<ItemImage> images;
    std::string reason;
    ASSERT_TRUE(ParseItemBlock(block.data(), block.size(), images, reason)) << reason;
    ASSERT_EQ(images.size(), 2u);
    for (int t = 0; t < CPasswordItem::kTextCount; ++t) {
        EXPECT_EQ(images[0].texts[t].View(), std::string_view(a->Text(t)));
        EXPECT_EQ(images[1].texts[t].View(), std::string_view(b->Text(t)));
    }
    EXPECT_EQ(images[0].settings.nMatchCase, 1);
    EXPECT_EQ(images[0].settings.nMaxLength, 9);
    EXPECT_EQ(images[0].settings.bOtherChars, 1);

    CPasswordItem copy;
    CopyImageToItem(images[1], copy);
    EXPECT_EQ(std::string(copy.m_szDescription), std::string(598, 'x'));
    EXPECT_EQ(std::string(copy.m_szPassword), "\xE9t\xE9");
}

TEST(ItemBlock, ReadsAHandMadeBlock) {
    std::vector<std::uint8_t> bytes(4 + 3020, 0);
    PutLe32(bytes, 0, 1);
    PutImage(bytes, 0, {"d", "u", "p", "x", "i"}, {1, 1, 1, 0, 12, 20});
    bytes[4 + 10] = 'J';  // junk after the description's NUL means nothing
    bytes[4 + 2995] = 7;  // a filler that is not zero is ignored
    std::vector<ItemImage> images;
    std::string reason;
    ASSERT_TRUE(ParseItemBlock(bytes.data(), bytes.size(), images, reason)) << reason;
    ASSERT_EQ(images.size(), 1u);
    EXPECT_EQ(images[0].texts[0].View(), "d");
    EXPECT_EQ(images[0].texts[4].View(), "i");
    EXPECT_EQ(images[0].settings.nMinLength, 12);
    EXPECT_EQ(images[0].settings.nMaxLength, 20);
}

TEST(ItemBlock, ABlockLargerThanItsCountIsRead) {
    // Memory blocks handed between programs may be rounded up.
    std::vector<std::uint8_t> bytes = ValidBlock(2);
    // 6044 bytes become 6060. The extra 16 are too few for another item, so there is still room
    // for exactly the two that the count names.
    bytes.resize(bytes.size() + 16, 0xAB);
    std::vector<ItemImage> images;
    std::string reason;
    ASSERT_TRUE(ParseItemBlock(bytes.data(), bytes.size(), images, reason)) << reason;
    EXPECT_EQ(images.size(), 2u);
}

TEST(ItemBlock, RefusedBlocks) {
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reasonPart;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}, "too short"});
    cases.push_back({"three bytes", {1, 0, 0}, "too short"});
    {
        auto zero = ValidBlock(1);
        PutLe32(zero, 0, 0);
        cases.push_back({"zero items", zero, "holds 0 items"});
        auto negative = ValidBlock(1);
        // The count is read as signed: all bits set must be reported as -1, not as a huge positive
        // number.
        PutLe32(negative, 0, 0xFFFFFFFF);
        cases.push_back({"negative count", negative, "holds -1 items"});
    }
    {
        auto lying = ValidBlock(2);
        PutLe32(lying, 0, 3);
        cases.push_back({"count one too many", lying, "holds 3 items but has room for 2"});
        auto huge = ValidBlock(1);
        // 0x7FFFFFFF * 3020 does not fit in 32 bits, so a size check done by multiplying at that
        // width could wrap round and let this count through.
        PutLe32(huge, 0, 0x7FFFFFFF);
        cases.push_back({"huge count", huge, "has room for 1"});
        auto cut = ValidBlock(2);
        // 6043 bytes less the 4 of the count hold one whole image and 3019 bytes of a second; only
        // whole images count as room.
        cut.pop_back();
        cases.push_back({"last byte missing", cut, "has room for 1"});
    }
    {
        auto noNul = ValidBlock(2);
        // Index 1 is called item 2 because the message counts from one. All 599 bytes are filled,
        // leaving no NUL inside the area.
        std::memset(noNul.data() + 4 + 3020 + 1198, 'p', 599);  // password of item 2
        cases.push_back({"password without NUL", noNul, "password of item 2"});
        auto lastArea = ValidBlock(1);
        // The filler byte right after this area is zero, so a search for the NUL that ran one byte
        // too far would wrongly accept the text.
        std::memset(lastArea.data() + 4 + 2396, 'i', 599);
        cases.push_back({"additional information without NUL", lastArea, "additional information of item 1"});
    }
    for (const Case& c : cases) {
        std::vector<ItemImage> images(1);  // anything left here must go
        std::string reason;
        EXPECT_FALSE(ParseItemBlock(c.bytes.data(), c.bytes.size(), images, reason)) << c.name;
        EXPECT_TRUE(images.empty()) << c.name;
        EXPECT_NE(reason.find(c.reasonPart), std::string::npos) << c.name << ": " << reason;
        EXPECT_NE(reason.find("cannot be pasted"), std::string::npos) << c.name;
    }
}

TEST(ItemBlock, ATextOfExactly598BytesWithItsNulIsRead) {
    auto bytes = ValidBlock(1);
    // Fills offsets 599 to 1196 of the image; the zero left at 1197 is the NUL, just before the
    // password area at 1198.
    std::memset(bytes.data() + 4 + 599, 'u', 598);  // user name, NUL in the last byte
    std::vector<ItemImage> images;
    std::string reason;
    ASSERT_TRUE(ParseItemBlock(bytes.data(), bytes.size(), images, reason)) << reason;
    EXPECT_EQ(images[0].texts[1].Size(), 598u);
}
