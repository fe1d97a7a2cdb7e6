// SPDX-License-Identifier: GPL-3.0-or-later
// The readers of the store: an item record behind the cipher, the clipboard
// block, the settings value, the import sources.
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FuzzEntries.h"
#include "store/BlockCipher.h"
#include "store/ByteStream.h"
#include "store/ExportLayouts.h"
#include "store/ItemBlock.h"
#include "store/ItemImport.h"
#include "store/PasswordItem.h"
#include "store/PasswordProfile.h"
#include "store/SettingsRecord.h"

namespace kestrelle::fuzz {
namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

// Texts are compared up to their first NUL, the generator settings byte by byte.
bool SameItem(const CPasswordItem& a, const CPasswordItem& b) {
    for (int i = 0; i < CPasswordItem::kTextCount; ++i) {
        if (std::strcmp(a.Text(i), b.Text(i)) != 0) return false;
    }
    return std::memcmp(&a.m_genSettings, &b.m_genSettings, sizeof(GeneratorSettings)) == 0;
}

// A profile keyed with the known password, its cipher ready as during a load.
void KeyProfile(CPasswordProfile& profile) {
    // The password has to be set before the cipher is initialised, because Init takes its key from
    // the profile's m_digest.
    profile.SetMasterPassword("fuzz");
    profile.m_pCipher = std::make_unique<CBlockCipher>();
    Check(profile.m_pCipher->Init(profile.m_digest, sizeof(profile.m_digest)));
}

}  // namespace

