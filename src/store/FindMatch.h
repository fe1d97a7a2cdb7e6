// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Finding items by a piece of text in chosen fields. Texts are compared as
// decoded text (valid UTF-8 as UTF-8, anything else as Windows-1252), so a
// search typed as UTF-8 also finds text stored in the older 8-bit encoding;
// without case sensitivity both sides are compared in Unicode upper case.
#include <string>
#include <string_view>
#include <vector>

#include "store/TextCodec.h"

class CPasswordItem;

namespace kestrelle {

struct FindOptions {
    bool inDescription = true;
    bool inPathOrUrl = true;
    bool inUserName = true;
    bool inAdditionalInfo = true;
    bool caseSensitive = false;
};

// The simple (one to one) Unicode upper case of every script, from a table
// generated out of UnicodeData.txt (scripts/gen_upper_table.py). Letters
// whose upper case is more than one character (such as sharp s) and code
// points without an upper case are returned unchanged.
char32_t ToUpperCase(char32_t c) noexcept;

// A search text made ready once for searching many fields: it is decoded
// (and put in upper case without case sensitivity) a single time, and fields
// in plain ASCII, the usual case, are searched in place, without decoding or
// allocating. The decoded copies are wiped when the finder goes (the fields
// may hold secrets, the additional information often does).
class TextFinder {
public:
    TextFinder(std::string_view text, bool caseSensitive);
    ~TextFinder();
    TextFinder(const TextFinder&) = delete;
    TextFinder& operator=(const TextFinder&) = delete;

    // True when the text occurs in field as one contiguous run. The empty
    // text occurs in every field.
    bool FoundIn(std::string_view field) const;

private:
    bool FoundInDecoded(std::string_view field) const;

    bool m_caseSensitive;
    // The text as code points, in upper case unless case sensitive.
    std::u32string m_text;
    // The same as bytes when every code point is ASCII (else a field of
    // plain ASCII cannot hold it).
    std::string m_asciiText;
    bool m_asciiOnly = false;
};

// True when text occurs in field as one contiguous run. The empty text
// occurs in every field.
bool TextContains(std::string_view field, std::string_view text, bool caseSensitive);

// Whether the item matches: the fields whose option is on are looked at, in
// the order description, program path or URL, user name, additional
// information. The password is never searched. The finder must have been
// made with options.caseSensitive.
bool ItemMatches(const CPasswordItem& item, const TextFinder& finder, const FindOptions& options);
bool ItemMatches(const CPasswordItem& item, std::string_view text, const FindOptions& options);

// Find Next over rows in view order: starts after firstSelected (or at row 0
// when nothing is selected, firstSelected < 0, or it is the last row), walks
// downwards without wrapping and returns the first matching row, or -1.
// Rows that are null are passed over.
int FindNextRow(const CPasswordItem* const* rows, std::size_t count, int firstSelected, std::string_view text,
                const FindOptions& options);
int FindNextRow(const std::vector<const CPasswordItem*>& rows, int firstSelected, std::string_view text,
                const FindOptions& options);

}  // namespace kestrelle
