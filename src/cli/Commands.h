#pragma once
#include <string>
#include <vector>

namespace kestrelle::cli {

// Runs one command with the arguments after its name; returns the exit
// status. Errors are thrown as CliError.
int RunCommand(const std::string& command, const std::vector<std::string>& args);

bool IsCommand(const std::string& command);

}  // namespace kestrelle::cli
