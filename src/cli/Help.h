// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>
#include <vector>

#include "cli/Args.h"

namespace kestrelle::cli {

struct CommandRow;

// The tool's overview, its list of commands from the command table.
std::string ToolHelp();

// The help of one command: its text, then the lines of its options.
std::string CommandHelp(const CommandRow& command);

// The help lines of options, in their order: each group of options under
// the same section starts with an empty line and the section's heading.
std::string OptionLines(const std::vector<OptionSpec>& options);

}  // namespace kestrelle::cli
