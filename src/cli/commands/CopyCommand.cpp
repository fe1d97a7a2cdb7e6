// SPDX-License-Identifier: GPL-3.0-or-later
// cp: items copied to the end of another profile, with their generator settings.
#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/ProfileFile.h"
#include "cli/ProfileLock.h"
#include "cli/commands/CommandRows.h"

namespace kestrelle::cli {

namespace {

// The last positional is OTHER and everything between it and FILE is an index, so at least three
// are needed; the largest size_t leaves the number of indexes open.
int Run(const ParsedArgs& args) {
    ExpectPositionals(args, 3, static_cast<std::size_t>(-1), "FILE, INDEX and OTHER");
    const auto& positionals = args.Positionals();
    const std::string& path = positionals.front();
    const std::string& other = positionals.back();
    std::vector<int> indexes;
    // For "a 3 5 b" the loop visits positions 1 and 2 and gives 3, 5. Order and repeats are kept,
    // so an index named twice is copied twice.
    for (std::size_t i = 1; i + 1 < positionals.size(); ++i) indexes.push_back(ParseIndex(positionals[i]));
    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    SecretText otherPassword;
    AskBothPasswords(path, false, other, true, input, password, otherPassword);

    CPasswordProfile source;
    LoadForReading(path, password, source);
    // Every index is checked before anything is copied.
    std::vector<const CPasswordItem*> chosen;
    // These pointers lead into source, which must therefore stay alive and unchanged until the
    // copies are made.
    for (int index : indexes) chosen.push_back(ItemAt(source, index, path));

    // Only OTHER is locked here, since FILE is just read. The lock comes before the load and lasts
    // past the save, so the items are appended to the state that is then replaced.
    const ProfileLock lock(other, LockMode::Exclusive);
    CPasswordProfile profile;
    LoadAndReport(other, otherPassword, profile, true, args.Has("--force"));
    // The copies are gathered in memory and OTHER is saved once after the last, so an error
    // halfway through leaves no partial set in the file.
    for (const CPasswordItem* item : chosen) AppendCopy(*item, profile, other);
    SaveProfile(other, profile);
    Print(Counted(chosen.size(), "item", "items") + " copied\n");
    return kExitOk;
}

}  // namespace

CommandRow CopyCommand() {
    return {.name = "cp",
            .synopsis = "FILE INDEX... OTHER",
            .summary = "copy items to profile OTHER",
            .text =
                "Usage: kestrelle-cli cp FILE INDEX... OTHER [--force] [--password-stdin]\n"
                "\n"
                "Copies the items INDEX (as ls shows them) of FILE to the end of the profile\n"
                "OTHER, with their generator settings. FILE is only read. Both master\n"
                "passwords are asked, FILE's first; with --password-stdin they are lines 1\n"
                "and 2 of standard input. --force applies to OTHER.\n",
            .options = {ForceOption(), PasswordStdinOption()},
            .run = Run};
}

}  // namespace kestrelle::cli
