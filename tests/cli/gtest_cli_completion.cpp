// SPDX-License-Identifier: GPL-3.0-or-later
// The shell completions and the manual against the tool's own command
// table: every command, every option and every fixed choice of a value.
// bash is run for real; the zsh and fish files are read (and run when those
// shells are installed), the manual is read.
#include <gtest/gtest.h>
#include "../GTestTools.h"

using kestrelle::test_tools::CommandOutput;

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "cli/Commands.h"

using kestrelle::cli::CommandRow;
using kestrelle::cli::CommandTable;
using kestrelle::cli::OptionSpec;

namespace fs = std::filesystem;

namespace {

// The folder is fixed when the tests are built; the bash, zsh and fish files are all looked up
// under it.
const fs::path kCompletion = KESTRELLE_COMPLETION_DIR;

// The set drops order and repeats, so a comparison cannot notice a candidate offered twice.
// Skipping empty lines matters for bash: printf '%s\n' with an empty COMPREPLY still prints one
// newline, which has to count as no offer at all.
std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) lines.insert(line);
    }
    return lines;
}

// A file that cannot be opened gives an empty string and no error, so a caller has to notice that
// case through its own expectations.
std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Splits at any white space, so "csv json xml" gives three words. Empty text gives an empty set,
// which the tests below use for an option with free text.
std::set<std::string> Words(const std::string& text) {
    std::set<std::string> words;
    std::istringstream in(text);
    std::string word;
    while (in >> word) words.insert(word);
    return words;
}

// Makes a comparison of choices independent of their order in the table; an option without fixed
// choices becomes the empty set.
std::set<std::string> Set(const std::vector<std::string>& values) { return {values.begin(), values.end()}; }

// The long names of a command's options.
std::set<std::string> LongNames(const CommandRow& command) {
    std::set<std::string> names;
    for (const OptionSpec& option : command.options) names.insert(option.name);
    return names;
}

// The names carry their dash, as the fish test relies on when it puts "-" before the letter it
// reads. An empty shortName means the option has no short form and must not enter the set.
std::set<std::string> ShortNames(const CommandRow& command) {
    std::set<std::string> names;
    for (const OptionSpec& option : command.options)
        if (!option.shortName.empty()) names.insert(option.shortName);
    return names;
}

// The commands the tool's --help lists, and help itself.
std::set<std::string> ToolCommands() {
    // Put in by hand; as this is a set, it does no harm if the tool lists help as well.
    std::set<std::string> commands = {"help"};
    std::istringstream in(CommandOutput(std::string(KESTRELLE_CLI) + " --help"));
    std::string line;
    bool inList = false;
    while (std::getline(in, line)) {
        if (line == "Commands:") {
            inList = true;
        } else if (inList && line.empty()) {
            // The first empty line after the heading ends the list. Reading on would take the
            // first word of later help text for a command.
            break;
        } else if (inList) {
            std::istringstream words(line);
            std::string command;
            // Only the first word of a list line is the command; the rest describes it.
            words >> command;
            commands.insert(command);
        }
    }
    return commands;
}

// Gives each test a fresh folder under /tmp and removes it afterwards. Bash completes inside that
// folder, so the file names it can offer there are those the test created, plus the script that
// BashOffers writes.
class Completion : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp writes the final name over the X's, so this has to be a writable array and not a
        // pointer to a literal.
        char pattern[] = "/tmp/kestrelle-completion-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // What bash offers for the words after "kestrelle-cli" (the last one is
    // the word being completed), run in the test folder.
    std::set<std::string> BashOffers(const std::vector<std::string>& words) {
        // The tool's name takes index 0, so the index of the last word equals words.size().
        // {"help", ""} gives COMP_WORDS=(kestrelle-cli 'help' '') and COMP_CWORD=2.
        std::string array = "kestrelle-cli";
        // The quotes keep an empty last word as an array element of its own and stop bash from
        // expanding anything. A word must not contain a single quote itself.
        for (const std::string& w : words) array += " '" + w + "'";
        const fs::path script = dir / "complete.sh";
        // The unnamed stream is destroyed at the end of this statement, which flushes and closes
        // the script before bash reads it.
        std::ofstream(script) << "source '" << (kCompletion / "kestrelle-cli.bash").string() << "'\n"
                              << "cd '" << dir.string() << "'\n"
                              << "COMP_WORDS=(" << array << ")\nCOMP_CWORD=" << words.size() << "\n"
                              << "_kestrelle_cli\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
        // The two flags keep the user's own bash startup files from changing the result. One
        // candidate per line keeps a file name with a space in one piece.
        return Lines(CommandOutput("bash --norc --noprofile '" + script.string() + "'"));
    }

    fs::path dir;
};

}  // namespace

