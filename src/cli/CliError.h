// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Failures of a command, carrying the exit status the shell sees.
#include <stdexcept>
#include <string>

namespace kestrelle::cli {

enum ExitStatus {
    kExitOk = 0,
    kExitProfile = 1,  // no profile, wrong password, damaged header
    kExitNoMatch = 1,  // search: no item matched (as grep)
    kExitUsage = 2,
    kExitIo = 3,
};

class CliError : public std::runtime_error {
public:
    CliError(int status, const std::string& message) : std::runtime_error(message), m_status(status) {}
    int Status() const { return m_status; }

private:
    int m_status;
};

inline CliError UsageError(const std::string& message) { return CliError(kExitUsage, message); }
inline CliError IoError(const std::string& message) { return CliError(kExitIo, message); }
inline CliError ProfileError(const std::string& message) { return CliError(kExitProfile, message); }

}  // namespace kestrelle::cli
