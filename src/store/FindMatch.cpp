#include "store/FindMatch.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "store/PasswordItem.h"
#include "store/TextCodec.h"

namespace kestrelle {

namespace {

struct UpperRange {
    char32_t first, last;
    int step, delta;
};

// Every simple upper-case mapping of Unicode (generated, see the script).
constexpr UpperRange kUpperRanges[] = {
#include "store/UpperCaseTable.inc"
};

std::string_view Field(const kestrelle::CItemText& text) { return std::string_view(text.c_str(), text.size()); }

}  // namespace

char32_t ToUpperCase(char32_t c) noexcept {
    // The last range starting at or before c is the only one that can hold it.
    const auto* it = std::upper_bound(std::begin(kUpperRanges), std::end(kUpperRanges), c,
                                      [](char32_t value, const UpperRange& r) { return value < r.first; });
    if (it == std::begin(kUpperRanges)) return c;
    const UpperRange& r = *(it - 1);
    if (c > r.last || (c - r.first) % static_cast<char32_t>(r.step) != 0) return c;
    return static_cast<char32_t>(static_cast<std::int64_t>(c) + r.delta);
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
