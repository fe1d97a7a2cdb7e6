// kestrelle-cli: Kestrelle profiles from the shell.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliError.h"
#include "cli/Commands.h"
#include "cli/Help.h"

using namespace kestrelle::cli;

namespace {

bool AsksForHelp(const std::vector<std::string>& args) {
    for (const std::string& a : args) {
        if (a == "--") return false;
        if (a == "--help" || a == "-h") return true;
    }
    return false;
}

int Finish(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("kestrelle-cli: cannot write to standard output\n", stderr);
        return kExitIo;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    // A file-size limit then fails the write, which is reported, instead of
    // ending the tool in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) {
        std::fputs("kestrelle-cli: no command given\nTry 'kestrelle-cli --help'.\n", stderr);
        return kExitUsage;
    }
    const std::string command = args.front();
    args.erase(args.begin());

    if (command == "--help" || command == "-h" || command == "help") {
        if (!args.empty()) {
            const char* help = CommandHelp(args.front());
            if (!help) {
                std::fprintf(stderr, "kestrelle-cli: unknown command '%s'\n", args.front().c_str());
                return kExitUsage;
            }
            std::fputs(help, stdout);
        } else {
            std::fputs(ToolHelp(), stdout);
        }
        return Finish(kExitOk);
    }
    if (command == "--version") {
        std::puts("kestrelle-cli 0.1.0");
        return Finish(kExitOk);
    }
    if (!IsCommand(command)) {
        std::fprintf(stderr, "kestrelle-cli: unknown command '%s'\nTry 'kestrelle-cli --help'.\n", command.c_str());
        return kExitUsage;
    }
    if (AsksForHelp(args)) {
        std::fputs(CommandHelp(command), stdout);
        return Finish(kExitOk);
    }

    try {
        return Finish(RunCommand(command, args));
    } catch (const CliError& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "kestrelle-cli: %s\n", e.what());
        if (e.Status() == kExitUsage) std::fprintf(stderr, "Try 'kestrelle-cli %s --help'.\n", command.c_str());
        return e.Status();
    } catch (const std::exception& e) {
        std::fflush(stdout);
        std::fprintf(stderr, "kestrelle-cli: %s\n", e.what());
        return kExitIo;
    }
}
