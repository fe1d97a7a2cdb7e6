// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Builds profile files byte by byte with an independent RC6 (Crypto++) and MD5
// (OpenSSL), so that the tests check the reader against the layout itself and
// not against our own writer.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace testing_support {

using Bytes = std::vector<std::uint8_t>;
using Key = std::array<std::uint8_t, 16>;

Key PasswordKey(const std::string& password);          // zero key for the empty password
Bytes Rc6Encrypt(const Key& key, const Bytes& plain);  // whole blocks, ECB
Bytes Rc6Decrypt(const Key& key, const Bytes& sealed);

void PutWord(Bytes& out, std::uint32_t v);
std::uint32_t WordAt(const Bytes& b, std::size_t offset);

struct ItemSpec {
    std::string texts[5];
    std::int32_t settings[6] = {0, 0, 0, 0, 0, 0};
};

// A current-format item block before sealing (padded with zeros).
Bytes ItemBlock(const ItemSpec& item);
// The older 24-byte-head block without settings.
Bytes OldItemBlock(const ItemSpec& item);
// A record: L and the sealed block.
Bytes ItemRecord(const Key& key, const Bytes& plainBlock);

struct HeaderSpec {
    std::string name = "Test";
    Key digest{};
    std::int32_t itemCount = 0;
    std::uint32_t sizeWords[3] = {20, 16, 4};
};
Bytes HeaderBlock(const HeaderSpec& header);  // 32 bytes before sealing

// Magic, N, name, H and the sealed header block.
Bytes FileHead(const Key& key, const HeaderSpec& header);

// A whole profile: head plus current-format records.
Bytes ProfileFile(const std::string& password, const std::string& name, const std::vector<ItemSpec>& items);

}  // namespace testing_support
