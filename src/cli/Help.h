// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <string>

namespace kestrelle::cli {

// The tool's overview.
const char* ToolHelp();

// The help of one command, or nullptr for an unknown command.
const char* CommandHelp(const std::string& command);

}  // namespace kestrelle::cli
