// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/ItemFilter.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>

#include "store/FindMatch.h"
#include "store/PasswordItem.h"
#include "store/SecureMemory.h"
#include "store/TextCodec.h"

namespace kestrelle {

namespace {
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// Puts the lower-case ASCII letters of eight bytes in upper case; returns
// the bytes as they were, for the caller to see whether any is not ASCII.
std::uint64_t UpperCaseAsciiBlock(unsigned char* bytes) {
    constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
    std::uint64_t x;
    std::memcpy(&x, bytes, 8);
    const std::uint64_t was = x;
    // Per byte, without carries between them: the high bit says whether
    // the low seven bits are at least 'a', or beyond 'z'.
    const std::uint64_t low = x & ~kHighBits;
    const std::uint64_t atLeastA = low + (0x80 - 'a') * kOnes;
    const std::uint64_t beyondZ = low + (0x80 - 'z' - 1) * kOnes;
    const std::uint64_t lower = atLeastA & ~beyondZ & ~x & kHighBits;
    x ^= lower >> 2;  // 0x20 off each lower-case letter
    std::memcpy(bytes, &x, 8);
    return was;
}

// Appends FoldText(stored) to out without a copy in between.
void AppendFolded(std::string& out, std::string_view stored) {
    // Plain ASCII, nearly every text: copied whole, then a-z put in upper
    // case in place, eight bytes at a time (the compiler does not turn a
    // byte loop into vector instructions at this optimisation level).
    const std::size_t at = out.size();
    out.append(stored);
    auto* const text = reinterpret_cast<unsigned char*>(out.data() + at);
    const std::size_t n = stored.size();
    std::uint64_t seen = 0;
    if (n >= 8) {
        // The last eight bytes are taken as a block too, overlapping the
        // one before: upper case of upper case changes nothing.
        for (std::size_t i = 0;; i += 8) {
            const std::size_t block = std::min(i, n - 8);
            seen |= UpperCaseAsciiBlock(text + block);
            if (block == n - 8) break;
        }
    } else {
        for (std::size_t i = 0; i < n; ++i) {
            const unsigned char c = text[i];
            seen |= c;
            text[i] = static_cast<unsigned char>(static_cast<unsigned char>(c - 'a') < 26 ? c - ('a' - 'A') : c);
        }
    }
    if ((seen & kHighBits) == 0) return;
    // Else decoded as the list shows it, each code point in upper case.
    SecureZero(out.data() + at, out.size() - at);
    out.resize(at);
    std::u32string decoded = DecodeStoredText(stored);
    for (char32_t c : decoded) AppendUtf8(out, ToUpperCase(c));
    SecureZero(decoded.data(), decoded.size() * sizeof(char32_t));
}

std::string_view Field(const CItemText& text) { return std::string_view(text.c_str(), text.size()); }

// The fields the search field looks in; never the password.
std::array<std::string_view, 4> SearchedFields(const CPasswordItem& item) {
    return {Field(item.m_szDescription), Field(item.m_szUserName), Field(item.m_szPathOrUrl),
            Field(item.m_szAdditionalInfo)};
}
}  // namespace

std::string FoldText(std::string_view stored) {
    std::string folded;
    AppendFolded(folded, stored);
    return folded;
}

void AppendSearchedText(std::string& out, const CPasswordItem& item) {
    for (std::string_view field : SearchedFields(item)) {
        AppendFolded(out, field);
        out.push_back('\0');
    }
}

ItemFilter::ItemFilter(const QString& text) : m_text(text) {
    // Any Unicode white space parts words (no-break and ideographic spaces
    // too): simplified() turns each run of it into one plain space.
    for (const QString& word : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        std::string utf8 = word.toStdString();  // as stored texts are
        m_folded.push_back(FoldText(utf8));
        m_wordHoldsNul = m_wordHoldsNul || m_folded.back().find('\0') != std::string::npos;
        SecureClear(utf8);
    }
}

ItemFilter::~ItemFilter() {
    // What was typed may be part of a secret (a user name, a note).
    for (std::string& word : m_folded) SecureClear(word);
}

bool ItemFilter::MatchesFolded(std::string_view folded) const {
    // A NUL parts the fields; a word holding one is in no field.
    if (m_wordHoldsNul) return false;
    return std::all_of(m_folded.begin(), m_folded.end(),
                       [folded](const std::string& word) { return folded.find(word) != std::string_view::npos; });
}

bool ItemFilter::Matches(const CPasswordItem& item, std::string& scratch) const {
    scratch.clear();
    AppendSearchedText(scratch, item);
    return MatchesFolded(scratch);
}

bool ItemFilter::Narrows(const ItemFilter& wider) const {
    // Upper case is taken code point by code point, so a word found inside
    // another (case aside) is found wherever that other one is.
    return std::all_of(wider.m_folded.begin(), wider.m_folded.end(), [this](const std::string& widerWord) {
        return std::any_of(m_folded.begin(), m_folded.end(),
                           [&widerWord](const std::string& word) { return word.find(widerWord) != std::string::npos; });
    });
}

ItemSearchIndex::ItemSearchIndex(std::vector<CPasswordItem*> items) : m_items(std::move(items)) {
    // Sized once (exactly, for ASCII), so that no grown copy of the texts is left behind.
    std::size_t size = 0;
    for (const CPasswordItem* item : m_items)
        if (item)
            for (std::string_view field : SearchedFields(*item)) size += field.size() + 1;
    m_text.reserve(size + size / 8);
    m_start.reserve(m_items.size() + 1);
    for (const CPasswordItem* item : m_items) {
        m_start.push_back(m_text.size());
        if (item) AppendSearchedText(m_text, *item);
    }
    m_start.push_back(m_text.size());
}

ItemSearchIndex::~ItemSearchIndex() { SecureClear(m_text); }

}  // namespace kestrelle
