// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ItemBlock.h"

#include <cstring>

#include "store/LittleEndian.h"

namespace kestrelle {

namespace {

// Gives limit itself when there is no NUL in the first limit bytes, so it never reads past them.
std::size_t BoundedLength(const char* text, std::size_t limit) {
    const void* nul = std::memchr(text, 0, limit);
    return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text) : limit;
}

// Written field by field in little-endian order, so the bytes do not depend on the machine. The
// order of the six fields must stay the one LoadSettings reads.
void StoreSettings(std::uint8_t* p, const GeneratorSettings& s) {
    const std::int32_t fields[6] = {s.bNumerals, s.bLetters, s.bOtherChars, s.nMatchCase, s.nMinLength, s.nMaxLength};
    for (int i = 0; i < 6; ++i) StoreLe32(p + 4 * i, static_cast<std::uint32_t>(fields[i]));
}

GeneratorSettings LoadSettings(const std::uint8_t* p) {
    const auto field = [p](int i) { return static_cast<std::int32_t>(LoadLe32(p + 4 * i)); };
    GeneratorSettings s;
    s.bNumerals = field(0);
    s.bLetters = field(1);
    s.bOtherChars = field(2);
    s.nMatchCase = field(3);
    s.nMinLength = field(4);
    s.nMaxLength = field(5);
    return s;
}

const char* const kTextNames[CPasswordItem::kTextCount] = {"description", "user name", "password",
                                                           "program path or URL", "additional information"};

}  // namespace

// The pointers must not be null. Two items give 4 + 2 * 3020 = 6044 bytes.
ItemBlock BuildItemBlock(const std::vector<const CPasswordItem*>& items) {
    if (items.empty()) return {};
    // The block starts out all zero and only text bytes and settings are copied in, which is what
    // supplies the NULs, the rest of each area and the filler byte at 2995.
    ItemBlock block(static_cast<std::size_t>(ItemBlockSize(items.size())), 0);
    StoreLe32(block.data(), static_cast<std::uint32_t>(items.size()));
    std::uint8_t* image = block.data() + kItemBlockHeaderSize;
    for (const CPasswordItem* item : items) {
        for (int t = 0; t < CPasswordItem::kTextCount; ++t) {
            const char* text = item->Text(t);
            // At most 598 bytes, so the area keeps its NUL whatever the item holds.
            const std::size_t length = BoundedLength(text, kMaxTextLength);
            std::memcpy(image + static_cast<std::size_t>(t) * kTextAreaSize, text, length);
        }
        StoreSettings(image + kItemImageSettingsOffset, item->m_genSettings);
        image += kItemImageSize;
    }
    return block;
}

bool ParseItemBlock(const std::uint8_t* data, std::size_t size, std::vector<ItemImage>& images, std::string& reason) {
    images.clear();
    reason.clear();
    if (!data || size < kItemBlockHeaderSize) {
        reason = "The items on the clipboard cannot be pasted: the data is too short to hold an item count.";
        return false;
    }
    // Read as signed, so FF FF FF FF is -1 and is refused below together with 0.
    const auto count = static_cast<std::int32_t>(LoadLe32(data));
    if (count <= 0) {
        reason =
            "The items on the clipboard cannot be pasted: the data says it holds " + std::to_string(count) + " items.";
        return false;
    }
    // Compared in 64 bits, where even the largest count cannot overflow. With count 2 and 3100
    // bytes, 6044 > 3100 is refused and the message says there is room for (3100 - 4) / 3020 = 1.
    // Bytes beyond the declared items are ignored.
    if (ItemBlockSize(static_cast<std::uint64_t>(count)) > size) {
        reason = "The items on the clipboard cannot be pasted: the data says it holds " + std::to_string(count) +
                 " items but has room for " + std::to_string((size - kItemBlockHeaderSize) / kItemImageSize) + ".";
        return false;
    }
    // Check every image before taking any, so that a bad block inserts nothing.
    for (std::int32_t i = 0; i < count; ++i) {
        // The size of a block of i items is also the offset of image i: 4 for the first, 3024 for
        // the second.
        const std::uint8_t* image = data + ItemBlockSize(static_cast<std::uint64_t>(i));
        for (int t = 0; t < CPasswordItem::kTextCount; ++t) {
            const std::uint8_t* area = image + static_cast<std::size_t>(t) * kTextAreaSize;
            if (!std::memchr(area, 0, kTextAreaSize)) {
                reason = "The items on the clipboard cannot be pasted: the " + std::string(kTextNames[t]) +
                         " of item " + std::to_string(i + 1) + " runs past its " + std::to_string(kTextAreaSize) +
                         " bytes.";
                return false;
            }
        }
    }
    // Allocated only now, when count is known to fit the real size, so a made-up count cannot ask
    // for a huge vector.
    std::vector<ItemImage> read(static_cast<std::size_t>(count));
    for (std::int32_t i = 0; i < count; ++i) {
        const std::uint8_t* image = data + ItemBlockSize(static_cast<std::uint64_t>(i));
        ItemImage& out = read[static_cast<std::size_t>(i)];
        for (int t = 0; t < CPasswordItem::kTextCount; ++t) {
            const char* area = reinterpret_cast<const char*>(image) + static_cast<std::size_t>(t) * kTextAreaSize;
            // The loop above found a NUL within the 599 bytes, so the length is at most 598.
            out.texts[t].Assign(std::string_view(area, BoundedLength(area, kTextAreaSize)));
        }
        out.settings = LoadSettings(image + kItemImageSettingsOffset);
    }
    // Handed over last, so images stays empty on each path that returns false.
    images = std::move(read);
    return true;
}

// The lengths are passed along with the data, so SetText is given exactly the bytes of the image's
// text.
void CopyImageToItem(const ItemImage& image, CPasswordItem& item) {
    for (int t = 0; t < CPasswordItem::kTextCount; ++t)
        item.SetText(t, image.texts[t].View().data(), image.texts[t].Size());
    item.m_genSettings = image.settings;
}

}  // namespace kestrelle
