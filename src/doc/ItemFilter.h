#pragma once
// ItemFilter: which items the search field lets through into a profile
// window's rows.
//
// The typed text is split on white space into words; an item passes when
// every word occurs in its description, user name, program path or URL, or
// additional information (each word in any of the four, compared as Find
// compares without case sensitivity: in Unicode upper case). The password is
// never searched. A text without words lets every item through.
#include <QString>
#include <memory>
#include <string>
#include <vector>

class CPasswordItem;

namespace kestrelle {

class TextFinder;

class ItemFilter {
public:
    explicit ItemFilter(const QString& text = QString());
    ~ItemFilter();
    ItemFilter(const ItemFilter&) = delete;
    ItemFilter& operator=(const ItemFilter&) = delete;

    const QString& Text() const { return m_text; }
    // No words: every item passes.
    bool IsEmpty() const { return m_finders.empty(); }
    bool Matches(const CPasswordItem& item) const;
    // True when every item this filter passes also passes wider: each word of
    // wider lies inside one of this filter's words ("ab" after "a", "ab c"
    // after "b"). The rows wider let through then hold all of this filter's,
    // so a key that adds to the text only has to look at those rows.
    bool Narrows(const ItemFilter& wider) const;

private:
    QString m_text;
    std::vector<std::string> m_words;  // as stored texts are: UTF-8
    // One prepared finder per word, in m_words' order.
    std::vector<std::unique_ptr<TextFinder>> m_finders;
};

}  // namespace kestrelle
