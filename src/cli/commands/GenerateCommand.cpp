// SPDX-License-Identifier: GPL-3.0-or-later
// generate: a password from the system's secure random source.
#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/commands/CommandRows.h"

namespace kestrelle::cli {

namespace {

int Run(const ParsedArgs& args) {
    ExpectPositionals(args, 0, 0, "");
    SecretText password;
    Generate(ReadGeneratorOptions(args), password);
    password.PushBack('\n');
    Print(password.View());
    return kExitOk;
}

}  // namespace

CommandRow GenerateCommand() {
    return {.name = "generate",
            .synopsis = "...",
            .summary = "print a generated password",
            .text =
                "Usage: kestrelle-cli generate [GENERATOR OPTIONS]\n"
                "\n"
                "Prints a password made from the system's secure random source.\n",
            .options = GeneratorOptions(),
            .run = Run};
}

}  // namespace kestrelle::cli
