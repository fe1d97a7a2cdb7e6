// SPDX-License-Identifier: GPL-3.0-or-later
// name: the profile name, which is stored unencrypted.
#include "cli/CliError.h"
#include "cli/CommandSupport.h"
#include "cli/ProfileFile.h"
#include "cli/ProfileLock.h"
#include "cli/TextOutput.h"
#include "cli/commands/CommandRows.h"
#include "store/TextCodec.h"

namespace kestrelle::cli {

namespace {

// Prints the name of a profile without opening its items. Run holds a shared lock while ReadName
// fetches the name, converts the stored text to UTF-8 and prints it.
int Run(const ParsedArgs& args) {
    ExpectPositionals(args, 1, 1, "FILE");
    const std::string& path = args.Positionals()[0];
    const ProfileLock lock(path, LockMode::Shared);
    const std::string name = ReadName(path);
    // Converted first and made visible second, so that VisibleText works on UTF-8 and not on the
    // stored bytes.
    Print(VisibleText(StoredTextToUtf8(name)) + "\n");
    return kExitOk;
}

}  // namespace

// There are no options, not even --password-stdin, since Run reads no password.
CommandRow NameCommand() {
    return {.name = "name",
            .synopsis = "FILE",
            .summary = "print the profile name (no password asked)",
            .text =
                "Usage: kestrelle-cli name FILE\n"
                "\n"
                "Prints the name of the profile FILE. No password is asked: the name is\n"
                "stored unencrypted.\n",
            .options = {},
            .run = Run};
}

}  // namespace kestrelle::cli
