// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandLine.h"

#include "cli/Args.h"
#include "cli/CliError.h"
#include "cli/Commands.h"

namespace kestrelle::cli {

namespace {

// Help is asked for by "--help" or "-h" where an option may stand: the value
// of an option that takes one is that value, whatever it reads ("add F
// --description --help" describes an item "--help"), and after "--" every
// word is an argument. The command's own options decide which words are
// values; a line they cannot parse is left to the command to refuse.
bool AsksForHelp(const std::vector<std::string>& args, const std::vector<OptionSpec>& options) {
    std::vector<OptionSpec> withHelp = options;
    withHelp.push_back({"--help", false, "-h"});
    try {
        return ParsedArgs(args, withHelp).Has("--help");
    } catch (const CliError&) {
        return false;
    }
}

CommandLine Usage(std::string error, bool hint) {
    CommandLine line;
    line.action = CommandLine::Action::Usage;
    line.error = std::move(error);
    line.hint = hint;
    return line;
}

}  // namespace

CommandLine ParseCommandLine(std::vector<std::string> argv) {
    if (argv.empty()) return Usage("no command given", true);
    CommandLine line;
    line.command = argv.front();
    argv.erase(argv.begin());

    if (line.command == "--help" || line.command == "-h" || line.command == "help") {
        if (!argv.empty()) {
            if (FindCommand(argv.front()) == nullptr) return Usage("unknown command '" + argv.front() + "'", false);
            line.action = CommandLine::Action::CommandHelp;
            line.command = argv.front();
        } else {
            line.action = CommandLine::Action::ToolHelp;
            line.command.clear();
        }
        return line;
    }
    if (line.command == "--version") {
        line.action = CommandLine::Action::Version;
        return line;
    }
    const CommandRow* row = FindCommand(line.command);
    if (!row) return Usage("unknown command '" + line.command + "'", true);
    line.action = AsksForHelp(argv, row->options) ? CommandLine::Action::CommandHelp : CommandLine::Action::Run;
    line.args = std::move(argv);
    return line;
}

}  // namespace kestrelle::cli
