// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/PasswordItem.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "store/ByteStream.h"
#include "store/FileCodec.h"
#include "store/PasswordProfile.h"
#include "store/SecureMemory.h"

using kestrelle::CByteStream;
using kestrelle::LoadLe32;
using kestrelle::StoreLe32;

namespace {
// Head of an item block: T, l0..l4 and the settings length.
constexpr std::uint32_t kHeadLength = 28;
// The older head has no settings length: six words, T and l0 to l4.
constexpr std::uint32_t kOldHeadLength = 24;
// Six 32-bit settings; that this equals the older head's length is a coincidence.
constexpr std::uint32_t kSettingsLength = 24;
}  // namespace

// ---- one text ----

namespace kestrelle {

// Counted anew on each call. Assign cuts at the first NUL, so this count covers every stored byte,
// which the wipe in Clear relies on.
std::size_t CItemText::size() const noexcept { return m_pText != nullptr ? std::strlen(m_pText) : 0; }

void CItemText::Clear() noexcept {
    if (m_pText != nullptr) {
        SecureZero(m_pText, std::strlen(m_pText));
        delete[] m_pText;
        m_pText = nullptr;
    }
}

bool CItemText::Assign(const char* text, std::size_t length) {
    const std::size_t take = text != nullptr ? strnlen(text, std::min(length, kMaxTextLength)) : 0;
    // The copy is made before the old text is cleared, so text may point into the old text, and a
    // failed allocation leaves it intact. An empty result stays null, which is what empty() tests.
    char* copy = nullptr;
    if (take > 0) {
        copy = new char[take + 1];
        std::memcpy(copy, text, take);
        copy[take] = '\0';
    }
    Clear();
    m_pText = copy;
    return length <= kMaxTextLength;
}

}  // namespace kestrelle

// ---- the item ----

CPasswordItem::CPasswordItem(CPasswordProfile* profile)
    : m_cFiller(0), m_pProfile(profile), m_pNext(nullptr), m_pPrev(nullptr) {}

// The item does not unlink itself; whoever deletes it must mend the neighbours' pointers, as
// DeleteItem does.
CPasswordItem::~CPasswordItem() { ClearContent(); }

// The profile pointer and chain links stay, so ReadItem can start by clearing an item and Load can
// reuse one after a damaged record.
void CPasswordItem::ClearContent() noexcept {
    for (int i = 0; i < kTextCount; ++i) TextField(i).Clear();
    m_cFiller = 0;
    kestrelle::SecureZero(&m_genSettings, sizeof(m_genSettings));
}

// This order is the order in the file and in the image, so changing it changes both formats. The
// index is not checked and must be 0 to 4.
kestrelle::CItemText& CPasswordItem::TextField(int i) {
    kestrelle::CItemText* const fields[kTextCount] = {&m_szDescription, &m_szUserName, &m_szPassword, &m_szPathOrUrl,
                                                      &m_szAdditionalInfo};
    return *fields[i];
}

const kestrelle::CItemText& CPasswordItem::TextField(int i) const {
    return const_cast<CPasswordItem*>(this)->TextField(i);
}

const char* CPasswordItem::Text(int i) const { return TextField(i).c_str(); }

bool CPasswordItem::SetText(int i, const char* text, std::size_t length) { return TextField(i).Assign(text, length); }

void CPasswordItem::WriteImage(std::uint8_t* image) const {
    // These zeros also supply the NUL after each text and the filler byte. The areas take 5 * 599
    // = 2995 bytes, so the filler is at offset 2995 and the settings begin at 2996.
    std::memset(image, 0, kImageSize);
    for (int i = 0; i < kTextCount; ++i) {
        const kestrelle::CItemText& text = TextField(i);
        std::memcpy(image + static_cast<std::size_t>(i) * kTextAreaSize, text.c_str(), text.size());
    }
    kestrelle::codec::PutSettings(image + kTextCount * kTextAreaSize + 1, m_genSettings);
}

void CPasswordItem::ReadImage(const std::uint8_t* image) {
    for (int i = 0; i < kTextCount; ++i) {
        const auto* area = reinterpret_cast<const char*>(image + static_cast<std::size_t>(i) * kTextAreaSize);
        TextField(i).Assign(area, strnlen(area, kMaxTextLength));
    }
    m_cFiller = 0;
    kestrelle::codec::GetSettings(image + kTextCount * kTextAreaSize + 1, m_genSettings);
}

bool SetItemText(char (&area)[kTextAreaSize], const char* text, std::size_t length) {
    const std::size_t take = std::min(length, kMaxTextLength);
    // The whole area is wiped first, so a shorter text leaves no tail of the old one and the last
    // byte stays NUL. For the same reason text must not point into area.
    kestrelle::SecureZero(area, kTextAreaSize);
    if (take > 0) std::memcpy(area, text, take);
    return take == length;
}

bool SetItemText(kestrelle::CItemText& area, const char* text, std::size_t length) { return area.Assign(text, length); }

bool CPasswordItem::ReadItem(CByteStream& stream) {
    bool atEnd = false;
    return ReadItem(stream, atEnd);
}

