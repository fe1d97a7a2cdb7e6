// SPDX-License-Identifier: GPL-3.0-or-later
// The profile file: exact layout, round trips, and every kind of damaged or
// hostile file. Files are built with an independent RC6 and MD5
// (ProfileBuilder), so the reader is checked against the layout itself.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ProfileBuilder.h"
#include "store/BlockCipher.h"
#include "store/ByteStream.h"
#include "store/PasswordProfile.h"

using namespace testing_support;
using kestrelle::CMemoryStream;

namespace {

// The index order is that of the text lengths in an item block and of CPasswordItem::Text:
// description, user name, password, path, additional information.
ItemSpec Spec(const std::string& description, const std::string& user = "", const std::string& password = "",
              const std::string& path = "", const std::string& info = "") {
    ItemSpec spec;
    spec.texts[0] = description;
    spec.texts[1] = user;
    spec.texts[2] = password;
    spec.texts[3] = path;
    spec.texts[4] = info;
    return spec;
}

// Follows the chain from its first item, so one comparison checks which items are there and in
// what order.
std::vector<std::string> Descriptions(const CPasswordProfile& profile) {
    std::vector<std::string> out;
    for (const CPasswordItem* item = profile.m_pFirstItem; item != nullptr; item = item->m_pNext) {
        out.emplace_back(item->m_szDescription);
    }
    return out;
}

// Takes the profile as non-const because a save also sets m_nItemCount to the number of items
// written. The cipher must be gone afterwards, so that no keyed state outlives the save.
Bytes SaveToBytes(CPasswordProfile& profile) {
    CMemoryStream stream;
    // EXPECT and not ASSERT, since ASSERT returns without a value and does not compile in a
    // function that returns one.
    EXPECT_TRUE(profile.Save(stream));
    EXPECT_EQ(profile.m_pCipher, nullptr);
    return stream.Data();
}

// Hands back the result instead of checking it, as many tests want a refusal. The cipher must be
// gone after a refused load as well as after a good one.
bool LoadBytes(CPasswordProfile& profile, const Bytes& bytes, const char* password) {
    CMemoryStream stream(bytes);
    const bool ok = profile.Load(stream, password);
    EXPECT_EQ(profile.m_pCipher, nullptr);
    return ok;
}

void Append(Bytes& file, const Bytes& more) { file.insert(file.end(), more.begin(), more.end()); }

// A file head for password "pw" claiming itemCount items.
Bytes Head(std::int32_t itemCount, const std::string& name = "Test") {
    // The key that seals the header is also the digest stored in it, which is how a load tells the
    // right password. The count goes in unchecked, so tests can claim more or fewer items than
    // they append.
    HeaderSpec header;
    header.name = name;
    header.digest = PasswordKey("pw");
    header.itemCount = itemCount;
    return FileHead(PasswordKey("pw"), header);
}

// The 50 bytes are 6 for the mark, 4 for the name length, 4 for "Work", 4 for the header block
// length and 32 for the sealed header block. Up to the header block everything is plain, which
// lets the name be read without a password.
TEST(ProfileFile, EmptyProfileLayoutIsExact) {
    CPasswordProfile profile;
    profile.SetName("Work");
    profile.SetMasterPassword("pw");
    const Bytes file = SaveToBytes(profile);
    ASSERT_EQ(file.size(), 50u);
    EXPECT_EQ(std::string(file.begin(), file.begin() + 6), "KSTL01");
    EXPECT_EQ(WordAt(file, 6), 4u);
    EXPECT_EQ(std::string(file.begin() + 10, file.begin() + 14), "Work");
    EXPECT_EQ(WordAt(file, 14), 32u);

    // The sealed block starts at 6 + 4 + 4 + 4 = 18.
    const Bytes header = Rc6Decrypt(PasswordKey("pw"), Bytes(file.begin() + 18, file.end()));
    // The three size words: 16 bytes of digest and 4 of item count, 20 together. The digest
    // follows at 12 and the count at 28.
    EXPECT_EQ(WordAt(header, 0), 20u);
    EXPECT_EQ(WordAt(header, 4), 16u);
    EXPECT_EQ(WordAt(header, 8), 4u);
    const Key key = PasswordKey("pw");
    EXPECT_TRUE(std::equal(key.begin(), key.end(), header.begin() + 12));
    EXPECT_EQ(WordAt(header, 28), 0u);
}

// The texts fill 12 bytes on purpose: 28 for the head, 12 for the texts and 24 for the settings
// make exactly 64, four cipher blocks without padding. The comparison therefore covers the whole
// block.
TEST(ProfileFile, ItemRecordLayoutIsExact) {
    CPasswordProfile profile;
    profile.SetName("Work");
    profile.SetMasterPassword("pw");
    auto item = std::make_unique<CPasswordItem>(nullptr);
    SetItemText(item->m_szDescription, "Mail", 4);
    SetItemText(item->m_szUserName, "ann", 3);
    SetItemText(item->m_szPassword, "s3cret", 5);  // cut to 5 on purpose: 12 bytes in all
    item->m_genSettings = {1, 1, 0, 2, 8, 16};
    ASSERT_TRUE(profile.InsertItem(std::move(item), nullptr));

    const Bytes file = SaveToBytes(profile);
    // 68 is the plain length word and the 64-byte block.
    ASSERT_EQ(file.size(), 50u + 68u);
    EXPECT_EQ(WordAt(file, 50), 64u);
    const Bytes block = Rc6Decrypt(PasswordKey("pw"), Bytes(file.begin() + 54, file.end()));
    // The first word is the sum of the other six: 4 + 3 + 5 + 0 + 0 + 24 = 36. The reader checks
    // this sum to tell a readable block from noise.
    const std::uint32_t expectedHead[] = {36, 4, 3, 5, 0, 0, 24};
    for (int i = 0; i < 7; ++i) EXPECT_EQ(WordAt(block, 4 * i), expectedHead[i]) << "head word " << i;
    // The texts lie end to end with no terminator between them, so the lengths in the head are the
    // sole way to part them.
    EXPECT_EQ(std::string(block.begin() + 28, block.begin() + 40), "Mailanns3cre");
    const std::int32_t expectedSettings[] = {1, 1, 0, 2, 8, 16};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(static_cast<std::int32_t>(WordAt(block, 40 + 4 * i)), expectedSettings[i]);

    const Bytes header = Rc6Decrypt(PasswordKey("pw"), Bytes(file.begin() + 18, file.begin() + 50));
    EXPECT_EQ(WordAt(header, 28), 1u);
}

// Uses the longest name and text allowed, 598 bytes, and bytes such as 0x01, 0xE9 and 0xFF, which
// must come through without any conversion.
TEST(ProfileFile, RoundTripKeepsEveryField) {
    CPasswordProfile profile;
    const std::string name(598, 'N');
    profile.SetName(name);
    profile.SetMasterPassword("correct horse");
    const std::string texts[5] = {std::string(598, 'd'), "user\xE9", std::string(1, '\x01') + "pw\xff",
                                  "https://example.org/", "multi\r\nline"};
    // Settings are stored as they stand: negative, oversized and contradictory values must come
    // back unchanged and not be brought into range.
    const GeneratorSettings settings[] = {{0, 0, 0, 0, 0, 0}, {1, 0, 1, 1, 4, 598}, {-1, 7, 0, 2, -5, 2147483647}};
    for (const auto& s : settings) {
        auto item = std::make_unique<CPasswordItem>(nullptr);
        for (int i = 0; i < 5; ++i) item->SetText(i, texts[i].data(), texts[i].size());
        item->m_genSettings = s;
        // With a null position the item goes to the end of the chain, so the items load in the
        // order of the settings array.
        profile.InsertItem(std::move(item), nullptr);
    }
    const Bytes file = SaveToBytes(profile);
    EXPECT_EQ(profile.m_nItemCount, 3);

    CPasswordProfile loaded;
    ASSERT_TRUE(LoadBytes(loaded, file, "correct horse"));
    EXPECT_EQ(loaded.GetName(), name);
    EXPECT_EQ(loaded.m_nItemCount, 3);
    EXPECT_EQ(std::memcmp(loaded.m_digest, profile.m_digest, 16), 0);
    int index = 0;
    for (const CPasswordItem* item = loaded.m_pFirstItem; item != nullptr; item = item->m_pNext, ++index) {
        for (int i = 0; i < 5; ++i) EXPECT_EQ(std::string(item->Text(i)), texts[i]);
        EXPECT_EQ(std::memcmp(&item->m_genSettings, &settings[index], sizeof(GeneratorSettings)), 0);
    }
    // Guards against a chain that is too short, which the loop above would pass without a
    // complaint.
    EXPECT_EQ(index, 3);

    // Saving what was loaded writes the same content; only pad bytes may differ.
    const Bytes again = SaveToBytes(loaded);
    // Padding depends on lengths and not on content, so equal items give equal file sizes. The
    // bytes themselves cannot be compared, because the padding is new on each save; a third load
    // compares the descriptions instead.
    ASSERT_EQ(again.size(), file.size());
    CPasswordProfile third;
    ASSERT_TRUE(LoadBytes(third, again, "correct horse"));
    EXPECT_EQ(Descriptions(third), Descriptions(loaded));
}

// 100,000 items of every size through a real file, so that records straddle
// every buffer boundary of the reader and the writer; what loads is what was
// saved, item for item.
TEST(ProfileFile, LargeProfileLoadsItemForItem) {
    constexpr int kItems = 100000;
    // The fixed seed gives the same profile on each run, so a failure can be repeated.
    std::mt19937 rng(100000);
    const auto text = [&rng](std::size_t most) {
        // The length runs from 0 to most, both included, so empty texts occur too.
        std::string t(rng() % (most + 1), ' ');
        // A NUL is left out because texts are read back as C strings and would end there.
        for (char& c : t) c = static_cast<char>(1 + rng() % 255);  // any byte but NUL
        return t;
    };
    CPasswordProfile profile;
    profile.SetName("Large");
    profile.SetMasterPassword("many items");
    struct Saved {
        std::string texts[5];
        GeneratorSettings settings;
    };
    std::vector<Saved> saved(kItems);
    for (Saved& s : saved) {
        auto item = std::make_unique<CPasswordItem>(nullptr);
        for (int i = 0; i < 5; ++i) {
            // Now and then a full-length text, mostly short ones.
            s.texts[i] = text(rng() % 50 == 0 ? kMaxTextLength : 40);
            item->SetText(i, s.texts[i].data(), s.texts[i].size());
        }
        // The last value is a full 32-bit draw, so negative maximum lengths are among those saved.
        s.settings = {static_cast<std::int32_t>(rng() % 2), 1, 0,
                      static_cast<std::int32_t>(rng() % 3), 4, static_cast<std::int32_t>(rng())};
        item->m_genSettings = s.settings;
        ASSERT_TRUE(profile.InsertItem(std::move(item), nullptr));
    }

    // Has to be a writable array, because mkstemp puts the real name in place of the X's.
    char path[] = "/tmp/kestrelle-large-XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    // Removes the file on each way out of the test, also when an ASSERT returns early. The pointer
    // owns no memory: it points to the array above, which is declared first and so outlives it.
    std::unique_ptr<char, void (*)(char*)> removeFile(path, [](char* p) { unlink(p); });
    {
        // The inner scope ends the writing stream before the file is opened again for reading.
        kestrelle::CFileStream out(fd, true);
        ASSERT_TRUE(profile.Save(out));
    }
    EXPECT_EQ(profile.m_nItemCount, kItems);

    std::string error;
    auto in = kestrelle::CFileStream::OpenForReading(path, error);
    ASSERT_TRUE(in) << error;
    CPasswordProfile loaded;
    ASSERT_TRUE(loaded.Load(*in, "many items"));
    ASSERT_EQ(loaded.GetItemCount(), kItems);
    EXPECT_EQ(loaded.m_nItemCount, kItems);
    std::size_t index = 0;
    const CPasswordItem* previous = nullptr;
    for (const CPasswordItem* item = loaded.m_pFirstItem; item != nullptr; item = item->m_pNext, ++index) {
        // Comes before any use of saved[index]; with too many items loaded the test stops here
        // instead of reading past the vector. ASSERT in this loop also keeps one early slip from
        // being reported for all later items.
        ASSERT_LT(index, saved.size());
        // The back links are checked along the way, as a walk by m_pNext alone would not notice a
        // wrong one.
        ASSERT_EQ(item->m_pPrev, previous);
        for (int i = 0; i < 5; ++i) ASSERT_EQ(std::string(item->Text(i)), saved[index].texts[i]) << index;
        ASSERT_EQ(std::memcmp(&item->m_genSettings, &saved[index].settings, sizeof(GeneratorSettings)), 0) << index;
        previous = item;
    }
    EXPECT_EQ(index, saved.size());
    // The stored end of the chain must be the item the walk ended on, or the next append would go
    // to the wrong place.
    EXPECT_EQ(loaded.GetLastItem(), previous);
}

TEST(ProfileFile, PadBytesAreFreshForEverySave) {
    // Two saves in the same instant must not repeat their pad bytes.
    CPasswordProfile profile;
    profile.SetMasterPassword("pw");
    auto item = std::make_unique<CPasswordItem>(nullptr);
    SetItemText(item->m_szDescription, "x", 1);  // 53-byte block: 11 pad bytes
    profile.InsertItem(std::move(item), nullptr);
    const Bytes first = SaveToBytes(profile);
    const Bytes second = SaveToBytes(profile);
    ASSERT_EQ(first.size(), second.size());
    // The last cipher block holds 5 bytes of settings and the 11 pad bytes. Key and content are
    // the same in both saves, so a difference can come from the padding alone.
    EXPECT_NE(Bytes(first.end() - 16, first.end()), Bytes(second.end() - 16, second.end()));
}

TEST(ProfileFile, ReadsFilesBuiltIndependently) {
    // The second item has five empty texts and must still load as an item.
    const Bytes file = ProfileFile("pw", "Home", {Spec("Bank", "me", "1234", "https://bank", "pin"), Spec("")});
    CMemoryStream stream(file);
    // The name is read from the plain part of the file, before any password is given.
    EXPECT_EQ(CPasswordProfile::ReadProfileName(stream), "Home");
    CPasswordProfile profile;
    ASSERT_TRUE(LoadBytes(profile, file, "pw"));
    ASSERT_EQ(profile.GetItemCount(), 2);
    const CPasswordItem* first = profile.m_pFirstItem;
    EXPECT_STREQ(first->m_szPassword, "1234");
    EXPECT_STREQ(first->m_szAdditionalInfo, "pin");
    EXPECT_STREQ(first->m_pNext->m_szDescription, "");
}

// One profile object takes all three refusals, so what a failed load left behind would show in the
// checks below. "Right" differs from the real password by case only.
TEST(ProfileFile, WrongPasswordLeavesNothing) {
    const Bytes file = ProfileFile("right", "Home", {Spec("a")});
    CPasswordProfile profile;
    EXPECT_FALSE(LoadBytes(profile, file, "wrong"));
    EXPECT_FALSE(LoadBytes(profile, file, "Right"));
    EXPECT_FALSE(LoadBytes(profile, file, ""));
    EXPECT_STREQ(profile.m_szName, "");
    EXPECT_EQ(profile.m_nItemCount, 0);
    for (std::uint8_t b : profile.m_digest) EXPECT_EQ(b, 0);
    EXPECT_EQ(profile.GetItemCount(), 0);
}

TEST(ProfileFile, EmptyPasswordKeysWithZeros) {
    CPasswordProfile profile;
    profile.SetMasterPassword("");
    const Bytes file = SaveToBytes(profile);
    // The name is empty, so the header block starts at 6 + 4 + 0 + 4 = 14.
    const Bytes header = Rc6Decrypt(Key{}, Bytes(file.begin() + 14, file.end()));
    EXPECT_EQ(WordAt(header, 0), 20u);
    for (int i = 12; i < 28; ++i) EXPECT_EQ(header[i], 0);
    CPasswordProfile loaded;
    EXPECT_TRUE(LoadBytes(loaded, file, ""));
    // The digest comes from the load one line up; on a fresh profile a null password would have
    // other bytes to work with.
    EXPECT_TRUE(LoadBytes(loaded, file, nullptr));  // null keeps the digest already there
}

// Each of these must be refused before there is an item to read, and without leaving a cipher
// behind. The file cut at 30 bytes holds 12 of the 32 bytes of its header block.
TEST(ProfileFile, ForeignFilesAreRefused) {
    const Bytes good = ProfileFile("pw", "Home", {});
    const Bytes cases[] = {
        Bytes(good.begin(), good.begin() + 5),            // too short for the magic
        Bytes{'K', 'S', 'T', 'L', '0', '2', 0, 0, 0, 0},  // another magic
        Bytes(good.begin(), good.begin() + 6),            // magic only
        Bytes(good.begin(), good.begin() + 30),           // cut in the header block
        Bytes(),
    };
    for (const Bytes& file : cases) {
        CMemoryStream stream(file);
        CPasswordProfile profile;
        EXPECT_FALSE(profile.ReadHeader(stream, "pw")) << file.size();
        EXPECT_EQ(profile.m_pCipher, nullptr);
    }
    // The file cut at 30 bytes is not in this list, because its name lies whole at bytes 10 to 13,
    // before the cut.
    for (const Bytes& file : {cases[0], cases[1], cases[4]}) {
        CMemoryStream stream(file);
        EXPECT_EQ(CPasswordProfile::ReadProfileName(stream), "");
    }
}

// 598 is the longest name that is read. At 599 the name comes back empty and the load fails, even
// though the file is whole and the password right.
TEST(ProfileFile, NameLengthLimits) {
    const struct {
        std::size_t length;
        bool accepted;
    } cases[] = {{0, true}, {598, true}, {599, false}};
    for (const auto& c : cases) {
        HeaderSpec header;
        header.name = std::string(c.length, 'n');
        header.digest = PasswordKey("pw");
        const Bytes file = FileHead(PasswordKey("pw"), header);
        CMemoryStream stream(file);
        EXPECT_EQ(CPasswordProfile::ReadProfileName(stream), c.accepted ? header.name : "") << c.length;
        CPasswordProfile profile;
        EXPECT_EQ(LoadBytes(profile, file, "pw"), c.accepted) << c.length;
    }

    // N = 0 or negative leaves the name in memory alone; N > 598 refuses at once.
    Bytes negative = Head(0, "");
    // Bytes 6 to 9 are the name length. All four at 0xFF make -1 when read as signed; taken as
    // unsigned it would be a huge length and the file would be refused.
    negative[6] = negative[7] = negative[8] = negative[9] = 0xFF;  // N = -1, no name bytes follow
    CPasswordProfile profile;
    profile.SetName("kept");
    EXPECT_TRUE(LoadBytes(profile, Head(0, ""), "pw"));
    EXPECT_STREQ(profile.m_szName, "kept");
    EXPECT_TRUE(LoadBytes(profile, negative, "pw"));
    EXPECT_STREQ(profile.m_szName, "kept");

    // A name cut by the end of the file reads as far as it goes.
    Bytes cut = {'K', 'S', 'T', 'L', '0', '1', 10, 0, 0, 0, 'a', 'b', 'c'};
    // The length says 10 but three bytes follow, and those three are the name.
    CMemoryStream stream(cut);
    EXPECT_EQ(CPasswordProfile::ReadProfileName(stream), "abc");
}

// Only 32 is accepted, the size of three words, a 16-byte digest and the count. 16 and 48 are
// whole cipher blocks too, so being a multiple of 16 is not enough.
TEST(ProfileFile, HeaderBlockLengths) {
    const Key key = PasswordKey("pw");
    HeaderSpec spec;
    spec.digest = key;
    const struct {
        std::uint32_t h;
        bool accepted;
    } cases[] = {{16, false}, {24, false}, {32, true}, {48, false}};
    for (const auto& c : cases) {
        Bytes plain = HeaderBlock(spec);
        plain.resize(c.h, 0);
        Bytes file = {'K', 'S', 'T', 'L', '0', '1'};
        PutWord(file, 0);
        PutWord(file, c.h);
        Append(file, Rc6Encrypt(key, plain));
        // Without this the file for H = 24 would hold 16 bytes of block, and it would be refused
        // for being cut and not for its length.
        file.resize(10 + 4 + c.h, 0);  // RC6 leaves a partial tail out; keep the declared size
        CPasswordProfile profile;
        EXPECT_EQ(LoadBytes(profile, file, "pw"), c.accepted) << "H = " << c.h;
    }
}

// Each row after the first breaks one thing: {20, 12, 8} still adds up to 20 but divides it
// wrongly, {21, 16, 4} has a wrong total and {20, 16, 5} a wrong count size. The digest is right
// in all of them, so the refusal comes from the size words.
TEST(ProfileFile, HeaderSizeWordsMustMatch) {
    const Key key = PasswordKey("pw");
    const std::uint32_t words[][3] = {{20, 16, 4}, {20, 12, 8}, {21, 16, 4}, {20, 16, 5}};
    for (std::size_t i = 0; i < std::size(words); ++i) {
        HeaderSpec spec;
        spec.digest = key;
        std::copy(words[i], words[i] + 3, spec.sizeWords);
        CPasswordProfile profile;
        EXPECT_EQ(LoadBytes(profile, FileHead(key, spec), "pw"), i == 0) << i;
    }
}

// Puts one bad record between two good ones. The reader has to drop it and find the start of the
// third record, which it does by the plain length word and not by anything inside the block.
TEST(ProfileFile, DamagedItemsAreSkipped) {
    const Key key = PasswordKey("pw");
    const Bytes good1 = ItemRecord(key, ItemBlock(Spec("one")));
    const Bytes good3 = ItemRecord(key, ItemBlock(Spec("three")));

    Bytes notMultiple;  // L = 40: not whole blocks
    PutWord(notMultiple, 40);
    notMultiple.resize(44, 7);

    Bytes badTotal = ItemBlock(Spec("two"));  // T matches neither format
    // The total of "two" is 3 + 24 = 27, and the flipped bits make it 78.
    badTotal[0] ^= 0x55;

    Bytes tooLongText;  // l0 = 599 with T to match
    // The block has room for everything, 28 + 599 + 24 = 651 of 656 bytes, and the total is right.
    // The limit of 598 on a text is the one rule this record breaks.
    PutWord(tooLongText, 599 + 24);
    PutWord(tooLongText, 599);
    for (int i = 0; i < 4; ++i) PutWord(tooLongText, 0);
    PutWord(tooLongText, 24);
    tooLongText.resize(656, 'x');  // whole blocks

    Bytes negativeLength;  // l0 = -4, l1 = 7: the sum is consistent, the length is not
    PutWord(negativeLength, 3 + 24);
    // -4 + 7 = 3, so the total of 27 is right. The record shows that each length needs its own
    // check, since a sum can hide a negative one.
    PutWord(negativeLength, static_cast<std::uint32_t>(-4));
    PutWord(negativeLength, 7);
    for (int i = 0; i < 3; ++i) PutWord(negativeLength, 0);
    PutWord(negativeLength, 24);
    negativeLength.resize(64, 'z');

    Bytes outsideBlock;  // lengths fit the rule but point beyond a 64-byte block
    PutWord(outsideBlock, 500 + 24);
    // Such an item would need 28 + 500 + 24 = 552 bytes. The texts must be measured against the
    // real block size before they are copied, or the copy would run past the end of the 64 bytes.
    PutWord(outsideBlock, 500);
    for (int i = 0; i < 4; ++i) PutWord(outsideBlock, 0);
    PutWord(outsideBlock, 24);
    outsideBlock.resize(64, 'q');

    Bytes settingsBeyond;  // settings word 1000 with T to match: the settings cannot fit
    PutWord(settingsBeyond, 1 + 1000);
    PutWord(settingsBeyond, 1);
    for (int i = 0; i < 4; ++i) PutWord(settingsBeyond, 0);
    // Here the text fits and the settings do not: 28 + 1 + 1000 bytes against a block of 48.
    PutWord(settingsBeyond, 1000);
    settingsBeyond.resize(48, 's');

    Bytes shortL;  // L below 16
    // Only the length word is written and no 8 bytes after it. The third record still has to load,
    // so for a length below 16 the reader passes over the word alone and takes up again right
    // behind it.
    PutWord(shortL, 8);

    const struct {
        const char* what;
        Bytes record;
    } cases[] = {
        {"not whole blocks", notMultiple},
        {"total matches no format", ItemRecord(key, badTotal)},
        {"text above 598", ItemRecord(key, tooLongText)},
        {"negative text length", ItemRecord(key, negativeLength)},
        {"texts outside the block", ItemRecord(key, outsideBlock)},
        {"settings outside the block", ItemRecord(key, settingsBeyond)},
        {"length below 16", shortL},
        {"block shorter than the head", ItemRecord(key, Bytes(16, 0))},
        {"sealed under another key", ItemRecord(PasswordKey("other"), ItemBlock(Spec("two")))},
    };
    // The count of 3 is true for the file, so the skipped record uses up one of the declared
    // places and the load does not end early.
    for (const auto& c : cases) {
        Bytes file = Head(3);
        Append(file, good1);
        Append(file, c.record);
        Append(file, good3);
        CPasswordProfile profile;
        EXPECT_TRUE(LoadBytes(profile, file, "pw")) << c.what;
        EXPECT_EQ(Descriptions(profile), (std::vector<std::string>{"one", "three"})) << c.what;
        // After a load this is still the header's number, 3, although two items are in the chain.
        // The save below brings it to 2.
        EXPECT_EQ(profile.m_nItemCount, 3) << c.what;
        const kestrelle::LoadReport& report = profile.GetLoadReport();
        EXPECT_EQ(report.recordsRead, 3) << c.what;
        EXPECT_EQ(report.recordsSkipped, 1) << c.what;
        EXPECT_FALSE(report.endedEarly) << c.what;

        // The next save writes only what loaded, and the real count.
        CPasswordProfile reloaded;
        ASSERT_TRUE(LoadBytes(reloaded, SaveToBytes(profile), "pw"));
        EXPECT_EQ(reloaded.m_nItemCount, 2) << c.what;
    }
}

// The last record is 68 bytes: a length word and 28 + 5 + 24 = 57 bytes padded to 64. The cuts
// leave 67, 65, 48 and 5 of them, so the length word is whole each time and the block is not.
TEST(ProfileFile, CutFilesKeepWhatIsWhole) {
    const Key key = PasswordKey("pw");
    Bytes file = Head(3);
    for (const char* d : {"one", "two", "three"}) Append(file, ItemRecord(key, ItemBlock(Spec(d))));
    for (std::size_t cut : {std::size_t(1), std::size_t(3), std::size_t(20), std::size_t(63)}) {
        Bytes shorter(file.begin(), file.end() - static_cast<std::ptrdiff_t>(cut));
        CPasswordProfile profile;
        EXPECT_TRUE(LoadBytes(profile, shorter, "pw"));
        EXPECT_EQ(Descriptions(profile), (std::vector<std::string>{"one", "two"})) << cut;
        // The cut record is not counted as a damaged one: the file ended.
        EXPECT_EQ(profile.GetLoadReport().recordsRead, 2) << cut;
        EXPECT_EQ(profile.GetLoadReport().recordsSkipped, 0) << cut;
        EXPECT_TRUE(profile.GetLoadReport().endedEarly) << cut;
    }
}

// A header may claim any count; the report gives what was really there, the
// records after the declared ones are kept, and a later load of a whole file
// starts from a clean report.
TEST(ProfileFile, ReportTellsRecordsReadFromRecordsDeclared) {
    const Key key = PasswordKey("pw");
    // Measured rather than written as a number, so the expected trailing bytes follow the builder.
    const std::size_t recordSize = ItemRecord(key, ItemBlock(Spec("item"))).size();
    struct Case {
        // What the header claims, while records is what the file holds and read is how many of
        // those fall within the claim.
        std::int32_t declared;
        int records;
        std::int32_t read;
        bool endedEarly;
        int trailing;
    };
    const Case cases[] = {
        {2147483647, 3, 3, true, 0}, {5, 3, 3, true, 0},   {3, 3, 3, false, 0},         {2, 3, 2, false, 1},
        {0, 3, 0, false, 3},         {-7, 1, 0, false, 1}, {INT32_MIN, 2, 0, false, 2}, {-1, 3, 0, false, 3},
    };
    CPasswordProfile profile;  // reused: each load starts its own report
    // With 5 declared and 3 present the load ends early; with 2 declared and 3 present it reads
    // two and finds one trailing. A negative count works like 0, so all records are then trailing
    // ones.
    for (const Case& c : cases) {
        Bytes file = Head(c.declared);
        for (int i = 0; i < c.records; ++i) Append(file, ItemRecord(key, ItemBlock(Spec("item"))));
        ASSERT_TRUE(LoadBytes(profile, file, "pw")) << c.declared;
        const kestrelle::LoadReport& report = profile.GetLoadReport();
        EXPECT_EQ(report.recordsRead, c.read) << c.declared;
        EXPECT_EQ(report.recordsSkipped, 0) << c.declared;
        EXPECT_EQ(report.endedEarly, c.endedEarly) << c.declared;
        EXPECT_EQ(report.cutShortBytes, 0u) << c.declared;
        EXPECT_EQ(report.trailingRecords, c.trailing) << c.declared;
        EXPECT_EQ(report.trailingBytes, c.trailing * recordSize) << c.declared;
        // Trailing records that were read are kept as items, so they count in trailingBytes but
        // not among the bytes left out.
        EXPECT_EQ(report.TrailingBytesLeftOut(), 0u) << c.declared;
        EXPECT_FALSE(report.SaveLeavesOut()) << c.declared;
        // Holds in each row: the header's count has no say in how many items are kept.
        EXPECT_EQ(profile.GetItemCount(), c.records) << c.declared;
    }
}

// Records past the header's count are read back whole and kept, a tail that
// is no record is counted to its last byte, and the next save keeps every
// record with the real count.
TEST(ProfileFile, NothingAfterTheDeclaredRecordsGoesUnnoticed) {
    const Key key = PasswordKey("pw");
    const Bytes second = ItemRecord(key, ItemBlock(Spec("second")));
    Bytes damaged;  // a whole record that does not read
    PutWord(damaged, 32);
    // A length word and 32 bytes of filler, 36 in all. The length is sound, so the reader can step
    // over the block and go on to the next record.
    damaged.resize(36, 0x44);
    const struct {
        const char* what;
        Bytes tail;
        // The items expected after the load, and again after a save and a second load.
        std::vector<std::string> items;
        std::int64_t trailingRecords;
        // The bytes of the tail that belong to no item and would be lost in a save.
        std::uint64_t leftOut;
    } cases[] = {
        {"two whole records",
         [&] {
             Bytes t = second;
             Append(t, ItemRecord(key, ItemBlock(Spec("third"))));
             return t;
         }(),
         {"first", "second", "third"},
         2,
         0},
        {"three stray bytes", Bytes{1, 2, 3}, {"first"}, 0, 3},
        {"a record, then a damaged one, then a record",
         [&] {
             Bytes t = second;
             Append(t, damaged);
             Append(t, ItemRecord(key, ItemBlock(Spec("fourth"))));
             return t;
         }(),
         {"first", "second", "fourth"},
         2,
         36},
        {"a record cut short", Bytes(second.begin(), second.end() - 5), {"first"}, 0, second.size() - 5},
    };
    // In the third case the tail is 68 + 36 + 68 = 172 bytes; two records are kept and the 36 of
    // the damaged one are left out. In the last case 63 of 68 bytes are there, and they count as
    // left out in full.
    for (const auto& c : cases) {
        Bytes file = Head(1);
        Append(file, ItemRecord(key, ItemBlock(Spec("first"))));
        Append(file, c.tail);
        CPasswordProfile profile;
        ASSERT_TRUE(LoadBytes(profile, file, "pw")) << c.what;
        EXPECT_EQ(Descriptions(profile), c.items) << c.what;
        const kestrelle::LoadReport& report = profile.GetLoadReport();
        EXPECT_EQ(report.recordsRead, 1) << c.what;
        // Counts the whole tail, kept records included.
        EXPECT_EQ(report.trailingBytes, c.tail.size()) << c.what;
        EXPECT_EQ(report.trailingRecords, c.trailingRecords) << c.what;
        EXPECT_EQ(report.TrailingBytesLeftOut(), c.leftOut) << c.what;
        EXPECT_EQ(report.SaveLeavesOut(), c.leftOut > 0) << c.what;

        CPasswordProfile reloaded;
        ASSERT_TRUE(LoadBytes(reloaded, SaveToBytes(profile), "pw")) << c.what;
        EXPECT_EQ(Descriptions(reloaded), c.items) << c.what;
        EXPECT_EQ(reloaded.m_nItemCount, static_cast<std::int32_t>(c.items.size())) << c.what;
        // The save wrote the real count, so the records that were trailing are now declared ones.
        EXPECT_EQ(reloaded.GetLoadReport().trailingBytes, 0u) << c.what;
    }
}

// A stream of a real file head followed by a long tail that exists only as a
// count: the load must get through it without holding it.
class LongTailStream : public kestrelle::CByteStream {
public:
    // Head is what is really stored; the tail is tailLength bytes of value fill, made up when they
    // are read.
    LongTailStream(Bytes head, std::uint64_t tailLength, std::uint8_t fill)
        : m_head(std::move(head)), m_tail(tailLength), m_fill(fill) {}
    std::uint64_t GetLength() override { return m_head.size() + m_tail; }
    void SeekToBegin() override { m_pos = 0; }
    // Copies what is left of the head first and then fills up from the tail, so one read may cross
    // from one to the other. It returns less than n only at the end of the stream.
    std::size_t Read(void* buffer, std::size_t n) override {
        auto* out = static_cast<std::uint8_t*>(buffer);
        std::size_t done = 0;
        for (; done < n && m_pos < m_head.size(); ++done) out[done] = m_head[m_pos++];
        // While the head is not used up, done has reached n and the minimum below is 0, so no fill
        // bytes are given out too early.
        const std::uint64_t left = GetLength() - m_pos;
        const std::size_t more = static_cast<std::size_t>(std::min<std::uint64_t>(n - done, left));
        std::memset(out + done, m_fill, more);
        m_pos += more;
        return done + more;
    }
    // A load must not write; if it did, the exception would fail the test.
    void Write(const void*, std::size_t) override { throw kestrelle::StreamError("read only"); }

private:
    Bytes m_head;
    std::uint64_t m_tail;
    std::uint8_t m_fill;
    std::uint64_t m_pos = 0;
};

TEST(ProfileFile, AHundredMegabyteTailIsCountedToTheEnd) {
    const Key key = PasswordKey("pw");
    constexpr std::uint64_t kTail = 100ull * 1000 * 1000;
    Bytes head = Head(1);
    Append(head, ItemRecord(key, ItemBlock(Spec("only"))));
    {
        // 0xFF: one impossible record length that claims more than is left.
        LongTailStream stream(head, kTail, 0xFF);
        CPasswordProfile profile;
        ASSERT_TRUE(profile.Load(stream, "pw"));
        EXPECT_EQ(Descriptions(profile), std::vector<std::string>{"only"});
        EXPECT_EQ(profile.GetLoadReport().trailingBytes, kTail);
        EXPECT_EQ(profile.GetLoadReport().trailingRecords, 0);
        EXPECT_TRUE(profile.GetLoadReport().SaveLeavesOut());
    }
    // Zeros read as one short record every four bytes: counted as well.
    LongTailStream zeros(head, 1000 * 1000 + 2, 0x00);
    CPasswordProfile profile;
    ASSERT_TRUE(profile.Load(zeros, "pw"));
    EXPECT_EQ(profile.GetLoadReport().trailingBytes, 1000u * 1000 + 2);
    EXPECT_EQ(profile.GetLoadReport().TrailingBytesLeftOut(), 1000u * 1000 + 2);
}

// What a file is, told before any password: only the last case is a profile.
TEST(ProfileFile, ExamineTellsWhatAFileIs) {
    const Bytes good = ProfileFile("pw", "Home", {});
    Bytes longName = {'K', 'S', 'T', 'L', '0', '1'};
    // Above the limit of 598, so the file is judged by this number and not by the name bytes that
    // do not follow.
    PutWord(longName, 5000);
    Bytes oddHeader = {'K', 'S', 'T', 'L', '0', '1'};
    PutWord(oddHeader, 0);
    PutWord(oddHeader, 24);
    // The 24 bytes are really there; without them the file would count as cut in its header and
    // not as having an impossible length.
    oddHeader.resize(oddHeader.size() + 24, 0);
    using kestrelle::FileShape;
    const struct {
        // The file's bytes, the shape expected for them, and the middle part of the message, which
        // is empty for a real profile.
        Bytes file;
        FileShape shape;
        const char* says;
    } cases[] = {
        {Bytes(), FileShape::Empty, "it is empty"},
        {Bytes{'K', 'S', 'T'}, FileShape::TooShort, "it is too short (3 bytes)"},
        {Bytes{'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd'}, FileShape::NoMark,
         "it does not start with the profile mark KSTL01"},
        {longName, FileShape::ImpossibleNameLength, "its profile name length (5000 bytes) cannot be"},
        {Bytes(good.begin(), good.begin() + 30), FileShape::CutInHeader,
         "it ends inside the profile header (30 bytes)"},
        {oddHeader, FileShape::ImpossibleHeaderLength, "its header block length (24 bytes) cannot be"},
        {good, FileShape::Profile, ""},
    };
    for (const auto& c : cases) {
        // One stream serves both ExamineFile and StartsWithMark with no rewind here, so the second
        // answer must not depend on where the first call stopped reading.
        CMemoryStream stream(c.file);
        const kestrelle::ShapeReport report = CPasswordProfile::ExamineFile(stream);
        EXPECT_EQ(report.shape, c.shape) << c.says;
        const std::string text = kestrelle::NotAProfileText("/tmp/x.KSF", report);
        if (c.shape == FileShape::Profile)
            EXPECT_EQ(text, "");
        else
            EXPECT_EQ(text, std::string("\"/tmp/x.KSF\" is not a Kestrelle profile: ") + c.says + ".");
        // An export never replaces a file with the mark, whatever follows it.
        const bool marked =
            c.shape != FileShape::Empty && c.shape != FileShape::TooShort && c.shape != FileShape::NoMark;
        // A damaged file with the mark counts as marked too: the mark is judged apart from the
        // shape.
        EXPECT_EQ(CPasswordProfile::StartsWithMark(stream), marked) << c.says;
        // Whatever the shape, a password never opens what is no profile.
        CPasswordProfile profile;
        // Ties the two judgements together: with the right password, a file loads exactly when its
        // shape is Profile.
        EXPECT_EQ(LoadBytes(profile, c.file, "pw"), c.shape == FileShape::Profile) << c.says;
    }
}

// Profiles from the format's home platform digest the Windows-1252 bytes of
// the master password; the same text typed as UTF-8 opens them, and their
// key stays as it was through a save.
TEST(ProfileFile, MasterPasswordInEitherEncoding) {
    const std::string utf8 = "caf\xC3\xA9";  // "café" as typed here
    const std::string cp1252 = "caf\xE9";    // "café" on the home platform
    const Bytes homeFile = ProfileFile(cp1252, "Home", {Spec("a")});
    const Bytes hereFile = ProfileFile(utf8, "Here", {Spec("b")});
    const struct {
        const Bytes* file;
        std::string typed;
        bool opens;
    } cases[] = {
        {&homeFile, utf8, true},    {&homeFile, cp1252, true},
        {&hereFile, utf8, true},    {&hereFile, cp1252, false},  // bytes that are no UTF-8 are taken as they are
        {&homeFile, "cafe", false}, {&homeFile, "caf\xC3\xA9!", false},
    };
    for (const auto& c : cases) {
        CPasswordProfile profile;
        EXPECT_EQ(LoadBytes(profile, *c.file, c.typed.c_str()), c.opens) << c.typed;
    }

    CPasswordProfile home;
    ASSERT_TRUE(LoadBytes(home, homeFile, utf8.c_str()));
    const Key homeKey = PasswordKey(cp1252);
    // The profile keeps the digest that opened the file and not that of the text as typed.
    // Otherwise the next save would change the key without a word to the user.
    EXPECT_EQ(0, std::memcmp(home.m_digest, homeKey.data(), homeKey.size()));
    EXPECT_TRUE(home.CheckMasterPassword(utf8.c_str()));
    // Both spellings pass the check, because it compares against the stored digest in the same two
    // ways as a load.
    EXPECT_TRUE(home.CheckMasterPassword(cp1252.c_str()));
    EXPECT_FALSE(home.CheckMasterPassword("cafe"));
    const Bytes saved = SaveToBytes(home);
    CPasswordProfile again;
    EXPECT_TRUE(LoadBytes(again, saved, cp1252.c_str()));  // still opens on the home platform

    // A character Windows-1252 cannot write is tried as UTF-8 only.
    const std::string romanian = "\xC8\x99tefan";  // "ștefan"
    CPasswordProfile other;
    // Opens by its UTF-8 bytes; the missing second form must not turn into a refusal.
    EXPECT_TRUE(LoadBytes(other, ProfileFile(romanian, "R", {}), romanian.c_str()));
}

TEST(ProfileFile, OlderFormatAndOddSettingsLength) {
    const Key key = PasswordKey("pw");
    ItemSpec withSettings = Spec("old", "u", "p", "x", "i");
    // The 5 must not come through: an item from an older block has its generator settings at 0, as
    // checked below.
    withSettings.settings[4] = 5;

    Bytes eightByteSettings;  // settings length 8, T accordingly
    // The total still follows the rule of the current format, texts plus settings length: 3 + 8 =
    // 11. The block needs 28 + 3 + 8 = 39 bytes and is padded to 48.
    PutWord(eightByteSettings, 3 + 8);
    PutWord(eightByteSettings, 3);
    for (int i = 0; i < 4; ++i) PutWord(eightByteSettings, 0);
    PutWord(eightByteSettings, 8);
    for (char ch : std::string("odd")) eightByteSettings.push_back(static_cast<std::uint8_t>(ch));
    // Both settings words are 1, so a reader that took over part of the settings would show it in
    // bNumerals.
    PutWord(eightByteSettings, 1);
    PutWord(eightByteSettings, 1);
    eightByteSettings.resize(48, 0);

    Bytes file = Head(2);
    Append(file, ItemRecord(key, OldItemBlock(withSettings)));
    Append(file, ItemRecord(key, eightByteSettings));
    CPasswordProfile profile;
    ASSERT_TRUE(LoadBytes(profile, file, "pw"));
    ASSERT_EQ(Descriptions(profile), (std::vector<std::string>{"old", "odd"}));
    const CPasswordItem* old = profile.m_pFirstItem;
    EXPECT_STREQ(old->m_szUserName, "u");
    EXPECT_STREQ(old->m_szAdditionalInfo, "i");
    EXPECT_EQ(old->m_genSettings.nMinLength, 0);
    // Settings of another length than 24 are not used in part; the item keeps its texts and has
    // zeros for settings.
    EXPECT_EQ(old->m_pNext->m_genSettings.bNumerals, 0);

    // The older block is written back in the current format.
    const Bytes saved = SaveToBytes(profile);
    // Mark and name length take 10 bytes, the name "Test" 4, the header length word 4 and the
    // header block 32, so the first record starts at 50.
    const std::size_t firstRecord = 10 + 4 + 4 + 32;
    const Bytes block = Rc6Decrypt(
        key, Bytes(saved.begin() + firstRecord + 4, saved.begin() + firstRecord + 4 + WordAt(saved, firstRecord)));
    // The texts "old", "u", "p", "x" and "i" are 7 bytes, and the settings now follow with their
    // full 24.
    EXPECT_EQ(WordAt(block, 0), 7u + 24u);
    EXPECT_EQ(WordAt(block, 24), 24u);
}

TEST(ProfileFile, HostileLengthsAndCountsEndQuickly) {
    const Key key = PasswordKey("pw");
    // A huge L, then nothing: the reader must neither allocate it nor loop.
    for (std::uint32_t huge : {0xFFFFFFF0u, 0x7FFFFFF0u, 3072u}) {
        Bytes file = Head(0x7FFFFFFF);
        Append(file, ItemRecord(key, ItemBlock(Spec("before"))));
        PutWord(file, huge);
        // 100 bytes follow, far fewer than any of the three lengths claims, so the length has to
        // be compared with what is left in the file.
        file.resize(file.size() + 100, 0);
        CPasswordProfile profile;
        EXPECT_TRUE(LoadBytes(profile, file, "pw"));
        EXPECT_EQ(Descriptions(profile), std::vector<std::string>{"before"}) << huge;
    }

    // A record longer than any item but present in full is skipped whole,
    // and the record after it still reads.
    Bytes file = Head(3);
    // Longer than an item can be, but all there, which is the difference from the lengths above:
    // the reader can step over it and find the next record.
    PutWord(file, 4096);
    file.resize(file.size() + 4096, 0x33);
    Append(file, ItemRecord(key, ItemBlock(Spec("after"))));
    CPasswordProfile profile;
    EXPECT_TRUE(LoadBytes(profile, file, "pw"));
    EXPECT_EQ(Descriptions(profile), std::vector<std::string>{"after"});

    // More items claimed than present: the load stops at the end.
    Bytes many = Head(2000000000);
    // The loop has to stop when the file ends and not go on counting to two thousand million.
    Append(many, ItemRecord(key, ItemBlock(Spec("only"))));
    CPasswordProfile lots;
    EXPECT_TRUE(LoadBytes(lots, many, "pw"));
    EXPECT_EQ(Descriptions(lots), std::vector<std::string>{"only"});

    // A negative count declares no items; the record after the header is
    // still read and kept.
    Bytes negative = Head(-3);
    Append(negative, ItemRecord(key, ItemBlock(Spec("after"))));
    CPasswordProfile none;
    EXPECT_TRUE(LoadBytes(none, negative, "pw"));
    EXPECT_EQ(Descriptions(none), std::vector<std::string>{"after"});
    // The record lies behind the zero that were declared, so it is reported as trailing.
    EXPECT_EQ(none.GetLoadReport().trailingRecords, 1);
}

TEST(ProfileFile, SealAndOpenRules) {
    CPasswordProfile profile;
    std::uint8_t plain[32] = {};
    // A marker that is not null and is not followed. It shows that without a cipher SealBlock
    // leaves the caller's pointer as it was, instead of setting it to null.
    std::uint8_t* sealed = reinterpret_cast<std::uint8_t*>(1);
    EXPECT_EQ(profile.SealBlock(plain, 32, &sealed), 0u);  // no cipher
    EXPECT_EQ(sealed, reinterpret_cast<std::uint8_t*>(1));

    // A save keys the cipher; use a load's window by keying one by hand.
    profile.m_pCipher = std::make_unique<CBlockCipher>();
    // Any key would do here, since the checks below look at lengths and not at the sealed bytes.
    profile.m_pCipher->Init(profile.m_digest, 16);
    const struct { std::uint32_t length, sealedLength; } cases[] = {{32, 32}, {28, 32}, {1, 16}, {0, 0}};
    // Lengths are rounded up to whole 16-byte blocks: 28 becomes 32 and 1 becomes 16. A length of
    // 0 gives no buffer at all.
    for (const auto& c : cases) {
        sealed = nullptr;
        EXPECT_EQ(profile.SealBlock(plain, c.length, &sealed), c.sealedLength) << c.length;
        EXPECT_EQ(sealed == nullptr, c.sealedLength == 0);
        // The sealed buffer belongs to the caller and comes from new[]. For length 0 the pointer
        // is null, which delete[] accepts.
        delete[] sealed;
    }
    std::uint8_t buffer[24];
    std::memset(buffer, 0x42, sizeof(buffer));
    // 24 is not a multiple of 16, so nothing is opened, not even the first whole block, and the
    // buffer stays as it was. With 16 the same buffer is opened in place.
    EXPECT_EQ(profile.OpenBlock(buffer, 24), 0u);
    for (std::uint8_t b : buffer) EXPECT_EQ(b, 0x42);
    EXPECT_EQ(profile.OpenBlock(buffer, 16), 16u);
    // Back to the state the profile has between loads and saves, without a cipher.
    profile.m_pCipher.reset();
}

}  // namespace

