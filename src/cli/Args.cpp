// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Args.h"

#include "cli/CliError.h"

namespace kestrelle::cli {

// Sorts the words after a command's name into flags, option values and positional arguments, using
// the option rows the command declares. The constructor does all the sorting in one pass and
// throws a usage error at the first word it cannot accept; Has, Value and Positionals then read
// the three stores. A repeated option keeps its last value. Value hands back plain text, which
// ParseNumber can turn into an int under its own checks.
ParsedArgs::ParsedArgs(const std::vector<std::string>& args, const std::vector<OptionSpec>& specs) {
    bool optionsEnded = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Options are long, but for the short forms a command declares, so
        // any other "-x" is an argument (a name or a search text may well
        // start with a dash).
        if (!optionsEnded && arg.size() == 2 && arg[0] == '-' && arg[1] != '-') {
            const OptionSpec* shortSpec = nullptr;
            for (const OptionSpec& s : specs) {
                if (s.shortName == arg) shortSpec = &s;
            }
            if (shortSpec) {
                if (!shortSpec->takesValue) {
                    // Stored under the long name, so callers ask Has and Value for "--field" even
                    // when "-a" was typed.
                    m_flags.insert(shortSpec->name);
                } else {
                    if (i + 1 >= args.size()) throw UsageError("option '" + arg + "' needs a value");
                    m_values[shortSpec->name] = args[++i];
                }
                continue;
            }
        }
        // A lone "-" and an undeclared "-x" or "-abc" end up here as arguments.
        if (optionsEnded || arg.size() < 2 || arg.compare(0, 2, "--") != 0) {
            m_positionals.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string name = arg;
        std::optional<std::string> inlineValue;
        // Splits at the first "=", so "--info=a=b" gives "a=b", and "--info=" gives an empty value
        // rather than a missing one.
        if (auto eq = arg.find('='); eq != std::string::npos) {
            name = arg.substr(0, eq);
            inlineValue = arg.substr(eq + 1);
        }
        const OptionSpec* spec = nullptr;
        for (const OptionSpec& s : specs) {
            if (s.name == name) spec = &s;
        }
        if (!spec) throw UsageError("unknown option '" + name + "'");
        if (!spec->takesValue) {
            if (inlineValue) throw UsageError("option '" + name + "' takes no value");
            m_flags.insert(name);
            continue;
        }
        if (inlineValue) {
            m_values[name] = *inlineValue;
        } else {
            if (i + 1 >= args.size()) throw UsageError("option '" + name + "' needs a value");
            // The next word is taken whatever it reads, even "--" or another option's name.
            m_values[name] = args[++i];
        }
    }
}

std::optional<std::string> ParsedArgs::Value(const std::string& name) const {
    auto it = m_values.find(name);
    if (it == m_values.end()) return std::nullopt;
    return it->second;
}

int ParseNumber(const std::string& text, const std::string& what) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    const std::size_t firstDigit = i;
    long value = 0;
    for (; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9') break;
        value = value * 10 + (text[i] - '0');
        // The tenth digit has i - firstDigit == 9, so nothing above 999999999 reaches the cast to
        // int; leading zeros count as digits too.
        if (i - firstDigit >= 9) throw UsageError(what + " '" + text + "' is too large");
    }
    if (i == firstDigit || i != text.size()) throw UsageError(what + " must be a number, not '" + text + "'");
    return static_cast<int>(negative ? -value : value);
}

}  // namespace kestrelle::cli
