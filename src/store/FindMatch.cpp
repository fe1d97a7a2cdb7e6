// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/FindMatch.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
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

namespace {

// Upper case of an ASCII byte: only a-z have one, in every script's rules.
constexpr char AsciiUpper(char c) noexcept { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

bool IsAscii(std::string_view bytes) noexcept {
    // Eight bytes at a time: fields are short, and most are plain ASCII.
    std::uint64_t seen = 0;
    std::size_t i = 0;
    for (; i + 8 <= bytes.size(); i += 8) {
        std::uint64_t chunk;
        std::memcpy(&chunk, bytes.data() + i, 8);
        seen |= chunk;
    }
    for (; i < bytes.size(); ++i) seen |= static_cast<unsigned char>(bytes[i]);
    return (seen & 0x8080808080808080ULL) == 0;
}

// Whether the upper-case ASCII text occurs in the ASCII field, the field's
// letters compared in upper case. Candidates for the first character are
// found with memchr in both cases, each searched for again only once it is
// passed, so the walk stays linear.
bool ContainsIgnoringAsciiCase(std::string_view field, std::string_view upperText) noexcept {
    const std::size_t m = upperText.size();
    if (m == 0) return true;
    if (m > field.size()) return false;
    const char upper = upperText[0];
    const char lower = (upper >= 'A' && upper <= 'Z') ? static_cast<char>(upper - 'A' + 'a') : upper;
    const char* p = field.data();
    const char* const end = p + (field.size() - m + 1);  // one past the last place a match can start
    const auto next = [end](const char* from, char c) {
        const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return hit != nullptr ? static_cast<const char*>(hit) : end;
    };
    const char* nextUpper = next(p, upper);
    const char* nextLower = lower != upper ? next(p, lower) : end;
    while (true) {
        p = std::min(nextUpper, nextLower);
        if (p == end) return false;
        std::size_t k = 1;
        while (k < m && AsciiUpper(p[k]) == upperText[k]) ++k;
        if (k == m) return true;
        if (p == nextUpper) nextUpper = next(p + 1, upper);
        if (p == nextLower) nextLower = next(p + 1, lower);
    }
}

void Wipe(std::u32string& text) noexcept { std::fill(text.begin(), text.end(), U'\0'); }

}  // namespace

TextFinder::TextFinder(std::string_view text, bool caseSensitive)
    : m_caseSensitive(caseSensitive), m_text(DecodeStoredText(text)) {
    if (!m_caseSensitive) std::transform(m_text.begin(), m_text.end(), m_text.begin(), ToUpperCase);
    m_asciiOnly = std::all_of(m_text.begin(), m_text.end(), [](char32_t c) { return c < 0x80; });
    if (m_asciiOnly) {
        m_asciiText.reserve(m_text.size());
        for (const char32_t c : m_text) m_asciiText.push_back(static_cast<char>(c));
    }
}

TextFinder::~TextFinder() {
    Wipe(m_text);
    std::fill(m_asciiText.begin(), m_asciiText.end(), '\0');
}

bool TextFinder::FoundIn(std::string_view field) const {
    if (m_text.empty()) return true;
    // ASCII reads the same as UTF-8 and as Windows-1252, and its upper case
    // stays ASCII: a field of plain ASCII needs no decoding, and cannot hold
    // a text with code points outside ASCII.
    if (!IsAscii(field)) return FoundInDecoded(field);
    if (!m_asciiOnly) return false;
    if (m_caseSensitive) return field.find(m_asciiText) != std::string_view::npos;
    return ContainsIgnoringAsciiCase(field, m_asciiText);
}

bool TextFinder::FoundInDecoded(std::string_view field) const {
    std::u32string haystack = DecodeStoredText(field);
    if (!m_caseSensitive) std::transform(haystack.begin(), haystack.end(), haystack.begin(), ToUpperCase);
    const bool found = haystack.find(m_text) != std::u32string::npos;
    Wipe(haystack);
    return found;
}

bool TextContains(std::string_view field, std::string_view text, bool caseSensitive) {
    return TextFinder(text, caseSensitive).FoundIn(field);
}

bool ItemMatches(const CPasswordItem& item, const TextFinder& finder, const FindOptions& options) {
    return (options.inDescription && finder.FoundIn(Field(item.m_szDescription))) ||
           (options.inPathOrUrl && finder.FoundIn(Field(item.m_szPathOrUrl))) ||
           (options.inUserName && finder.FoundIn(Field(item.m_szUserName))) ||
           (options.inAdditionalInfo && finder.FoundIn(Field(item.m_szAdditionalInfo)));
}

bool ItemMatches(const CPasswordItem& item, std::string_view text, const FindOptions& options) {
    return ItemMatches(item, TextFinder(text, options.caseSensitive), options);
}

int FindNextRow(const CPasswordItem* const* rows, std::size_t count, int firstSelected, std::string_view text,
                const FindOptions& options) {
    const std::size_t n = count;
    if (n == 0 || rows == nullptr) return -1;
    const bool fromTop = firstSelected < 0 || static_cast<std::size_t>(firstSelected) + 1 >= n;
    const std::size_t start = fromTop ? 0 : static_cast<std::size_t>(firstSelected) + 1;
    const TextFinder finder(text, options.caseSensitive);
    for (std::size_t row = start; row < n; ++row) {
        if (rows[row] != nullptr && ItemMatches(*rows[row], finder, options)) return static_cast<int>(row);
    }
    return -1;
}

int FindNextRow(const std::vector<const CPasswordItem*>& rows, int firstSelected, std::string_view text,
                const FindOptions& options) {
    return FindNextRow(rows.data(), rows.size(), firstSelected, text, options);
}

}  // namespace kestrelle
