// SPDX-License-Identifier: GPL-3.0-or-later
// search: the items in which a text occurs, listed as ls lists them.
#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/commands/CommandRows.h"
#include "store/FindMatch.h"

namespace kestrelle::cli {

namespace {

// Turns the command line into a text search over the items of one profile and prints those that
// match. Run checks the arguments first, with ReadFindOptions choosing the fields and the letter
// case, and only then opens the profile, so a usage error costs no password question. One finder
// then serves every item, and the exit status tells whether anything matched. The row at the end
// hands Run and its option names to the command table.
FindOptions ReadFindOptions(const ParsedArgs& args) {
    FindOptions options;
    options.caseSensitive = args.Has("--case-sensitive");
    if (auto in = args.Value("--in")) {
        // Cleared first, so that --in replaces the default choice instead of adding to it: "path"
        // alone searches only the path.
        options.inDescription = options.inPathOrUrl = options.inUserName = options.inAdditionalInfo = false;
        std::size_t start = 0;
        for (;;) {
            const std::size_t comma = in->find(',', start);
            // An empty piece is an error like an unknown name: "", "path," and "path,,user" all
            // throw. A repeated name just sets its flag again.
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
            // At most the length of the value, when the comma was its last character; substr
            // accepts that start and gives an empty piece.
            start = comma + 1;
        }
    }
    return options;
}

int Run(const ParsedArgs& args) {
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

}  // namespace

// The names under .choices are the ones ReadFindOptions accepts; a new field has to be added in
// both, and in the help text.
CommandRow SearchCommand() {
    return {.name = "search",
            .synopsis = "FILE TEXT ...",
            .summary = "list the items that contain TEXT",
            .text =
                "Usage: kestrelle-cli search FILE TEXT [--in FIELDS] [--case-sensitive] [--json]\n"
                "                    [--password-stdin]\n"
                "\n"
                "Lists the items in which TEXT occurs, like ls. Passwords are never searched.\n"
                "Without --case-sensitive, letter case does not matter (Unicode upper case).\n"
                "Exit status 0 when an item matched, 1 when none did.\n",
            .options = {{.name = "--in",
                         .takesValue = true,
                         .valueName = "FIELDS",
                         .help = "a comma-separated choice of description, path, user, info\n"
                                 "(default: all four)",
                         .choices = {"description", "path", "user", "info"}},
                        {.name = "--case-sensitive", .takesValue = false, .help = "letter case must match"},
                        JsonListOption(),
                        PasswordStdinOption()},
            .run = Run};
}

}  // namespace kestrelle::cli
