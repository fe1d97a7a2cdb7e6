// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/ItemFilter.h"

#include <QStringList>
#include <algorithm>
#include <array>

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

// Appends FoldText(stored) to out without a copy in between.
void AppendFolded(std::string& out, std::string_view stored) {
    // Plain ASCII, nearly every text: copied whole, then a-z put in upper
    // case in place (a loop the compiler turns into vector instructions).
    const std::size_t at = out.size();
    out.append(stored);
    unsigned char seen = 0;
    for (std::size_t i = at; i < out.size(); ++i) {
        const auto c = static_cast<unsigned char>(out[i]);
        seen = static_cast<unsigned char>(seen | c);
        out[i] = static_cast<char>(static_cast<unsigned char>(c - 'a') < 26 ? c - ('a' - 'A') : c);
    }
    if (seen < 0x80) return;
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

ItemFilter::ItemFilter(const QString& text) : m_text(text) {
    // Any Unicode white space parts words (no-break and ideographic spaces
    // too): simplified() turns each run of it into one plain space.
    for (const QString& word : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        std::string utf8 = word.toStdString();  // as stored texts are
        m_folded.push_back(FoldText(utf8));
        SecureClear(utf8);
    }
}

ItemFilter::~ItemFilter() {
    // What was typed may be part of a secret (a user name, a note).
    for (std::string& word : m_folded) SecureClear(word);
}

bool ItemFilter::MatchesFolded(std::string_view folded) const {
    return std::all_of(m_folded.begin(), m_folded.end(), [folded](const std::string& word) {
        // A NUL parts the fields; a word holding one is in no field.
        return word.find('\0') == std::string::npos && folded.find(word) != std::string_view::npos;
    });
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
        if (!item) continue;
        for (std::string_view field : SearchedFields(*item)) {
            AppendFolded(m_text, field);
            m_text.push_back('\0');
        }
    }
    m_start.push_back(m_text.size());
}

ItemSearchIndex::~ItemSearchIndex() { SecureClear(m_text); }

}  // namespace kestrelle