TEST_F(Completion, BashOffersEveryCommandOfTheTool) {
    const std::set<std::string> commands = ToolCommands();
    // If the tool did not run or its heading changed, ToolCommands would return help alone; this
    // stops the test before it compares against such a stub.
    ASSERT_GT(commands.size(), 10u);
    std::set<std::string> expected = commands;
    // Only the first position offers --help too; after "help" the offers are the commands alone.
    expected.insert("--help");
    EXPECT_EQ(BashOffers({""}), expected);
    EXPECT_EQ(BashOffers({"help", ""}), commands);
}

TEST_F(Completion, BashOffersOptionsValuesAndFiles) {
    std::ofstream(dir / "Home.KSF") << "x";
    // The space checks that one file name arrives as one candidate and not as "Ho" and "me.KSF".
    std::ofstream(dir / "Ho me.KSF") << "x";
    std::ofstream(dir / "other.csv") << "x";
    struct Case {
        std::vector<std::string> words;
        std::set<std::string> offers;
    };
    // The last word of each case is the one being completed, and the sets must match exactly: for
    // "ls Ho", offering other.csv too would fail. An empty set means that nothing may be offered,
    // not even the files created above.
    const std::vector<Case> cases = {
        {{"imp"}, {"import"}},
        {{"import", "Home.KSF", "other.csv", "--format", ""}, {"csv", "json", "xml"}},
        {{"import", "Home.KSF", "--k"}, {"--keep-duplicates"}},
        {{"add", "Home.KSF", "--us"}, {"--user-name"}},
        {{"add", "Home.KSF", "--description", ""}, {}},
        {{"edit", "Home.KSF", "1", "--case", "u"}, {"upper"}},
        {{"export", "Home.KSF", "--l"}, {"--layout"}},
        {{"export", "Home.KSF", "--layout", ""}, {"csv", "normal", "spreadsheet"}},
        {{"search", "Home.KSF", "--in", ""}, {"description", "path", "user", "info"}},
        {{"merge", "--"}, {"--force", "--password-stdin", "--help"}},
        {{"ls", "Ho"}, {"Home.KSF", "Ho me.KSF"}},
        {{"analyze", "oth"}, {"other.csv"}},
        {{"generate", ""}, {}},
    };
    for (const Case& c : cases) {
        std::string words;
        // The bar makes an empty last word visible in a failure message: {"generate", ""} prints
        // as "generate||".
        for (const std::string& w : c.words) words += w + "|";
        EXPECT_EQ(BashOffers(c.words), c.offers) << words;
    }
}

// Every option of every command when a word starts with a dash, the fixed
// choices after an option that has them (also after its short form), and
// nothing after one that takes free text (no file names either).
TEST_F(Completion, BashOffersEveryOptionAndChoiceOfTheTable) {
    // With a real file in the folder, a fallback to file names after a free text option shows up
    // as an unwanted offer.
    std::ofstream(dir / "Home.KSF") << "x";
    for (const CommandRow& command : CommandTable()) {
        std::set<std::string> expected = LongNames(command);
        expected.insert("--help");
        // The match is exact, so a single dash must bring the long names and --help, but no short
        // forms.
        EXPECT_EQ(BashOffers({command.name, "Home.KSF", "-"}), expected) << command.name;
        for (const OptionSpec& option : command.options) {
            if (!option.takesValue) continue;
            for (const std::string& name : {option.name, option.shortName}) {
                // An option without a short form has an empty name here, which would put an empty
                // word on the command line and test something else.
                if (name.empty()) continue;
                EXPECT_EQ(BashOffers({command.name, "Home.KSF", name, ""}), Set(option.choices))
                    << command.name << " " << name;
            }
        }
    }
}

