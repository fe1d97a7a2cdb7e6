// SPDX-License-Identifier: GPL-3.0-or-later
// passwd: a new master password.
#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/ProfileFile.h"
#include "cli/ProfileLock.h"
#include "cli/commands/CommandRows.h"

namespace kestrelle::cli {

namespace {

// Replaces the master password of a profile. Run reads the old and the new password before it
// takes the exclusive lock, then loads with the old one, sets the new one in memory and saves.
int Run(const ParsedArgs& args) {
    ExpectPositionals(args, 1, 1, "FILE");
    const std::string& path = args.Positionals()[0];
    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    AskMasterPassword(path, input, password, true, "old master password");
    // With --password-stdin nobody types, so the early check is left out and a wrong old password
    // comes to light at the load below.
    if (!input.FromStdin()) CheckPassword(path, password.CStr());  // before the new one is typed twice
    SecretText newPassword;
    input.ReadNew("new master password", kMaxMasterPasswordLength, newPassword);
    RefuseEmptyMasterPassword(args, path, newPassword);

    const ProfileLock lock(path, LockMode::Exclusive);
    CPasswordProfile profile;
    // Loaded under the lock even when the password was checked above, as the file may have changed
    // during the prompts.
    LoadAndReport(path, password, profile, true, args.Has("--force"));
    // Has to stand between load and save: the load needs the old password, the save the new one.
    profile.SetMasterPassword(newPassword.CStr());
    SaveProfile(path, profile);
    return kExitOk;
}

}  // namespace

CommandRow PasswdCommand() {
    return {.name = "passwd",
            .synopsis = "FILE",
            .summary = "change the master password",
            .text =
                "Usage: kestrelle-cli passwd FILE [--allow-empty-password] [--force]\n"
                "                    [--password-stdin]\n"
                "\n"
                "Changes the master password of FILE. The old password is asked once, the\n"
                "new one twice; with --password-stdin they are lines 1 and 2 of standard\n"
                "input. A new master password that is not ASCII is stored as UTF-8.\n",
            .options = {AllowEmptyPasswordOption(), ForceOption(), PasswordStdinOption()},
            .run = Run};
}

}  // namespace kestrelle::cli
