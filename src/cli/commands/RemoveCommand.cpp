// SPDX-License-Identifier: GPL-3.0-or-later
// rm: items removed, chosen by index or description.
#include <set>

#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/ProfileFile.h"
#include "cli/ProfileLock.h"
#include "cli/commands/CommandRows.h"

namespace kestrelle::cli {

namespace {

// Deletes items chosen by index or by description and saves the profile. Run parses the indexes
// before the password prompt, and under the lock turns each into an item pointer before it deletes
// the first, so one bad index leaves the file unchanged.
int Run(const ParsedArgs& args) {
    const auto description = args.Value("--description");
    // The cast of -1 gives the largest size_t, which means no upper limit on indexes. With
    // --description just FILE is allowed, so the two ways of choosing cannot be mixed.
    ExpectPositionals(args, description ? 1 : 2, description ? 1 : static_cast<std::size_t>(-1), "FILE and INDEX");
    const std::string& path = args.Positionals()[0];
    // A set, so that "rm FILE 3 1 3" names items 1 and 3 once each; a repeated index would delete
    // the same pointer twice.
    std::set<int> indexes;
    for (std::size_t i = 1; i < args.Positionals().size(); ++i) indexes.insert(ParseIndex(args.Positionals()[i]));

    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    AskMasterPassword(path, input, password, true);
    const ProfileLock lock(path, LockMode::Exclusive);
    CPasswordProfile profile;
    LoadAndReport(path, password, profile, true, args.Has("--force"));
    // Every index is checked before anything is removed.
    if (description) indexes.insert(IndexOfDescription(profile, *description, path));
    // Pointers rather than indexes, because deleting item 1 would turn item 3 into item 2.
    std::vector<CPasswordItem*> doomed;
    for (int index : indexes) doomed.push_back(ItemAt(profile, index, path));
    for (CPasswordItem* item : doomed) profile.DeleteItem(item);
    SaveProfile(path, profile);
    return kExitOk;
}

}  // namespace

CommandRow RemoveCommand() {
    return {.name = "rm",
            .synopsis = "FILE INDEX...",
            .summary = "remove items",
            .text = std::string("Usage: kestrelle-cli rm FILE INDEX... [--force] [--password-stdin]\n"
                                "       kestrelle-cli rm FILE --description TEXT [--force] [--password-stdin]\n"
                                "\n"
                                "Removes the items with the given indexes (as ls shows them) from FILE, or\n"
                                "the one item chosen by --description.\n"
                                "\n") +
                    kChooseItemText,
            .options = {ChooseByDescriptionOption(), ForceOption(), PasswordStdinOption()},
            .run = Run};
}

}  // namespace kestrelle::cli
