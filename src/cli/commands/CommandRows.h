// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The row of each command, one file each beside this one; Commands.cpp
// puts them in the order the tool's help lists them.
#include "cli/Commands.h"

namespace kestrelle::cli {

CommandRow NameCommand();
CommandRow CreateCommand();
CommandRow ListCommand();
CommandRow ShowCommand();
CommandRow ClipCommand();
CommandRow AddCommand();
CommandRow EditCommand();
CommandRow RemoveCommand();
CommandRow SearchCommand();
CommandRow ExportCommand();
CommandRow PasswdCommand();
CommandRow RenameCommand();
CommandRow GenerateCommand();
CommandRow AnalyzeCommand();
CommandRow ImportCommand();
CommandRow MergeCommand();
CommandRow CopyCommand();
CommandRow TotpCommand();

}  // namespace kestrelle::cli
