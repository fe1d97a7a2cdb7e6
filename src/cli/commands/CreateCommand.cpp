// SPDX-License-Identifier: GPL-3.0-or-later
// create: a new, empty profile.
#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/ProfileFile.h"
#include "cli/ProfileLock.h"
#include "cli/commands/CommandRows.h"

namespace kestrelle::cli {

namespace {

// Derives the name from the path: "dir/work.old.dat" gives "work.old", as only the last extension
// goes. Without a slash, npos + 1 wraps to 0 and the whole path is used. A leading dot doesn't
// count as an extension, so ".work" stays as it is.
std::string DefaultProfileName(const std::string& path) {
    std::string base = path.substr(path.find_last_of('/') + 1);
    if (auto dot = base.find_last_of('.'); dot != std::string::npos && dot > 0) base.erase(dot);
    if (base.size() > kMaxProfileNameLength) base.erase(kMaxProfileNameLength);
    return base;
}

// Reads a new master password (typed twice at a terminal) and gives it to the profile.
void ReadNewMasterPassword(const ParsedArgs& args, const std::string& path, SecretInput& input,
                           CPasswordProfile& profile) {
    SecretText password;
    input.ReadNew("new master password", kMaxMasterPasswordLength, password);
    // An empty password has to be turned down before it reaches the profile; args is passed along
    // because --allow-empty-password lifts that rule.
    RefuseEmptyMasterPassword(args, path, password);
    profile.SetMasterPassword(password.CStr());
}

// Name and path are checked before the password is asked, so a mistake there costs the user no
// typing. The file is made only in the last step, from a profile that already has its name and
// master password.
int Run(const ParsedArgs& args) {
    ExpectPositionals(args, 1, 1, "FILE");
    const std::string& path = args.Positionals()[0];
    // Only the derived name is shortened to the limit. One given with --name goes to the check as
    // typed, so the user's own choice is not silently cut here.
    const std::string name = args.Value("--name").value_or(DefaultProfileName(path));
    CheckProfileName(name);
    if (PathExists(path)) throw IoError(path + ": already exists; refusing to overwrite it");

    SecretInput input(args.Has("--password-stdin"));
    input.RequireSource();
    CPasswordProfile profile;
    ReadNewMasterPassword(args, path, input, profile);
    SetText(profile.m_szName, name, kMaxProfileNameLength, "the profile name");
    // As in the other commands that write, the lock is taken after the prompts, so it isn't held
    // while the user types.
    const ProfileLock lock(path, LockMode::Exclusive);
    CreateProfile(path, profile);
    return kExitOk;
}

}  // namespace

// The limit shown for --name is built from the same constant that DefaultProfileName and SetText
// use, so the help follows when it changes.
CommandRow CreateCommand() {
    return {.name = "create",
            .synopsis = "FILE [--name NAME]",
            .summary = "make a new, empty profile",
            .text =
                "Usage: kestrelle-cli create FILE [--name NAME] [--allow-empty-password]\n"
                "                    [--password-stdin]\n"
                "\n"
                "Makes a new, empty profile FILE, readable by its owner only. The new master\n"
                "password is asked twice at the terminal, or read from the first line of\n"
                "standard input. An existing FILE is never overwritten.\n",
            .options = {{.name = "--name",
                         .takesValue = true,
                         .valueName = "NAME",
                         .help = "the profile name (default: FILE's name without folder and\n"
                                 "extension); at most " +
                                 std::to_string(kMaxProfileNameLength) + " bytes"},
                        AllowEmptyPasswordOption(),
                        PasswordStdinOption()},
            .run = Run};
}

}  // namespace kestrelle::cli
