#include "doc/ItemFilter.h"

#include <QStringList>
#include <algorithm>

#include "store/FindMatch.h"
#include "store/SecureMemory.h"

namespace kestrelle {

namespace {
const FindOptions kAllFields{};  // the four searchable fields, without case sensitivity
}  // namespace

ItemFilter::ItemFilter(const QString& text) : m_text(text) {
    // Any Unicode white space parts words (no-break and ideographic spaces
    // too): simplified() turns each run of it into one plain space.
    for (const QString& word : text.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        m_words.push_back(word.toStdString());
        m_finders.push_back(std::make_unique<TextFinder>(m_words.back(), false));
    }
}

ItemFilter::~ItemFilter() {
    // What was typed may be part of a secret (a user name, a note).
    for (std::string& word : m_words) SecureClear(word);
}

bool ItemFilter::Matches(const CPasswordItem& item) const {
    return std::all_of(m_finders.begin(), m_finders.end(), [&item](const std::unique_ptr<TextFinder>& finder) {
        return ItemMatches(item, *finder, kAllFields);
    });
}

bool ItemFilter::Narrows(const ItemFilter& wider) const {
    // Upper case is taken code point by code point, so a word found inside
    // another (case aside) is found wherever that other one is.
    return std::all_of(wider.m_words.begin(), wider.m_words.end(), [this](const std::string& widerWord) {
        const TextFinder finder(widerWord, false);
        return std::any_of(m_words.begin(), m_words.end(),
                           [&finder](const std::string& word) { return finder.FoundIn(word); });
    });
}

}  // namespace kestrelle
