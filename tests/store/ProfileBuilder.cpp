// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProfileBuilder.h"

#include <cryptopp/rc6.h>
#include <openssl/evp.h>

#include <cstring>

namespace testing_support {

// Assembles a profile file in memory, from the key up to the finished bytes. The password's MD5
// digest is the RC6 key for the header block and for each item block, which are laid out in clear
// first and then sealed. Every length and count goes through PutWord, so all are little-endian
// 32-bit words. Name and block lengths stay outside the sealed parts.
Key PasswordKey(const std::string& password) {
    Key key{};
    if (password.empty()) return key;
    unsigned int length = 0;
    EVP_Digest(password.data(), password.size(), key.data(), &length, EVP_md5(), nullptr);
    return key;
}

Bytes Rc6Encrypt(const Key& key, const Bytes& plain) {
    CryptoPP::RC6::Encryption cipher(key.data(), key.size());
    Bytes out(plain.size());
    // Each block is sealed on its own, without chaining. A tail shorter than 16 bytes is not
    // processed and stays zero in the output, so callers must pass whole blocks.
    for (std::size_t i = 0; i + 16 <= plain.size(); i += 16) cipher.ProcessBlock(&plain[i], &out[i]);
    return out;
}

Bytes Rc6Decrypt(const Key& key, const Bytes& sealed) {
    CryptoPP::RC6::Decryption cipher(key.data(), key.size());
    Bytes out(sealed.size());
    for (std::size_t i = 0; i + 16 <= sealed.size(); i += 16) cipher.ProcessBlock(&sealed[i], &out[i]);
    return out;
}

void PutWord(Bytes& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

std::uint32_t WordAt(const Bytes& b, std::size_t offset) {
    // The at() calls throw std::out_of_range if the word runs past the end.
    return std::uint32_t(b.at(offset)) | std::uint32_t(b.at(offset + 1)) << 8 | std::uint32_t(b.at(offset + 2)) << 16 |
           std::uint32_t(b.at(offset + 3)) << 24;
}

namespace {
// A block that already ends on a 16-byte boundary gets no padding.
void PadToBlocks(Bytes& b) {
    while (b.size() % 16 != 0) b.push_back(0xA5);
}
std::uint32_t TextSum(const ItemSpec& item) {
    std::uint32_t sum = 0;
    for (const auto& t : item.texts) sum += static_cast<std::uint32_t>(t.size());
    return sum;
}
}  // namespace

Bytes ItemBlock(const ItemSpec& item) {
    Bytes b;
    // The first word counts the texts and the 24 bytes of settings, but neither the 28-byte head
    // nor the padding. With texts of 4 and 2 bytes it is 30, and the block is 28 + 6 + 24 = 58
    // bytes, padded to 64.
    PutWord(b, TextSum(item) + 24);
    for (const auto& t : item.texts) PutWord(b, static_cast<std::uint32_t>(t.size()));
    PutWord(b, 24);
    for (const auto& t : item.texts) b.insert(b.end(), t.begin(), t.end());
    for (std::int32_t s : item.settings) PutWord(b, static_cast<std::uint32_t>(s));
    PadToBlocks(b);
    return b;
}

Bytes OldItemBlock(const ItemSpec& item) {
    Bytes b;
    PutWord(b, TextSum(item));
    for (const auto& t : item.texts) PutWord(b, static_cast<std::uint32_t>(t.size()));
    for (const auto& t : item.texts) b.insert(b.end(), t.begin(), t.end());
    PadToBlocks(b);
    return b;
}

Bytes ItemRecord(const Key& key, const Bytes& plainBlock) {
    Bytes record;
    // This length includes the padding; sealing does not change it.
    PutWord(record, static_cast<std::uint32_t>(plainBlock.size()));
    const Bytes sealed = Rc6Encrypt(key, plainBlock);
    record.insert(record.end(), sealed.begin(), sealed.end());
    return record;
}

Bytes HeaderBlock(const HeaderSpec& header) {
    Bytes b;
    for (std::uint32_t w : header.sizeWords) PutWord(b, w);
    b.insert(b.end(), header.digest.begin(), header.digest.end());
    PutWord(b, static_cast<std::uint32_t>(header.itemCount));
    return b;
}

Bytes FileHead(const Key& key, const HeaderSpec& header) {
    Bytes b = {'K', 'S', 'T', 'L', '0', '1'};
    PutWord(b, static_cast<std::uint32_t>(header.name.size()));
    b.insert(b.end(), header.name.begin(), header.name.end());
    // Three size words, the digest and the count make 32 bytes, two whole blocks, so no padding is
    // needed.
    const Bytes sealed = Rc6Encrypt(key, HeaderBlock(header));
    PutWord(b, static_cast<std::uint32_t>(sealed.size()));
    b.insert(b.end(), sealed.begin(), sealed.end());
    return b;
}

Bytes ProfileFile(const std::string& password, const std::string& name, const std::vector<ItemSpec>& items) {
    const Key key = PasswordKey(password);
    HeaderSpec header;
    header.name = name;
    // The digest inside the sealed header is the same value as the key that seals it.
    header.digest = key;
    header.itemCount = static_cast<std::int32_t>(items.size());
    Bytes file = FileHead(key, header);
    for (const auto& item : items) {
        const Bytes record = ItemRecord(key, ItemBlock(item));
        file.insert(file.end(), record.begin(), record.end());
    }
    return file;
}

}  // namespace testing_support
