#pragma once
// One password item: five NUL-terminated byte texts and its generator settings.
#include <cstddef>
#include <cstdint>

class CPasswordProfile;
namespace kestrelle {
class CByteStream;
}

constexpr std::size_t kMaxTextLength = 598;  // bytes of text, without NUL
constexpr std::size_t kTextAreaSize = kMaxTextLength + 1;

// Password-generator options last used for an item; all zero until then.
struct GeneratorSettings {
    std::int32_t bNumerals = 0;
    std::int32_t bLetters = 0;
    std::int32_t bOtherChars = 0;
    std::int32_t nMatchCase = 0;  // 0 any, 1 upper, 2 lower
    std::int32_t nMinLength = 0;
    std::int32_t nMaxLength = 0;
};
static_assert(sizeof(GeneratorSettings) == 24);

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

    char m_szDescription[kTextAreaSize];
    char m_szUserName[kTextAreaSize];
    char m_szPassword[kTextAreaSize];
    char m_szPathOrUrl[kTextAreaSize];
    char m_szAdditionalInfo[kTextAreaSize];
    char m_cFiller;  // always zero; keeps the settings 4-aligned in the item image
    GeneratorSettings m_genSettings;
    CPasswordProfile* m_pProfile;
    CPasswordItem* m_pNext;
    CPasswordItem* m_pPrev;

    // The five text areas in file order.
    static constexpr int kTextCount = 5;
    char* Text(int i);
    const char* Text(int i) const;
    // Replaces text i with length bytes, cut at 598; false if it had to be cut.
    bool SetText(int i, const char* text, std::size_t length);
};

// Copies text into a 599-byte area, cutting it at 598 bytes; returns false if cut.
bool SetItemText(char (&area)[kTextAreaSize], const char* text, std::size_t length);
