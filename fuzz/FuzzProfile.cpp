// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzProfile.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "store/BlockCipher.h"
#include "store/ByteStream.h"
#include "store/PasswordProfile.h"

namespace kestrelle::fuzz {
namespace {

// StructuredFile derives its key from this text and both Load calls below open with it, so a built
// file and its reader must keep sharing it.
constexpr char kPassword[] = "fuzz";

// Appends v with the low byte first: 0x01020304 becomes 04 03 02 01.
void Put(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(std::uint8_t(v >> (8 * i)));
}

// Reads up to four bytes, low byte first, and moves the caller's p past them. Input that runs out
// leaves the upper bytes zero: the two bytes 05 01 give 0x105, and at the end the result is 0.
std::uint32_t Take(const std::uint8_t*& p, const std::uint8_t* end) {
    std::uint32_t v = 0;
    for (int i = 0; i < 4 && p < end; ++i, ++p) v |= std::uint32_t(*p) << (8 * i);
    return v;
}

// Works on its own copy, filled up with zeros to whole 16-byte blocks and then encrypted in place:
// 20 bytes come back as 32. An empty input stays empty and never reaches the cipher.
std::vector<std::uint8_t> Seal(const CBlockCipher& cipher, std::vector<std::uint8_t> plain) {
    while (plain.size() % 16 != 0) plain.push_back(0);
    std::uint32_t done = 0;
    if (!plain.empty()) {
        cipher.EncryptBuffer(plain.data(), plain.data(), static_cast<std::uint32_t>(plain.size()), done);
    }
    return plain;
}

std::vector<std::uint8_t> StructuredFile(const std::uint8_t* p, const std::uint8_t* end) {
    std::uint8_t key[16];
    DigestText(kPassword, key);
    CBlockCipher cipher;
    cipher.Init(key, sizeof(key));

    std::vector<std::uint8_t> file = {'K', 'S', 'T', 'L', '0', '1'};
    Put(file, 1);
    file.push_back('F');
    std::vector<std::uint8_t> header;
    // The header is three numbers, the 16-byte digest and the item count, 12 + 16 + 4 = 32 bytes,
    // so Seal adds no padding to it.
    Put(header, 20);
    Put(header, 16);
    Put(header, 4);
    header.insert(header.end(), key, key + 16);
    Put(header, Take(p, end));  // the item count, as the input says
    const auto sealedHeader = Seal(cipher, header);
    Put(file, static_cast<std::uint32_t>(sealedHeader.size()));
    file.insert(file.end(), sealedHeader.begin(), sealedHeader.end());

    while (p < end) {
        // Take moves p by at least one byte while p is before end, so the loop ends even when a
        // record takes no plaintext.
        const std::uint32_t length = Take(p, end);
        const std::size_t available = static_cast<std::size_t>(end - p);
        // Bounds the plaintext by 4095 bytes and by what is left: a length of 5000 takes 904 bytes
        // if that many remain.
        const std::size_t take = std::min<std::size_t>({length % 4096, available});
        std::vector<std::uint8_t> plain(p, p + take);
        p += take;
        // Writes the length the input claimed, not the size of the sealed data, so the reader also
        // meets records where the two disagree. A claim of 20 with enough input is followed by 32
        // sealed bytes.
        Put(file, length);
        const auto sealed = Seal(cipher, plain);
        file.insert(file.end(), sealed.begin(), sealed.end());
    }
    return file;
}

struct ItemImage {
    // Items fills this array up to kTextCount and Same compares five entries, so a change of
    // kTextCount must be carried into both places.
    std::string texts[5];
    GeneratorSettings settings;
};

std::vector<ItemImage> Items(const CPasswordProfile& profile) {
    std::vector<ItemImage> items;
    for (const CPasswordItem* item = profile.m_pFirstItem; item != nullptr; item = item->m_pNext) {
        ItemImage image;
        for (int i = 0; i < CPasswordItem::kTextCount; ++i) image.texts[i] = item->Text(i);
        image.settings = item->m_genSettings;
        items.push_back(image);
    }
    return items;
}

bool Same(const std::vector<ItemImage>& a, const std::vector<ItemImage>& b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        for (int t = 0; t < 5; ++t) {
            if (a[i].texts[t] != b[i].texts[t]) return false;
        }
        // Compares the raw bytes of the settings, including any padding the struct may have.
        if (std::memcmp(&a[i].settings, &b[i].settings, sizeof(GeneratorSettings)) != 0) return false;
    }
    return true;
}

}  // namespace

void LoadProfileBytes(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    // One byte is enough input: an even one gives an empty file, an odd one a file with a header
    // whose item count is 0 and no records.
    std::vector<std::uint8_t> file =
        (data[0] & 1) == 0 ? std::vector<std::uint8_t>(data + 1, data + size) : StructuredFile(data + 1, data + size);

    CMemoryStream stream(file);
    (void)CPasswordProfile::ReadProfileName(stream);

    CPasswordProfile profile;
    // A refusal is a normal result. Only a file that was accepted is held to the round trip below.
    if (!profile.Load(stream, kPassword)) return;

    // What loaded must save and load again unchanged.
    CMemoryStream saved;
    if (!profile.Save(saved)) std::abort();
    CMemoryStream reread(saved.Data());
    CPasswordProfile again;
    if (!again.Load(reread, kPassword)) std::abort();
    // Items are compared by position, so a changed order counts as a difference just like a
    // changed text.
    if (!Same(Items(profile), Items(again)) || profile.GetName() != again.GetName()) std::abort();
}

}  // namespace kestrelle::fuzz
