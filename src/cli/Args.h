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

// Where the text of an option's help line starts, unless its row says otherwise.
constexpr std::size_t kHelpColumn = 19;

// One value of an option with a fixed choice, where the help explains each.
struct ValueHelp {
    std::string value;
    std::string help;
};

// One option of a command: what the parser accepts, and what the help, the
// completions and the manual say of it.
struct OptionSpec {
    std::string name;  // with the leading dashes
    bool takesValue;
    std::string shortName = {};  // "-s": only where a command declares one
    // In the help: what the value is called ("N", "csv|json|xml").
    std::string valueName = {};
    // Its help, lines broken with "\n"; empty when the command's own text
    // explains it (as --description choosing an item).
    std::string help = {};
    // The values it takes, where they are a fixed choice (completed by the shells).
    std::vector<std::string> choices = {};
    // Help lines of their own for each value, instead of help.
    std::vector<ValueHelp> valueHelp = {};
    // A heading the option's group of help lines stands under ("Generator options").
    std::string section = {};
    std::size_t helpColumn = kHelpColumn;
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
