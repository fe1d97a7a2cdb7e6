// SPDX-License-Identifier: GPL-3.0-or-later
// merge: the items of another profile that this one lacks. Nothing is removed.
#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/ProfileFile.h"
#include "cli/ProfileLock.h"
#include "cli/commands/CommandRows.h"
#include "store/ItemMerge.h"

namespace kestrelle::cli {

namespace {

// Copies into one profile the items that another has and it lacks. Run asks for both passwords,
// loads OTHER, then locks and loads FILE. PlanMerge compares the two and yields the additions,
// which the loop appends in order while it collects a line for each conflict. FILE is saved before
// the report is printed, so the report does not announce items that failed to be saved.
int Run(const ParsedArgs& args) {
    ExpectPositionals(args, 2, 2, "FILE and OTHER");
    const std::string& path = args.Positionals()[0];
    const std::string& other = args.Positionals()[1];
    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    SecretText otherPassword;
    AskBothPasswords(path, true, other, false, input, password, otherPassword);

    // Must outlive the loop below, as the additions point to the items to copy.
    CPasswordProfile source;
    LoadForReading(other, otherPassword, source);
    const ProfileLock lock(path, LockMode::Exclusive);
    CPasswordProfile profile;
    LoadAndReport(path, password, profile, true, args.Has("--force"));

    // Same description, user name and URL but other texts: both are kept
    // and the user is told, as nothing tells which one is right.
    const std::vector<MergeAddition> additions = PlanMerge(profile, source);
    // Taken before anything is appended and not read again, because the item numbers below add the
    // running count to it.
    const int count = profile.GetItemCount();
    int added = 0;
    std::string conflicts;
    for (const MergeAddition& addition : additions) {
        if (addition.conflict) {
            conflicts += "conflict: ";
            AppendListedText(StoredText(addition.item->m_szDescription), conflicts);
            // The copy goes to the end, and items are numbered from 1: with 10 items at the start
            // and 2 added so far, this one becomes item 13. The number is right only while the
            // line is built before AppendCopy and ++added.
            conflicts += " (item " + std::to_string(count + added + 1) + " is the one from " + other + ")\n";
        }
        AppendCopy(*addition.item, profile, path);
        ++added;
    }
    const int conflictCount = ConflictCount(additions);
    // Nothing to add means FILE is not rewritten.
    if (added > 0) SaveProfile(path, profile);
    std::string report = Counted(static_cast<std::uint64_t>(added), "item", "items") + " added";
    // Conflicts are part of the items added, not extra to them: 3 additions with 1 conflict read
    // "3 items added, 1 conflict" and the explanation.
    if (conflictCount > 0)
        report += ", " + std::to_string(conflictCount) + (conflictCount == 1 ? " conflict" : " conflicts") +
                  " (same description, user name and URL, other texts; both kept)";
    Print(report + "\n" + conflicts);
    return kExitOk;
}

}  // namespace

CommandRow MergeCommand() {
    return {.name = "merge",
            .synopsis = "FILE OTHER",
            .summary = "add the items of profile OTHER that FILE lacks",
            .text =
                "Usage: kestrelle-cli merge FILE OTHER [--force] [--password-stdin]\n"
                "\n"
                "Adds to FILE the items of the profile OTHER that FILE lacks (an item is\n"
                "there when all five texts are equal). An item of OTHER with the same\n"
                "description, user name and URL as one of FILE but other texts is added as\n"
                "a second item and reported as a conflict. Nothing is removed; OTHER is only\n"
                "read. Both master passwords are asked, FILE's first; with --password-stdin\n"
                "they are lines 1 and 2 of standard input.\n",
            .options = {ForceOption(), PasswordStdinOption()},
            .run = Run};
}

}  // namespace kestrelle::cli
