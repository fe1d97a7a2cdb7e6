// SPDX-License-Identifier: GPL-3.0-or-later
// add: a new item at the end of a profile.
#include <memory>

#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/ProfileFile.h"
#include "cli/ProfileLock.h"
#include "cli/commands/CommandRows.h"

namespace kestrelle::cli {

namespace {

// Every option is checked before the first prompt, and the item is complete before the lock is
// taken. Only then is FILE loaded, extended by one item and saved, so a failure on the way there
// writes nothing to FILE.
int Run(const ParsedArgs& args) {
    ExpectPositionals(args, 1, 1, "FILE");
    if (!args.Has("--description")) throw UsageError("missing --description");
    CheckPasswordOptions(args);
    CheckFieldLengths(args);
    const std::string& path = args.Positionals()[0];

    // One reader serves both secrets: the master password is taken from it first and the item's
    // password after it, so the order of the two calls matters.
    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    AskMasterPassword(path, input, password, true);

    // Owned here until the profile's chain holds it; filled before the lock,
    // after a wrong master password had its chance to be noticed.
    CPasswordProfile profile;
    // The item keeps a pointer to the still empty profile, and the load below fills that same
    // object. The profile is declared first so that it outlives an item that was never inserted.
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

    // Taken after the last prompt, so nobody else waits while the user types, and held through
    // load, insert and save, so that no other holder's change falls in between.
    const ProfileLock lock(path, LockMode::Exclusive);
    LoadAndReport(path, password, profile, true, args.Has("--force"));
    if (!profile.InsertItem(std::move(item), nullptr)) throw IoError(path + ": the item could not be added");
    SaveProfile(path, profile);
    return kExitOk;
}

}  // namespace

CommandRow AddCommand() {
    return {.name = "add",
            .synopsis = "FILE --description D ...",
            .summary = "add an item",
            .text =
                "Usage: kestrelle-cli add FILE --description D [--user-name U] [--path-or-url P]\n"
                "                    [--info I] [--secret-stdin | --generate [GENERATOR OPTIONS]]\n"
                "                    [--force] [--password-stdin]\n"
                "\n"
                "Adds an item at the end of FILE. Its password comes from standard input\n"
                "(--secret-stdin), from the generator (--generate), or is asked twice at the\n"
                "terminal; otherwise it is empty. Every text is at most " +
                std::to_string(kMaxTextLength) + " bytes.\n",
            .options = Join({FieldOptions(), {ForceOption(), PasswordStdinOption()}, GeneratorOptions()}),
            .run = Run};
}

}  // namespace kestrelle::cli
