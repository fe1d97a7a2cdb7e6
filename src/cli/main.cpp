// SPDX-License-Identifier: GPL-3.0-or-later
// kestrelle-cli: Kestrelle profiles from the shell.
#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/CliError.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Help.h"
#include "cli/ProfileFile.h"
#include "store/CleartextJournal.h"
#include "store/CoreDumps.h"

using namespace kestrelle::cli;

namespace {

int Finish(int status) {
    if (std::fflush(stdout) != 0 || std::ferror(stdout)) {
        std::fputs("kestrelle-cli: cannot write to standard output\n", stderr);
        return kExitIo;
    }
    return status;
}

// A save that was already in place when the interrupt came is not undone by
// ending with a signal: a retry would make the change twice.
int FinishCommand(int status) {
    status = Finish(status);
    if (std::string path; TakeLateInterrupt(path))
        std::fprintf(stderr, "kestrelle-cli: %s: saved; the interrupt came too late to cancel it\n", path.c_str());
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    kestrelle::KeepSecretsOutOfCoreDumps();
    kestrelle::RemoveLeftCleartextTemporaries();
    // A file-size limit then fails the write, which is reported, instead of
    // ending the tool in the middle of a save.
    std::signal(SIGXFSZ, SIG_IGN);
    const CommandLine line = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    switch (line.action) {
    case CommandLine::Action::Usage:
        std::fprintf(stderr, "kestrelle-cli: %s\n", line.error.c_str());
        if (line.hint) std::fputs("Try 'kestrelle-cli --help'.\n", stderr);
        return kExitUsage;
    case CommandLine::Action::ToolHelp: std::fputs(ToolHelp().c_str(), stdout); return Finish(kExitOk);
    case CommandLine::Action::CommandHelp:
        std::fputs(CommandHelp(*FindCommand(line.command)).c_str(), stdout);
        return Finish(kExitOk);
    case CommandLine::Action::Version: std::puts("kestrelle-cli " KESTRELLE_VERSION); return Finish(kExitOk);
    case CommandLine::Action::Run: break;
    }
    const std::string& command = line.command;
    try {
        return FinishCommand(RunCommand(command, line.args));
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
