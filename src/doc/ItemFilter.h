// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ItemFilter: which items the search field lets through into a profile
// window's rows.
//
// The typed text is split on white space into words; an item passes when
// every word occurs in its description, user name, program path or URL, or
// additional information (each word in any of the four, compared as Find
// compares without case sensitivity: in Unicode upper case). The password is
// never searched. A text without words lets every item through.
//
// ItemSearchIndex: the same four fields of a whole profile made ready for
// many searches in a row (one per key typed).
//
// One rule for every path: an item's searched fields are folded by one
// function (AppendSearchedText), and that text is matched by one function
// (MatchesFolded), whether it sits in the index or is folded for a single
// look (Matches, a refill's way, which builds no index of every text).
#include <QString>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class CPasswordItem;

namespace kestrelle {

class ItemFilter {
public:
    explicit ItemFilter(const QString& text = QString());
    ~ItemFilter();
    ItemFilter(const ItemFilter&) = delete;
    ItemFilter& operator=(const ItemFilter&) = delete;

    const QString& Text() const { return m_text; }
    // No words: every item passes.
    bool IsEmpty() const { return m_folded.empty(); }
    // Whether every word occurs in folded, the text AppendSearchedText
    // makes of an item (or one text in FoldText's form).
    bool MatchesFolded(std::string_view folded) const;
    // The same for one item, its text folded into scratch (which is left
    // holding it: the caller wipes it with SecureClear when done).
    bool Matches(const CPasswordItem& item, std::string& scratch) const;
    // True when every item this filter passes also passes wider: each word of
    // wider lies inside one of this filter's words ("ab" after "a", "ab c"
    // after "b"). The rows wider let through then hold all of this filter's,
    // so a key that adds to the text only has to look at those rows.
    bool Narrows(const ItemFilter& wider) const;

private:
    QString m_text;
    std::vector<std::string> m_folded;  // the words in FoldText's form
    bool m_wordHoldsNul = false;
};

// A stored text as the filter compares it: decoded as the list shows it,
// each code point in upper case, written as UTF-8. One text occurs in
// another, case aside, exactly when its folded form occurs in the other's.
std::string FoldText(std::string_view stored);

// Appends the fields the search looks in (description, user name, program
// path or URL, additional information; never the password) to out, each
// folded and followed by a NUL (no word holds one, so none spans two).
void AppendSearchedText(std::string& out, const CPasswordItem& item);

// The searchable fields of items, folded once and laid side by side in one
// block, so that a key typed searches that block instead of decoding and
// visiting every item's four texts. It holds what the items say: it is
// wiped when it goes, and must go before the items change.
class ItemSearchIndex {
public:
    explicit ItemSearchIndex(std::vector<CPasswordItem*> items);
    ~ItemSearchIndex();
    ItemSearchIndex(const ItemSearchIndex&) = delete;
    ItemSearchIndex& operator=(const ItemSearchIndex&) = delete;

    std::size_t Size() const { return m_items.size(); }
    CPasswordItem* Item(std::size_t i) const { return m_items[i]; }
    const std::vector<CPasswordItem*>& Items() const { return m_items; }
    bool Matches(std::size_t i, const ItemFilter& filter) const {
        return filter.MatchesFolded(std::string_view(m_text.data() + m_start[i], m_start[i + 1] - m_start[i]));
    }

private:
    std::vector<CPasswordItem*> m_items;
    // Item i's folded fields, each followed by a NUL (no word holds one).
    std::string m_text;
    std::vector<std::size_t> m_start;  // item i at m_start[i] up to m_start[i + 1]
};

}  // namespace kestrelle
