// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Command-line options of one command: "--name value", "--name=value",
// flags, the few short forms a command declares ("-a value"), and
// positional arguments; "--" ends the options.
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace kestrelle::cli {

struct OptionSpec {
    std::string name;  // with the leading dashes
    bool takesValue;
    std::string shortName = {};  // "-s": only where a command declares one
};

class ParsedArgs {
public:
    // Throws a usage error for an unknown option or a missing value.
    ParsedArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs);

    bool Has(const std::string& name) const { return m_flags.count(name) || m_values.count(name); }
    std::optional<std::string> Value(const std::string& name) const;
    const std::vector<std::string>& Positionals() const { return m_positionals; }

private:
    std::set<std::string> m_flags;
    std::map<std::string, std::string> m_values;
    std::vector<std::string> m_positionals;
};

// Parses a decimal number of at most 9 digits with an optional sign; throws a
// usage error naming what for anything else.
int ParseNumber(const std::string& text, const std::string& what);

}  // namespace kestrelle::cli