// zsh: the options of each command in its case line (with the lists it
// names expanded), and what follows an option that takes a value.
TEST_F(Completion, ZshFileListsTheOptionsOfTheTable) {
    const std::string zsh = ReadText(kCompletion / "_kestrelle-cli");
    // The keys include the dollar sign, so a word such as $generator from a case line can be
    // looked up as it stands. The file is read once from top to bottom, so a list has to stand
    // above the lines that use it; otherwise the unexpanded name stays in the set and the
    // comparison fails.
    std::map<std::string, std::string> lists;  // generator=(...) and the like
    // The whole array has to be on one line. Excluding the single quote leaves out arrays of
    // quoted entries.
    const std::regex list(R"(^\s*(\w+)=\(([^)']*)\)\s*$)");
    const std::regex optionsLine(R"(^\s*([-\w|]+)\) options=\(([^)]*)\) ;;\s*$)");
    // For "--format|-f) compadd csv json xml; return ;;" group 1 holds the names and group 3 the
    // choices. Without the compadd part group 3 is unmatched and reads as empty, which means free
    // text.
    const std::regex valueLine(R"(^\s*([-\w|]+)\) (compadd ([^;]*); )?return ;;\s*$)");
    std::map<std::string, std::set<std::string>> options;
    // The key is the option alone, without its command, so commands that share an option name must
    // also share its choices.
    std::map<std::string, std::set<std::string>> values;  // option -> choices, free text: empty
    std::istringstream in(zsh);
    std::string line;
    std::smatch m;
    auto split = [](const std::string& text) {
        std::vector<std::string> parts;
        std::stringstream in2(text);
        std::string part;
        while (std::getline(in2, part, '|')) parts.push_back(part);
        return parts;
    };
    while (std::getline(in, line)) {
        if (std::regex_match(line, m, list)) {
            lists["$" + m[1].str()] = m[2].str();
        } else if (std::regex_match(line, m, optionsLine)) {
            std::set<std::string> names;
            for (const std::string& word : Words(m[2].str())) {
                if (lists.count(word)) {
                    for (const std::string& listed : Words(lists[word])) names.insert(listed);
                } else {
                    names.insert(word);
                }
            }
            for (const std::string& command : split(m[1].str())) options[command] = names;
        } else if (std::regex_match(line, m, valueLine)) {
            for (const std::string& option : split(m[1].str())) values[option] = Words(m[3].str());
        }
    }
    // A missing file or a changed layout would leave the map empty; this says so once instead of
    // failing for one command after another.
    ASSERT_FALSE(options.empty()) << "no case lines read from the zsh file";
    for (const CommandRow& command : CommandTable()) {
        // A command without a case line gets an empty set from operator[], so its missing options
        // show as a difference. Unlike in the bash and fish tests, --help is not expected here.
        EXPECT_EQ(options[command.name], LongNames(command)) << command.name;
        for (const OptionSpec& option : command.options) {
            if (!option.takesValue) continue;
            for (const std::string& name : {option.name, option.shortName}) {
                if (name.empty()) continue;
                // Must come before the lookup below: operator[] would create an empty set for a
                // missing option, and that would pass as free text.
                ASSERT_EQ(values.count(name), 1u) << command.name << " " << name << " takes a value";
                EXPECT_EQ(values[name], Set(option.choices)) << command.name << " " << name;
            }
        }
    }
}