// A record is a plain length word and a sealed block of that length. False with endOfStream unset
// lets the caller try the next record; with it set, reading must stop. No text is stored until
// every check has passed, so a refused record leaves the item empty.
bool CPasswordItem::ReadItem(CByteStream& stream, bool& endOfStream) {
    using namespace kestrelle::codec;
    endOfStream = false;
    ClearContent();
    if (m_pProfile == nullptr) return false;

    std::uint32_t sealedLength = 0;
    const std::size_t got = ReadWord(stream, sealedLength);
    if (got < 4) {
        endOfStream = true;
        return false;
    }
    if (sealedLength < 16) return false;
    if (sealedLength > kMaxItemBlockLength) {
        // No item can be this large: skip the record without trusting its length.
        endOfStream = !SkipBytes(stream, sealedLength);
        return false;
    }

    // The length is checked above, so the block fits on the stack; it is
    // cleared however the function ends.
    std::uint8_t buffer[kMaxItemBlockLength];
    const ScopedWipe wipe(buffer, sealedLength);
    std::uint8_t* const block = buffer;
    if (stream.Read(block, sealedLength) != sealedLength) {
        endOfStream = true;
        return false;
    }
    // Decrypts in place and refuses lengths that are not whole 16-byte blocks. The record has been
    // consumed by now, so the next one can still be read.
    if (m_pProfile->OpenBlock(block, sealedLength) != sealedLength) return false;

    // A block shorter than the head reads as zeros past its end; the bounds
    // check below then refuses it.
    std::uint8_t head[kHeadLength] = {};
    std::memcpy(head, block, std::min<std::size_t>(sealedLength, kHeadLength));
    const std::uint32_t total = LoadLe32(head);
    std::int32_t lengths[kTextCount];
    std::uint32_t sum = 0;
    for (int i = 0; i < kTextCount; ++i) {
        lengths[i] = static_cast<std::int32_t>(LoadLe32(head + 4 + 4 * i));
        sum += static_cast<std::uint32_t>(lengths[i]);  // wraps at 32 bits
    }
    const std::uint32_t settingsWord = LoadLe32(head + 24);

    std::uint32_t textStart;
    // T tells the two heads apart. Texts of 5, 3 and 8 bytes with 24 of settings give T = 40 under
    // the longer head and T = 16 under the older one, where this word already belongs to the
    // texts.
    if (total == sum + settingsWord) {
        textStart = kHeadLength;
    } else if (total == sum) {
        textStart = kOldHeadLength;
    } else {
        return false;
    }

    // Every length must be a real text length and everything must lie inside the block.
    std::uint64_t textBytes = 0;
    // The sum above may have wrapped to a matching T, so each length is checked by itself before
    // it moves a pointer.
    for (std::int32_t length : lengths) {
        if (length < 0 || length > static_cast<std::int32_t>(kMaxTextLength)) return false;
        textBytes += static_cast<std::uint64_t>(length);
    }
    const std::uint64_t settingsBytes = textStart == kHeadLength ? settingsWord : 0;
    // Bytes left over are allowed, since the block is padded to a multiple of 16.
    if (textStart + textBytes + settingsBytes > sealedLength) return false;

    const std::uint8_t* text = block + textStart;
    for (int i = 0; i < kTextCount; ++i) {
        TextField(i).Assign(reinterpret_cast<const char*>(text), static_cast<std::size_t>(lengths[i]));
        // Advances by the stored length even if Assign stopped at a NUL, which keeps the later
        // texts aligned.
        text += lengths[i];
    }
    // Settings of another length are ignored and stay zero from ClearContent.
    if (textStart == kHeadLength && settingsWord == kSettingsLength) {
        GetSettings(text, m_genSettings);
    }
    return true;
}

// The record is sealed in full before the first write, so a failed seal puts nothing of it into
// the stream.
bool CPasswordItem::WriteItem(CByteStream& stream) {
    using namespace kestrelle::codec;
    if (m_pProfile == nullptr) return false;

    std::uint32_t lengths[kTextCount];
    std::uint32_t total = kSettingsLength;
    for (int i = 0; i < kTextCount; ++i) {
        lengths[i] = static_cast<std::uint32_t>(std::min(TextField(i).size(), kMaxTextLength));
        total += lengths[i];
    }

    // Texts of 7 and 8 bytes give T = 24 + 15 = 39 and 67 plain bytes, sealed as 80; with the
    // length word the record takes 84.
    const std::uint32_t plainLength = kHeadLength + total;  // at most 3,042 bytes
    std::uint8_t plain[kMaxItemBlockLength];
    const ScopedWipe wipe(plain, plainLength);
    std::uint8_t* p = plain;
    StoreLe32(p, total);
    for (int i = 0; i < kTextCount; ++i) StoreLe32(p + 4 + 4 * i, lengths[i]);
    StoreLe32(p + 24, kSettingsLength);
    std::uint8_t* out = p + kHeadLength;
    for (int i = 0; i < kTextCount; ++i) {
        std::memcpy(out, Text(i), lengths[i]);
        out += lengths[i];
    }
    PutSettings(out, m_genSettings);

    std::uint8_t* sealed = nullptr;
    const std::uint32_t sealedLength = m_pProfile->SealBlock(plain, plainLength, &sealed);
    // SealBlock hands over an array from new[]; this frees it on every return.
    std::unique_ptr<std::uint8_t[]> owner(sealed);
    if (sealed == nullptr || sealedLength < plainLength) return false;

    std::uint8_t lengthWord[4];
    StoreLe32(lengthWord, sealedLength);
    stream.Write(lengthWord, sizeof(lengthWord));
    stream.Write(sealed, sealedLength);
    return true;
}
