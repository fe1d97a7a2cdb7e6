// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandSupport.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>

#include "cli/Args.h"
#include "cli/CliError.h"
#include "cli/ProfileFile.h"
#include "cli/ProfileLock.h"
#include "store/FindMatch.h"
#include "store/ItemMerge.h"
#include "store/TextCodec.h"

namespace kestrelle::cli {

namespace {

// What the two files' prompts and errors call their master passwords.
std::string PasswordOf(const std::string& path) { return "master password of " + path; }

// Counts the bytes that are not UTF-8 continuation bytes (10xxxxxx). "é" is C3 A9: C3 & C0 is C0
// and counts, A9 & C0 is 80 and does not, which makes one.
std::size_t CodePoints(const std::string& utf8) {
    return static_cast<std::size_t>(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// An item chosen by its exact description, in any case, compared as search
// compares (decoded text, Unicode upper case). The upper case is one to one,
// so a match as long as the description is the whole description.
bool DescriptionIs(const CPasswordItem& item, const TextFinder& finder, std::size_t codePoints) {
    // The finder alone would also accept a part of the text: "mail" is found in "e-mail", but 4
    // against 6 code points rules that out.
    return CodePoints(DisplayText(item.m_szDescription)) == codePoints &&
           finder.FoundIn(StoredText(item.m_szDescription));
}

struct NamedField {
    const char* name;
    CItemText CPasswordItem::*area;
};
// FieldNamed and FieldNames both read this table, so the accepted names and the offered ones
// cannot drift apart. The error text in FieldNamed lists the names by hand and must be kept in
// step.
const NamedField kNamedFields[] = {
    {"password", &CPasswordItem::m_szPassword},     {"user-name", &CPasswordItem::m_szUserName},
    {"path-or-url", &CPasswordItem::m_szPathOrUrl}, {"description", &CPasswordItem::m_szDescription},
    {"info", &CPasswordItem::m_szAdditionalInfo},
};

}  // namespace

// ---- arguments ------------------------------------------------------------

void ExpectPositionals(const ParsedArgs& args, std::size_t least, std::size_t most, const char* what) {
    const std::size_t n = args.Positionals().size();
    if (n < least) throw UsageError(std::string("missing ") + what);
    // With n > most, the element at position most exists and is the first surplus argument.
    if (n > most) throw UsageError("unexpected argument '" + args.Positionals()[most] + "'");
}

// Refuses "0" and "-1" before any profile is opened; whether the item exists is for ItemAt to
// tell, once the items are loaded.
int ParseIndex(const std::string& text) {
    const int index = ParseNumber(text, "INDEX");
    if (index < 1) throw UsageError("INDEX must be 1 or more, not '" + text + "'");
    return index;
}

void CheckProfileName(const std::string& name) {
    if (name.size() > kMaxProfileNameLength)
        throw UsageError("the profile name is longer than " + std::to_string(kMaxProfileNameLength) + " bytes");
}

// ---- profiles -------------------------------------------------------------

void AskMasterPassword(const std::string& path, SecretInput& input, SecretText& password, bool forChange,
                       const std::string& what) {
    // Both checks of the path come before the input is used, so a path they refuse is reported
    // without asking for a password.
    CheckIsProfile(path);
    if (forChange) RefuseUnreplaceable(path);
    input.RequireSource();
    input.ReadExisting(what, password);
}

// Loads the profile, warns of each kind of damage, and then throws if the caller means to save,
// the save would lose something and force is not set. The warnings come out even when it throws,
// and by then the profile is already filled.
void LoadAndReport(const std::string& path, const SecretText& password, CPasswordProfile& profile, bool willSave,
                   bool force) {
    const LoadReport report = LoadProfile(path, password.CStr(), profile);
    // True when a save is meant and may go ahead. The notes below tell what saving drops only
    // then; for a refused save the error at the end says it.
    const bool saving = willSave && (force || !report.SaveLeavesOut());
    const int skipped = report.recordsSkipped;
    if (skipped > 0) {
        std::string note = path + ": " + std::to_string(skipped) +
                           (skipped == 1 ? " damaged item record skipped" : " damaged item records skipped");
        if (saving) note += "; saving leaves it out of the file";
        Warn(note);
    }
    if (report.endedEarly) {
        std::string note = path + ": the file ends after " + std::to_string(report.recordsRead) + " of " +
                           std::to_string(profile.m_nItemCount) + " declared items";
        if (report.cutShortBytes > 0)
            note += ", inside an item record (" + Counted(report.cutShortBytes, "byte", "bytes") + ")";
        if (saving) note += "; saving keeps only the items read";
        Warn(note);
    }
    if (report.trailingBytes > 0) {
        // Worked example: one declared item followed by 50 bytes, 40 of them one whole record,
        // reads "declares 1 item, but 50 more bytes follow: 1 whole item record (read and kept)
        // and 10 bytes that are no item record".
        std::string note =
            path + ": the header declares " + std::to_string(profile.m_nItemCount) +
            (profile.m_nItemCount == 1 ? " item, but " : " items, but ") +
            Counted(report.trailingBytes, "more byte follows", "more bytes follow") + ": " +
            Counted(static_cast<std::uint64_t>(report.trailingRecords), "whole item record", "whole item records") +
            (report.trailingRecords > 0 ? " (read and kept)" : "");
        if (report.TrailingBytesLeftOut() > 0)
            note += " and " + Counted(report.TrailingBytesLeftOut(), "byte", "bytes") + " that are no item record";
        if (saving && report.TrailingBytesLeftOut() > 0) note += "; saving leaves those bytes out";
        Warn(note);
    }
    // From here on a save was asked for, would leave something out and was not forced.
    if (!willSave || saving) return;

    std::vector<std::string> parts;
    if (skipped > 0)
        parts.push_back(Counted(static_cast<std::uint64_t>(skipped), "damaged item record", "damaged item records"));
    if (report.cutShortBytes > 0)
        parts.push_back("an item record cut short (" + Counted(report.cutShortBytes, "byte", "bytes") + ")");
    if (report.TrailingBytesLeftOut() > 0)
        parts.push_back(Counted(report.TrailingBytesLeftOut(), "byte", "bytes") +
                        " after the declared items that are no item record");
    std::string list;
    // Joins the parts as in a sentence: three become "a, b and c", two become "a and b", and one
    // stands alone.
    for (std::size_t i = 0; i < parts.size(); ++i)
        list += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    throw ProfileError(path + ": saving would leave out " + list +
                       "; nothing was changed (give --force to save without them)");
}

void OpenProfile(const std::string& path, SecretInput& input, CPasswordProfile& profile) {
    SecretText password;
    AskMasterPassword(path, input, password, false);
    // Taken after the password is read, so a user slow at the prompt holds no lock. It is released
    // on return, when the items are already in memory.
    const ProfileLock lock(path, LockMode::Shared);
    LoadAndReport(path, password, profile, false);
}

// Does what OpenProfile does for a caller that already holds the password, such as one that used
// AskBothPasswords.
void LoadForReading(const std::string& path, const SecretText& password, CPasswordProfile& profile) {
    const ProfileLock lock(path, LockMode::Shared);
    LoadAndReport(path, password, profile, false, false);
}

void AskBothPasswords(const std::string& first, bool firstChanges, const std::string& second, bool secondChanges,
                      SecretInput& input, SecretText& firstPassword, SecretText& secondPassword) {
    std::error_code error;
    // Compares the files, not the spellings, so one file reached by two paths or a link is caught.
    // With the error code a missing file gives false instead of an exception, and
    // AskMasterPassword then deals with that path.
    if (std::filesystem::equivalent(first, second, error))
        throw UsageError(first + " and " + second + " are the same profile");
    AskMasterPassword(first, input, firstPassword, firstChanges, PasswordOf(first));
    // At a prompt the first password is checked before the second is asked for, so a typing error
    // shows at once. Lines from standard input are already there, and the check is left to the
    // load.
    if (!input.FromStdin()) CheckPassword(first, firstPassword.CStr());
    AskMasterPassword(second, input, secondPassword, secondChanges, PasswordOf(second));
}

// A script whose variable is unset would otherwise leave the profile open to anyone.
void RefuseEmptyMasterPassword(const ParsedArgs& args, const std::string& path, const SecretText& password) {
    if (password.Empty() && !args.Has("--allow-empty-password"))
        throw ProfileError(path +
                           ": No master password: anyone who gets this file can read it. Refused; give "
                           "--allow-empty-password to allow an empty master password.");
}

// ---- items ----------------------------------------------------------------

std::vector<CPasswordItem*> ItemsOf(const CPasswordProfile& profile) {
    // The pointers refer to the items in the profile's own list, so they last no longer than those
    // items. Position 0 holds item 1.
    std::vector<CPasswordItem*> items;
    for (CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext) items.push_back(item);
    return items;
}

CPasswordItem* ItemAt(const CPasswordProfile& profile, int index, const std::string& path) {
    const auto items = ItemsOf(profile);
    // The index counts from 1, and the range is checked before the subtraction. A bad index is a
    // usage error with status 2, unlike an unknown description, which ends with status 1.
    if (index < 1 || static_cast<std::size_t>(index) > items.size())
        throw UsageError(path + " has no item " + std::to_string(index) + " (it has " + std::to_string(items.size()) +
                         ")");
    return items[static_cast<std::size_t>(index - 1)];
}

// Goes through the whole list instead of stopping at the first match, because a second one makes
// the choice ambiguous and has to be listed.
int IndexOfDescription(const CPasswordProfile& profile, const std::string& text, const std::string& path) {
    const TextFinder finder(text, false);
    const std::string decoded = StoredTextToUtf8(text);
    const std::size_t codePoints = CodePoints(decoded);
    std::vector<int> found;
    std::string list;
    int index = 0;
    for (const CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext) {
        // Counted before the test, so that items that do not match keep their number too.
        ++index;
        if (!DescriptionIs(*item, finder, codePoints)) continue;
        found.push_back(index);
        list += "\n" + std::to_string(index) + "\t";
        AppendListedText(StoredText(item->m_szDescription), list);
    }
    if (found.size() == 1) return found.front();
    if (found.empty()) throw ProfileError(path + ": no item has the description \"" + VisibleText(decoded) + "\"");
    throw ProfileError(path + ": " + std::to_string(found.size()) + " items have the description \"" +
                       VisibleText(decoded) + "\"; give the index of one:" + list);
}

void AppendCopy(const CPasswordItem& item, CPasswordProfile& profile, const std::string& path) {
    // The copy leaves the given item in its own profile untouched.
    if (!profile.InsertItem(CopyItem(item), nullptr)) throw IoError(path + ": an item could not be added");
}

// The limit must be smaller than the area, as it alone bounds the copy and a zero byte has to
// remain after the text.
void SetText(char (&area)[kTextAreaSize], std::string_view text, std::size_t limit, const std::string& what) {
    if (text.size() > limit) throw UsageError(what + " is longer than " + std::to_string(limit) + " bytes");
    // Clears the whole area first, so nothing of a longer old text stays behind the new one.
    std::memset(area, 0, sizeof area);
    std::memcpy(area, text.data(), text.size());
}

void SetText(CItemText& field, std::string_view text, std::size_t limit, const std::string& what) {
    if (text.size() > limit) throw UsageError(what + " is longer than " + std::to_string(limit) + " bytes");
    field.Assign(text.data(), text.size());
}

// Returns a pointer to member, which the caller applies to an item as item.*field. Names must
// match exactly, including their case.
CItemText CPasswordItem::*FieldNamed(const std::string& name) {
    for (const NamedField& f : kNamedFields) {
        if (name == f.name) return f.area;
    }
    throw UsageError("--field must be password, user-name, path-or-url, description or info, not '" + name + "'");
}

std::vector<std::string> FieldNames() {
    std::vector<std::string> names;
    for (const NamedField& f : kNamedFields) names.emplace_back(f.name);
    return names;
}

// ---- output ---------------------------------------------------------------

void Print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

// Goes to standard error, so that notes do not mix with results a script reads from standard
// output.
void Warn(const std::string& text) { std::fprintf(stderr, "kestrelle-cli: %s\n", text.c_str()); }

// Only 1 takes the singular, so zero gives "0 bytes".
std::string Counted(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Text of plain printable ASCII is appended unchanged. A single other byte, such as a tab (09) or
// one of 80 and above, sends the whole text through decoding and VisibleText.
void AppendListedText(std::string_view stored, std::string& out) {
    const bool printable = std::all_of(stored.begin(), stored.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u >= 0x20 && u < 0x7F;
    });
    if (printable)
        out.append(stored);
    else
        out.append(VisibleText(StoredTextToUtf8(stored)));
}

}  // namespace kestrelle::cli
