// SPDX-License-Identifier: GPL-3.0-or-later
// rename: a new profile name.
#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/ProfileFile.h"
#include "cli/ProfileLock.h"
#include "cli/commands/CommandRows.h"

namespace kestrelle::cli {

namespace {

// Changes the name of a profile. Run checks the new name before it asks for the password, then
// locks, loads, replaces the name in memory and saves the profile.
int Run(const ParsedArgs& args) {
    ExpectPositionals(args, 2, 2, "FILE and NAME");
    const std::string& path = args.Positionals()[0];
    const std::string& name = args.Positionals()[1];
    // Checked this early so that a name that is refused costs no prompt and no lock.
    CheckProfileName(name);
    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    AskMasterPassword(path, input, password, true);
    const ProfileLock lock(path, LockMode::Exclusive);
    CPasswordProfile profile;
    LoadAndReport(path, password, profile, true, args.Has("--force"));
    // Needs the loaded profile, as the load fills in the old name; the limit is the one that the
    // help text states.
    SetText(profile.m_szName, name, kMaxProfileNameLength, "the profile name");
    SaveProfile(path, profile);
    return kExitOk;
}

}  // namespace

CommandRow RenameCommand() {
    return {.name = "rename",
            .synopsis = "FILE NAME",
            .summary = "change the profile name",
            .text =
                "Usage: kestrelle-cli rename FILE NAME [--force] [--password-stdin]\n"
                "\n"
                "Changes the profile name of FILE to NAME (at most " +
                std::to_string(kMaxProfileNameLength) + " bytes).\n",
            .options = {ForceOption(), PasswordStdinOption()},
            .run = Run};
}

}  // namespace kestrelle::cli
