// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The tool's commands, each in one row, defined in its own file under
// commands/: its name, its line in the tool's help, its own help text, the
// options it accepts and what runs it. The parsing of the command line, the
// help and the fuzz harness all read this one table.
#include <string>
#include <vector>

#include "cli/Args.h"

namespace kestrelle::cli {

struct CommandRow {
    std::string name;
    // Its line in the tool's help: the arguments and what it does.
    std::string synopsis;
    std::string summary;
    // Its help up to the options: the usage and what it does; the option
    // lines follow from options.
    std::string text;
    std::vector<OptionSpec> options;
    int (*run)(const ParsedArgs& args);
};

const std::vector<CommandRow>& CommandTable();

// The row of command, or nullptr.
const CommandRow* FindCommand(const std::string& command);

// Runs one command with the arguments after its name, parsed by the
// command's options; returns the exit status. Errors are thrown as CliError.
int RunCommand(const std::string& command, const std::vector<std::string>& args);

}  // namespace kestrelle::cli