namespace {

// Reads a whole file from the fixtures folder. A file that cannot be opened fails the test and
// gives empty bytes, which then do not load as a profile.
Bytes ReadFixture(const std::string& name) {
    const std::string path = std::string(KESTRELLE_FIXTURES) + "/profiles/" + name;
    FILE* f = std::fopen(path.c_str(), "rb");
    EXPECT_NE(f, nullptr) << path;
    Bytes bytes;
    if (f == nullptr) return bytes;
    // An int and not a char, because fgetc returns EOF outside the range of a byte. In a char, a
    // 0xFF in the sealed data could be taken for the end of the file.
    int c;
    while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<std::uint8_t>(c));
    std::fclose(f);
    return bytes;
}

TEST(ProfileFixtures, FilesMadeByAnotherWriterOpen) {
    CPasswordProfile two;
    ASSERT_TRUE(LoadBytes(two, ReadFixture("two-items.KSF"), "kestrel"));
    EXPECT_STREQ(two.m_szName, "Home");
    ASSERT_EQ(two.GetItemCount(), 2);
    const CPasswordItem* bank = two.m_pFirstItem;
    EXPECT_STREQ(bank->m_szPathOrUrl, "https://bank.example");
    EXPECT_EQ(bank->m_genSettings.nMinLength, 8);
    EXPECT_EQ(bank->m_genSettings.nMaxLength, 12);
    // The text is not converted to UTF-8 on loading; the single byte 0xE9 stays in memory as it
    // was in the file.
    EXPECT_STREQ(bank->m_pNext->m_szDescription, "Caf\xE9");  // bytes kept as stored

    CPasswordProfile old;
    ASSERT_TRUE(LoadBytes(old, ReadFixture("older-item.KSF"), "kestrel"));
    // One file may mix both item formats, since the format is told for each block by its own
    // total.
    ASSERT_EQ(Descriptions(old), (std::vector<std::string>{"Legacy", "Current"}));
    EXPECT_STREQ(old.m_pFirstItem->m_szAdditionalInfo, "note");
    EXPECT_EQ(old.m_pFirstItem->m_pNext->m_genSettings.nMatchCase, 1);

    const Bytes empty = ReadFixture("empty.KSF");
    // 6 + 4 + 4 + 32: an empty name takes no bytes, so this is 4 less than the profile named
    // "Work".
    EXPECT_EQ(empty.size(), 46u);
    CPasswordProfile none;
    EXPECT_TRUE(LoadBytes(none, empty, ""));
    // Uses the profile that has just been loaded: an earlier success must not let a wrong password
    // pass.
    EXPECT_FALSE(LoadBytes(none, empty, "kestrel"));

    CPasswordProfile trailing;
    ASSERT_TRUE(LoadBytes(trailing, ReadFixture("trailing-records.KSF"), "kestrel"));
    // The header declares one item, and the other two are kept as trailing records, so a save
    // would lose nothing.
    EXPECT_EQ(trailing.m_nItemCount, 1);
    EXPECT_EQ(Descriptions(trailing), (std::vector<std::string>{"First", "Second", "Third"}));
    EXPECT_EQ(trailing.GetLoadReport().trailingRecords, 2);
    EXPECT_FALSE(trailing.GetLoadReport().SaveLeavesOut());

    // The file is keyed with the Windows-1252 bytes, and it has to open for the UTF-8 spelling and
    // for the single byte alike.
    for (const char* typed : {"caf\xC3\xA9", "caf\xE9"}) {
        CPasswordProfile cafe;
        ASSERT_TRUE(LoadBytes(cafe, ReadFixture("cafe-1252.KSF"), typed));
        EXPECT_EQ(Descriptions(cafe), std::vector<std::string>{"Mail"});
    }
}

}  // namespace
