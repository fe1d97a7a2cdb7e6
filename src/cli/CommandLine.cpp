/*
 * Turns the argument list into a CommandLine by looking at the first word: a help or version
 * request, a known command with the rest as its arguments, or a usage error.
 */
#include "cli/CommandLine.h"

#include "cli/Commands.h"
#include "cli/Help.h"

namespace kestrelle::cli {

namespace {

bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        // Words after "--" are positional, so in "search FILE -- --help" the last word is the text
        // to look for, not a request for help.
        if (a == "--") return false;
        if (a == "--help" || a == "-h") return true;
    }
    return false;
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
    // The name is taken off first, so below argv.front() is the topic of "help" and argv is what
    // the command gets.
    line.command = argv.front();
    argv.erase(argv.begin());

    if (line.command == "--help" || line.command == "-h" || line.command == "help") {
        if (!argv.empty()) {
            if (CommandHelp(argv.front()) == nullptr) return Usage("unknown command '" + argv.front() + "'", false);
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
    if (!IsCommand(line.command)) return Usage("unknown command '" + line.command + "'", true);
    line.action = AsksForHelp(argv) ? CommandLine::Action::CommandHelp : CommandLine::Action::Run;
    line.args = std::move(argv);
    return line;
}

}  // namespace kestrelle::cli
