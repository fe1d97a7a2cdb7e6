// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the commands share: the questions for master passwords, the locks,
// the load reports, choosing an item, and the output.
#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "cli/SecretInput.h"
#include "cli/TextOutput.h"
#include "store/PasswordItem.h"
#include "store/PasswordProfile.h"
#include "store/SecretText.h"

namespace kestrelle::cli {

class ParsedArgs;

// ---- arguments ------------------------------------------------------------

// A usage error unless there are least to most positional arguments; what
// names the missing ones.
void ExpectPositionals(const ParsedArgs& args, std::size_t least, std::size_t most, const char* what);

// An item index as ls shows it (from 1); checked against the profile later.
int ParseIndex(const std::string& text);

// Refuses a profile name that does not fit, before any password is asked for.
void CheckProfileName(const std::string& name);

// ---- profiles -------------------------------------------------------------

// Checks that path is a profile (and, for a change, that it can be replaced)
// and reads its master password. Nothing is locked yet: the lock is taken
// only after every question is answered.
void AskMasterPassword(const std::string& path, SecretInput& input, SecretText& password, bool forChange,
                       const std::string& what = "master password");

// Loads the profile (the caller holds its lock) and says on standard error
// what was found on the way: damaged records, a file that ends early,
// anything after the records the header declares. A changing command
// (willSave) whose save would leave any of it out stops here with status 1,
// unless force (--force).
void LoadAndReport(const std::string& path, const SecretText& password, CPasswordProfile& profile, bool willSave,
                   bool force = false);

// The commands that only read: password first, then the shared lock for the
// time of the load.
void OpenProfile(const std::string& path, SecretInput& input, CPasswordProfile& profile);

// Loads a profile that is only read with a password already asked, holding
// its shared lock for the load.
void LoadForReading(const std::string& path, const SecretText& password, CPasswordProfile& profile);

// Both profiles' master passwords (merge, cp), before any lock: the first
// file's is checked at a terminal before the second is asked for.
void AskBothPasswords(const std::string& first, bool firstChanges, const std::string& second, bool secondChanges,
                      SecretInput& input, SecretText& firstPassword, SecretText& secondPassword);

// An empty master password is taken only when asked for (--allow-empty-password).
void RefuseEmptyMasterPassword(const ParsedArgs& args, const std::string& path, const SecretText& password);

// ---- items ----------------------------------------------------------------

std::vector<CPasswordItem*> ItemsOf(const CPasswordProfile& profile);

// The item at index (from 1); a usage error naming the file when there is none.
CPasswordItem* ItemAt(const CPasswordProfile& profile, int index, const std::string& path);

// The index (from 1) of the one item whose description is text, in any
// case; none or more than one is an error (status 1) listing what matched.
int IndexOfDescription(const CPasswordProfile& profile, const std::string& text, const std::string& path);

// Appends a copy of item (texts and generator settings) to profile.
void AppendCopy(const CPasswordItem& item, CPasswordProfile& profile, const std::string& path);

// Copies a text into a name area or an item text after checking its length.
void SetText(char (&area)[kTextAreaSize], std::string_view text, std::size_t limit, const std::string& what);
void SetText(CItemText& field, std::string_view text, std::size_t limit, const std::string& what);

// The fields --field names, as clip and show take them.
CItemText CPasswordItem::*FieldNamed(const std::string& name);
// Their names, as --field takes them.
std::vector<std::string> FieldNames();

// ---- output ---------------------------------------------------------------

void Print(std::string_view text);
void Warn(const std::string& text);

// "1 item", "2 items".
std::string Counted(std::uint64_t n, const char* one, const char* many);

// Appends a description (or other stored text) as ls shows it, on one line:
// printable ASCII as it is, anything else decoded and its controls made visible.
void AppendListedText(std::string_view stored, std::string& out);

// Output is gathered into blocks of this size: one write per block instead
// of one per line (a terminal would otherwise get a write per line).
constexpr std::size_t kOutputBlock = 64 * 1024;

// One line per wanted item, "INDEX<TAB>DESCRIPTION", numbered over all items;
// with json one array of {"index": N, "description": "..."}.
// Returns the number of items printed.
template <typename Wanted>
int PrintItemLines(const CPasswordProfile& profile, const Wanted& wanted, bool json = false) {
    std::string out;
    out.reserve(kOutputBlock + 2 * kTextAreaSize);
    int index = 0;
    int printed = 0;
    if (json) out.push_back('[');
    for (const CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext) {
        ++index;
        if (!wanted(*item)) continue;
        char number[16];
        char* const end = std::to_chars(number, number + sizeof number, index).ptr;
        if (json) {
            out.append(printed == 0 ? "{\"index\": " : ", {\"index\": ");
            out.append(number, end);
            out.append(", \"description\": ");
            out.append(JsonString(DisplayText(item->m_szDescription)));
            out.push_back('}');
        } else {
            out.append(number, end);
            out.push_back('\t');
            AppendListedText(StoredText(item->m_szDescription), out);
            out.push_back('\n');
        }
        ++printed;
        if (out.size() >= kOutputBlock) {
            Print(out);
            out.clear();
        }
    }
    if (json) out.append("]\n");
    Print(out);
    return printed;
}

}  // namespace kestrelle::cli
