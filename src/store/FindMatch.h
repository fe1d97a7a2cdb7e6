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

// True when text occurs in field as one contiguous run. The empty text
// occurs in every field.
bool TextContains(std::string_view field, std::string_view text, bool caseSensitive);

// Whether the item matches: the fields whose option is on are looked at, in
// the order description, program path or URL, user name, additional
// information. The password is never searched.
bool ItemMatches(const CPasswordItem& item, std::string_view text, const FindOptions& options);

// Find Next over rows in view order: starts after firstSelected (or at row 0
// when nothing is selected, firstSelected < 0, or it is the last row), walks
// downwards without wrapping and returns the first matching row, or -1.
// Rows that are null are passed over.
int FindNextRow(const std::vector<const CPasswordItem*>& rows, int firstSelected, std::string_view text,
                const FindOptions& options);

}  // namespace kestrelle
