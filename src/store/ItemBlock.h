// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The "KestrelleData" block: items as they travel through the clipboard, in
// plain text (each profile has its own key, so they cannot travel sealed).
//
//   offset 0               n, the item count (signed 32-bit little-endian, >= 1)
//   offset 4 + 3020 * i    item image i:
//       0, 599, 1198, 1797, 2396   the five 599-byte text areas, each a
//                                  NUL-terminated text (description, user
//                                  name, password, program path or URL,
//                                  additional information)
//       2995                       one zero byte
//       2996                       the generator settings, six signed 32-bit
//                                  little-endian integers in field order
//
// Blocks may come from any program, so a block is read only when its real
// size holds the declared count and every text area holds its NUL.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "store/PasswordItem.h"
#include "store/SecretText.h"

namespace kestrelle {

// The clipboard target the block travels under.
inline constexpr const char* kItemClipboardFormat = "KestrelleData";

inline constexpr std::size_t kItemBlockHeaderSize = 4;
inline constexpr std::size_t kItemImageSize = 3020;
inline constexpr std::size_t kItemImageFillerOffset = 5 * kTextAreaSize;             // 2995
inline constexpr std::size_t kItemImageSettingsOffset = kItemImageFillerOffset + 1;  // 2996
static_assert(kItemImageSettingsOffset + sizeof(GeneratorSettings) == kItemImageSize);

// The block holds passwords in plain text: its buffer is wiped when freed.
using ItemBlock = std::vector<std::uint8_t, WipingAllocator<std::uint8_t>>;

// One item read from a block: the five texts up to their NULs, and the settings.
struct ItemImage {
    SecretText texts[CPasswordItem::kTextCount];
    GeneratorSettings settings;
};

// The size of a block of count items, computed without overflow.
constexpr std::uint64_t ItemBlockSize(std::uint64_t count) { return kItemBlockHeaderSize + kItemImageSize * count; }

// Builds the block of the items in the order given. Each text is written up
// to its NUL and the rest of its area is zero, so no stale bytes from earlier
// edits leave the program. An empty list gives an empty block (a block holds
// at least one item).
ItemBlock BuildItemBlock(const std::vector<const CPasswordItem*>& items);

// Reads a block. On success images holds the n items in block order and the
// result is true; otherwise images is empty, reason says why in one sentence
// for the user, and the result is false.
bool ParseItemBlock(const std::uint8_t* data, std::size_t size, std::vector<ItemImage>& images, std::string& reason);

// Replaces the texts and settings of item with those of image.
void CopyImageToItem(const ItemImage& image, CPasswordItem& item);

}  // namespace kestrelle