void ReadItemRecordBytes(const std::uint8_t* data, std::size_t size) {
    // Beyond the largest block the reader skips the record before decrypting.
    if (size > kMaxItemBlockLength) return;
    CPasswordProfile profile;
    KeyProfile(profile);

    // The plaintext is filled with zeros to at least one whole 16-byte block: no input gives 16
    // bytes, 17 bytes give 32.
    std::vector<std::uint8_t> plain(data, data + size);
    while (plain.size() < 16 || plain.size() % 16 != 0) plain.push_back(0);
    // A record is a four-byte length, low byte first, followed by the encrypted block. The length
    // is taken after padding, so it matches the data: 32 is written as the hex bytes 20 00 00 00.
    std::vector<std::uint8_t> record(4);
    const auto length = static_cast<std::uint32_t>(plain.size());
    for (int i = 0; i < 4; ++i) record[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(length >> (8 * i));
    std::uint32_t done = 0;
    profile.m_pCipher->EncryptBuffer(plain.data(), plain.data(), length, done);
    Check(done == length);
    record.insert(record.end(), plain.begin(), plain.end());

    CMemoryStream stream(record);
    CPasswordItem item(&profile);
    bool endOfStream = false;
    // Most random plaintext may be refused here, which is fine. After a successful read the
    // end-of-stream flag must still be false.
    if (!item.ReadItem(stream, endOfStream)) return;
    Check(!endOfStream);

    // What was read must be written and read back unchanged.
    CMemoryStream written;
    // Both items belong to the same profile, so writing and rereading use the same key.
    Check(item.WriteItem(written));
    CMemoryStream again(written.Data());
    CPasswordItem reread(&profile);
    Check(reread.ReadItem(again, endOfStream));
    Check(SameItem(item, reread));
}

void ParseClipboardBytes(const std::uint8_t* data, std::size_t size) {
    std::vector<ItemImage> images;
    std::string reason;
    if (!ParseItemBlock(data, size, images, reason)) {
        // A refused block must leave no half-read images behind and must say why.
        Check(images.empty() && !reason.empty());
        return;
    }
    // The block may be longer than its items need, but never shorter.
    Check(!images.empty() && ItemBlockSize(images.size()) <= size);

    // Pasted items copied again must give a block that reads the same.
    std::vector<std::unique_ptr<CPasswordItem>> items;
    // These are plain pointers into items, which owns the objects. They stay valid while items
    // grows, because only the unique_ptr values move, not the items they point to.
    std::vector<const CPasswordItem*> order;
    for (const ItemImage& image : images) {
        items.push_back(std::make_unique<CPasswordItem>());
        CopyImageToItem(image, *items.back());
        order.push_back(items.back().get());
    }
    const ItemBlock block = BuildItemBlock(order);
    std::vector<ItemImage> again;
    Check(ParseItemBlock(block.data(), block.size(), again, reason));
    Check(again.size() == images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        CPasswordItem copy;
        // The reread image goes through CopyImageToItem as the first one did, so SameItem compares
        // like with like.
        CopyImageToItem(again[i], copy);
        Check(SameItem(*items[i], copy));
    }
}

void ParseSettingsBytes(const std::uint8_t* data, std::size_t size) {
    SettingsRecord record;
    if (!record.Parse(data, size)) {
        // Parse may refuse only a wrong size; a record of exactly kSettingsRecordSize bytes must
        // be accepted whatever it holds.
        Check(size != kSettingsRecordSize);
        return;
    }
    const std::string face = record.m_lfDisplay.FaceName();
    // Allows a name of up to kFaceNameSize bytes, one more than the check on the name set through
    // SetFaceName at the end.
    Check(face.size() < kFaceNameSize + 1);
    for (std::uint16_t word : {record.m_wHotKeyShowHide, record.m_wHotKeyCopyPassword, record.m_wHotKeyCopyUserName}) {
        std::uint16_t key = 0;
        std::uint16_t flags = 0;
        std::uint16_t encoded = 0;
        // Either step may refuse the word. This only runs both on arbitrary values, encoding just
        // what could be decoded, and does not compare the results.
        if (DecodeHotKey(word, key, flags) && EncodeHotKey(key, flags, encoded)) (void)encoded;
    }
    const auto bytes = record.Serialize();
    // Serialize must give back each input byte, including those of fields with odd values.
    Check(std::memcmp(bytes.data(), data, size) == 0);
    LogFontRecord font;
    font.SetFaceName(face);
    Check(font.FaceName().size() <= kFaceNameSize - 1);
}

void ReadImportBytes(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return;
    const ImportFormat formats[] = {ImportFormat::Csv, ImportFormat::Json, ImportFormat::KeePassXml};
    // A first byte of 4 gives 4 % 3 = 1, JSON. A source of no bytes is allowed.
    const ImportFormat format = formats[data[0] % 3];
    std::istringstream in(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
    ImportResult result;
    try {
        // The two import exceptions are the accepted ways to refuse a source; another exception
        // type ends the run.
        result = ReadImport(format, in, "fuzz", 1 << 20);
    } catch (const ImportError&) {
        return;
    } catch (const ImportSourceError&) {
        return;
    }
    // Every text fits an item, and what the csv export writes of them reads
    // back the same.
    std::vector<std::unique_ptr<CPasswordItem>> items;
    std::vector<const CPasswordItem*> pointers;
    for (const ImportedItem& imported : result.items) {
        auto item = std::make_unique<CPasswordItem>();
        for (int t = 0; t < CPasswordItem::kTextCount; ++t) {
            const std::string& text = imported.texts[t];
            // A NUL inside a text would cut it short wherever it is read as a C string, so the
            // import must not let one through.
            Check(text.size() <= kMaxTextLength && text.find('\0') == std::string::npos);
            Check(item->SetText(t, text.data(), text.size()));
        }
        // The pointer is taken before the move, which leaves item null.
        pointers.push_back(item.get());
        items.push_back(std::move(item));
    }
    std::istringstream csv(ExportDocument(ExportLayout::Csv, "", "", 0, pointers));
    // This read stands outside a try block on purpose of the check: a refusal of the program's own
    // export ends the run.
    const ImportResult back = ReadImport(ImportFormat::Csv, csv, "csv", 1 << 24);
    // The equal count is also what keeps the index into result.items below within range.
    Check(back.items.size() == result.items.size());
    for (std::size_t i = 0; i < back.items.size(); ++i) {
        for (int t = 0; t < CPasswordItem::kTextCount; ++t) Check(back.items[i].texts[t] == result.items[i].texts[t]);
    }
}

}  // namespace kestrelle::fuzz
