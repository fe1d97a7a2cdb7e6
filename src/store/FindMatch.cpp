#include "store/FindMatch.h"

#include <algorithm>

#include "store/PasswordItem.h"
#include "store/TextCodec.h"

namespace kestrelle {

namespace {

// Pairs laid out as upper case on even, lower case on odd code points.
bool InEvenOddPairs(char32_t c, char32_t first, char32_t last) {
    return c >= first && c <= last && (c - first) % 2 == 1;
}

std::string_view Field(const kestrelle::CItemText& text) { return std::string_view(text.c_str(), text.size()); }

}  // namespace

char32_t ToUpperCase(char32_t c) noexcept {
    // Basic Latin and Latin-1 Supplement.
    if (c < 0x80) return (c >= U'a' && c <= U'z') ? c - 0x20 : c;
    if (c < 0x100) {
        if (c == 0xB5) return 0x39C;  // micro sign -> capital mu
        if (c == 0xFF) return 0x178;  // y with diaeresis
        if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 0x20;
        return c;
    }
    // Latin Extended-A.
    if (c <= 0x17F) {
        if (c == 0x131) return U'I';  // dotless i
        if (c == 0x17F) return U'S';  // long s
        if (InEvenOddPairs(c, 0x100, 0x12F) || InEvenOddPairs(c, 0x132, 0x137) || InEvenOddPairs(c, 0x14A, 0x177))
            return c - 1;
        // Here the pairs start on an odd code point.
        if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c % 2 == 0) ? c - 1 : c;
        return c;
    }
    // Greek.
    if (c >= 0x370 && c <= 0x3FF) {
        switch (c) {
        case 0x3AC: return 0x386;
        case 0x3AD: return 0x388;
        case 0x3AE: return 0x389;
        case 0x3AF: return 0x38A;
        case 0x3CC: return 0x38C;
        case 0x3CD: return 0x38E;
        case 0x3CE: return 0x38F;
        case 0x3C2:
            return 0x3A3;  // final sigma
        // Symbol forms of letters.
        case 0x3D0: return 0x392;
        case 0x3D1: return 0x398;
        case 0x3D5: return 0x3A6;
        case 0x3D6: return 0x3A0;
        case 0x3D7: return 0x3CF;
        case 0x3F0: return 0x39A;
        case 0x3F1: return 0x3A1;
        case 0x3F2: return 0x3F9;
        case 0x3F3: return 0x37F;
        case 0x3F5: return 0x395;
        case 0x3F8: return 0x3F7;
        case 0x3FB: return 0x3FA;
        default: break;
        }
        if ((c >= 0x3B1 && c <= 0x3C1) || (c >= 0x3C3 && c <= 0x3CB)) return c - 0x20;
        if (c >= 0x37B && c <= 0x37D) return c + 0x82;
        if (InEvenOddPairs(c, 0x370, 0x373) || InEvenOddPairs(c, 0x376, 0x377) || InEvenOddPairs(c, 0x3D8, 0x3EF))
            return c - 1;
        return c;
    }
    // Cyrillic and Cyrillic Supplement.
    if (c >= 0x400 && c <= 0x52F) {
        if (c >= 0x430 && c <= 0x44F) return c - 0x20;
        if (c >= 0x450 && c <= 0x45F) return c - 0x50;
        if (c == 0x4CF) return 0x4C0;  // small palochka
        if (InEvenOddPairs(c, 0x460, 0x481) || InEvenOddPairs(c, 0x48A, 0x4BF) || InEvenOddPairs(c, 0x4D0, 0x52F))
            return c - 1;
        if (c >= 0x4C1 && c <= 0x4CE) return (c % 2 == 0) ? c - 1 : c;
        return c;
    }
    return c;
}

bool TextContains(std::string_view field, std::string_view text, bool caseSensitive) {
    if (text.empty()) return true;
    std::u32string haystack = DecodeStoredText(field);
    std::u32string needle = DecodeStoredText(text);
    if (!caseSensitive) {
        std::transform(haystack.begin(), haystack.end(), haystack.begin(), ToUpperCase);
        std::transform(needle.begin(), needle.end(), needle.begin(), ToUpperCase);
    }
    const bool found = haystack.find(needle) != std::u32string::npos;
    // The fields may hold secrets (the additional information often does).
    std::fill(haystack.begin(), haystack.end(), U'\0');
    std::fill(needle.begin(), needle.end(), U'\0');
    return found;
}

bool ItemMatches(const CPasswordItem& item, std::string_view text, const FindOptions& options) {
    const bool cs = options.caseSensitive;
    return (options.inDescription && TextContains(Field(item.m_szDescription), text, cs)) ||
           (options.inPathOrUrl && TextContains(Field(item.m_szPathOrUrl), text, cs)) ||
           (options.inUserName && TextContains(Field(item.m_szUserName), text, cs)) ||
           (options.inAdditionalInfo && TextContains(Field(item.m_szAdditionalInfo), text, cs));
}

int FindNextRow(const std::vector<const CPasswordItem*>& rows, int firstSelected, std::string_view text,
                const FindOptions& options) {
    const int n = static_cast<int>(rows.size());
    if (n <= 0) return -1;
    const int start = (firstSelected < 0 || firstSelected >= n - 1) ? 0 : firstSelected + 1;
    for (int row = start; row < n; ++row) {
        if (rows[static_cast<std::size_t>(row)] && ItemMatches(*rows[static_cast<std::size_t>(row)], text, options))
            return row;
    }
    return -1;
}

}  // namespace kestrelle
