// SPDX-License-Identifier: GPL-3.0-or-later
// edit: the given fields of one item changed, the others kept.
#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/ProfileFile.h"
#include "cli/ProfileLock.h"
#include "cli/commands/CommandRows.h"

namespace kestrelle::cli {

namespace {

// Changes some fields of one item and saves the profile. Run first settles what the arguments
// alone can decide, then reads the master password and any new secret, and takes the exclusive
// lock after that, so that a prompt does not keep the profile locked. Under the lock it loads the
// profile, finds the item, changes it in memory and saves; an exception on the way leaves before
// SaveProfile.
int Run(const ParsedArgs& args) {
    // Without an INDEX, --description chooses the item instead of changing
    // its description.
    const bool byDescription = args.Positionals().size() == 1 && args.Has("--description");
    // "edit FILE" without --description stops here, so Positionals()[1] exists whenever it is read
    // below.
    ExpectPositionals(args, byDescription ? 1 : 2, 2, "FILE and INDEX");
    const std::string& path = args.Positionals()[0];
    // The 0 just fills the variable: with byDescription the lookup below takes the index from
    // IndexOfDescription instead.
    const int index = byDescription ? 0 : ParseIndex(args.Positionals()[1]);
    const bool anyChange = AnyFieldChange(args, byDescription) || args.Has("--secret-stdin") || args.Has("--generate");
    if (!anyChange) throw UsageError("nothing to change: give at least one field option");
    CheckPasswordOptions(args);
    CheckFieldLengths(args);

    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    AskMasterPassword(path, input, password, true);
    SecretText secret;
    GeneratorSettings settings;
    // The secret comes through the same input as the master password and after it; newSecret
    // records whether one was given, so the item's password is left alone otherwise.
    const bool newSecret = ReadSecretOption(args, input, secret, settings);

    const ProfileLock lock(path, LockMode::Exclusive);
    CPasswordProfile profile;
    LoadAndReport(path, password, profile, true, args.Has("--force"));
    // Looked up after the load under the lock, because an index or description means the item as
    // the file has it now. The pointer refers into profile.
    CPasswordItem* item =
        ItemAt(profile, byDescription ? IndexOfDescription(profile, *args.Value("--description"), path) : index, path);
    ApplyFields(args, *item, byDescription);
    if (newSecret) {
        SetText(item->m_szPassword, secret.View(), kMaxTextLength, "the item's password");
        // Settings are replaced along with a generated password; with --secret-stdin the item
        // keeps the ones it had.
        if (args.Has("--generate")) item->m_genSettings = settings;
    }
    SaveProfile(path, profile);
    return kExitOk;
}

}  // namespace

CommandRow EditCommand() {
    return {.name = "edit",
            .synopsis = "FILE INDEX ...",
            .summary = "change fields of an item",
            .text =
                "Usage: kestrelle-cli edit FILE INDEX [--description D] [--user-name U]\n"
                "                    [--path-or-url P] [--info I]\n"
                "                    [--secret-stdin | --generate [GENERATOR OPTIONS]]\n"
                "                    [--force] [--password-stdin]\n"
                "       kestrelle-cli edit FILE --description TEXT [--user-name U] ...\n"
                "\n"
                "Changes the given fields of item INDEX; the others stay as they are.\n"
                "Without INDEX, --description TEXT chooses the item (its whole description,\n"
                "in any letter case; none or more than one is status 1 with those listed)\n"
                "and the description stays as it is.\n",
            .options = Join({FieldOptions(), {ForceOption(), PasswordStdinOption()}, GeneratorOptions()}),
            .run = Run};
}

}  // namespace kestrelle::cli
