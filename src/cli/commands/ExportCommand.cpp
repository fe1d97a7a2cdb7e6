// SPDX-License-Identifier: GPL-3.0-or-later
// export: all items in clear text, in one of the export layouts.
#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/LocalDate.h"
#include "cli/ProfileFile.h"
#include "cli/commands/CommandRows.h"
#include "store/ExportLayouts.h"

namespace kestrelle::cli {

namespace {

// Writes the items of a profile in clear text to a file or to standard output. Run checks the
// layout and OUT before it opens the profile, so a refused target costs no password prompt. The
// whole document is then built in memory as a SecretText and goes out in one piece at the end, so
// a failure while opening or building leaves OUT untouched.
int Run(const ParsedArgs& args) {
    ExpectPositionals(args, 2, 2, "FILE and OUT");
    const std::string& path = args.Positionals()[0];
    const std::string& outPath = args.Positionals()[1];
    ExportLayout layout = ExportLayout::Normal;
    // Without --layout the layout stays Normal. The word "normal" needs no assignment either: the
    // last comparison just lets it through, and any other word is a usage error.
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
    // Standard output skips both checks, as there is nothing to replace.
    if (!toStdout && PathExists(outPath)) {
        // A clear-text export must never take the place of a profile.
        if (IsProfileFile(outPath))
            throw IoError(outPath + ": is a Kestrelle profile; export never overwrites a profile");
        // Comes after the profile check, so that --force can replace an ordinary file but does not
        // get past the refusal above.
        if (!force) throw IoError(outPath + ": already exists; give --force to replace it");
    }

    SecretInput input(args.Has("--password-stdin"));
    CPasswordProfile profile;
    OpenProfile(path, input, profile);
    const auto items = ItemsOf(profile);
    // The layouts take pointers to const items, so the list is copied into that type. The pointers
    // refer to items of profile, which must stay alive until the document is built.
    const std::vector<const CPasswordItem*> exported(items.begin(), items.end());
    // Take puts the finished clear text into a SecretText at once, and what follows works on a
    // view of it instead of further strings.
    const SecretText bytes = SecretText::Take(ExportDocument(layout, StoredText(profile.m_szName), LongLocalDate(),
                                                             static_cast<int>(items.size()), exported));
    if (toStdout)
        Print(bytes.View());
    else
        WriteNewFile(outPath, bytes.View(), force);
    return kExitOk;
}

}  // namespace

// The layouts' names are long: their help starts further right.
constexpr std::size_t kLayoutColumn = 24;

// The words under choices and valueHelp must match the comparisons in Run: a new layout needs an
// entry in both and a branch there. The row spells out its own --force instead of using
// ForceOption(), because here the option is about replacing OUT, not about the profile.
CommandRow ExportCommand() {
    return {.name = "export",
            .synopsis = "FILE OUT ...",
            .summary = "write the items in clear text to OUT",
            .text =
                "Usage: kestrelle-cli export FILE OUT [--layout normal|spreadsheet|csv] [--force]\n"
                "                    [--password-stdin]\n"
                "\n"
                "Writes all items of FILE in clear text, passwords included, to OUT (readable\n"
                "by its owner only, also when it replaces a file), or to standard output when\n"
                "OUT is - (a file named - is ./-). Lines end in CR LF. Texts are written as\n"
                "stored. In the two tabular layouts a cell that starts with =, +, -, @, a tab\n"
                "or a CR (after any ') gets a leading ', so that a spreadsheet does not run it;\n"
                "import takes it off again.\n",
            .options = {{.name = "--layout",
                         .takesValue = true,
                         .valueName = "normal|spreadsheet|csv",
                         .choices = {"normal", "spreadsheet", "csv"},
                         .valueHelp = {{"normal", "a readable document with the profile name and date\n(default)"},
                                       {"spreadsheet",
                                        "tab-separated rows for a spreadsheet; a cell with a\n"
                                        "tab or line break is quoted"},
                                       {"csv",
                                        "comma-separated rows under a header row, quoted as\n"
                                        "RFC 4180 says; import reads them back unchanged"}},
                         .helpColumn = kLayoutColumn},
                        {.name = "--force",
                         .takesValue = false,
                         .help = "replace OUT if it exists (a profile file is never\nreplaced)",
                         .helpColumn = kLayoutColumn},
                        PasswordStdinOption()},
            .run = Run};
}

}  // namespace kestrelle::cli
