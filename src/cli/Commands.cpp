// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Commands.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <memory>
#include <set>

#include <unistd.h>

#include "cli/Args.h"
#include "cli/CliError.h"
#include "cli/CommandSupport.h"
#include "cli/Help.h"
#include "cli/LocalDate.h"
#include "cli/MoreCommands.h"
#include "cli/ProfileFile.h"
#include "cli/ProfileLock.h"
#include "cli/SecretInput.h"
#include "cli/ShellClipboard.h"
#include "cli/TextOutput.h"
#include "store/ExportLayouts.h"
#include "store/FindMatch.h"
#include "store/PasswordGenerator.h"
#include "store/PasswordItem.h"
#include "store/PasswordProfile.h"
#include "store/SecretText.h"
#include "store/TextCodec.h"
#include "store/WaitSeconds.h"

namespace kestrelle::cli {

namespace {

// Limits of the window program, so that everything written here can be
// edited there: profile names 200 bytes, master passwords 400, item texts 598.
constexpr std::size_t kMaxNameLength = 200;
constexpr std::size_t kMaxMasterPasswordLength = 400;

const OptionSpec kPasswordStdin{"--password-stdin", false};
// Saves even what would leave records or bytes of the file out.
const OptionSpec kForce{"--force", false};
const OptionSpec kAllowEmptyPassword{"--allow-empty-password", false};

const std::vector<OptionSpec> kFieldOptions = {
    {"--description", true}, {"--user-name", true},     {"--path-or-url", true},
    {"--info", true},        {"--secret-stdin", false}, {"--generate", false},
};

const std::vector<OptionSpec> kGeneratorOptions = {
    {"--min", true},         {"--max", true},       {"--no-numerals", false},
    {"--no-letters", false}, {"--no-other", false}, {"--case", true},
};

std::vector<OptionSpec> Join(std::initializer_list<std::vector<OptionSpec>> parts) {
    std::vector<OptionSpec> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

void Print(std::string_view text) { std::fwrite(text.data(), 1, text.size(), stdout); }

void Warn(const std::string& text) { std::fprintf(stderr, "kestrelle-cli: %s\n", text.c_str()); }

void ExpectPositionals(const ParsedArgs& args, std::size_t least, std::size_t most, const char* what) {
    const std::size_t n = args.Positionals().size();
    if (n < least) throw UsageError(std::string("missing ") + what);
    if (n > most) throw UsageError("unexpected argument '" + args.Positionals()[most] + "'");
}

// Copies a text into an item or name area after checking its length.
void SetText(char (&area)[kTextAreaSize], std::string_view text, std::size_t limit, const std::string& what) {
    if (text.size() > limit) throw UsageError(what + " is longer than " + std::to_string(limit) + " bytes");
    std::memset(area, 0, sizeof area);
    std::memcpy(area, text.data(), text.size());
}

void SetText(kestrelle::CItemText& field, std::string_view text, std::size_t limit, const std::string& what) {
    if (text.size() > limit) throw UsageError(what + " is longer than " + std::to_string(limit) + " bytes");
    field.Assign(text.data(), text.size());
}

std::vector<CPasswordItem*> ItemsOf(const CPasswordProfile& profile) {
    std::vector<CPasswordItem*> items;
    for (CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext) items.push_back(item);
    return items;
}

// Checks that path is a profile (and, for a change, that it can be
// replaced) and reads its master password. Nothing is locked yet: the lock is
// taken only after every question is answered.
void AskMasterPassword(const std::string& path, SecretInput& input, SecretText& password, bool forChange,
                       const std::string& passwordWhat = "master password") {
    CheckIsProfile(path);
    if (forChange) RefuseUnreplaceable(path);
    input.RequireSource();
    input.ReadExisting(passwordWhat, password);
}

std::string Counted(std::uint64_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Loads the profile (the caller holds its lock) and says on standard error
// what was found on the way: damaged records, a file that ends early,
// anything after the records the header declares. A changing command
// (willSave) whose save would leave any of it out stops here with status 1,
// unless the user gave --force.
void LoadAndReport(const std::string& path, const SecretText& password, CPasswordProfile& profile, bool willSave,
                   bool force = false) {
    const LoadReport report = LoadProfile(path, password.CStr(), profile);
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
    for (std::size_t i = 0; i < parts.size(); ++i)
        list += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
    throw ProfileError(path + ": saving would leave out " + list +
                       "; nothing was changed (give --force to save without them)");
}

// The commands that only read: password first, then the shared lock for the
// time of the load.
void OpenProfile(const std::string& path, SecretInput& input, CPasswordProfile& profile) {
    SecretText password;
    AskMasterPassword(path, input, password, false);
    const ProfileLock lock(path, LockMode::Shared);
    LoadAndReport(path, password, profile, false);
}

// Refuses a profile name that does not fit, before any password is asked for.
void CheckProfileName(const std::string& name) {
    if (name.size() > kMaxNameLength) throw UsageError("the profile name is longer than 200 bytes");
}

// An empty master password is taken only when asked for: a script whose
// variable is unset would otherwise leave the profile open to anyone.
void RefuseEmptyMasterPassword(const ParsedArgs& args, const std::string& path, const SecretText& password) {
    if (password.Empty() && !args.Has(kAllowEmptyPassword.name))
        throw ProfileError(path +
                           ": No master password: anyone who gets this file can read it. Refused; give "
                           "--allow-empty-password to allow an empty master password.");
}

// Reads a new master password (typed twice at a terminal) and gives it to the profile.
void ReadNewMasterPassword(const ParsedArgs& args, const std::string& path, SecretInput& input,
                           CPasswordProfile& profile) {
    SecretText password;
    input.ReadNew("new master password", kMaxMasterPasswordLength, password);
    RefuseEmptyMasterPassword(args, path, password);
    profile.SetMasterPassword(password.CStr());
}

// Output is gathered into blocks of this size: one write per block instead
// of one per line (a terminal would otherwise get a write per line).
constexpr std::size_t kOutputBlock = 64 * 1024;

// Appends a description as ls shows it. Printable ASCII, the usual case, is
// shown as it is; anything else is decoded and its controls made visible.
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

// An item index as ls shows it (from 1); checked against the profile later.
int ParseIndex(const std::string& text) {
    const int index = ParseNumber(text, "INDEX");
    if (index < 1) throw UsageError("INDEX must be 1 or more, not '" + text + "'");
    return index;
}

CPasswordItem* ItemAt(const CPasswordProfile& profile, int index, const std::string& path) {
    const auto items = ItemsOf(profile);
    if (index < 1 || static_cast<std::size_t>(index) > items.size())
        throw UsageError(path + " has no item " + std::to_string(index) + " (it has " + std::to_string(items.size()) +
                         ")");
    return items[static_cast<std::size_t>(index - 1)];
}

// An item chosen by its exact description, in any case, compared as search
// compares (decoded text, Unicode upper case). The upper case is one to one,
// so a match as long as the description is the whole description.
bool DescriptionIs(const CPasswordItem& item, const TextFinder& finder, std::size_t codePoints) {
    const std::string description = DisplayText(item.m_szDescription);
    const auto length = static_cast<std::size_t>(std::count_if(
        description.begin(), description.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    return length == codePoints && finder.FoundIn(StoredText(item.m_szDescription));
}

// The index (from 1) of the one item whose description is text; none or
// more than one is an error (status 1) listing what matched.
int IndexOfDescription(const CPasswordProfile& profile, const std::string& text, const std::string& path) {
    const TextFinder finder(text, false);
    const std::string decoded = StoredTextToUtf8(text);
    const auto codePoints = static_cast<std::size_t>(std::count_if(
        decoded.begin(), decoded.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
    std::vector<int> found;
    std::string list;
    int index = 0;
    for (const CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext) {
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

// ---- generator options --------------------------------------------------

struct GeneratorChoice {
    int minimum = 12;
    int maximum = 20;
    bool numerals = true;
    bool letters = true;
    bool other = true;
    int matchCase = 0;
};

bool AnyGeneratorOption(const ParsedArgs& args) {
    return std::any_of(kGeneratorOptions.begin(), kGeneratorOptions.end(),
                       [&args](const OptionSpec& s) { return args.Has(s.name); });
}

GeneratorChoice ReadGeneratorOptions(const ParsedArgs& args) {
    GeneratorChoice choice;
    if (auto v = args.Value("--min")) choice.minimum = ParseNumber(*v, "--min");
    if (auto v = args.Value("--max")) choice.maximum = ParseNumber(*v, "--max");
    choice.numerals = !args.Has("--no-numerals");
    choice.letters = !args.Has("--no-letters");
    choice.other = !args.Has("--no-other");
    if (auto v = args.Value("--case")) {
        if (*v == "any")
            choice.matchCase = 0;
        else if (*v == "upper")
            choice.matchCase = 1;
        else if (*v == "lower")
            choice.matchCase = 2;
        else
            throw UsageError("--case must be any, upper or lower, not '" + *v + "'");
    }
    if (choice.minimum < 1) throw UsageError("--min must be at least 1");
    if (choice.maximum > static_cast<int>(kMaxTextLength)) throw UsageError("--max must be at most 598");
    if (choice.maximum < choice.minimum) throw UsageError("--max (20 unless given) must not be less than --min");
    if (!choice.numerals && !choice.letters && !choice.other)
        throw UsageError("--no-numerals, --no-letters and --no-other leave no characters to choose from");
    return choice;
}

void Generate(const GeneratorChoice& choice, SecretText& out) {
    try {
        out = SecretText::Take(GeneratePassword(choice.minimum, choice.maximum, choice.numerals, choice.letters,
                                                choice.other, choice.matchCase));
    } catch (const RandomSourceError& e) {
        throw IoError(e.what());
    }
    if (out.Empty()) throw UsageError("the generator options allow no password");
}

GeneratorSettings SettingsOf(const GeneratorChoice& choice) {
    GeneratorSettings s;
    s.bNumerals = choice.numerals;
    s.bLetters = choice.letters;
    s.bOtherChars = choice.other;
    s.nMatchCase = choice.matchCase;
    s.nMinLength = choice.minimum;
    s.nMaxLength = choice.maximum;
    return s;
}

// ---- item field options (add and edit) ---------------------------------

// Checks the password options of add and edit before anything is read.
void CheckPasswordOptions(const ParsedArgs& args) {
    if (args.Has("--secret-stdin") && args.Has("--generate"))
        throw UsageError("--secret-stdin and --generate exclude each other");
    if (args.Has("--secret-stdin") && !args.Has("--password-stdin"))
        throw UsageError(
            "--secret-stdin needs --password-stdin (the item's password is the line "
            "after the master password)");
    if (AnyGeneratorOption(args) && !args.Has("--generate")) throw UsageError("generator options need --generate");
    if (args.Has("--generate")) ReadGeneratorOptions(args);  // refuse bad options before the password is asked
}

struct FieldChange {
    const char* option;
    kestrelle::CItemText CPasswordItem::*area;
    const char* what;
};

const FieldChange kFieldChanges[] = {
    {"--description", &CPasswordItem::m_szDescription, "the description"},
    {"--user-name", &CPasswordItem::m_szUserName, "the user name"},
    {"--path-or-url", &CPasswordItem::m_szPathOrUrl, "the program path or URL"},
    {"--info", &CPasswordItem::m_szAdditionalInfo, "the additional information"},
};

void CheckFieldLengths(const ParsedArgs& args) {
    for (const FieldChange& f : kFieldChanges) {
        if (auto v = args.Value(f.option); v && v->size() > kMaxTextLength)
            throw UsageError(std::string(f.option) + " is longer than 598 bytes");
    }
}

void ApplyFields(const ParsedArgs& args, CPasswordItem& item, bool keepDescription = false) {
    for (const FieldChange& f : kFieldChanges) {
        if (keepDescription && f.area == &CPasswordItem::m_szDescription) continue;
        if (auto v = args.Value(f.option)) SetText(item.*(f.area), *v, kMaxTextLength, f.what);
    }
}

// Reads the item's password from --generate or --secret-stdin into secret
// (and the generator's settings into settings); returns false when neither
// was given. Done before the lock is taken: standard input may be slow.
bool ReadSecretOption(const ParsedArgs& args, SecretInput& input, SecretText& secret, GeneratorSettings& settings) {
    if (args.Has("--generate")) {
        const GeneratorChoice choice = ReadGeneratorOptions(args);
        Generate(choice, secret);
        settings = SettingsOf(choice);
        return true;
    }
    if (args.Has("--secret-stdin")) {
        input.ReadStdinLine("the item's password", secret);
        if (secret.Size() > kMaxTextLength) throw UsageError("the item's password is longer than 598 bytes");
        return true;
    }
    return false;
}

// ---- commands -----------------------------------------------------------

int CmdName(const ParsedArgs& args) {
    ExpectPositionals(args, 1, 1, "FILE");
    const std::string& path = args.Positionals()[0];
    const ProfileLock lock(path, LockMode::Shared);
    const std::string name = ReadName(path);
    Print(VisibleText(StoredTextToUtf8(name)) + "\n");
    return kExitOk;
}

std::string DefaultProfileName(const std::string& path) {
    std::string base = path.substr(path.find_last_of('/') + 1);
    if (auto dot = base.find_last_of('.'); dot != std::string::npos && dot > 0) base.erase(dot);
    if (base.size() > kMaxNameLength) base.erase(kMaxNameLength);
    return base;
}

int CmdCreate(const ParsedArgs& args) {
    ExpectPositionals(args, 1, 1, "FILE");
    const std::string& path = args.Positionals()[0];
    const std::string name = args.Value("--name").value_or(DefaultProfileName(path));
    CheckProfileName(name);
    if (PathExists(path)) throw IoError(path + ": already exists; refusing to overwrite it");

    SecretInput input(args.Has("--password-stdin"));
    input.RequireSource();
    CPasswordProfile profile;
    ReadNewMasterPassword(args, path, input, profile);
    SetText(profile.m_szName, name, kMaxNameLength, "the profile name");
    const ProfileLock lock(path, LockMode::Exclusive);
    CreateProfile(path, profile);
    return kExitOk;
}

int CmdList(const ParsedArgs& args) {
    ExpectPositionals(args, 1, 1, "FILE");
    SecretInput input(args.Has("--password-stdin"));
    CPasswordProfile profile;
    OpenProfile(args.Positionals()[0], input, profile);
    PrintItemLines(
        profile, [](const CPasswordItem&) { return true; }, args.Has("--json"));
    return kExitOk;
}

// What show prints for a password not asked for.
constexpr std::string_view kProtected = "PROTECTED";

// The fields --field names, as clip and show take them.
struct NamedField {
    const char* name;
    kestrelle::CItemText CPasswordItem::*area;
};
const NamedField kNamedFields[] = {
    {"password", &CPasswordItem::m_szPassword},     {"user-name", &CPasswordItem::m_szUserName},
    {"path-or-url", &CPasswordItem::m_szPathOrUrl}, {"description", &CPasswordItem::m_szDescription},
    {"info", &CPasswordItem::m_szAdditionalInfo},
};

kestrelle::CItemText CPasswordItem::*FieldNamed(const std::string& name) {
    for (const NamedField& f : kNamedFields) {
        if (name == f.name) return f.area;
    }
    throw UsageError("--field must be password, user-name, path-or-url, description or info, not '" + name + "'");
}

// Appends the item as a JSON object. The whole text is secret: the password
// goes straight from the item into it.
void AppendItemJson(const CPasswordItem& item, bool reveal, SecretText& out) {
    const GeneratorSettings& g = item.m_genSettings;
    out.Append("{\"description\": ");
    out.Append(JsonString(DisplayText(item.m_szDescription)));
    out.Append(", \"user_name\": ");
    out.Append(JsonString(DisplayText(item.m_szUserName)));
    out.Append(", \"password\": ");
    if (reveal) {
        SecretText password;
        AppendDisplayText(StoredText(item.m_szPassword), password);
        AppendJsonString(password.View(), out);
    } else {
        out.Append("\"" + std::string(kProtected) + "\"");
    }
    out.Append(", \"path_or_url\": ");
    out.Append(JsonString(DisplayText(item.m_szPathOrUrl)));
    out.Append(", \"additional_info\": ");
    out.Append(JsonString(DisplayText(item.m_szAdditionalInfo)));
    out.Append(", \"generator\": {\"numerals\": " + std::to_string(g.bNumerals) +
               ", \"letters\": " + std::to_string(g.bLetters) + ", \"other_chars\": " + std::to_string(g.bOtherChars) +
               ", \"match_case\": " + std::to_string(g.nMatchCase) + ", \"min_length\": " +
               std::to_string(g.nMinLength) + ", \"max_length\": " + std::to_string(g.nMaxLength) + "}}");
}

// Calls each with every line of text, a CR before the line feed taken off.
template <typename Each>
void ForEachLine(std::string_view text, const Each& each) {
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = text.find('\n', start);
        std::string_view line =
            text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        each(line, end == std::string_view::npos);
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
}

// One labelled field; continuation lines of a multi-line text are indented
// under the first. Backslashes are escaped in every line or in none.
void AppendField(const char* label, std::string_view text, SecretText& out) {
    constexpr std::size_t kColumn = 18;
    const std::string_view name(label);
    out.Append(name);
    out.Append(std::string(kColumn - name.size(), ' '));
    bool escapeBackslash = false;
    ForEachLine(text, [&](std::string_view line, bool) { escapeBackslash = escapeBackslash || NeedsEscapes(line); });
    ForEachLine(text, [&](std::string_view line, bool last) {
        AppendVisibleText(line, escapeBackslash, out);
        out.PushBack('\n');
        if (!last) out.Append(std::string(kColumn, ' '));
    });
}

void AppendItemText(const CPasswordItem& item, int index, bool reveal, SecretText& out) {
    const GeneratorSettings& g = item.m_genSettings;
    std::string generator = "none";
    if (g.bNumerals || g.bLetters || g.bOtherChars || g.nMatchCase || g.nMinLength || g.nMaxLength) {
        static const char* const kCases[] = {"any", "upper", "lower"};
        generator =
            "length " + std::to_string(g.nMinLength) + " to " + std::to_string(g.nMaxLength) +
            (g.bNumerals ? ", numerals" : "") + (g.bLetters ? ", letters" : "") +
            (g.bOtherChars ? ", other characters" : "") + ", case " +
            (g.nMatchCase >= 0 && g.nMatchCase <= 2 ? kCases[g.nMatchCase] : std::to_string(g.nMatchCase).c_str());
    }
    SecretText password;
    if (reveal)
        AppendDisplayText(StoredText(item.m_szPassword), password);
    else
        password.Append(kProtected);
    out.Append("Item " + std::to_string(index) + "\n");
    AppendField("Description:", DisplayText(item.m_szDescription), out);
    AppendField("User name:", DisplayText(item.m_szUserName), out);
    AppendField("Password:", password.View(), out);
    AppendField("Program/URL:", DisplayText(item.m_szPathOrUrl), out);
    AppendField("Additional info:", DisplayText(item.m_szAdditionalInfo), out);
    AppendField("Generator:", generator, out);
}

int CmdShow(const ParsedArgs& args) {
    ExpectPositionals(args, 1, 2, "FILE");
    const std::string& path = args.Positionals()[0];
    int only = args.Positionals().size() > 1 ? ParseIndex(args.Positionals()[1]) : 0;
    const auto description = args.Value("--description");
    if (only && description) throw UsageError("give INDEX or --description, not both");
    const auto field = args.Value("--field");
    const auto fieldArea = field ? FieldNamed(*field) : nullptr;
    if (field && !only && !description) throw UsageError("--field needs an INDEX or --description");
    if (field && args.Has("--json")) throw UsageError("--field and --json exclude each other");
    SecretInput input(args.Has("--password-stdin"));
    CPasswordProfile profile;
    OpenProfile(path, input, profile);
    if (description) only = IndexOfDescription(profile, *description, path);
    if (only) ItemAt(profile, only, path);

    const auto items = ItemsOf(profile);
    // The output is built in one secret text: every block it outgrows is
    // wiped, so no copy of a password is left behind.
    SecretText out;
    if (field) {
        // Asking for one field is asking for its text, the password too.
        // As it is for a pipe; a terminal still gets control characters shown.
        SecretText text;
        AppendDisplayText(StoredText(items[static_cast<std::size_t>(only - 1)]->*fieldArea), text);
        if (isatty(STDOUT_FILENO))
            AppendVisibleText(text.View(), out);
        else
            out.Append(text.View());
        out.PushBack('\n');
        Print(out.View());
        return kExitOk;
    }
    const bool json = args.Has("--json");
    const bool reveal = args.Has("--show-protected");
    if (json) {
        out.Append("{\"name\": ");
        out.Append(JsonString(StoredTextToUtf8(StoredText(profile.m_szName))));
        out.Append(", \"items\": [");
    }
    bool first = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        if (only && static_cast<int>(i) + 1 != only) continue;
        if (!first) out.Append(json ? ", " : "\n");
        first = false;
        if (json)
            AppendItemJson(*items[i], reveal, out);
        else
            AppendItemText(*items[i], static_cast<int>(i) + 1, reveal, out);
    }
    if (json) out.Append("]}\n");
    Print(out.View());
    return kExitOk;
}

int CmdClip(const ParsedArgs& args) {
    const auto description = args.Value("--description");
    ExpectPositionals(args, description ? 1 : 2, description ? 1 : 2, "FILE and INDEX");
    const std::string& path = args.Positionals()[0];
    int index = description ? 0 : ParseIndex(args.Positionals()[1]);
    const std::string fieldName = args.Value("--field").value_or("password");
    const auto area = FieldNamed(fieldName);
    int seconds = -1;
    if (auto v = args.Value("--timeout")) {
        seconds = ParseNumber(*v, "--timeout");
        if (seconds < 0) throw UsageError("--timeout must be 0 or more");
    }
    // Before any password is asked: there must be a clipboard to put it on.
    ShellClipboard clipboard;
    if (seconds < 0) seconds = ClipboardSecondsSetting();

    SecretInput input(args.Has("--password-stdin"));
    CPasswordProfile profile;
    OpenProfile(path, input, profile);
    if (description) index = IndexOfDescription(profile, *description, path);
    const CPasswordItem* item = ItemAt(profile, index, path);
    SecretText text;
    AppendDisplayText(StoredText(item->*area), text);
    clipboard.Put(text.View(), seconds == 0);
    if (!clipboard.MarksSecrets())
        std::fputs(
            "kestrelle-cli: wl-copy serves plain text only: the text is not marked as a secret for clipboard "
            "managers\n",
            stderr);
    const std::string what = "the " + fieldName + " of item " + std::to_string(index);
    if (seconds == 0) {
        std::fprintf(stderr, "kestrelle-cli: %s is on the clipboard; it is not cleared (--timeout 0)\n", what.c_str());
        return kExitOk;
    }
    // An interrupt ends the wait early but still clears: the signals are
    // taken here instead of ending the tool with the secret left behind.
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    std::fprintf(stderr, "kestrelle-cli: %s is on the clipboard for %d s\n", what.c_str(), seconds);
    std::fflush(stderr);
    const auto deadline = std::chrono::steady_clock::now() + WaitSeconds(seconds);
    int stoppedBy = 0;
    for (;;) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) break;
        const auto secondsLeft = std::chrono::duration_cast<std::chrono::seconds>(left);
        const timespec wait{
            static_cast<time_t>(secondsLeft.count()),
            static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - secondsLeft).count())};
        const int sig = sigtimedwait(&stops, nullptr, &wait);
        if (sig > 0) {
            stoppedBy = sig;
            break;
        }
    }
    if (clipboard.ClearIfStillThere(text.View())) {
        std::fputs(stoppedBy ? "kestrelle-cli: interrupted; the clipboard was cleared\n"
                             : "kestrelle-cli: the clipboard was cleared\n",
                   stderr);
    } else {
        std::fputs("kestrelle-cli: the clipboard holds other text now; left as it is\n", stderr);
    }
    return stoppedBy ? 128 + stoppedBy : kExitOk;
}

int CmdAdd(const ParsedArgs& args) {
    ExpectPositionals(args, 1, 1, "FILE");
    if (!args.Has("--description")) throw UsageError("missing --description");
    CheckPasswordOptions(args);
    CheckFieldLengths(args);
    const std::string& path = args.Positionals()[0];

    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    AskMasterPassword(path, input, password, true);

    // Owned here until the profile's chain holds it; filled before the lock,
    // after a wrong master password had its chance to be noticed.
    CPasswordProfile profile;
    auto item = std::make_unique<CPasswordItem>(&profile);
    ApplyFields(args, *item);
    SecretText secret;
    if (ReadSecretOption(args, input, secret, item->m_genSettings)) {
        SetText(item->m_szPassword, secret.View(), kMaxTextLength, "the item's password");
    } else if (!input.FromStdin()) {
        CheckPassword(path, password.CStr());
        input.ReadNew("password of the new item (empty for none)", kMaxTextLength, secret);
        SetText(item->m_szPassword, secret.View(), kMaxTextLength, "the item's password");
    }

    const ProfileLock lock(path, LockMode::Exclusive);
    LoadAndReport(path, password, profile, true, args.Has(kForce.name));
    if (!profile.InsertItem(item.get(), nullptr)) throw IoError(path + ": the item could not be added");
    item.release();  // the profile frees its items
    SaveProfile(path, profile);
    return kExitOk;
}

int CmdEdit(const ParsedArgs& args) {
    // Without an INDEX, --description chooses the item instead of changing
    // its description.
    const bool byDescription = args.Positionals().size() == 1 && args.Has("--description");
    ExpectPositionals(args, byDescription ? 1 : 2, 2, "FILE and INDEX");
    const std::string& path = args.Positionals()[0];
    const int index = byDescription ? 0 : ParseIndex(args.Positionals()[1]);
    const bool anyChange =
        std::any_of(std::begin(kFieldChanges), std::end(kFieldChanges),
                    [&](const FieldChange& f) {
                        return args.Has(f.option) && !(byDescription && std::string_view(f.option) == "--description");
                    }) ||
        args.Has("--secret-stdin") || args.Has("--generate");
    if (!anyChange) throw UsageError("nothing to change: give at least one field option");
    CheckPasswordOptions(args);
    CheckFieldLengths(args);

    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    AskMasterPassword(path, input, password, true);
    SecretText secret;
    GeneratorSettings settings;
    const bool newSecret = ReadSecretOption(args, input, secret, settings);

    const ProfileLock lock(path, LockMode::Exclusive);
    CPasswordProfile profile;
    LoadAndReport(path, password, profile, true, args.Has(kForce.name));
    CPasswordItem* item =
        ItemAt(profile, byDescription ? IndexOfDescription(profile, *args.Value("--description"), path) : index, path);
    ApplyFields(args, *item, byDescription);
    if (newSecret) {
        SetText(item->m_szPassword, secret.View(), kMaxTextLength, "the item's password");
        if (args.Has("--generate")) item->m_genSettings = settings;
    }
    SaveProfile(path, profile);
    return kExitOk;
}

int CmdRemove(const ParsedArgs& args) {
    const auto description = args.Value("--description");
    ExpectPositionals(args, description ? 1 : 2, description ? 1 : static_cast<std::size_t>(-1), "FILE and INDEX");
    const std::string& path = args.Positionals()[0];
    std::set<int> indexes;
    for (std::size_t i = 1; i < args.Positionals().size(); ++i) indexes.insert(ParseIndex(args.Positionals()[i]));

    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    AskMasterPassword(path, input, password, true);
    const ProfileLock lock(path, LockMode::Exclusive);
    CPasswordProfile profile;
    LoadAndReport(path, password, profile, true, args.Has(kForce.name));
    // Every index is checked before anything is removed.
    if (description) indexes.insert(IndexOfDescription(profile, *description, path));
    std::vector<CPasswordItem*> doomed;
    for (int index : indexes) doomed.push_back(ItemAt(profile, index, path));
    for (CPasswordItem* item : doomed) profile.DeleteItem(item);
    SaveProfile(path, profile);
    return kExitOk;
}

FindOptions ReadFindOptions(const ParsedArgs& args) {
    FindOptions options;
    options.caseSensitive = args.Has("--case-sensitive");
    if (auto in = args.Value("--in")) {
        options.inDescription = options.inPathOrUrl = options.inUserName = options.inAdditionalInfo = false;
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = in->find(',', start);
            const std::string field = in->substr(start, comma == std::string::npos ? std::string::npos : comma - start);
            if (field == "description")
                options.inDescription = true;
            else if (field == "path")
                options.inPathOrUrl = true;
            else if (field == "user")
                options.inUserName = true;
            else if (field == "info")
                options.inAdditionalInfo = true;
            else
                throw UsageError("--in takes description, path, user and info, not '" + field + "'");
            if (comma == std::string::npos) break;
            start = comma + 1;
        }
    }
    return options;
}

int CmdSearch(const ParsedArgs& args) {
    ExpectPositionals(args, 2, 2, "FILE and TEXT");
    const std::string& path = args.Positionals()[0];
    const std::string& text = args.Positionals()[1];
    if (text.empty()) throw UsageError("TEXT is empty");
    const FindOptions options = ReadFindOptions(args);

    SecretInput input(args.Has("--password-stdin"));
    CPasswordProfile profile;
    OpenProfile(path, input, profile);
    const TextFinder finder(text, options.caseSensitive);
    const int found = PrintItemLines(
        profile, [&](const CPasswordItem& item) { return ItemMatches(item, finder, options); }, args.Has("--json"));
    // As grep: scripts can test for a match without reading the output.
    return found > 0 ? kExitOk : kExitNoMatch;
}

int CmdExport(const ParsedArgs& args) {
    ExpectPositionals(args, 2, 2, "FILE and OUT");
    const std::string& path = args.Positionals()[0];
    const std::string& outPath = args.Positionals()[1];
    ExportLayout layout = ExportLayout::Normal;
    if (auto v = args.Value("--layout")) {
        if (*v == "spreadsheet")
            layout = ExportLayout::Spreadsheet;
        else if (*v == "csv")
            layout = ExportLayout::Csv;
        else if (*v != "normal")
            throw UsageError("--layout must be normal, spreadsheet or csv, not '" + *v + "'");
    }
    const bool force = args.Has("--force");
    // "-" is standard output; a file of that name is "./-".
    const bool toStdout = outPath == "-";
    if (!toStdout && PathExists(outPath)) {
        // A clear-text export must never take the place of a profile.
        if (IsProfileFile(outPath))
            throw IoError(outPath + ": is a Kestrelle profile; export never overwrites a profile");
        if (!force) throw IoError(outPath + ": already exists; give --force to replace it");
    }

    SecretInput input(args.Has("--password-stdin"));
    CPasswordProfile profile;
    OpenProfile(path, input, profile);
    const auto items = ItemsOf(profile);
    const std::vector<const CPasswordItem*> exported(items.begin(), items.end());
    const SecretText bytes = SecretText::Take(ExportDocument(layout, StoredText(profile.m_szName), LongLocalDate(),
                                                             static_cast<int>(items.size()), exported));
    if (toStdout)
        Print(bytes.View());
    else
        WriteNewFile(outPath, bytes.View(), force);
    return kExitOk;
}

int CmdPasswd(const ParsedArgs& args) {
    ExpectPositionals(args, 1, 1, "FILE");
    const std::string& path = args.Positionals()[0];
    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    AskMasterPassword(path, input, password, true, "old master password");
    if (!input.FromStdin()) CheckPassword(path, password.CStr());  // before the new one is typed twice
    SecretText newPassword;
    input.ReadNew("new master password", kMaxMasterPasswordLength, newPassword);
    RefuseEmptyMasterPassword(args, path, newPassword);

    const ProfileLock lock(path, LockMode::Exclusive);
    CPasswordProfile profile;
    LoadAndReport(path, password, profile, true, args.Has(kForce.name));
    profile.SetMasterPassword(newPassword.CStr());
    SaveProfile(path, profile);
    return kExitOk;
}

int CmdRename(const ParsedArgs& args) {
    ExpectPositionals(args, 2, 2, "FILE and NAME");
    const std::string& path = args.Positionals()[0];
    const std::string& name = args.Positionals()[1];
    CheckProfileName(name);
    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    AskMasterPassword(path, input, password, true);
    const ProfileLock lock(path, LockMode::Exclusive);
    CPasswordProfile profile;
    LoadAndReport(path, password, profile, true, args.Has(kForce.name));
    SetText(profile.m_szName, name, kMaxNameLength, "the profile name");
    SaveProfile(path, profile);
    return kExitOk;
}

int CmdGenerate(const ParsedArgs& args) {
    ExpectPositionals(args, 0, 0, "");
    SecretText password;
    Generate(ReadGeneratorOptions(args), password);
    password.PushBack('\n');
    Print(password.View());
    return kExitOk;
}

}  // namespace

// ---- shared with the commands of the other files ------------------------

void AskProfilePassword(const std::string& path, SecretInput& input, SecretText& password, bool forChange,
                        const std::string& what) {
    AskMasterPassword(path, input, password, forChange, what);
}

void LoadProfileReporting(const std::string& path, const SecretText& password, CPasswordProfile& profile, bool willSave,
                          bool force) {
    LoadAndReport(path, password, profile, willSave, force);
}

void OpenProfileForReading(const std::string& path, SecretInput& input, CPasswordProfile& profile) {
    OpenProfile(path, input, profile);
}

std::vector<CPasswordItem*> ProfileItems(const CPasswordProfile& profile) { return ItemsOf(profile); }

int ParseItemIndex(const std::string& text) { return ParseIndex(text); }

CPasswordItem* ProfileItemAt(const CPasswordProfile& profile, int index, const std::string& path) {
    return ItemAt(profile, index, path);
}

void PrintOut(std::string_view text) { Print(text); }

void WarnUser(const std::string& text) { Warn(text); }

std::string ListedText(std::string_view stored) {
    std::string out;
    AppendListedText(stored, out);
    return out;
}

void ExpectArgCount(const ParsedArgs& args, std::size_t least, std::size_t most, const char* what) {
    ExpectPositionals(args, least, most, what);
}

const std::vector<CommandRow>& CommandTable() {
    static const std::vector<CommandRow> table = {
        {"name", {}, CmdName},
        {"create", {{"--name", true}, kPasswordStdin, kAllowEmptyPassword}, CmdCreate},
        {"ls", {{"--json", false}, kPasswordStdin}, CmdList},
        {"show",
         {{"--json", false},
          {"--show-protected", false, "-s"},
          {"--field", true, "-a"},
          {"--description", true},
          kPasswordStdin},
         CmdShow},
        {"add", Join({kFieldOptions, kGeneratorOptions, {kPasswordStdin, kForce}}), CmdAdd},
        {"clip", {{"--field", true, "-a"}, {"--timeout", true}, {"--description", true}, kPasswordStdin}, CmdClip},
        {"edit", Join({kFieldOptions, kGeneratorOptions, {kPasswordStdin, kForce}}), CmdEdit},
        {"rm", {kPasswordStdin, kForce, {"--description", true}}, CmdRemove},
        {"search", {{"--in", true}, {"--case-sensitive", false}, {"--json", false}, kPasswordStdin}, CmdSearch},
        {"export", {{"--layout", true}, kForce, kPasswordStdin}, CmdExport},
        {"passwd", {kPasswordStdin, kForce, kAllowEmptyPassword}, CmdPasswd},
        {"rename", {kPasswordStdin, kForce}, CmdRename},
        {"generate", kGeneratorOptions, CmdGenerate},
        {"analyze", {kPasswordStdin}, CmdAnalyze},
        {"import", {{"--format", true}, {"--keep-duplicates", false}, kForce, kPasswordStdin}, CmdImport},
        {"merge", {kForce, kPasswordStdin}, CmdMerge},
        {"cp", {kForce, kPasswordStdin}, CmdCopy},
    };
    return table;
}

const CommandRow* FindCommand(const std::string& command) {
    for (const CommandRow& row : CommandTable())
        if (row.name == command) return &row;
    return nullptr;
}

bool IsCommand(const std::string& command) { return FindCommand(command) != nullptr; }

int RunCommand(const std::string& command, const std::vector<std::string>& args) {
    const CommandRow* row = FindCommand(command);
    if (!row) throw UsageError("unknown command '" + command + "'");
    return row->run(ParsedArgs(args, row->options));
}

}  // namespace kestrelle::cli