// The words of a shell line, quotes taken off.
std::vector<std::string> ShellWords(const std::string& line) {
    std::vector<std::string> words;
    std::string word;
    // Kept apart from word.empty() so that a quoted empty string still counts as a word: -d ''
    // gives "-d" and "".
    bool inWord = false;
    char quote = 0;
    for (char c : line) {
        if (quote) {
            // Inside quotes the other kind of quote is plain text, so a quoted condition keeps its
            // inner quotes. A backslash has no special meaning here.
            if (c == quote)
                quote = 0;
            else
                word += c;
        } else if (c == '"' || c == '\'') {
            quote = c;
            inWord = true;
        } else if (c == ' ') {
            if (inWord) words.push_back(word);
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    // The last word has no space after it to push it. A quote left open also ends here, keeping
    // what was read.
    if (inWord) words.push_back(word);
    return words;
}

// fish: each "complete" line gives its options to the commands its
// condition names; the long and short names, whether a value follows, and
// its choices must be those of the table.
TEST_F(Completion, FishFileListsTheOptionsOfTheTable) {
    // What the variable $commands in a fish condition is taken to stand for.
    std::set<std::string> all;
    for (const CommandRow& command : CommandTable()) all.insert(command.name);
    // What the fish file says about one command; the two maps have the long name with its dashes
    // as key.
    struct Seen {
        std::set<std::string> longNames, shortNames;
        std::map<std::string, bool> takesValue;
        std::map<std::string, std::set<std::string>> choices;
    };
    std::map<std::string, Seen> seen;
    std::istringstream in(ReadText(kCompletion / "kestrelle-cli.fish"));
    std::string line;
    while (std::getline(in, line)) {
        const std::vector<std::string> words = ShellWords(line);
        // Each definition has to fit on one line, as continued lines are not joined.
        if (words.size() < 2 || words[0] != "complete") continue;
        std::set<std::string> commands;
        std::string longName, shortName, choices;
        bool value = false;
        // A flag with an argument moves i one further, so that the argument, such as a
        // description, is never read as a flag. Flags have to stand apart: a joined form like -xa
        // matches no branch.
        for (std::size_t i = 1; i < words.size(); ++i) {
            const std::string& w = words[i];
            const std::string next = i + 1 < words.size() ? words[i + 1] : "";
            if (w == "-n") {
                // The condition arrives as one word with its outer quotes gone, so it is split a
                // second time. With any other condition the command set stays empty and the line
                // adds nothing.
                const std::vector<std::string> condition = ShellWords(next);
                if (condition.size() > 1 && condition[0] == "__fish_seen_subcommand_from") {
                    for (std::size_t k = 1; k < condition.size(); ++k) {
                        if (condition[k] == "$commands")
                            commands.insert(all.begin(), all.end());
                        else
                            commands.insert(condition[k]);
                    }
                }
                ++i;
            } else if (w == "-l") {
                longName = "--" + next;
                ++i;
            } else if (w == "-s") {
                shortName = "-" + next;
                ++i;
            } else if (w == "-a" || w == "-d" || w == "-c") {
                if (w == "-a") choices = next;
                ++i;
            } else if (w == "-r" || w == "-x") {
                value = true;
            }
        }
        // Lines without a long name offer commands or plain arguments, not options.
        if (longName.empty()) continue;
        for (const std::string& command : commands) {
            Seen& s = seen[command];
            s.longNames.insert(longName);
            if (!shortName.empty()) s.shortNames.insert(shortName);
            // A later line for the same command and option replaces these two entries, while the
            // names above only add up.
            s.takesValue[longName] = value;
            s.choices[longName] = Words(choices);
        }
    }
    for (const CommandRow& command : CommandTable()) {
        Seen& s = seen[command.name];
        std::set<std::string> expected = LongNames(command);
        expected.insert("--help");
        EXPECT_EQ(s.longNames, expected) << command.name;
        EXPECT_EQ(s.shortNames, ShortNames(command)) << command.name;
        for (const OptionSpec& option : command.options) {
            EXPECT_EQ(s.takesValue[option.name], option.takesValue) << command.name << " " << option.name;
            EXPECT_EQ(s.choices[option.name], Set(option.choices)) << command.name << " " << option.name;
        }
    }
}

// The manual names every option of a command in the command's synopsis or
// its entry under COMMANDS; options under a heading of their own (the
// generator's) in the section of that name; options every command takes in
// the paragraph after the synopsis.
TEST(Manual, NamesEveryCommandAndOption) {
    std::istringstream in(ReadText(KESTRELLE_MAN_PAGE));
    std::map<std::string, std::string> sections;  // ".SH NAME" -> its text
    std::map<std::string, std::string> synopsis;  // command -> its lines in SYNOPSIS
    std::map<std::string, std::string> entries;   // command -> its entry under COMMANDS
    std::string section, general, line, previous;
    // Points at the text that is currently collecting lines. It may point into the maps because
    // inserting into a std::map does not move the existing entries.
    std::string* block = nullptr;
    while (std::getline(in, line)) {
        if (line.rfind(".SH ", 0) == 0) {
            section = line.substr(4);
            if (!section.empty() && section.front() == '"') section = section.substr(1, section.size() - 2);
            // Lines between a new heading and its first entry belong to no command.
            block = nullptr;
            continue;
        }
        sections[section] += line + "\n";
        if (section == "SYNOPSIS") {
            // In the synopsis, .PP opens the general paragraph, and a .B line directly after ".B
            // kestrelle-cli" opens the block of the command it names. Other lines leave block
            // alone, so they go on with the same text.
            if (line == ".PP")
                block = &general;
            else if (previous == ".B kestrelle-cli" && line.rfind(".B ", 0) == 0)
                block = &synopsis[line.substr(3)];
        } else if (section == "COMMANDS" && previous == ".TP") {
            // The line after .TP is the tag: ".B import" gives the words ".B" and "import", and
            // the second is the key.
            const std::vector<std::string> words = ShellWords(line);
            if (words.size() > 1) block = &entries[words[1]];
        }
        // Comes after the choice of the block, so the line that names the command is part of its
        // text and options on it count.
        if (block) *block += line + "\n";
        previous = line;
    }
    // The manual writes a dash as \-, so "--force" has to be searched as "\-\-force".
    const auto roff = [](const std::string& option) {
        std::string escaped;
        for (char c : option) escaped += c == '-' ? std::string("\\-") : std::string(1, c);
        return escaped;
    };
    // The option is escaped to match literally. The lookahead also refuses a backslash, so an
    // option directly followed by a font escape such as \fR is not found.
    const auto names = [](const std::string& text, const std::string& option) {
        // Not as the start of a longer option ("--description" in "--description-x").
        const std::regex word(std::regex_replace(option, std::regex(R"([\\.*+?()|\[\]{}^$])"), R"(\$&)") +
                              R"((?![\w\\]|\\-))");
        return std::regex_search(text, word);
    };
    for (const CommandRow& command : CommandTable()) {
        // Both counts have to come before the operator[] calls below, which would create the
        // missing entries.
        EXPECT_EQ(synopsis.count(command.name), 1u) << command.name << " has no synopsis";
        EXPECT_EQ(entries.count(command.name), 1u) << command.name << " has no entry under COMMANDS";
        for (const OptionSpec& option : command.options) {
            std::string where = synopsis[command.name] + entries[command.name] + general;
            if (!option.section.empty()) {
                std::string heading;
                // The headings are in capitals while the table's section need not be. The cast is
                // needed because toupper is undefined for negative char values.
                for (char c : option.section) heading += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
                where += sections[heading];
            }
            for (const std::string& name : {option.name, option.shortName}) {
                if (name.empty()) continue;
                EXPECT_TRUE(names(where, roff(name))) << command.name << " " << name;
            }
        }
    }
}

TEST_F(Completion, ZshAndFishFilesNameEveryCommand) {
    const std::string zsh = ReadText(kCompletion / "_kestrelle-cli");
    const std::string fish = ReadText(kCompletion / "kestrelle-cli.fish");
    // zsh's completion system reads this tag from the first line to learn which command the file
    // serves, so it must stand at the very start.
    EXPECT_EQ(zsh.rfind("#compdef kestrelle-cli\n", 0), 0u);
    for (const std::string& command : ToolCommands()) {
        // The quote and the colon mark both ends of the name, so a command is not found inside a
        // longer one.
        EXPECT_NE(zsh.find("'" + command + ":"), std::string::npos) << command;
        EXPECT_NE(fish.find(" -a " + command + " -d "), std::string::npos) << command;
    }
}

TEST_F(Completion, ZshLoadsTheFile) {
    KESTRELLE_GTEST_REQUIRE(!CommandOutput("command -v zsh").empty(), "zsh is not installed");
    // With -n zsh only parses the file, so this finds syntax errors but not wrong offers.
    EXPECT_EQ(std::system(("zsh -n '" + (kCompletion / "_kestrelle-cli").string() + "'").c_str()), 0);
}

TEST_F(Completion, FishOffersTheCommandsAndValues) {
    KESTRELLE_GTEST_REQUIRE(!CommandOutput("command -v fish").empty(), "fish is not installed");
    const std::string source = "source '" + (kCompletion / "kestrelle-cli.fish").string() + "'; ";
    // fish prints a candidate, a tab and its description; cut keeps the candidate. The space after
    // the tool's name asks for a new word.
    const std::set<std::string> offered =
        Lines(CommandOutput("fish --no-config -c \"" + source + "complete -C 'kestrelle-cli ' | cut -f1\""));
    // Only presence is checked, so other offers at this position do not fail the test.
    for (const std::string& command : ToolCommands()) EXPECT_EQ(offered.count(command), 1u) << command;
    EXPECT_EQ(Lines(CommandOutput("fish --no-config -c \"" + source +
                                  "complete -C 'kestrelle-cli import F --format ' | cut -f1\"")),
              (std::set<std::string>{"csv", "json", "xml"}));
    // F only fills the place of the file argument. Here the sets must be equal, so an option too
    // many fails as well.
    for (const CommandRow& command : CommandTable()) {
        std::set<std::string> expected = LongNames(command);
        expected.insert("--help");
        EXPECT_EQ(Lines(CommandOutput("fish --no-config -c \"" + source + "complete -C 'kestrelle-cli " + command.name +
                                      " F --' | cut -f1\"")),
                  expected)
            << command.name;
    }
}
