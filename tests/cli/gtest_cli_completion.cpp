// SPDX-License-Identifier: GPL-3.0-or-later
// The shell completions against the tool's own list of commands: bash run
// for real, zsh and fish run when those shells are installed.
#include <gtest/gtest.h>
#include "../GTestTools.h"

using kestrelle::test_tools::CommandOutput;

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const fs::path kCompletion = KESTRELLE_COMPLETION_DIR;

std::set<std::string> Lines(const std::string& text) {
    std::set<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty()) lines.insert(line);
    }
    return lines;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The commands the tool's --help lists, and help itself.
std::set<std::string> ToolCommands() {
    std::set<std::string> commands = {"help"};
    std::istringstream in(CommandOutput(std::string(KESTRELLE_CLI) + " --help"));
    std::string line;
    bool inList = false;
    while (std::getline(in, line)) {
        if (line == "Commands:") {
            inList = true;
        } else if (inList && line.empty()) {
            break;
        } else if (inList) {
            std::istringstream words(line);
            std::string command;
            words >> command;
            commands.insert(command);
        }
    }
    return commands;
}

class Completion : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrelle-completion-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // What bash offers for the words after "kestrelle-cli" (the last one is
    // the word being completed), run in the test folder.
    std::set<std::string> BashOffers(const std::vector<std::string>& words) {
        std::string array = "kestrelle-cli";
        for (const std::string& w : words) array += " '" + w + "'";
        const fs::path script = dir / "complete.sh";
        std::ofstream(script) << "source '" << (kCompletion / "kestrelle-cli.bash").string() << "'\n"
                              << "cd '" << dir.string() << "'\n"
                              << "COMP_WORDS=(" << array << ")\nCOMP_CWORD=" << words.size() << "\n"
                              << "_kestrelle_cli\nprintf '%s\\n' \"${COMPREPLY[@]}\"\n";
        return Lines(CommandOutput("bash --norc --noprofile '" + script.string() + "'"));
    }

    fs::path dir;
};

}  // namespace

TEST_F(Completion, BashOffersEveryCommandOfTheTool) {
    const std::set<std::string> commands = ToolCommands();
    ASSERT_GT(commands.size(), 10u);
    std::set<std::string> expected = commands;
    expected.insert("--help");
    EXPECT_EQ(BashOffers({""}), expected);
    EXPECT_EQ(BashOffers({"help", ""}), commands);
}

TEST_F(Completion, BashOffersOptionsValuesAndFiles) {
    std::ofstream(dir / "Home.KSF") << "x";
    std::ofstream(dir / "Ho me.KSF") << "x";
    std::ofstream(dir / "other.csv") << "x";
    struct Case {
        std::vector<std::string> words;
        std::set<std::string> offers;
    };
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
        for (const std::string& w : c.words) words += w + "|";
        EXPECT_EQ(BashOffers(c.words), c.offers) << words;
    }
}

TEST_F(Completion, ZshAndFishFilesNameEveryCommand) {
    const std::string zsh = ReadText(kCompletion / "_kestrelle-cli");
    const std::string fish = ReadText(kCompletion / "kestrelle-cli.fish");
    EXPECT_EQ(zsh.rfind("#compdef kestrelle-cli\n", 0), 0u);
    for (const std::string& command : ToolCommands()) {
        EXPECT_NE(zsh.find("'" + command + ":"), std::string::npos) << command;
        EXPECT_NE(fish.find(" -a " + command + " -d "), std::string::npos) << command;
    }
}

TEST_F(Completion, ZshLoadsTheFile) {
    KESTRELLE_GTEST_REQUIRE(!CommandOutput("command -v zsh").empty(), "zsh is not installed");
    EXPECT_EQ(std::system(("zsh -n '" + (kCompletion / "_kestrelle-cli").string() + "'").c_str()), 0);
}

TEST_F(Completion, FishOffersTheCommandsAndValues) {
    KESTRELLE_GTEST_REQUIRE(!CommandOutput("command -v fish").empty(), "fish is not installed");
    const std::string source = "source '" + (kCompletion / "kestrelle-cli.fish").string() + "'; ";
    const std::set<std::string> offered =
        Lines(CommandOutput("fish --no-config -c \"" + source + "complete -C 'kestrelle-cli ' | cut -f1\""));
    for (const std::string& command : ToolCommands()) EXPECT_EQ(offered.count(command), 1u) << command;
    EXPECT_EQ(Lines(CommandOutput("fish --no-config -c \"" + source +
                                  "complete -C 'kestrelle-cli import F --format ' | cut -f1\"")),
              (std::set<std::string>{"csv", "json", "xml"}));
}
