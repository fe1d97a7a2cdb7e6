// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the tool is asked to do, decided from its arguments alone: nothing is
// read, written or run here, so the decision can be tested and fuzzed.
#include <string>
#include <vector>

namespace kestrelle::cli {

struct CommandLine {
    enum class Action {
        Usage,        // error holds the message (without "kestrelle-cli: "), hint whether to add the --help line
        ToolHelp,     // the tool's help
        CommandHelp,  // the help of command
        Version,
        Run,  // run command with args
    };
    Action action = Action::Usage;
    std::string command;
    std::vector<std::string> args;  // the arguments after the command's name
    std::string error;
    bool hint = false;  // the usage error is followed by "Try 'kestrelle-cli --help'."
};

// argv without the program's name.
CommandLine ParseCommandLine(std::vector<std::string> argv);

}  // namespace kestrelle::cli
