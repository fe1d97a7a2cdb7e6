// SPDX-License-Identifier: GPL-3.0-or-later
// MD5 and RC6 against their published vectors and against independent
// implementations (OpenSSL MD5, Crypto++ RC6).
#include <gtest/gtest.h>

#include <cryptopp/rc6.h>
#include <openssl/evp.h>

#include <random>
#include <string>
#include <vector>

#include "store/BlockCipher.h"
#include "store/Digest.h"

namespace {

// Gives two lowercase digits per byte, high half first, so the result compares directly with the
// vector strings below: the byte 0x9a becomes "9a".
std::string Hex(const std::uint8_t* p, std::size_t n) {
    static const char* digits = "0123456789abcdef";
    std::string s;
    for (std::size_t i = 0; i < n; ++i) {
        s += digits[p[i] >> 4];
        s += digits[p[i] & 15];
    }
    return s;
}

// Reads two digits per byte, so "0213" gives the bytes 0x02 and 0x13. The bound i + 1 < size drops
// an odd last digit and gives an empty result for an empty string. std::stoi throws when a pair
// does not start with a number, which fails the test.
std::vector<std::uint8_t> FromHex(const std::string& hex) {
    std::vector<std::uint8_t> out;
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
        out.push_back(static_cast<std::uint8_t>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    }
    return out;
}

TEST(Digest, Rfc1321Suite) {
    const struct {
        const char* text;
        const char* md5;
    } cases[] = {
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
        {"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789", "d174ab98d277d9f5a5611c2c9f419d9f"},
        {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
         "57edf4a22be3c955ac49da2e2107b67a"},
    };
    // The texts of 62 and 80 bytes need a second 64-byte block. MD5 padding adds at least one byte
    // and an 8-byte length, so 62 + 9 = 71 bytes no longer fit in one.
    for (const auto& c : cases) {
        std::uint8_t out[16];
        EXPECT_TRUE(DigestText(c.text, out));
        EXPECT_EQ(Hex(out, 16), c.md5) << c.text;
    }
}

TEST(Digest, EmptyTextGivesZeroBytesButMd5OfNothingIsStandard) {
    std::uint8_t out[16];
    // A filler other than zero, so the zeros expected next must have been written by DigestText
    // and cannot be what the buffer held before.
    std::fill(out, out + 16, 0xEE);
    EXPECT_TRUE(DigestText("", out));
    EXPECT_EQ(Hex(out, 16), std::string(32, '0'));
    // The two entry points differ on empty input: DigestText reports success with sixteen zero
    // bytes, while Md5 gives the standard digest of no data. Routing one through the other without
    // the special case breaks one of these checks.
    kestrelle::Md5("", 0, out);
    EXPECT_EQ(Hex(out, 16), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST(Digest, MatchesOpenSslOverRandomLengths) {
    // A fixed seed makes the data the same on each run, so a length that fails will fail again.
    std::mt19937 rng(1321);
    // Lengths around the 56 and 64 byte padding boundaries matter most.
    for (std::size_t length = 0; length < 300; ++length) {
        // At length 0 the vector is empty and data() may be a null pointer, so Md5 has to accept
        // that together with a size of 0.
        std::vector<std::uint8_t> data(length);
        for (auto& b : data) b = static_cast<std::uint8_t>(rng());
        std::uint8_t ours[16], theirs[16];
        unsigned int n = 0;
        kestrelle::Md5(data.data(), data.size(), ours);
        EVP_Digest(data.data(), data.size(), theirs, &n, EVP_md5(), nullptr);
        // Compared as text so that a mismatch prints readable digests. Around the boundary, 55
        // bytes plus 9 of padding fill one block exactly, and 56 bytes spill into a second.
        ASSERT_EQ(Hex(ours, 16), Hex(theirs, 16)) << "length " << length;
    }
}

TEST(BlockCipher, PublishedRc6Vectors) {
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } vectors[] = {
        {"00000000000000000000000000000000", "00000000000000000000000000000000", "8fc3a53656b1f778c129df4e9848a41e"},
        {"0123456789abcdef0112233445566778", "02132435465768798a9bacbdcedfe0f1", "524e192f4715c6231f51f6367ea43f18"},
    };
    for (const auto& v : vectors) {
        const auto key = FromHex(v.key);
        auto block = FromHex(v.plain);
        CBlockCipher cipher;
        ASSERT_TRUE(cipher.Init(key.data(), key.size()));
        std::uint32_t done = 0;
        // Input and output are the same buffer. The decryption further down then starts from the
        // ciphertext left here and has to bring the plaintext back.
        ASSERT_TRUE(cipher.EncryptBuffer(block.data(), block.data(), 16, done));
        EXPECT_EQ(done, 16u);
        EXPECT_EQ(Hex(block.data(), 16), v.cipher);
        ASSERT_TRUE(cipher.DecryptBuffer(block.data(), block.data(), 16, done));
        EXPECT_EQ(Hex(block.data(), 16), v.plain);
    }
}

TEST(BlockCipher, MatchesCryptoPlusPlusOverRandomKeysAndBuffers) {
    std::mt19937 rng(6);
    // Crypto++ takes RC6 keys of 16, 24 and 32 bytes.
    for (int round = 0; round < 300; ++round) {
        // Cycles through 16, 24 and 32 bytes, which gives each key length 100 of the 300 rounds.
        const std::size_t keyLength = 16 + 8 * (round % 3);
        std::vector<std::uint8_t> key(keyLength);
        for (auto& b : key) b = static_cast<std::uint8_t>(rng());
        // Between 1 and 12 whole blocks, so 16 to 192 bytes. With no partial block, the complete
        // buffers can be compared.
        std::vector<std::uint8_t> plain(16 * (1 + rng() % 12));
        for (auto& b : plain) b = static_cast<std::uint8_t>(rng());

        // No SetPath here: this test covers the path the cipher picks for itself, while the
        // BlockCipherPath tests below force each one.
        CBlockCipher ours;
        ASSERT_TRUE(ours.Init(key.data(), key.size()));
        std::vector<std::uint8_t> mine(plain.size()), theirs(plain.size());
        std::uint32_t done = 0;
        ASSERT_TRUE(ours.EncryptBuffer(plain.data(), mine.data(), static_cast<std::uint32_t>(plain.size()), done));

        CryptoPP::RC6::Encryption reference(key.data(), key.size());
        // The reference handles one block at a time with no link between blocks. That matches
        // EncryptBuffer only because it does not chain either.
        for (std::size_t i = 0; i < plain.size(); i += 16) reference.ProcessBlock(&plain[i], &theirs[i]);
        ASSERT_EQ(mine, theirs) << "key length " << keyLength;

        std::vector<std::uint8_t> back(plain.size());
        ASSERT_TRUE(ours.DecryptBuffer(mine.data(), back.data(), static_cast<std::uint32_t>(mine.size()), done));
        ASSERT_EQ(back, plain);
    }
}

// Every code path this CPU can run, each tested on its own; the paths it
// cannot run are reported as skipped rather than silently passing.
class BlockCipherPath : public ::testing::TestWithParam<kestrelle::Rc6Path> {
protected:
    // A skip raised in SetUp keeps the test body from running, so the bodies can assert that
    // SetPath succeeds.
    void SetUp() override {
        if (!kestrelle::Rc6PathAvailable(GetParam())) GTEST_SKIP() << "this CPU cannot run that path";
    }
};

TEST_P(BlockCipherPath, PublishedVectorsInEveryPositionOfAGroup) {
    const auto key = FromHex("0123456789abcdef0112233445566778");
    const auto plain = FromHex("02132435465768798a9bacbdcedfe0f1");
    const std::string expected = "524e192f4715c6231f51f6367ea43f18";
    CBlockCipher cipher;
    ASSERT_TRUE(cipher.Init(key.data(), key.size()));
    ASSERT_TRUE(cipher.SetPath(GetParam()));
    // Reads the path back, so that a quiet fallback to another path cannot pass under this one's
    // name.
    EXPECT_EQ(cipher.Path(), GetParam());
    // 37 copies: whole vector groups and every kind of remainder, and the
    // vector in every lane of a group.
    constexpr std::size_t kBlocks = 37;
    std::vector<std::uint8_t> buffer;
    // As 37 is prime, any group size from 2 to 36 leaves a remainder: groups of 4 leave 1 block,
    // groups of 8 leave 5. Identical blocks must all give the same ciphertext, wherever they fall
    // in a group.
    for (std::size_t i = 0; i < kBlocks; ++i) buffer.insert(buffer.end(), plain.begin(), plain.end());
    std::uint32_t done = 0;
    ASSERT_TRUE(cipher.EncryptBuffer(buffer.data(), buffer.data(), static_cast<std::uint32_t>(buffer.size()), done));
    ASSERT_EQ(done, buffer.size());
    // EXPECT rather than ASSERT, so a failure lists each wrong block, and the pattern of indices
    // points to the lane or remainder at fault.
    for (std::size_t i = 0; i < kBlocks; ++i) EXPECT_EQ(Hex(&buffer[16 * i], 16), expected) << "block " << i;
    ASSERT_TRUE(cipher.DecryptBuffer(buffer.data(), buffer.data(), static_cast<std::uint32_t>(buffer.size()), done));
    for (std::size_t i = 0; i < kBlocks; ++i) EXPECT_EQ(Hex(&buffer[16 * i], 16), Hex(plain.data(), 16)) << i;
}

TEST_P(BlockCipherPath, MatchesCryptoPlusPlusOnEveryLengthUpTo200Blocks) {
    std::mt19937 rng(1998);
    std::vector<std::uint8_t> key(16);
    for (auto& b : key) b = static_cast<std::uint8_t>(rng());
    CBlockCipher ours;
    ASSERT_TRUE(ours.Init(key.data(), key.size()));
    ASSERT_TRUE(ours.SetPath(GetParam()));
    CryptoPP::RC6::Encryption reference(key.data(), key.size());

    // Every byte length from 0 to 200 blocks and a few bytes more, so that
    // each path meets each remainder; the tail beyond the last whole block
    // must come out untouched.
    for (std::uint32_t length = 0; length <= 200 * 16 + 7; ++length) {
        std::vector<std::uint8_t> plain(length);
        for (auto& b : plain) b = static_cast<std::uint8_t>(rng());
        std::vector<std::uint8_t> theirs = plain;
        // theirs began as a copy of plain and only whole blocks are overwritten. For 40 bytes,
        // blocks 0 and 16 are encrypted and bytes 32 to 39 stay plaintext, so comparing whole
        // buffers also checks the tail.
        for (std::size_t i = 0; i + 16 <= plain.size(); i += 16) reference.ProcessBlock(&plain[i], &theirs[i]);

        // Separate output buffer, then in place.
        std::vector<std::uint8_t> mine = plain;
        std::uint32_t done = 99;
        const bool ok = ours.EncryptBuffer(plain.data(), mine.data(), length, done);
        ASSERT_EQ(ok, length >= 16) << length;
        // The count is rounded down to whole blocks: 40 bytes give 40 / 16 * 16 = 32. Below 16 the
        // call fails and must still replace the 99 with 0.
        ASSERT_EQ(done, length >= 16 ? length / 16 * 16 : 0u) << length;
        ASSERT_EQ(mine, theirs) << "length " << length;
        std::vector<std::uint8_t> inPlace = plain;
        ours.EncryptBuffer(inPlace.data(), inPlace.data(), length, done);
        ASSERT_EQ(inPlace, theirs) << "in place, length " << length;

        // Decryption skips the same tail as encryption, so the whole buffer returns to plain.
        // Under 16 bytes both calls leave it as it was.
        ours.DecryptBuffer(inPlace.data(), inPlace.data(), length, done);
        ASSERT_EQ(inPlace, plain) << "decrypt, length " << length;
    }
}

// The path's name becomes part of the test name. GoogleTest accepts only letters, digits and
// underscores there, without duplicates, so a new path needs a distinct name of that form.
INSTANTIATE_TEST_SUITE_P(AllPaths, BlockCipherPath, ::testing::ValuesIn(kestrelle::kRc6Paths),
                         [](const ::testing::TestParamInfo<kestrelle::Rc6Path>& pathInfo) {
                             return std::string(kestrelle::Rc6PathName(pathInfo.param));
                         });

TEST(BlockCipher, ChoosesAPathThisCpuCanRun) {
    CBlockCipher cipher;
    // The path is already chosen at construction and can be changed before a key is set: Init is
    // not called in this test.
    EXPECT_TRUE(kestrelle::Rc6PathAvailable(cipher.Path()));
    EXPECT_EQ(cipher.Path(), kestrelle::Rc6FastestPath());
    EXPECT_TRUE(cipher.SetPath(kestrelle::Rc6Path::kPortable));
    EXPECT_EQ(cipher.Path(), kestrelle::Rc6Path::kPortable);
}

TEST(BlockCipher, BufferRules) {
    const std::uint8_t key[16] = {1, 2, 3};
    CBlockCipher cipher;
    ASSERT_TRUE(cipher.Init(key, 16));
    // 40 equal bytes make two identical blocks and a tail of 8. The check for chaining below
    // relies on the two blocks being equal.
    std::vector<std::uint8_t> buffer(40, 0x11);
    const std::vector<std::uint8_t> original = buffer;
    std::uint32_t done = 99;

    // Only whole blocks are processed; the tail is neither touched nor counted.
    EXPECT_TRUE(cipher.EncryptBuffer(buffer.data(), buffer.data(), 40, done));
    EXPECT_EQ(done, 32u);
    EXPECT_TRUE(std::equal(buffer.begin() + 32, buffer.end(), original.begin() + 32));
    // No chaining: equal plaintext blocks give equal ciphertext blocks.
    EXPECT_TRUE(std::equal(buffer.begin(), buffer.begin() + 16, buffer.begin() + 16));

    // Less than one block is a failure, not a success with a count of zero. done is set to 99
    // before each call to prove that the failing call resets it.
    for (std::uint32_t shortLength : {0u, 1u, 15u}) {
        done = 99;
        EXPECT_FALSE(cipher.EncryptBuffer(buffer.data(), buffer.data(), shortLength, done));
        EXPECT_EQ(done, 0u);
        done = 99;
        EXPECT_FALSE(cipher.DecryptBuffer(buffer.data(), buffer.data(), shortLength, done));
        EXPECT_EQ(done, 0u);
    }

    CBlockCipher unkeyed;
    EXPECT_FALSE(unkeyed.Init(key, 0));
    done = 99;
    // The length of 32 is valid, so this refusal can only come from the missing key: a failed Init
    // must leave the cipher unusable.
    EXPECT_FALSE(unkeyed.EncryptBuffer(buffer.data(), buffer.data(), 32, done));
    EXPECT_EQ(done, 0u);
}

}  // namespace
