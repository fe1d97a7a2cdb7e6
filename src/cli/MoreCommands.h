// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Commands kept apart from the first set: checking and moving items.
#include "cli/Args.h"

namespace kestrelle::cli {

int CmdAnalyze(const ParsedArgs& args);
int CmdImport(const ParsedArgs& args);
int CmdMerge(const ParsedArgs& args);
int CmdCopy(const ParsedArgs& args);

}  // namespace kestrelle::cli
