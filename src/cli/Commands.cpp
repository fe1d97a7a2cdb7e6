// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Commands.h"

#include "cli/CliError.h"
#include "cli/commands/CommandRows.h"

namespace kestrelle::cli {

// Gathers the command rows into one static table, built on the first call, and runs a command by
// looking its name up there. The row pointers FindCommand hands out stay valid because the table
// is const and lives until the program ends.
const std::vector<CommandRow>& CommandTable() {
    static const std::vector<CommandRow> table = {
        NameCommand(),   CreateCommand(),   ListCommand(),    ShowCommand(),   ClipCommand(),   TotpCommand(),
        AddCommand(),    EditCommand(),     RemoveCommand(),  SearchCommand(), ExportCommand(), PasswdCommand(),
        RenameCommand(), GenerateCommand(), AnalyzeCommand(), ImportCommand(), MergeCommand(),  CopyCommand(),
    };
    return table;
}

const CommandRow* FindCommand(const std::string& command) {
    for (const CommandRow& row : CommandTable())
        if (row.name == command) return &row;
    return nullptr;
}

int RunCommand(const std::string& command, const std::vector<std::string>& args) {
    const CommandRow* row = FindCommand(command);
    if (!row) throw UsageError("unknown command '" + command + "'");
    // Parsing waits for the lookup because the accepted options come from the row.
    return row->run(ParsedArgs(args, row->options));
}

}  // namespace kestrelle::cli
