#pragma once
// Commands kept apart from the first set: checking and moving items.
#include <string>
#include <vector>

namespace kestrelle::cli {

int CmdAnalyze(const std::vector<std::string>& argv);
int CmdImport(const std::vector<std::string>& argv);
int CmdMerge(const std::vector<std::string>& argv);
int CmdCopy(const std::vector<std::string>& argv);

}  // namespace kestrelle::cli
