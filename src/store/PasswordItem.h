// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One password item: five NUL-terminated byte texts and its generator settings.
#include <cstddef>
#include <cstdint>

class CPasswordProfile;
namespace kestrelle {
class CByteStream;
}

// The byte limits of the format, the one place every program takes them from.
constexpr std::size_t kMaxTextLength = 598;  // bytes of an item text, without NUL
constexpr std::size_t kTextAreaSize = kMaxTextLength + 1;
constexpr std::size_t kMaxProfileNameLength = 200;     // bytes of a profile name
constexpr std::size_t kMaxMasterPasswordLength = 400;  // bytes of a master password

// Password-generator options last used for an item; all zero until then.
struct GeneratorSettings {
    std::int32_t bNumerals = 0;
    std::int32_t bLetters = 0;
    std::int32_t bOtherChars = 0;
    std::int32_t nMatchCase = 0;  // 0 any, 1 upper, 2 lower
    std::int32_t nMinLength = 0;
    std::int32_t nMaxLength = 0;
    bool operator==(const GeneratorSettings&) const = default;
};
static_assert(sizeof(GeneratorSettings) == 24);

namespace kestrelle {

// One text of an item, held at its real length (at most 598 bytes) and read
// as a NUL-terminated text, so that a large profile costs memory by what it
// holds rather than 599 bytes a field. Texts may be secrets: the bytes are
// cleared when the text is replaced or freed.
class CItemText {
public:
    CItemText() noexcept = default;
    ~CItemText() { Clear(); }
    CItemText(const CItemText&) = delete;
    CItemText& operator=(const CItemText&) = delete;

    // The text, NUL-terminated; "" when empty. Valid until the next change.
    operator const char*() const noexcept { return c_str(); }
    const char* c_str() const noexcept { return m_pText != nullptr ? m_pText : ""; }
    bool empty() const noexcept { return m_pText == nullptr; }
    std::size_t size() const noexcept;

    // Replaces the text with length bytes, cut at 598 (and, as every reader
    // would, at an embedded NUL); false when it had to be cut at 598.
    bool Assign(const char* text, std::size_t length);
    void Clear() noexcept;

private:
    char* m_pText = nullptr;  // null for the empty text
};

}  // namespace kestrelle

class CPasswordItem {
public:
    explicit CPasswordItem(CPasswordProfile* profile = nullptr);
    // Texts are secrets: cleared when the item goes.
    ~CPasswordItem();
    CPasswordItem(const CPasswordItem&) = delete;
    CPasswordItem& operator=(const CPasswordItem&) = delete;

    // One item record of the profile file; need the owning profile's cipher.
    bool ReadItem(kestrelle::CByteStream& stream);
    // As above; endOfStream tells the caller that no further record can follow.
    bool ReadItem(kestrelle::CByteStream& stream, bool& endOfStream);
    bool WriteItem(kestrelle::CByteStream& stream);

    // Zeroes the five texts, the filler and the settings.
    void ClearContent() noexcept;

    kestrelle::CItemText m_szDescription;
    kestrelle::CItemText m_szUserName;
    kestrelle::CItemText m_szPassword;
    kestrelle::CItemText m_szPathOrUrl;
    kestrelle::CItemText m_szAdditionalInfo;
    char m_cFiller;  // always zero, as in the item image
    GeneratorSettings m_genSettings;
    CPasswordProfile* m_pProfile;
    CPasswordItem* m_pNext;
    CPasswordItem* m_pPrev;

    // The five texts in file order.
    static constexpr int kTextCount = 5;
    const char* Text(int i) const;
    kestrelle::CItemText& TextField(int i);
    const kestrelle::CItemText& TextField(int i) const;
    // Replaces text i with length bytes, cut at 598; false if it had to be cut.
    bool SetText(int i, const char* text, std::size_t length);

    // The item image of the clipboard block: the five texts in 599-byte
    // areas (zeros after each NUL), a zero byte, the settings as six
    // little-endian 32-bit integers. Made when needed; the item does not keep it.
    static constexpr std::size_t kImageSize = kTextCount * kTextAreaSize + 1 + sizeof(GeneratorSettings);
    void WriteImage(std::uint8_t* image) const;
    // Takes texts and settings from an image; each area is read up to its
    // first NUL, and at most 598 bytes of it.
    void ReadImage(const std::uint8_t* image);
};
static_assert(CPasswordItem::kImageSize == 3020);

// Copies text into a 599-byte area, cutting it at 598 bytes; returns false if cut.
bool SetItemText(char (&area)[kTextAreaSize], const char* text, std::size_t length);
// The same for an item's text.
bool SetItemText(kestrelle::CItemText& area, const char* text, std::size_t length);
