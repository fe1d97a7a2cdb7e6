// SPDX-License-Identifier: GPL-3.0-or-later
// show: every field of the items, or one field of one item.
#include <unistd.h>

#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/TextOutput.h"
#include "cli/commands/CommandRows.h"
#include "store/TextCodec.h"

namespace kestrelle::cli {

namespace {

// What show prints for a password not asked for.
constexpr std::string_view kProtected = "PROTECTED";

// Appends the item as a JSON object. The whole text is secret: the password
// goes straight from the item into it.
void AppendItemJson(const CPasswordItem& item, bool reveal, SecretText& out) {
    const GeneratorSettings& g = item.m_genSettings;
    out.Append("{\"description\": ");
    out.Append(JsonString(DisplayText(item.m_szDescription)));
    out.Append(", \"user_name\": ");
    out.Append(JsonString(DisplayText(item.m_szUserName)));
    out.Append(", \"password\": ");
    // The password is decoded and escaped from one SecretText into another. It does not take the
    // JsonString way of the other fields, which would put it in an ordinary string.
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
    // The flags are written as numbers, not as true or false. The last two braces close the
    // generator and the item.
    out.Append(", \"generator\": {\"numerals\": " + std::to_string(g.bNumerals) +
               ", \"letters\": " + std::to_string(g.bLetters) + ", \"other_chars\": " + std::to_string(g.bOtherChars) +
               ", \"match_case\": " + std::to_string(g.nMatchCase) + ", \"min_length\": " +
               std::to_string(g.nMinLength) + ", \"max_length\": " + std::to_string(g.nMaxLength) + "}}");
}

// Calls each with every line of text, a CR before the line feed taken off.
template <typename Each>
void ForEachLine(std::string_view text, const Each& each) {
    // "a\r\nb" gives "a" and then "b", the second marked as last. An empty text still gives one
    // empty line, and a text that ends in a line feed gives an empty last line, so each is called
    // at least once.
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
    // Pads the label to the column where the text starts: "Password:" has 9 characters and gets 9
    // spaces. A label must not be longer than kColumn, or the unsigned subtraction wraps round;
    // the longest in use, "Additional info:", has 16.
    out.Append(std::string(kColumn - name.size(), ' '));
    bool escapeBackslash = false;
    // A pass of its own, because a later line can decide how the first one is written: whether to
    // escape must be known before anything is appended.
    ForEachLine(text, [&](std::string_view line, bool) { escapeBackslash = escapeBackslash || NeedsEscapes(line); });
    ForEachLine(text, [&](std::string_view line, bool last) {
        AppendVisibleText(line, escapeBackslash, out);
        out.PushBack('\n');
        // The indent belongs to the next line, so the last line gets none and the field ends in a
        // bare line feed.
        if (!last) out.Append(std::string(kColumn, ' '));
    });
}

void AppendItemText(const CPasswordItem& item, int index, bool reveal, SecretText& out) {
    const GeneratorSettings& g = item.m_genSettings;
    std::string generator = "none";
    // Settings that are all zero count as not set and stay "none". With numerals on, lengths 8 and
    // 12 and match case 0, the text is "length 8 to 12, numerals, case any". A match case outside
    // 0 to 2 is printed as its number, so kCases is never read past its end.
    if (g.bNumerals || g.bLetters || g.bOtherChars || g.nMatchCase || g.nMinLength || g.nMaxLength) {
        static const char* const kCases[] = {"any", "upper", "lower"};
        generator =
            "length " + std::to_string(g.nMinLength) + " to " + std::to_string(g.nMaxLength) +
            (g.bNumerals ? ", numerals" : "") + (g.bLetters ? ", letters" : "") +
            (g.bOtherChars ? ", other characters" : "") + ", case " +
            (g.nMatchCase >= 0 && g.nMatchCase <= 2 ? kCases[g.nMatchCase] : std::to_string(g.nMatchCase).c_str());
    }
    // Both cases fill the same secret text, so AppendField below need not know whether the
    // password is shown.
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

// Settles which items and which form are wanted, opens the profile, then either prints one field
// and returns or builds the whole listing. The usage checks stand before OpenProfile, so that a
// wrong combination of options fails without a password being asked for.
int Run(const ParsedArgs& args) {
    ExpectPositionals(args, 1, 2, "FILE");
    const std::string& path = args.Positionals()[0];
    // Counted from 1 as the user sees the items; 0 means that no single item was chosen.
    int only = args.Positionals().size() > 1 ? ParseIndex(args.Positionals()[1]) : 0;
    const auto description = args.Value("--description");
    if (only && description) throw UsageError("give INDEX or --description, not both");
    const auto field = args.Value("--field");
    const auto fieldArea = field ? FieldNamed(*field) : nullptr;
    // The field branch below indexes with only - 1, so it depends on this check: without a chosen
    // item that would be -1.
    if (field && !only && !description) throw UsageError("--field needs an INDEX or --description");
    if (field && args.Has("--json")) throw UsageError("--field and --json exclude each other");
    SecretInput input(args.Has("--password-stdin"));
    CPasswordProfile profile;
    OpenProfile(path, input, profile);
    if (description) only = IndexOfDescription(profile, *description, path);
    // The item returned is not used. The call comes ahead of items[only - 1] below, which checks
    // no bounds itself.
    if (only) ItemAt(profile, only, path);

    const auto items = ItemsOf(profile);
    // The output is built in one secret text: every block it outgrows is
    // wiped, so no copy of a password is left behind.
    SecretText out;
    if (field) {
        // Asking for one field is asking for its text, the password too.
        // As it is for a pipe; a terminal still gets control characters shown.
        SecretText text;
        // fieldArea is a pointer to a member, so one line serves whichever field was named.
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
    // Read after the field branch has returned: -s changes nothing for --field, which prints the
    // password anyway.
    const bool reveal = args.Has("--show-protected");
    if (json) {
        out.Append("{\"name\": ");
        out.Append(JsonString(StoredTextToUtf8(StoredText(profile.m_szName))));
        out.Append(", \"items\": [");
    }
    // The separator goes before every printed item but the first, so one chosen item gets none and
    // a profile without items gives an empty JSON list. In text it is a blank line, since each
    // item already ends its own last line.
    bool first = true;
    for (std::size_t i = 0; i < items.size(); ++i) {
        // Skipping, rather than indexing directly, keeps the item's own number: INDEX 3 is printed
        // at i = 2 and headed "Item 3".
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

}  // namespace

// Run asks for options by their long names, so a name changed here must change there too.
CommandRow ShowCommand() {
    return {
        .name = "show",
        .synopsis = "FILE [INDEX] [-s] ...",
        .summary = "print the fields of every item (or of one)",
        .text = std::string("Usage: kestrelle-cli show FILE [INDEX | --description TEXT] [-s] [--json]\n"
                            "                    [--password-stdin]\n"
                            "       kestrelle-cli show FILE INDEX|--description TEXT --field F\n"
                            "                    [--password-stdin]\n"
                            "\n"
                            "Prints every field of every item of FILE, or of the one item chosen.\n"
                            "Passwords are shown as PROTECTED unless -s is given.\n"
                            "\n") +
                kChooseItemText,
        .options = {{.name = "--show-protected", .takesValue = false, .shortName = "-s", .help = "show the passwords"},
                    FieldOption("print only the field F of the item, as it is (the\n"
                                "password too): password, user-name, path-or-url,\n"
                                "description or info"),
                    {.name = "--json",
                     .takesValue = false,
                     .help = "print one JSON object: the profile name and the items"},
                    ChooseByDescriptionOption(),
                    PasswordStdinOption()},
        .run = Run};
}

}  // namespace kestrelle::cli
