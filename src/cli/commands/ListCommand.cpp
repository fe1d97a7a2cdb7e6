// SPDX-License-Identifier: GPL-3.0-or-later
// ls: the items' indexes and descriptions.
#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/commands/CommandRows.h"

namespace kestrelle::cli {

namespace {

// Prints the index and description of every item in a profile. Run opens the profile through
// OpenProfile and leaves the layout, plain or JSON, to PrintItemLines; nothing is changed or
// saved.
int Run(const ParsedArgs& args) {
    ExpectPositionals(args, 1, 1, "FILE");
    SecretInput input(args.Has("--password-stdin"));
    CPasswordProfile profile;
    OpenProfile(args.Positionals()[0], input, profile);
    // The filter accepts each item, so the list is complete; --json changes the form of the output
    // and not the choice of items.
    PrintItemLines(
        profile, [](const CPasswordItem&) { return true; }, args.Has("--json"));
    return kExitOk;
}

}  // namespace

CommandRow ListCommand() {
    return {.name = "ls",
            .synopsis = "FILE",
            .summary = "list the items: index, a tab, the description",
            .text =
                "Usage: kestrelle-cli ls FILE [--json] [--password-stdin]\n"
                "\n"
                "Lists the items of FILE, one a line: the index (from 1), a tab, the\n"
                "description. Control characters are shown escaped (\\t, \\n, \\r, \\e, \\xHH).\n",
            .options = {JsonListOption(), PasswordStdinOption()},
            .run = Run};
}

}  // namespace kestrelle::cli
