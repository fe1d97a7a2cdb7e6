// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Help.h"

#include <sstream>

#include "cli/Commands.h"

namespace kestrelle::cli {

namespace {

// Where a command's summary starts in the tool's list of commands.
constexpr std::size_t kSummaryColumn = 31;

// "  label   first line of help", the other lines under the first; a label
// that reaches the column stands on a line of its own.
void AppendHelpLines(const std::string& label, const std::string& help, std::size_t column, std::string& out) {
    const std::string indent(column, ' ');
    std::string line = "  " + label;
    // At least one space always parts label and help: with column 31 a label of 28 characters
    // makes a line of 30 and gets one space, while one of 29 reaches the column and the help moves
    // to the next line.
    if (line.size() < column)
        line.append(column - line.size(), ' ');
    else
        line += "\n" + indent;
    out += line;
    std::istringstream lines(help);
    std::string text;
    bool first = true;
    // A newline at the end of help adds no empty line, since getline finds nothing after it.
    while (std::getline(lines, text)) {
        if (!first) out += indent;
        out += text + "\n";
        first = false;
    }
}

// A short name "-f", name "--file" and value name "PATH" give "-f, --file PATH"; empty parts drop
// out with their separators.
std::string Label(const OptionSpec& option) {
    std::string label = option.shortName.empty() ? option.name : option.shortName + ", " + option.name;
    if (!option.valueName.empty()) label += " " + option.valueName;
    return label;
}

}  // namespace

std::string OptionLines(const std::vector<OptionSpec>& options) {
    std::string out;
    // Null until the first option is shown, so that even a group without a heading starts with its
    // empty line.
    const std::string* section = nullptr;
    for (const OptionSpec& option : options) {
        // Skipped before the section is looked at, so an option without help never opens a heading
        // of its own.
        if (option.help.empty() && option.valueHelp.empty()) continue;
        // Only the option shown just before is compared: sections A, B, A would print A's heading
        // twice, so options of one section must stand together.
        if (!section || *section != option.section) {
            out += "\n";
            if (!option.section.empty()) out += option.section + ":\n";
            section = &option.section;
        }
        // An option with help for its values gets one entry per value below, and its own help is
        // not printed.
        if (option.valueHelp.empty()) AppendHelpLines(Label(option), option.help, option.helpColumn, out);
        for (const ValueHelp& value : option.valueHelp)
            AppendHelpLines(option.name + " " + value.value, value.help, option.helpColumn, out);
    }
    return out;
}

std::string ToolHelp() {
    std::string help =
        "Usage: kestrelle-cli COMMAND [ARGUMENTS] [OPTIONS]\n"
        "\n"
        "Works on Kestrelle profiles (.KSF files) from the shell.\n"
        "\n"
        "Commands:\n";
    for (const CommandRow& command : CommandTable()) {
        std::string line = command.name + " " + command.synopsis;
        AppendHelpLines(line, command.summary, kSummaryColumn, help);
    }
    help +=
        "\n"
        "Passwords are never given as arguments. At a terminal they are asked without\n"
        "echo; with --password-stdin the master password is the first line of\n"
        "standard input.\n"
        "\n"
        "'kestrelle-cli COMMAND --help' shows the options of a command;\n"
        "'kestrelle-cli --version' shows the version.\n"
        "\n"
        "Exit status: 0 success; 1 the file is no profile, the password is wrong,\n"
        "a change would leave damaged or unreadable parts of the file out (see\n"
        "--force), an empty new master password was refused, or search found\n"
        "nothing; 2 usage error; 3 input or output error.\n";
    return help;
}

// The newline OptionLines starts with sets the options off from the text; with no option to show,
// the text stands alone.
std::string CommandHelp(const CommandRow& command) { return command.text + OptionLines(command.options); }

}  // namespace kestrelle::cli
