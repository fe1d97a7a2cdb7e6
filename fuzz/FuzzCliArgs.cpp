// SPDX-License-Identifier: GPL-3.0-or-later
// The command-line tool's arguments: the choice of action, then each
// command's options as the commands declare them. Nothing is run.
#include <cstdlib>
#include <string>
#include <vector>

#include "FuzzEntries.h"
#include "cli/Args.h"
#include "cli/CliError.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Help.h"

namespace kestrelle::fuzz {
namespace {

using kestrelle::cli::OptionSpec;

// Aborting is what makes a broken promise count as a finding, and unlike assert it also works in
// builds with NDEBUG.
void Check(bool condition) {
    if (!condition) std::abort();
}

// The text may be anything, so both outcomes are accepted: a value strictly between minus and plus
// 1000000000, or a CliError with the usage status. Any other exception type is not caught here and
// ends the run.
void TryNumber(const std::string& text) {
    try {
        const int value = kestrelle::cli::ParseNumber(text, "N");
        Check(value > -1000000000 && value < 1000000000);
    } catch (const kestrelle::cli::CliError& e) {
        Check(e.Status() == kestrelle::cli::kExitUsage);
    }
}

}  // namespace

void ParseCliArgsBytes(const std::uint8_t* data, std::size_t size) {
    // The input is split at NUL bytes, so the bytes of "a", NUL, "b" give the two arguments "a"
    // and "b", and an empty input gives one empty argument. The loop stops as soon as a 65th
    // argument has been started, which therefore stays empty.
    std::vector<std::string> argv(1);
    for (std::size_t i = 0; i < size && argv.size() <= 64; ++i) {
        if (data[i] == 0)
            argv.emplace_back();
        else
            argv.back().push_back(static_cast<char>(data[i]));
    }
    using Action = kestrelle::cli::CommandLine::Action;
    const kestrelle::cli::CommandLine line = kestrelle::cli::ParseCommandLine(argv);
    switch (line.action) {
    case Action::Usage: Check(!line.error.empty()); return;
    case Action::ToolHelp: Check(!kestrelle::cli::ToolHelp().empty()); return;
    case Action::CommandHelp: Check(kestrelle::cli::FindCommand(line.command) != nullptr); return;
    case Action::Version: return;
    // Run is the one case that goes on to the option parsing below.
    case Action::Run: break;
    }
    // The options are the ones the command itself is run with.
    const kestrelle::cli::CommandRow* row = kestrelle::cli::FindCommand(line.command);
    // The null test has to stand first, because the right side dereferences row.
    Check(row != nullptr && !kestrelle::cli::CommandHelp(*row).empty());
    try {
        const kestrelle::cli::ParsedArgs args(line.args, row->options);
        for (const std::string& positional : args.Positionals()) TryNumber(positional);
        for (const OptionSpec& spec : row->options) {
            // Values are tried as numbers even where the command expects text, since a refusal
            // with the usage status is a valid outcome.
            if (auto value = args.Value(spec.name)) TryNumber(*value);
        }
    } catch (const kestrelle::cli::CliError& e) {
        Check(e.Status() == kestrelle::cli::kExitUsage);
    }
}

}  // namespace kestrelle::fuzz
