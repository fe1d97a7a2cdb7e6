// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What both programs' import decides around the readers of ItemImport.h:
// which reader a source needs when nobody said, which items a profile
// already has, and how the outcome is counted for the user.
#include <cstddef>
#include <deque>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

#include "store/ItemImport.h"
#include "store/SecretText.h"

class CPasswordItem;
class CPasswordProfile;

namespace kestrelle {

// The format a file name's extension names (".csv", ".json", ".xml", in
// any case); nullopt for any other name.
std::optional<ImportFormat> ImportFormatOfName(std::string_view fileName);

// The format the first bytes show, after a UTF-8 byte-order mark and
// white space: "<" is KeePass XML, "[" or "{" JSON, anything else (also
// nothing at all) CSV. Reads at most what it needs from in.
ImportFormat ImportFormatOfContents(std::istream& in);

// An item the profile already has is one with the same description, user
// name and program path or URL, byte for byte. Passwords and notes are left
// out of the rule on purpose: a changed password in the source is still the
// same login, and two copies of it would only confuse.
class ImportDuplicates {
public:
    // Notes every item of profile.
    explicit ImportDuplicates(const CPasswordProfile& profile);
    // The keys hold item texts, in SecretText, which wipes them.
    ~ImportDuplicates() = default;
    ImportDuplicates(const ImportDuplicates&) = delete;
    ImportDuplicates& operator=(const ImportDuplicates&) = delete;

    // Whether an item like this one was noted before; notes it either way,
    // so the second of two equal items in one source is a duplicate too.
    bool Note(const CPasswordItem& item);

private:
    // A deque never moves what it holds, so the views into it stay valid.
    std::deque<SecretText> m_keys;
    std::unordered_set<std::string_view> m_index;
};

// "3 items added, 1 duplicate skipped (same description, user name and
// URL)"; the second part only when something was skipped.
std::string ImportCountsSentence(std::size_t added, std::size_t skipped);

}  // namespace kestrelle
