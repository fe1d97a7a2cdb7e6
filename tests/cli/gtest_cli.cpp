// SPDX-License-Identifier: GPL-3.0-or-later
// kestrelle-cli end to end: the real program with pipes for standard input,
// output and error, in a temporary folder, without a terminal.
#include <gtest/gtest.h>
#include <algorithm>

#include <fcntl.h>
#include <grp.h>
#include <poll.h>
#include <pty.h>
#include <sched.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <random>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "../GTestTools.h"
#include "cli/CommandLine.h"
#include "cli/Commands.h"
#include "cli/Help.h"

using kestrelle::test_tools::CommandOutput;
using kestrelle::test_tools::ShortWaitSeconds;
#include "store/AtomicFile.h"
#include "store/BlockCipher.h"
#include "store/ByteStream.h"
#include "store/PasswordGenerator.h"
#include "store/PasswordItem.h"
#include "store/PasswordProfile.h"
#include "store/ProfileLock.h"

namespace fs = std::filesystem;

namespace {

struct CliRun {
    int status = -1;
    std::string out;
    std::string err;
    long peakKilobytes = 0;  // the most memory the run held resident
};

// Where a child finds the tool when its own path is hidden (a test that
// mounts a /tmp of its own while the build lies under /tmp); empty: there.
std::string gCliProgram;

// In a forked child: becomes the tool with args (exit status 127 when it
// cannot be started).
[[noreturn]] void ExecCli(const std::vector<std::string>& args) {
    std::vector<std::string> copy = args;
    std::string program = gCliProgram.empty() ? std::string(KESTRELLE_CLI) : gCliProgram;
    std::vector<char*> argv = {program.data()};
    for (std::string& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(program.c_str(), argv.data());
    _exit(127);
}

// The private runtime folder of a test folder: beside it, so that anything
// the tool left in either shows.
fs::path RuntimeOf(const fs::path& home) { return home.string() + ".run"; }
// The state folder (the clear-text journal's) of a test folder, beside it.
fs::path StateOf(const fs::path& home) { return home.string() + ".state"; }

// Runs the tool with args, feeding input on standard input. The child gets
// its own session, so it has no controlling terminal.
// beforeExec runs in the child, e.g. to set a resource limit or change the
// environment.
CliRun RunCli(const std::vector<std::string>& args, const std::string& input, const fs::path& home,
              const std::function<void()>& beforeExec = {}) {
    int in[2], out[2], err[2];
    if (pipe(in) != 0 || pipe(out) != 0 || pipe(err) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        setsid();
        signal(SIGPIPE, SIG_DFL);
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", RuntimeOf(home).c_str(), 1);
        setenv("XDG_STATE_HOME", StateOf(home).c_str(), 1);
        setenv("LC_ALL", "C", 1);
        if (beforeExec) beforeExec();
        ExecCli(args);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // Small inputs fit the pipe; a child that exits early only gives EPIPE.
    std::size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = write(in[1], input.data() + written, input.size() - written);
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    close(in[1]);

    CliRun run;
    pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
    int open = 2;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (open > 0) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0 || poll(fds, 2, static_cast<int>(left.count())) <= 0) {
            kill(pid, SIGKILL);  // a hang is a failure, not a stuck test run
            run.err += "[killed: no end within 60 s]";
            break;
        }
        for (pollfd& p : fds) {
            if (p.fd < 0 || !(p.revents & (POLLIN | POLLHUP))) continue;
            char buffer[4096];
            const ssize_t n = read(p.fd, buffer, sizeof buffer);
            if (n <= 0) {
                close(p.fd);
                p.fd = -1;
                --open;
            } else {
                (p.fd == out[0] ? run.out : run.err).append(buffer, static_cast<std::size_t>(n));
            }
        }
    }
    for (pollfd& p : fds) {
        if (p.fd >= 0) close(p.fd);
    }
    int wstatus = 0;
    struct rusage usage {};
    wait4(pid, &wstatus, 0, &usage);
    run.peakKilobytes = usage.ru_maxrss;
    run.status = WIFEXITED(wstatus) ? WEXITSTATUS(wstatus) : 128 + WTERMSIG(wstatus);
    return run;
}

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const fs::path& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

struct StoredItem {
    std::string texts[5];
    GeneratorSettings settings;
};

struct StoredProfile {
    bool loaded = false;
    std::string name;
    std::vector<StoredItem> items;
};

// Reads a profile with the store, independently of the tool.
StoredProfile Load(const fs::path& path, const std::string& password) {
    StoredProfile result;
    std::string error;
    auto stream = kestrelle::CFileStream::OpenForReading(path, error);
    if (!stream) return result;
    CPasswordProfile profile;
    result.loaded = profile.Load(*stream, password.c_str());
    result.name = profile.m_szName;
    for (CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext) {
        StoredItem s;
        for (int i = 0; i < CPasswordItem::kTextCount; ++i) s.texts[i] = item->Text(i);
        s.settings = item->m_genSettings;
        result.items.push_back(s);
    }
    return result;
}

// Writes a profile with the store, for texts the tool would not write itself.
void SaveWithStore(const fs::path& path, const std::string& password, const std::string& name,
                   const std::vector<std::vector<std::string>>& items) {
    CPasswordProfile profile;
    std::memcpy(profile.m_szName, name.data(), name.size());
    profile.SetMasterPassword(password.c_str());
    for (const auto& texts : items) {
        auto item = std::make_unique<CPasswordItem>(&profile);
        for (int i = 0; i < 5; ++i)
            item->SetText(i, texts[static_cast<std::size_t>(i)].data(), texts[static_cast<std::size_t>(i)].size());
        ASSERT_TRUE(profile.InsertItem(std::move(item), nullptr));
    }
    kestrelle::CMemoryStream memory;
    ASSERT_TRUE(profile.Save(memory));
    const auto data = memory.Data();
    WriteFile(path, std::string(data.begin(), data.end()));
}

unsigned Mode(const fs::path& path) {
    struct stat st {};
    stat(path.c_str(), &st);
    return st.st_mode & 0777;
}

class CliTest : public ::testing::Test {
protected:
    void SetUp() override {
        signal(SIGPIPE, SIG_IGN);
        char pattern[] = "/tmp/kestrelle-cli-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
        profile = (dir / "Home.KSF").string();
        ASSERT_EQ(mkdir(RuntimeOf(dir).c_str(), 0700), 0);
    }
    void TearDown() override {
        fs::remove_all(dir);
        fs::remove_all(RuntimeOf(dir));
        fs::remove_all(StateOf(dir));
    }

    CliRun Cli(const std::vector<std::string>& args, const std::string& input = "") { return RunCli(args, input, dir); }

    // A profile "Home" under "pw" with the given (description, user, password,
    // path, info) items, made with the tool itself.
    void MakeProfile(const std::vector<std::vector<std::string>>& items = {}) {
        ASSERT_EQ(Cli({"create", profile, "--password-stdin"}, "pw\n").status, 0);
        for (const auto& t : items) {
            CliRun r = Cli({"add", profile, "--password-stdin", "--secret-stdin", "--description", t[0], "--user-name",
                            t[1], "--path-or-url", t[3], "--info", t[4]},
                           "pw\n" + t[2] + "\n");
            ASSERT_EQ(r.status, 0) << r.err;
        }
    }

    fs::path dir;
    std::string profile;
};

const std::vector<std::vector<std::string>> kThreeItems = {
    {"Bank A", "alice", "s3cret", "https://bank-a.example", "PIN 1234"},
    {"Home", "bob", "hunter2", "", "router"},
    {"Bank B", "carol", "p@ss", "https://b.example", ""},
};

}  // namespace

// ---- help and usage -------------------------------------------------------

TEST_F(CliTest, HelpForTheToolAndEveryCommand) {
    CliRun tool = Cli({"--help"});
    EXPECT_EQ(tool.status, 0);
    EXPECT_EQ(tool.out.rfind("Usage: kestrelle-cli COMMAND", 0), 0u);
    for (const char* command : {"name", "create", "ls", "show", "clip", "add", "edit", "rm", "search", "export",
                                "passwd", "rename", "generate", "analyze", "import", "merge", "cp"}) {
        EXPECT_NE(tool.out.find(std::string("  ") + command + " "), std::string::npos) << command;
        CliRun r = Cli({command, "--help"});
        EXPECT_EQ(r.status, 0) << command;
        EXPECT_EQ(r.out.rfind(std::string("Usage: kestrelle-cli ") + command, 0), 0u) << command;
        EXPECT_EQ(Cli({"help", command}).out, r.out);
    }
}

// Every option a command accepts is in its help, and every command in the
// tool's: an option added to a table without a word of help fails here.
TEST(CliHelp, NamesEveryCommandAndOption) {
    const std::string tool = kestrelle::cli::ToolHelp();
    for (const kestrelle::cli::CommandRow& command : kestrelle::cli::CommandTable()) {
        EXPECT_NE(tool.find("\n  " + command.name + " "), std::string::npos) << command.name;
        const std::string help = kestrelle::cli::CommandHelp(command);
        EXPECT_EQ(help.rfind("Usage: kestrelle-cli " + command.name + " ", 0), 0u) << command.name;
        for (const kestrelle::cli::OptionSpec& option : command.options) {
            for (const std::string& name : {option.name, option.shortName}) {
                if (name.empty()) continue;
                // As a word: "--description" does not stand for "--description-x".
                EXPECT_TRUE(std::regex_search(help, std::regex("(^|[ (,|]|\\[)" + name + "($|[ ,=)|\n]|\\])")))
                    << command.name << " " << name;
            }
        }
    }
}

// An option that takes a value takes the next word whatever it reads; help is
// asked for only where an option may stand, and "--" ends that.
TEST(CliCommandLine, HelpOnlyWhereAnOptionMayStand) {
    using Action = kestrelle::cli::CommandLine::Action;
    const struct {
        std::vector<std::string> argv;
        Action action;
    } cases[] = {
        {{"add", "F", "--help"}, Action::CommandHelp},
        {{"add", "F", "-h"}, Action::CommandHelp},
        {{"add", "F", "--description", "D", "--help"}, Action::CommandHelp},
        {{"show", "F", "1", "-a", "password", "-h"}, Action::CommandHelp},
        {{"add", "F", "--description", "--help"}, Action::Run},
        {{"add", "F", "--description", "-h"}, Action::Run},
        {{"add", "F", "--description=--help"}, Action::Run},
        {{"add", "F", "--user-name", "--help", "--description", "D"}, Action::Run},
        {{"edit", "F", "1", "--info", "--help"}, Action::Run},
        {{"show", "F", "1", "-a", "--help"}, Action::Run},
        {{"clip", "F", "1", "--field", "-h"}, Action::Run},
        {{"clip", "F", "--description", "--help", "--timeout", "5"}, Action::Run},
        {{"search", "F", "x", "--in", "--help"}, Action::Run},
        {{"rm", "F", "--description", "--help"}, Action::Run},
        {{"create", "F", "--name", "--help"}, Action::Run},
        {{"export", "F", "out", "--layout", "--help"}, Action::Run},
        {{"import", "F", "in.csv", "--format", "--help"}, Action::Run},
        {{"generate", "--min", "--help"}, Action::Run},
        {{"ls", "F", "--", "--help"}, Action::Run},
        // Lines the command's options cannot parse go to the command, which refuses them.
        {{"add", "F", "--description"}, Action::Run},
        {{"add", "F", "--bogus", "--help"}, Action::Run},
    };
    for (const auto& c : cases) {
        std::string shown;
        for (const std::string& a : c.argv) shown += a + " ";
        const kestrelle::cli::CommandLine line = kestrelle::cli::ParseCommandLine(c.argv);
        EXPECT_EQ(line.action, c.action) << shown;
        if (line.action == Action::Run) {
            EXPECT_EQ(line.args.size(), c.argv.size() - 1) << shown;
        }
    }
}

// The same end to end: such a value is stored, or the line is refused, and
// never answered with help and status 0.
TEST_F(CliTest, AnOptionsValueIsNeverTakenForHelp) {
    MakeProfile(kThreeItems);
    CliRun added = Cli({"add", profile, "--description", "--help", "--user-name", "-h", "--password-stdin"}, "pw\n");
    EXPECT_EQ(added.status, 0) << added.err;
    EXPECT_EQ(added.out.find("Usage:"), std::string::npos) << added.out;
    const StoredProfile stored = Load(profile, "pw");
    ASSERT_EQ(stored.items.size(), 4u);
    EXPECT_EQ(stored.items[3].texts[0], "--help");
    EXPECT_EQ(stored.items[3].texts[1], "-h");

    const std::vector<std::vector<std::string>> refused = {
        {"show", profile, "1", "-a", "--help", "--password-stdin"},
        {"search", profile, "x", "--in", "--help", "--password-stdin"},
        {"add", profile, "--bogus", "--help", "--password-stdin"},
    };
    for (const auto& args : refused) {
        CliRun r = Cli(args, "pw\n");
        EXPECT_EQ(r.status, 2) << args[0] << ": " << r.out << r.err;
        EXPECT_EQ(r.out.find("Usage:"), std::string::npos) << args[0];
    }
    CliRun removed = Cli({"rm", profile, "--description", "--help", "--password-stdin"}, "pw\n");
    EXPECT_EQ(removed.status, 0) << removed.err;
    EXPECT_EQ(Load(profile, "pw").items.size(), 3u);
}

TEST_F(CliTest, UsageErrorsExitWithTwo) {
    MakeProfile(kThreeItems);
    const std::string before = ReadFile(profile);
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"frobnicate"},
        {"ls"},
        {"ls", profile, "extra", "--password-stdin"},
        {"ls", profile, "--bogus"},
        {"show", profile, "x", "--password-stdin"},
        {"show", profile, "0", "--password-stdin"},
        {"add", profile, "--password-stdin"},  // no description
        {"add", profile, "--description"},     // no value
        {"add", profile, "--description", std::string(599, 'd'), "--password-stdin"},
        {"add", profile, "--description", "D", "--secret-stdin"},  // needs --password-stdin
        {"add", profile, "--description", "D", "--secret-stdin", "--generate", "--password-stdin"},
        {"add", profile, "--description", "D", "--min", "8", "--password-stdin"},  // no --generate
        {"add", profile, "--description", "D", "--generate", "--min", "0", "--password-stdin"},
        {"add", profile, "--description", "D", "--generate", "--case", "title", "--password-stdin"},
        {"edit", profile, "1", "--password-stdin"},  // nothing to change
        {"edit", profile, "--description", "x", "--password-stdin"},
        {"rm", profile, "--password-stdin"},
        {"rm", profile, "one", "--password-stdin"},
        {"search", profile, "", "--password-stdin"},
        {"search", profile, "x", "--in", "password", "--password-stdin"},
        {"export", profile, (dir / "out.txt").string(), "--layout", "xml", "--password-stdin"},
        {"rename", profile, std::string(201, 'n'), "--password-stdin"},
        {"generate", "--min", "10", "--max", "9"},
        {"generate", "--max", "599"},
        {"generate", "--no-numerals", "--no-letters", "--no-other"},
        {"generate", "--min", "1e3"},
        {"generate", "surplus"},
        {"generate", "--length", "0"},
        {"generate", "--length", "599"},
        {"generate", "--length", "8", "--min", "8"},
        {"generate", "--length", "2", "--every-class"},  // three classes
        {"generate", "--min", "1", "--max", "5", "--no-other", "--every-class"},
        {"generate", "--words", "0"},
        {"generate", "--words", "60"},  // 60 words of 9 letters and 59 blanks outgrow 598 bytes
        {"generate", "--words", "2", "--separator", std::string(590, '-')},
        {"generate", "--words", "6", "--min", "8"},
        {"generate", "--words", "6", "--every-class"},
        {"generate", "--separator", "-"},  // no --words
        {"generate", "--capitalize"},
        {"add", profile, "--description", "D", "--generate", "--words", "6", "--password-stdin"},  // generate only
    };
    for (const auto& args : cases) {
        CliRun r = Cli(args, "pw\n");
        std::string shown;
        for (const auto& a : args) shown += a.substr(0, 20) + " ";
        EXPECT_EQ(r.status, 2) << shown << "\n" << r.err;
        EXPECT_TRUE(r.out.empty()) << shown;
        EXPECT_EQ(r.err.rfind("kestrelle-cli: ", 0), 0u) << shown << "\n" << r.err;
    }
    EXPECT_EQ(ReadFile(profile), before);
    EXPECT_FALSE(fs::exists(dir / "out.txt"));
}

TEST_F(CliTest, WithoutTerminalOrPasswordStdinFailsAtOnce) {
    MakeProfile();
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"ls", profile}, {"create", (dir / "new.KSF").string()}, {"passwd", profile}}) {
        CliRun r = Cli(args);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_NE(r.err.find("--password-stdin"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(fs::exists(dir / "new.KSF"));
    // Standard input that ends before the password is no password either.
    EXPECT_EQ(Cli({"ls", profile, "--password-stdin"}, "").status, 2);
}

// At a terminal: prompts on the terminal, nothing echoed, a new password twice.
class TerminalSession {
public:
    TerminalSession(const std::vector<std::string>& args, const fs::path& home) {
        m_pid = forkpty(&m_master, nullptr, nullptr, nullptr);
        if (m_pid == 0) {
            setenv("HOME", home.c_str(), 1);
            setenv("LC_ALL", "C", 1);
            ExecCli(args);
        }
    }
    ~TerminalSession() {
        if (m_master >= 0) close(m_master);
    }

    // Reads until text has appeared (or 30 s passed); returns everything seen.
    bool WaitFor(const std::string& text) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (m_seen.find(text) == std::string::npos) {
            pollfd p = {m_master, POLLIN, 0};
            if (std::chrono::steady_clock::now() > deadline || poll(&p, 1, 1000) < 0) return false;
            if (p.revents & POLLIN) {
                char buffer[256];
                const ssize_t n = read(m_master, buffer, sizeof buffer);
                if (n <= 0) return false;
                m_seen.append(buffer, static_cast<std::size_t>(n));
            } else if (p.revents & (POLLHUP | POLLERR)) {
                return false;
            }
        }
        return true;
    }
    void Type(const std::string& text) {
        ASSERT_EQ(write(m_master, text.data(), text.size()), static_cast<ssize_t>(text.size()));
    }
    int Finish() {
        WaitFor("\x01never");  // drain until the program closes the terminal
        int status = 0;
        waitpid(m_pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    const std::string& Seen() const { return m_seen; }
    pid_t Pid() const { return m_pid; }

private:
    int m_master = -1;
    pid_t m_pid = -1;
    std::string m_seen;
};

TEST_F(CliTest, AsksAtTheTerminalWithoutEcho) {
    {
        TerminalSession create({"create", profile}, dir);
        ASSERT_TRUE(create.WaitFor("New master password: ")) << create.Seen();
        create.Type("Secret1\n");
        ASSERT_TRUE(create.WaitFor("New master password again: ")) << create.Seen();
        create.Type("Secret1\n");
        EXPECT_EQ(create.Finish(), 0) << create.Seen();
        EXPECT_EQ(create.Seen().find("Secret1"), std::string::npos) << create.Seen();
    }
    EXPECT_TRUE(Load(profile, "Secret1").loaded);
    {
        TerminalSession add({"add", profile, "--description", "Typed"}, dir);
        ASSERT_TRUE(add.WaitFor("Master password: ")) << add.Seen();
        add.Type("Secret1\n");
        ASSERT_TRUE(add.WaitFor("Password of the new item (empty for none): ")) << add.Seen();
        add.Type("item pw\n");
        ASSERT_TRUE(add.WaitFor("again: ")) << add.Seen();
        add.Type("item pw\n");
        EXPECT_EQ(add.Finish(), 0) << add.Seen();
        EXPECT_EQ(add.Seen().find("item pw"), std::string::npos) << add.Seen();
    }
    StoredProfile p = Load(profile, "Secret1");
    ASSERT_EQ(p.items.size(), 1u);
    EXPECT_EQ(p.items[0].texts[2], "item pw");
    {
        // Two different entries change nothing.
        TerminalSession passwd({"passwd", profile}, dir);
        ASSERT_TRUE(passwd.WaitFor("Old master password: "));
        passwd.Type("Secret1\n");
        ASSERT_TRUE(passwd.WaitFor("New master password: "));
        passwd.Type("one\n");
        ASSERT_TRUE(passwd.WaitFor("again: "));
        passwd.Type("two\n");
        EXPECT_EQ(passwd.Finish(), 2) << passwd.Seen();
        EXPECT_NE(passwd.Seen().find("differ"), std::string::npos) << passwd.Seen();
    }
    EXPECT_TRUE(Load(profile, "Secret1").loaded);
}

// While the tool holds a profile, a crash must not write it into a core file.
TEST_F(CliTest, RunsWithoutCoreFiles) {
    MakeProfile(kThreeItems);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_CORE, &saved), 0);
    rlimit allowed = saved;
    allowed.rlim_cur = saved.rlim_max;  // inherited by the tool: it must lower it itself
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &allowed), 0);
    TerminalSession ls({"ls", profile}, dir);
    ASSERT_EQ(setrlimit(RLIMIT_CORE, &saved), 0);
    ASSERT_TRUE(ls.WaitFor("Master password: ")) << ls.Seen();
    std::ifstream limits("/proc/" + std::to_string(ls.Pid()) + "/limits");
    std::string line, coreLine;
    while (std::getline(limits, line))
        if (line.rfind("Max core file size", 0) == 0) coreLine = line;
    std::istringstream fields(coreLine.substr(std::string("Max core file size").size()));
    std::string soft, hard;
    fields >> soft >> hard;
    EXPECT_EQ(soft, "0") << coreLine;
    EXPECT_EQ(hard, "0") << coreLine;
    ls.Type("pw\n");
    EXPECT_EQ(ls.Finish(), 0) << ls.Seen();
}

// ---- create and name ------------------------------------------------------

TEST_F(CliTest, CreateMakesAPrivateEmptyProfile) {
    CliRun r = Cli({"create", profile, "--password-stdin"}, "master\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Mode(profile), 0600u);
    StoredProfile p = Load(profile, "master");
    EXPECT_TRUE(p.loaded);
    EXPECT_EQ(p.name, "Home");  // the file's name without its extension
    EXPECT_TRUE(p.items.empty());
    EXPECT_FALSE(Load(profile, "other").loaded);

    const std::string named = (dir / "w.KSF").string();
    ASSERT_EQ(
        Cli({"create", named, "--name", "Work \xC3\xA9", "--allow-empty-password", "--password-stdin"}, "\n").status,
        0);
    EXPECT_TRUE(Load(named, "").loaded);  // an empty line is an empty password, when allowed
    CliRun name = Cli({"name", named});
    EXPECT_EQ(name.status, 0);
    EXPECT_EQ(name.out, "Work \xC3\xA9\n");
}

TEST_F(CliTest, CreateNeverOverwrites) {
    const fs::path existing = dir / "notes.txt";
    WriteFile(existing, "keep me");
    CliRun r = Cli({"create", existing.string(), "--password-stdin"}, "pw\n");
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.err.find("already exists"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find(existing.string()), std::string::npos);
    EXPECT_EQ(ReadFile(existing), "keep me");

    MakeProfile(kThreeItems);
    const std::string before = ReadFile(profile);
    EXPECT_EQ(Cli({"create", profile, "--password-stdin"}, "other\n").status, 3);
    EXPECT_EQ(ReadFile(profile), before);

    EXPECT_EQ(Cli({"create", (dir / "no" / "such.KSF").string(), "--password-stdin"}, "pw\n").status, 3);
}

TEST_F(CliTest, NameNeedsNoPasswordAndNamesBadFiles) {
    SaveWithStore(profile, "pw", "Caf\xE9", {});  // stored in Windows-1252
    CliRun r = Cli({"name", profile});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "Caf\xC3\xA9\n");

    const fs::path text = dir / "notes.txt";
    WriteFile(text, "not a profile at all");
    CliRun bad = Cli({"name", text.string()});
    EXPECT_EQ(bad.status, 1);
    EXPECT_NE(bad.err.find(text.string()), std::string::npos);
    EXPECT_EQ(Cli({"name", (dir / "missing.KSF").string()}).status, 3);
    EXPECT_EQ(Cli({"name", dir.string()}).status, 3);
}

// ---- reading: ls, show ------------------------------------------------------

TEST_F(CliTest, ListShowsIndexTabDescription) {
    MakeProfile(kThreeItems);
    CliRun r = Cli({"ls", profile, "--password-stdin"}, "pw\n");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "1\tBank A\n2\tHome\n3\tBank B\n");
    EXPECT_EQ(r.err, "");
}

// A profile past 1 MiB whose listing spans many output blocks: the heap is
// readied for the load, the lines come out whole and in order, plain and
// escaped descriptions alike, and a listing that cannot be written fails.
TEST_F(CliTest, ListAndSearchALargeProfileInOrder) {
    std::vector<std::vector<std::string>> items;
    std::string listing, found;
    for (int i = 1; i <= 6000; ++i) {
        std::string description = "item " + std::to_string(i) + " " + std::string(150, static_cast<char>('a' + i % 26));
        std::string shown = description;
        if (i % 1000 == 7) {
            description += "\tCaf\xE9";  // a control and a Windows-1252 byte
            shown += "\\tCaf\xC3\xA9";
        }
        listing += std::to_string(i) + "\t" + shown + "\n";
        if (i % 26 == 25) found += std::to_string(i) + "\t" + shown + "\n";
        items.push_back({description, "user", "secret", "https://example.org/" + std::to_string(i), ""});
    }
    SaveWithStore(profile, "pw", "Big", items);
    ASSERT_GT(fs::file_size(profile), 1u << 20);

    CliRun ls = Cli({"ls", profile, "--password-stdin"}, "pw\n");
    EXPECT_EQ(ls.status, 0) << ls.err;
    EXPECT_EQ(ls.err, "");
    EXPECT_TRUE(ls.out == listing) << "the listing differs; it has " << ls.out.size() << " bytes";
    // One finder for all items; case folded as always.
    CliRun search = Cli({"search", profile, "ZZZZZZZZZZ", "--in", "description", "--password-stdin"}, "pw\n");
    EXPECT_EQ(search.status, 0) << search.err;
    EXPECT_TRUE(search.out == found) << "the matches differ";
    EXPECT_EQ(Cli({"search", profile, "no such text", "--password-stdin"}, "pw\n").status, 1);

    const fs::path password = dir / "password";
    WriteFile(password, "pw\n");
    const std::string command = std::string(KESTRELLE_CLI) + " ls '" + profile + "' --password-stdin <'" +
                                password.string() + "' >/dev/full 2>'" + (dir / "err").string() + "'";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 3);
    EXPECT_NE(ReadFile(dir / "err").find("cannot write to standard output"), std::string::npos);
}

TEST_F(CliTest, WrongPasswordOrNoProfileExitsWithOneNamingTheFile) {
    MakeProfile(kThreeItems);
    const fs::path text = dir / "notes.txt";
    WriteFile(text, "KSTL0");  // shorter than the magic
    const fs::path damaged = dir / "damaged.KSF";
    std::string bytes = ReadFile(profile);
    bytes[20] ^= 0x55;  // inside the sealed header block
    WriteFile(damaged, bytes);

    struct Case {
        std::vector<std::string> args;
        std::string input;
        int status;
        std::string file;
    };
    const std::vector<Case> cases = {
        {{"ls", profile, "--password-stdin"}, "wrong\n", 1, profile},
        {{"show", profile, "--json", "--password-stdin"}, "PW\n", 1, profile},
        {{"ls", text.string(), "--password-stdin"}, "pw\n", 1, text.string()},
        {{"add", text.string(), "--description", "x", "--password-stdin"}, "pw\n", 1, text.string()},
        {{"ls", damaged.string(), "--password-stdin"}, "pw\n", 1, damaged.string()},
        {{"ls", (dir / "missing.KSF").string(), "--password-stdin"}, "pw\n", 3, "missing.KSF"},
    };
    for (const Case& c : cases) {
        CliRun r = Cli(c.args, c.input);
        EXPECT_EQ(r.status, c.status) << c.args[0] << " " << c.args[1] << "\n" << r.err;
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find(c.file), std::string::npos) << r.err;
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    }
    EXPECT_EQ(ReadFile(text), "KSTL0");
}

TEST_F(CliTest, DamagedItemRecordsAreSkippedAndCounted) {
    MakeProfile(kThreeItems);
    // Records start after the 46-byte head and the name; corrupt the second
    // record's sealed block so it no longer decrypts to an item.
    std::string bytes = ReadFile(profile);
    std::size_t offset = 46 + 4;
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + offset, 4);
    const std::size_t second = offset + 4 + length;
    bytes[second + 4 + 3] ^= 0x7F;
    WriteFile(profile, bytes);

    CliRun ls = Cli({"ls", profile, "--password-stdin"}, "pw\n");
    EXPECT_EQ(ls.status, 0);
    EXPECT_EQ(ls.out, "1\tBank A\n2\tBank B\n");
    EXPECT_NE(ls.err.find("1 damaged item record skipped"), std::string::npos) << ls.err;
    CliRun show = Cli({"show", profile, "--json", "--password-stdin"}, "pw\n");
    EXPECT_EQ(show.status, 0);
    EXPECT_NE(show.err.find("1 damaged item record skipped"), std::string::npos) << show.err;
}

// A change whose save would drop what could not be read stops with status 1
// and changes nothing; --force saves without it. Reading commands only say.
TEST_F(CliTest, ChangesThatWouldDropRecordsNeedForce) {
    MakeProfile(kThreeItems);
    std::string bytes = ReadFile(profile);
    std::uint32_t length = 0;
    std::memcpy(&length, bytes.data() + 46 + 4, 4);
    bytes[46 + 4 + 4 + length + 4 + 3] ^= 0x7F;  // the second record no longer reads
    WriteFile(profile, bytes);

    const std::vector<std::vector<std::string>> changes = {
        {"add", profile, "--description", "new", "--password-stdin"},
        {"edit", profile, "1", "--user-name", "x", "--password-stdin"},
        {"rm", profile, "1", "--password-stdin"},
        {"rename", profile, "Other", "--password-stdin"},
        {"passwd", profile, "--password-stdin"},
    };
    for (const auto& args : changes) {
        CliRun r = Cli(args, "pw\nnext\n");
        EXPECT_EQ(r.status, 1) << args[0] << "\n" << r.err;
        EXPECT_NE(r.err.find(profile + ": saving would leave out 1 damaged item record; nothing was changed "
                                       "(give --force to save without them)"),
                  std::string::npos)
            << args[0] << "\n"
            << r.err;
        EXPECT_EQ(ReadFile(profile), bytes) << args[0];
    }
    CliRun forced = Cli({"rename", profile, "Other", "--force", "--password-stdin"}, "pw\n");
    EXPECT_EQ(forced.status, 0) << forced.err;
    EXPECT_NE(forced.err.find("1 damaged item record skipped; saving leaves it out of the file"), std::string::npos)
        << forced.err;
    CliRun after = Cli({"ls", profile, "--password-stdin"}, "pw\n");
    EXPECT_EQ(after.out, "1\tBank A\n2\tBank B\n");
    EXPECT_EQ(after.err, "");
}

// Records past the header's count are listed and kept by a save; bytes that
// are no record are named, and a change needs --force to drop them.
TEST_F(CliTest, WhatFollowsTheDeclaredRecordsIsKeptOrNamed) {
    fs::copy_file(KESTRELLE_FIXTURES "/profiles/trailing-records.KSF", profile);
    CliRun ls = Cli({"ls", profile, "--password-stdin"}, "kestrel\n");
    EXPECT_EQ(ls.status, 0);
    EXPECT_EQ(ls.out, "1\tFirst\n2\tSecond\n3\tThird\n");
    EXPECT_NE(ls.err.find(profile + ": the header declares 1 item, but 136 more bytes follow: 2 whole item records "
                                    "(read and kept)"),
              std::string::npos)
        << ls.err;
    CliRun add = Cli({"add", profile, "--description", "Fourth", "--password-stdin"}, "kestrel\n");
    EXPECT_EQ(add.status, 0) << add.err;
    EXPECT_GT(fs::file_size(profile), 258u);  // nothing was dropped
    CliRun all = Cli({"ls", profile, "--password-stdin"}, "kestrel\n");
    EXPECT_EQ(all.out, "1\tFirst\n2\tSecond\n3\tThird\n4\tFourth\n");
    EXPECT_EQ(all.err, "");

    // A tail that is no record: named in bytes, kept unless --force.
    std::string bytes = ReadFile(profile) + std::string(1000, '\xFF');
    WriteFile(profile, bytes);
    CliRun tail = Cli({"ls", profile, "--password-stdin"}, "kestrel\n");
    EXPECT_EQ(tail.status, 0);
    EXPECT_NE(tail.err.find("1000 more bytes follow: 0 whole item records and 1000 bytes that are no item record"),
              std::string::npos)
        << tail.err;
    CliRun refused = Cli({"rm", profile, "4", "--password-stdin"}, "kestrel\n");
    EXPECT_EQ(refused.status, 1);
    EXPECT_NE(refused.err.find("saving would leave out 1000 bytes after the declared items that are no item record"),
              std::string::npos)
        << refused.err;
    EXPECT_EQ(ReadFile(profile), bytes);
    EXPECT_EQ(Cli({"rm", profile, "4", "--force", "--password-stdin"}, "kestrel\n").status, 0);
    EXPECT_EQ(Cli({"ls", profile, "--password-stdin"}, "kestrel\n").err, "");
}

// An empty new master password is refused unless asked for.
TEST_F(CliTest, EmptyMasterPasswordNeedsToBeAskedFor) {
    CliRun create = Cli({"create", profile, "--password-stdin"}, "\n");
    EXPECT_EQ(create.status, 1);
    EXPECT_NE(create.err.find(profile + ": No master password: anyone who gets this file can read it."),
              std::string::npos)
        << create.err;
    EXPECT_NE(create.err.find("--allow-empty-password"), std::string::npos);
    EXPECT_FALSE(fs::exists(profile));

    MakeProfile(kThreeItems);
    const std::string before = ReadFile(profile);
    CliRun passwd = Cli({"passwd", profile, "--password-stdin"}, "pw\n\n");
    EXPECT_EQ(passwd.status, 1);
    EXPECT_NE(passwd.err.find("No master password"), std::string::npos) << passwd.err;
    EXPECT_EQ(ReadFile(profile), before);
    EXPECT_EQ(Cli({"passwd", profile, "--allow-empty-password", "--password-stdin"}, "pw\n\n").status, 0);
    EXPECT_TRUE(Load(profile, "").loaded);
}

// A profile from the format's home platform, made with "café" in
// Windows-1252, opens with "café" typed as UTF-8 or in its own bytes, and a
// change keeps its key.
TEST_F(CliTest, MasterPasswordFromTheHomePlatformOpens) {
    fs::copy_file(KESTRELLE_FIXTURES "/profiles/cafe-1252.KSF", profile);
    for (const std::string typed : {"caf\xC3\xA9", "caf\xE9"}) {
        CliRun ls = Cli({"ls", profile, "--password-stdin"}, typed + "\n");
        EXPECT_EQ(ls.status, 0) << ls.err;
        EXPECT_EQ(ls.out, "1\tMail\n");
    }
    ASSERT_EQ(Cli({"add", profile, "--description", "More", "--password-stdin"}, "caf\xC3\xA9\n").status, 0);
    EXPECT_TRUE(Load(profile, "caf\xE9").loaded);  // the same key as before
    CliRun passwd = Cli({"passwd", profile, "--password-stdin"}, "caf\xC3\xA9\nnew\n");
    EXPECT_EQ(passwd.status, 0) << passwd.err;
    CliRun wrong = Cli({"ls", profile, "--password-stdin"}, "cafe\n");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.err, "kestrelle-cli: " + profile + ": The master password is wrong.\n");
}

// A file that is no profile is named with what it is, before any password.
TEST_F(CliTest, NoProfileSaysWhatTheFileIs) {
    const fs::path text = dir / "notes.txt";
    WriteFile(text, "just some notes");
    CliRun r = Cli({"ls", text.string(), "--password-stdin"}, "");  // no password given: never asked
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "kestrelle-cli: \"" + text.string() +
                         "\" is not a Kestrelle profile: it does not start with the profile mark KSTL01.\n");
    WriteFile(text, "");
    EXPECT_NE(Cli({"rm", text.string(), "1"}, "").err.find("is not a Kestrelle profile: it is empty."),
              std::string::npos);
}

TEST_F(CliTest, ShowJsonIsOneObjectInFileOrder) {
    // Texts that need escaping, a Windows-1252 byte and generator settings.
    SaveWithStore(profile, "pw", "My \"Home\"",
                  {{"Caf\xE9", "u\\v", "p\tw", "", "line1\r\nline2"}, {"Mail", "", "", "x", ""}});
    CliRun r = Cli({"show", profile, "--json", "-s", "--password-stdin"}, "pw\n");
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string zeros =
        "\"generator\": {\"numerals\": 0, \"letters\": 0, \"other_chars\": 0, \"match_case\": 0, "
        "\"min_length\": 0, \"max_length\": 0}";
    EXPECT_EQ(r.out,
              "{\"name\": \"My \\\"Home\\\"\", \"items\": ["
              "{\"description\": \"Caf\xC3\xA9\", \"user_name\": \"u\\\\v\", \"password\": \"p\\tw\", "
              "\"path_or_url\": \"\", \"additional_info\": \"line1\\r\\nline2\", " +
                  zeros +
                  "}, "
                  "{\"description\": \"Mail\", \"user_name\": \"\", \"password\": \"\", "
                  "\"path_or_url\": \"x\", \"additional_info\": \"\", " +
                  zeros + "}]}\n");

    CliRun one = Cli({"show", profile, "2", "--json", "-s", "--password-stdin"}, "pw\n");
    EXPECT_EQ(one.status, 0);
    EXPECT_EQ(one.out,
              "{\"name\": \"My \\\"Home\\\"\", \"items\": [{\"description\": \"Mail\", \"user_name\": \"\", "
              "\"password\": \"\", \"path_or_url\": \"x\", \"additional_info\": \"\", " +
                  zeros + "}]}\n");
    CliRun beyond = Cli({"show", profile, "3", "--password-stdin"}, "pw\n");
    EXPECT_EQ(beyond.status, 2);
    EXPECT_NE(beyond.err.find("has no item 3"), std::string::npos) << beyond.err;
}

// A stored password that is not UTF-8 is shown as Windows-1252 (one, two
// and three bytes of UTF-8 per byte) in both forms of show.
TEST_F(CliTest, ShowGivesAWindows1252PasswordAsUtf8) {
    SaveWithStore(profile, "pw", "Home", {{"Shop", "u", "\x80 5 Caf\xE9 \"q\"", "", ""}});
    CliRun json = Cli({"show", profile, "--json", "--show-protected", "--password-stdin"}, "pw\n");
    ASSERT_EQ(json.status, 0) << json.err;
    EXPECT_NE(json.out.find("\"password\": \"\xE2\x82\xAC 5 Caf\xC3\xA9 \\\"q\\\"\", "), std::string::npos) << json.out;
    CliRun text = Cli({"show", profile, "1", "-s", "--password-stdin"}, "pw\n");
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("\nPassword:         \xE2\x82\xAC 5 Caf\xC3\xA9 \"q\"\n"), std::string::npos) << text.out;
}

TEST_F(CliTest, ShowTextListsEveryField) {
    MakeProfile(kThreeItems);
    CliRun r = Cli({"show", profile, "2", "--show-protected", "--password-stdin"}, "pw\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "Item 2\n"
              "Description:      Home\n"
              "User name:        bob\n"
              "Password:         hunter2\n"
              "Program/URL:      \n"
              "Additional info:  router\n"
              "Generator:        none\n");
    CliRun all = Cli({"show", profile, "-s", "--password-stdin"}, "pw\n");
    EXPECT_NE(all.out.find("Item 1\n"), std::string::npos);
    EXPECT_NE(all.out.find("\n\nItem 3\n"), std::string::npos);
    EXPECT_NE(all.out.find("Password:         p@ss\n"), std::string::npos);
}

// Passwords stay off the terminal unless asked for: PROTECTED in both forms
// of show without -s; no password of the profile appears anywhere.
TEST_F(CliTest, ShowHidesPasswordsUnlessAskedFor) {
    MakeProfile(kThreeItems);
    for (const std::vector<std::string>& extra : {std::vector<std::string>{}, {"--json"}, {"2"}, {"2", "--json"}}) {
        std::vector<std::string> args = {"show", profile, "--password-stdin"};
        args.insert(args.end(), extra.begin(), extra.end());
        CliRun r = Cli(args, "pw\n");
        ASSERT_EQ(r.status, 0) << r.err;
        for (const char* secret : {"hunter2", "p@ss"}) EXPECT_EQ(r.out.find(secret), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::count(extra.begin(), extra.end(), "--json") ? "\"password\": \"PROTECTED\""
                                                                              : "Password:         PROTECTED\n"),
                  std::string::npos)
            << r.out;
    }
}

// --field (or -a) prints one field's text alone, the password too, as it
// is for a pipe; it needs one item and a known field.
TEST_F(CliTest, ShowOneFieldAlone) {
    SaveWithStore(profile, "pw", "Home",
                  {{"Shop", "u\\v", "p\tw \"q\"", "https://shop", "l1\nl2"}, {"B", "", "", "", ""}});
    struct Case {
        std::vector<std::string> options;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{"--field", "password"}, "p\tw \"q\"\n"}, {{"-a", "password"}, "p\tw \"q\"\n"},
        {{"--field=user-name"}, "u\\v\n"},         {{"-a", "path-or-url"}, "https://shop\n"},
        {{"-a", "description"}, "Shop\n"},         {{"-a", "info"}, "l1\nl2\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"show", profile, "1", "--password-stdin"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        CliRun r = Cli(args, "pw\n");
        EXPECT_EQ(r.status, 0) << c.options[0] << r.err;
        EXPECT_EQ(r.out, c.out) << c.options[0];
    }
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"show", profile, "-a", "password"},
                                                {"show", profile, "1", "-a", "secret"},
                                                {"show", profile, "1", "-a", "password", "--json"},
                                                {"show", profile, "1", "-a"}}) {
        std::vector<std::string> args = bad;
        args.push_back("--password-stdin");
        CliRun r = Cli(args, "pw\n");
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// totp prints the code of the first seed line of the notes at the time --at
// gives; items without a seed or with an unreadable one are status 1 with the
// sentence, and nothing on standard output.
TEST_F(CliTest, TotpPrintsTheCodeOfTheSeedInTheNotes) {
    SaveWithStore(
        profile, "pw", "Home",
        {{"Mail", "a", "x", "",
          "backup codes on "
          "paper\r\notpauth://totp/Mail:a?secret=GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ&digits=8&period=60&issuer=Mail"},
         {"Shop", "b", "y", "", "TOTP: gezd gnbv gy3t qojq gezd gnbv gy3t qojq"},
         {"Plain", "c", "z", "", "no seed here"},
         {"Odd", "d", "w", "", "otpauth://totp/x?secret=GEZDGNBV&algorithm=MD5"},
         {"Short", "e", "v", "", "otpauth://totp/x?secret=GEZDGNBV&digits=4"}});
    struct Case {
        std::vector<std::string> args;
        std::string out;
    };
    const std::vector<Case> cases = {
        // A period of 60 s: 119 is counter 1, the reference vector's time 59 at 30 s.
        {{"1", "--at", "119"}, "94287082\n"},
        {{"1", "--at", "83", "--json"}, "{\"code\":\"94287082\",\"seconds_left\":37}\n"},
        {{"--description", "shop", "--at", "1111111109"}, "081804\n"},
        {{"2", "--at=59", "--json"}, "{\"code\":\"287082\",\"seconds_left\":1}\n"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"totp", profile, "--password-stdin"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        CliRun r = Cli(args, "pw\n");
        EXPECT_EQ(r.status, 0) << c.args[0] << r.err;
        EXPECT_EQ(r.out, c.out) << c.args[0];
    }
    // Without --at it is the code of now: one line of 6 digits.
    CliRun now = Cli({"totp", profile, "2", "--password-stdin"}, "pw\n");
    EXPECT_EQ(now.status, 0) << now.err;
    EXPECT_EQ(now.out.size(), 7u);
    EXPECT_EQ(now.out.find_first_not_of("0123456789"), 6u);

    const std::vector<std::pair<std::string, std::string>> failing = {
        {"3", "has no one-time code."},
        {"4", "The one-time code's algorithm \"MD5\" is not known."},
        {"5", "The one-time code's digits must be 6, 7 or 8."},
    };
    for (const auto& [index, sentence] : failing) {
        CliRun r = Cli({"totp", profile, index, "--at", "59", "--password-stdin"}, "pw\n");
        EXPECT_EQ(r.status, 1) << index;
        EXPECT_EQ(r.out, "");
        EXPECT_NE(r.err.find(sentence), std::string::npos) << r.err;
        EXPECT_NE(r.err.find("item " + index), std::string::npos) << r.err;
    }
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"totp", profile, "1", "--at", "soon"},
                                                {"totp", profile, "1", "--at", ""},
                                                {"totp", profile},
                                                {"totp", profile, "9", "--at", "59"}}) {
        std::vector<std::string> args = bad;
        args.push_back("--password-stdin");
        CliRun r = Cli(args, "pw\n");
        EXPECT_EQ(r.status, 2) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

// --description chooses the one item whose whole description is the text,
// in any case and encoding; none or two are status 1 with the matches listed,
// and nothing is shown or changed.
TEST_F(CliTest, ChoosingAnItemByDescription) {
    // "CAFÉ" stored in Windows-1252, a near miss and two that differ in case.
    SaveWithStore(profile, "pw", "Home",
                  {{"CAF\xC9", "u1", "pw1", "", ""},
                   {"Bank A", "u2", "pw2", "", ""},
                   {"bank", "u3", "pw3", "", ""},
                   {"BANK", "u4", "pw4", "", ""}});
    CliRun one = Cli({"show", profile, "--description", "caf\xC3\xA9", "-a", "user-name", "--password-stdin"}, "pw\n");
    EXPECT_EQ(one.status, 0) << one.err;
    EXPECT_EQ(one.out, "u1\n");
    CliRun text = Cli({"show", profile, "--description=Caf\xC3\xA9", "--password-stdin"}, "pw\n");
    EXPECT_EQ(text.out.rfind("Item 1\n", 0), 0u) << text.out;

    const std::string before = ReadFile(profile);
    struct Case {
        std::vector<std::string> args;
        std::string err;
    };
    const std::vector<Case> failing = {
        {{"show", profile, "--description", "Bank"},
         "kestrelle-cli: " + profile +
             ": 2 items have the description \"Bank\"; give the index of one:\n3\tbank\n4\tBANK\n"},
        {{"show", profile, "--description", "Ban"},
         "kestrelle-cli: " + profile + ": no item has the description \"Ban\"\n"},
        {{"rm", profile, "--description", "bank"}, ""},
        {{"edit", profile, "--description", "bank", "--user-name", "x"}, ""},
        {{"edit", profile, "--description", "nothing", "--user-name", "x"}, ""},
    };
    for (const Case& c : failing) {
        std::vector<std::string> args = c.args;
        args.push_back("--password-stdin");
        CliRun r = Cli(args, "pw\n");
        EXPECT_EQ(r.status, 1) << c.args[0] << " " << c.args[3] << r.err;
        EXPECT_EQ(r.out, "");
        if (!c.err.empty()) {
            EXPECT_EQ(r.err, c.err);
        }
    }
    EXPECT_EQ(ReadFile(profile), before);

    // edit without an INDEX: --description chooses and is not changed.
    CliRun edit = Cli({"edit", profile, "--description", "bank a", "--user-name", "new", "--password-stdin"}, "pw\n");
    EXPECT_EQ(edit.status, 0) << edit.err;
    CliRun rm = Cli({"rm", profile, "--description", "BANK", "--password-stdin"}, "pw\n");
    EXPECT_EQ(rm.status, 1);  // still two
    rm = Cli({"rm", profile, "--description", "caf\xC3\x89", "--password-stdin"}, "pw\n");
    EXPECT_EQ(rm.status, 0) << rm.err;
    const StoredProfile after = Load(profile, "pw");
    ASSERT_EQ(after.items.size(), 3u);
    EXPECT_EQ(after.items[0].texts[0], "Bank A");
    EXPECT_EQ(after.items[0].texts[1], "new");
    EXPECT_EQ(after.items[1].texts[0], "bank");

    EXPECT_EQ(Cli({"show", profile, "1", "--description", "bank", "--password-stdin"}, "pw\n").status, 2);
    EXPECT_EQ(Cli({"rm", profile, "1", "--description", "bank", "--password-stdin"}, "pw\n").status, 2);
}

// ---- changing: add, edit, rm, passwd, rename ------------------------------------

TEST_F(CliTest, AddTypedAndGeneratedItems) {
    MakeProfile();
    CliRun typed = Cli({"add", profile, "--description", "Bank", "--user-name", "alice", "--path-or-url",
                        "https://bank.example", "--info", "PIN", "--secret-stdin", "--password-stdin"},
                       "pw\ntyped secret\nignored line\n");
    ASSERT_EQ(typed.status, 0) << typed.err;
    CliRun generated = Cli({"add", profile, "--description", "Mail", "--generate", "--min", "16", "--max", "16",
                            "--no-other", "--case", "upper", "--password-stdin"},
                           "pw\n");
    ASSERT_EQ(generated.status, 0) << generated.err;
    CliRun plain = Cli({"add", profile, "--description", "Note", "--password-stdin"}, "pw\n");
    ASSERT_EQ(plain.status, 0) << plain.err;

    StoredProfile p = Load(profile, "pw");
    ASSERT_TRUE(p.loaded);
    ASSERT_EQ(p.items.size(), 3u);
    EXPECT_EQ(p.items[0].texts[0], "Bank");
    EXPECT_EQ(p.items[0].texts[1], "alice");
    EXPECT_EQ(p.items[0].texts[2], "typed secret");
    EXPECT_EQ(p.items[0].texts[3], "https://bank.example");
    EXPECT_EQ(p.items[0].texts[4], "PIN");
    EXPECT_EQ(p.items[0].settings.nMaxLength, 0);

    const std::string& secret = p.items[1].texts[2];
    EXPECT_EQ(secret.size(), 16u);
    EXPECT_EQ(secret.find_first_not_of("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ"), std::string::npos) << secret;
    const GeneratorSettings& g = p.items[1].settings;
    EXPECT_EQ(g.bNumerals, 1);
    EXPECT_EQ(g.bLetters, 1);
    EXPECT_EQ(g.bOtherChars, 0);
    EXPECT_EQ(g.nMatchCase, 1);
    EXPECT_EQ(g.nMinLength, 16);
    EXPECT_EQ(g.nMaxLength, 16);

    EXPECT_EQ(p.items[2].texts[2], "");  // no secret option and no terminal: empty password
    EXPECT_EQ(Mode(profile), 0600u);
}

TEST_F(CliTest, AddWithoutTheSecretLineFailsAndKeepsTheFile) {
    MakeProfile(kThreeItems);
    const std::string before = ReadFile(profile);
    CliRun r = Cli({"add", profile, "--description", "X", "--secret-stdin", "--password-stdin"}, "pw\n");
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(ReadFile(profile), before);
}

TEST_F(CliTest, EditChangesOnlyTheGivenFields) {
    MakeProfile(kThreeItems);
    CliRun r = Cli({"edit", profile, "2", "--user-name", "robert", "--info", "", "--password-stdin"}, "pw\n");
    ASSERT_EQ(r.status, 0) << r.err;
    StoredProfile p = Load(profile, "pw");
    ASSERT_EQ(p.items.size(), 3u);
    EXPECT_EQ(p.items[1].texts[0], "Home");
    EXPECT_EQ(p.items[1].texts[1], "robert");
    EXPECT_EQ(p.items[1].texts[2], "hunter2");
    EXPECT_EQ(p.items[1].texts[4], "");
    EXPECT_EQ(p.items[0].texts[1], "alice");

    ASSERT_EQ(Cli({"edit", profile, "3", "--secret-stdin", "--password-stdin"}, "pw\nnew one\n").status, 0);
    ASSERT_EQ(
        Cli({"edit", profile, "1", "--generate", "--min", "30", "--max", "31", "--password-stdin"}, "pw\n").status, 0);
    p = Load(profile, "pw");
    EXPECT_EQ(p.items[2].texts[2], "new one");
    EXPECT_EQ(p.items[0].texts[2].size(), 30u);  // the length stays below the maximum
    EXPECT_EQ(p.items[0].settings.nMinLength, 30);
    EXPECT_EQ(p.items[0].texts[0], "Bank A");

    const std::string before = ReadFile(profile);
    CliRun out = Cli({"edit", profile, "4", "--description", "x", "--password-stdin"}, "pw\n");
    EXPECT_EQ(out.status, 2);
    EXPECT_NE(out.err.find("has no item 4 (it has 3)"), std::string::npos) << out.err;
    EXPECT_EQ(ReadFile(profile), before);
}

TEST_F(CliTest, RemoveTakesSeveralIndexesOrNone) {
    MakeProfile(kThreeItems);
    const std::string before = ReadFile(profile);
    EXPECT_EQ(Cli({"rm", profile, "1", "9", "--password-stdin"}, "pw\n").status, 2);
    EXPECT_EQ(ReadFile(profile), before);  // one bad index removes nothing

    ASSERT_EQ(Cli({"rm", profile, "3", "1", "1", "--password-stdin"}, "pw\n").status, 0);
    StoredProfile p = Load(profile, "pw");
    ASSERT_EQ(p.items.size(), 1u);
    EXPECT_EQ(p.items[0].texts[0], "Home");
}

TEST_F(CliTest, PasswdChangesTheMasterPassword) {
    MakeProfile(kThreeItems);
    const std::string before = ReadFile(profile);
    CliRun wrong = Cli({"passwd", profile, "--password-stdin"}, "nope\nnew\n");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(ReadFile(profile), before);
    EXPECT_EQ(Cli({"passwd", profile, "--password-stdin"}, "pw\n").status, 2);  // no new password line
    EXPECT_EQ(Cli({"passwd", profile, "--password-stdin"}, "pw\n" + std::string(401, 'n') + "\n").status, 2);
    EXPECT_EQ(ReadFile(profile), before);

    ASSERT_EQ(Cli({"passwd", profile, "--password-stdin"}, "pw\nnew master\n").status, 0);
    EXPECT_FALSE(Load(profile, "pw").loaded);
    StoredProfile p = Load(profile, "new master");
    ASSERT_TRUE(p.loaded);
    EXPECT_EQ(p.items.size(), 3u);
    EXPECT_EQ(p.items[1].texts[2], "hunter2");
    EXPECT_EQ(Cli({"ls", profile, "--password-stdin"}, "pw\n").status, 1);
}

TEST_F(CliTest, RenameChangesOnlyTheName) {
    MakeProfile(kThreeItems);
    ASSERT_EQ(Cli({"rename", profile, "Family \xCE\xB1", "--password-stdin"}, "pw\n").status, 0);
    EXPECT_EQ(Cli({"name", profile}).out, "Family \xCE\xB1\n");
    StoredProfile p = Load(profile, "pw");
    EXPECT_EQ(p.name, "Family \xCE\xB1");
    EXPECT_EQ(p.items.size(), 3u);
    EXPECT_EQ(Cli({"rename", profile, "x", "--password-stdin"}, "bad\n").status, 1);

    // Names that look like options.
    ASSERT_EQ(Cli({"rename", profile, "-x", "--password-stdin"}, "pw\n").status, 0);
    EXPECT_EQ(Load(profile, "pw").name, "-x");
    ASSERT_EQ(Cli({"rename", "--password-stdin", profile, "--", "--json"}, "pw\n").status, 0);
    EXPECT_EQ(Load(profile, "pw").name, "--json");
}

TEST_F(CliTest, ChangesGoThroughASymbolicLinkWithoutReplacingIt) {
    MakeProfile(kThreeItems);
    const fs::path link = dir / "link.KSF";
    fs::create_symlink(profile, link);
    ASSERT_EQ(Cli({"rename", link.string(), "Via link", "--password-stdin"}, "pw\n").status, 0);
    EXPECT_TRUE(fs::is_symlink(link));
    EXPECT_EQ(Load(profile, "pw").name, "Via link");
}

// ---- search ---------------------------------------------------------------

TEST_F(CliTest, SearchListsMatchingItems) {
    MakeProfile(kThreeItems);
    struct Case {
        std::vector<std::string> extra;
        std::string text;
        std::string out;
    };
    const std::vector<Case> cases = {
        {{}, "bank", "1\tBank A\n3\tBank B\n"},
        {{"--case-sensitive"}, "bank", "1\tBank A\n"},  // only in the URL of item 1
        {{"--case-sensitive"}, "Bank", "1\tBank A\n3\tBank B\n"},
        {{"--in", "user"}, "O", "2\tHome\n3\tBank B\n"},
        {{"--in", "info,path"}, "ROUTER", "2\tHome\n"},
        {{"--in", "description"}, "example", ""},
        {{}, "hunter", ""},  // passwords are never searched
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"search", profile, c.text, "--password-stdin"};
        args.insert(args.end(), c.extra.begin(), c.extra.end());
        CliRun r = Cli(args, "pw\n");
        // As grep: 1 when nothing matched, and no complaint on standard error.
        EXPECT_EQ(r.status, c.out.empty() ? 1 : 0) << c.text;
        EXPECT_EQ(r.out, c.out) << c.text;
        if (c.out.empty()) {
            EXPECT_EQ(r.err, "") << c.text;
        }
    }

    // Letters beyond Latin-1, Greek and Cyrillic are matched without case too.
    fs::remove(profile);
    MakeProfile({{"\xC8\x98TEFAN PH\xE1\xBA\xA0M", "u", "p", "", ""}, {"Other", "u", "p", "", ""}});
    CliRun r = Cli({"search", profile, "\xC8\x99tefan ph\xE1\xBA\xA1m", "--password-stdin"}, "pw\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, "1\t\xC8\x98TEFAN PH\xE1\xBA\xA0M\n");
}

// ---- export ---------------------------------------------------------------

TEST_F(CliTest, ExportNormalLayout) {
    MakeProfile({kThreeItems[0], kThreeItems[1]});
    const fs::path out = dir / "export.txt";
    CliRun r = Cli({"export", profile, out.string(), "--password-stdin"}, "pw\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(Mode(out), 0600u);
    std::string bytes = ReadFile(out);

    // The date line is the locale's long date; check its form, then the rest byte for byte.
    const std::regex dateLine("Date: ([^\r\n]+)\\.\r\n");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(bytes, m, dateLine)) << bytes;
    const std::time_t now = std::time(nullptr);
    const std::string year = std::to_string(1900 + std::localtime(&now)->tm_year);
    EXPECT_NE(m[1].str().find(year), std::string::npos) << m[1];
    EXPECT_LE(m[1].length(), 99);
    bytes.replace(static_cast<std::size_t>(m.position(0)), static_cast<std::size_t>(m.length(0)), "Date: D.\r\n");
    EXPECT_EQ(bytes,
              "Kestrelle\r\nHome\r\nDate: D.\r\nTotal 2 items, 2 items exported.\r\n\r\n"
              "\r\n\r\nDescription:\t\tBank A\r\nUser Name:\t\talice\r\nPassword:\t\ts3cret\r\n"
              "Program/URL:\t\thttps://bank-a.example\r\nAdditional Info:\tPIN 1234\r\n"
              "\r\n\r\nDescription:\t\tHome\r\nUser Name:\t\tbob\r\nPassword:\t\thunter2\r\n"
              "Program/URL:\t\t\r\nAdditional Info:\trouter\r\n");
}

TEST_F(CliTest, ExportSpreadsheetLayoutWritesStoredBytes) {
    SaveWithStore(profile, "pw", "Home", {{"Caf\xE9", "u", "p", "", "a\r\nb"}, {"Mail", "m", "q", "x", "y"}});
    const fs::path out = dir / "sheet.txt";
    ASSERT_EQ(Cli({"export", profile, out.string(), "--layout", "spreadsheet", "--password-stdin"}, "pw\n").status, 0);
    EXPECT_EQ(ReadFile(out),
              "Description:\tUser Name:\tPassword:\tProgram/URL:\tAdditional Info:"
              "\r\n\r\nCaf\xE9\tu\tp\t\t\"a\r\nb\""
              "\r\n\r\nMail\tm\tq\tx\ty");
}

TEST_F(CliTest, ExportReplacesOnlyWithForceAndNeverAProfile) {
    MakeProfile(kThreeItems);
    const fs::path out = dir / "export.txt";
    WriteFile(out, "old");
    CliRun refused = Cli({"export", profile, out.string(), "--layout", "spreadsheet", "--password-stdin"}, "pw\n");
    EXPECT_EQ(refused.status, 3);
    EXPECT_NE(refused.err.find("--force"), std::string::npos) << refused.err;
    EXPECT_EQ(ReadFile(out), "old");

    // Clear text is for its owner only, also where it replaces a file others could read.
    ASSERT_EQ(chmod(out.c_str(), 0644), 0);
    ASSERT_EQ(
        Cli({"export", profile, out.string(), "--layout", "spreadsheet", "--force", "--password-stdin"}, "pw\n").status,
        0);
    EXPECT_EQ(ReadFile(out).rfind("Description:\tUser Name:", 0), 0u);
    EXPECT_EQ(Mode(out), 0600u);
    ASSERT_EQ(Cli({"export", profile, (dir / "new.txt").string(), "--password-stdin"}, "pw\n").status, 0);
    EXPECT_EQ(Mode(dir / "new.txt"), 0600u);

    const std::string before = ReadFile(profile);
    const fs::path other = dir / "other.KSF";
    fs::copy_file(profile, other);
    for (const fs::path& target : {fs::path(profile), other}) {
        CliRun r = Cli({"export", profile, target.string(), "--force", "--password-stdin"}, "pw\n");
        EXPECT_EQ(r.status, 3);
        EXPECT_NE(r.err.find("profile"), std::string::npos) << r.err;
    }
    EXPECT_EQ(ReadFile(profile), before);
    EXPECT_EQ(ReadFile(other), before);
}

// ---- generate -------------------------------------------------------------

TEST_F(CliTest, GeneratePrintsOnePasswordALine) {
    CliRun digits = Cli({"generate", "--min", "8", "--max", "8", "--no-letters", "--no-other"});
    ASSERT_EQ(digits.status, 0) << digits.err;
    ASSERT_EQ(digits.out.size(), 9u);
    EXPECT_EQ(digits.out.find_first_not_of("0123456789"), 8u);
    EXPECT_EQ(digits.out.back(), '\n');

    CliRun lower = Cli({"generate", "--min=20", "--max=20", "--no-numerals", "--no-other", "--case=lower"});
    EXPECT_EQ(lower.out.find_first_not_of("abcdefghijklmnopqrstuvwxyz"), 20u) << lower.out;

    CliRun byDefault = Cli({"generate"});
    EXPECT_EQ(byDefault.status, 0);
    EXPECT_GE(byDefault.out.size(), 13u);  // 12 to 19 characters and the line end
    EXPECT_LE(byDefault.out.size(), 20u);
    // Drawn from the secure source: two runs in the same second still differ.
    EXPECT_NE(Cli({"generate", "--min", "20", "--max", "20"}).out, Cli({"generate", "--min", "20", "--max", "20"}).out);
}

TEST_F(CliTest, GenerateMakesPassphrasesAndExactPasswords) {
    const auto list = kestrelle::PassphraseWords();
    const std::set<std::string_view> known(list.begin(), list.end());
    struct Passphrase {
        std::vector<std::string> args;
        std::size_t words;
        std::string separator;
        bool capitals;
    };
    const Passphrase passphrases[] = {
        {{"generate", "--words", "6"}, 6, " ", false},
        {{"generate", "--words=1"}, 1, " ", false},
        {{"generate", "--words", "4", "--separator", "-", "--capitalize"}, 4, "-", true},
        {{"generate", "--words", "5", "--separator", ":: "}, 5, ":: ", false},
        {{"generate", "--words", "59"}, 59, " ", false},
    };
    for (const auto& c : passphrases) {
        CliRun r = Cli(c.args);
        ASSERT_EQ(r.status, 0) << c.args[1] << r.err;
        ASSERT_FALSE(r.out.empty());
        ASSERT_EQ(r.out.back(), '\n');
        std::string_view text(r.out.data(), r.out.size() - 1);
        std::vector<std::string> words;
        for (;;) {
            const auto at = text.find(c.separator);
            words.emplace_back(text.substr(0, at));
            if (at == std::string_view::npos) break;
            text.remove_prefix(at + c.separator.size());
        }
        ASSERT_EQ(words.size(), c.words) << r.out;
        for (std::string word : words) {
            ASSERT_FALSE(word.empty()) << r.out;
            if (c.capitals) {
                EXPECT_TRUE(word[0] >= 'A' && word[0] <= 'Z') << word;
                word[0] = static_cast<char>(word[0] - 'A' + 'a');
            }
            EXPECT_TRUE(known.contains(word)) << word;
        }
    }
    EXPECT_NE(Cli({"generate", "--words", "6"}).out, Cli({"generate", "--words", "6"}).out);

    struct Exact {
        std::vector<std::string> args;
        std::size_t length;
        std::vector<std::string> classes;  // each must occur
    };
    const std::string digits = "0123456789", letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ";
    const std::string other = kestrelle::kOtherCharacters;
    const Exact exact[] = {
        {{"generate", "--length", "1"}, 1, {}},
        {{"generate", "--length", "598"}, 598, {}},
        {{"generate", "--length", "3", "--every-class"}, 3, {digits, letters, other}},
        {{"generate", "--length", "2", "--no-letters", "--every-class"}, 2, {digits, other}},
        {{"generate", "--min", "4", "--max", "9", "--no-numerals", "--every-class"}, 0, {letters, other}},
        {{"generate", "--length=12", "--case", "upper", "--every-class"},
         12,
         {digits, other, "ABCDEFGHIJKLMNOPQRSTUVWXYZ"}},
    };
    for (const auto& c : exact) {
        // Often enough that a class left to chance would be missed.
        for (int run = 0; run < 20; ++run) {
            CliRun r = Cli(c.args);
            ASSERT_EQ(r.status, 0) << c.args[1] << r.err;
            const std::string password = r.out.substr(0, r.out.size() - 1);
            if (c.length != 0) {
                EXPECT_EQ(password.size(), c.length) << password;
            }
            std::string allowed;
            for (const auto& cls : c.classes) {
                EXPECT_NE(password.find_first_of(cls), std::string::npos) << password;
                allowed += cls;
            }
            if (!allowed.empty()) {
                EXPECT_EQ(password.find_first_not_of(allowed), std::string::npos) << password;
            }
        }
    }
}

// ---- two programs, odd files, honest reports ----------------------------------

namespace {

// Starts the tool without waiting for it; standard input gets input, output
// goes nowhere.
// Standard error goes to errors when given.
pid_t StartCli(const std::vector<std::string>& args, const std::string& input, const fs::path& home,
               const fs::path& errors = "/dev/null") {
    int in[2];
    if (pipe(in) != 0) return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(in[0], 0);
        close(in[0]);
        close(in[1]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, 1);
        const int err = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(err, 2);
        setenv("HOME", home.c_str(), 1);
        setenv("XDG_RUNTIME_DIR", RuntimeOf(home).c_str(), 1);
        setenv("XDG_STATE_HOME", StateOf(home).c_str(), 1);
        setenv("LC_ALL", "C", 1);
        ExecCli(args);
    }
    close(in[0]);
    (void)!write(in[1], input.data(), input.size());
    close(in[1]);
    return pid;
}

std::set<std::string> EntriesOf(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

}  // namespace

// Writers that run at the same moment take turns: every add lands, and a
// reader running alongside always sees a whole profile.
TEST_F(CliTest, ConcurrentAddsAllLand) {
    MakeProfile();
    constexpr int kWriters = 2;
    constexpr int kAdds = 50;
    std::vector<pid_t> workers;
    for (int w = 0; w < kWriters + 1; ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0; i < kAdds; ++i) {
                const bool reader = w == kWriters;
                CliRun r = reader ? Cli({"ls", profile, "--password-stdin"}, "pw\n")
                                  : Cli({"add", profile, "--password-stdin", "--description",
                                         "w" + std::to_string(w) + "-" + std::to_string(i)},
                                        "pw\n");
                if (r.status != 0) {
                    std::fprintf(stderr, "worker %d, run %d: %s\n", w, i, r.err.c_str());
                    _exit(1);
                }
            }
            _exit(0);
        }
        workers.push_back(pid);
    }
    for (pid_t pid : workers) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a run failed (see above)";
    }
    const StoredProfile stored = Load(profile, "pw");
    ASSERT_TRUE(stored.loaded);
    std::set<std::string> descriptions;
    for (const StoredItem& item : stored.items) descriptions.insert(item.texts[0]);
    EXPECT_EQ(stored.items.size(), static_cast<std::size_t>(kWriters * kAdds));
    for (int w = 0; w < kWriters; ++w)
        for (int i = 0; i < kAdds; ++i)
            EXPECT_TRUE(descriptions.count("w" + std::to_string(w) + "-" + std::to_string(i))) << w << "-" << i;
    EXPECT_EQ(EntriesOf(dir), (std::set<std::string>{"Home.KSF"}));
    EXPECT_TRUE(EntriesOf(RuntimeOf(dir)).empty()) << "the lock makes no file anywhere";
}

// Writers that do not see the same environment (a cron job or systemd unit
// without XDG_RUNTIME_DIR, a sudo to the same user with another one) still
// take one lock: none of their adds is lost.
TEST_F(CliTest, WritersFromEveryEnvironmentShareOneLock) {
    MakeProfile();
    const fs::path otherRuntime = RuntimeOf(dir).string() + "-other";
    ASSERT_EQ(mkdir(otherRuntime.c_str(), 0700), 0);
    const std::function<void()> environments[] = {
        [] {},
        [] { unsetenv("XDG_RUNTIME_DIR"); },
        [&otherRuntime] { setenv("XDG_RUNTIME_DIR", otherRuntime.c_str(), 1); },
    };
    constexpr int kAdds = 15;
    std::vector<pid_t> workers;
    for (std::size_t w = 0; w < std::size(environments); ++w) {
        const pid_t pid = fork();
        if (pid == 0) {
            for (int i = 0; i < kAdds; ++i) {
                const std::string description = "w" + std::to_string(w) + "-" + std::to_string(i);
                CliRun r = RunCli({"add", profile, "--password-stdin", "--description", description}, "pw\n", dir,
                                  environments[w]);
                if (r.status != 0) {
                    std::fprintf(stderr, "writer %zu, run %d: %s\n", w, i, r.err.c_str());
                    _exit(1);
                }
            }
            _exit(0);
        }
        workers.push_back(pid);
    }
    for (pid_t pid : workers) {
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a run failed (see above)";
    }
    std::set<std::string> descriptions;
    for (const StoredItem& item : Load(profile, "pw").items) descriptions.insert(item.texts[0]);
    for (std::size_t w = 0; w < std::size(environments); ++w)
        for (int i = 0; i < kAdds; ++i)
            EXPECT_TRUE(descriptions.count("w" + std::to_string(w) + "-" + std::to_string(i))) << w << "-" << i;
    EXPECT_EQ(descriptions.size(), std::size(environments) * kAdds);
    EXPECT_EQ(EntriesOf(dir), (std::set<std::string>{"Home.KSF"}));
    EXPECT_TRUE(EntriesOf(RuntimeOf(dir)).empty());
    EXPECT_TRUE(EntriesOf(otherRuntime).empty());
    fs::remove_all(otherRuntime);
}

// Anyone can make names under /tmp: what stands at the name a lock folder
// of this user would have there (a file, or another user's folder) keeps no
// change or new profile from being saved, and is left as it was. Run with a
// /tmp of its own (a new mount namespace), since other programs of this user
// may use that name in the real one.
TEST_F(CliTest, ANameMadeFirstInTmpChangesNothing) {
    const uid_t uid = geteuid();
    const pid_t pid = fork();
    if (pid == 0) {
        // The build may lie under /tmp, which the fresh mount hides: the tool
        // is reached through a descriptor of its folder taken before.
        const fs::path tool = KESTRELLE_CLI;
        const int toolFolder = open(tool.parent_path().c_str(), O_PATH | O_DIRECTORY);
        if (toolFolder < 0) _exit(2);
        gCliProgram = "/proc/self/fd/" + std::to_string(toolFolder) + "/" + tool.filename().string();
        bool isolated = unshare(CLONE_NEWNS) == 0;
        if (!isolated && unshare(CLONE_NEWUSER | CLONE_NEWNS) == 0) {
            const std::string map = std::to_string(uid) + " " + std::to_string(uid) + " 1";
            WriteFile("/proc/self/setgroups", "deny");
            WriteFile("/proc/self/uid_map", map);
            isolated = true;
        }
        if (!isolated || mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount("tmpfs", "/tmp", "tmpfs", 0, "mode=1777") != 0)
            _exit(77);
        char pattern[] = "/tmp/kestrelle-cli-XXXXXX";
        if (mkdtemp(pattern) == nullptr) _exit(2);
        const fs::path home = pattern;
        const std::string path = (home / "Home.KSF").string();
        const fs::path squatted = "/tmp/kestrelle-" + std::to_string(uid);
        const bool asRoot = uid == 0;
        if (asRoot) {
            if (mkdir(squatted.c_str(), 0700) != 0 || chown(squatted.c_str(), 65534, 65534) != 0) _exit(2);
        } else {
            WriteFile(squatted, "someone else's");
        }
        const auto withoutRuntime = [] { unsetenv("XDG_RUNTIME_DIR"); };
        int failures = 0;
        const auto expect = [&failures](bool ok, const std::string& what) {
            if (!ok) std::fprintf(stderr, "%s\n", what.c_str()), ++failures;
        };
        const CliRun create = RunCli({"create", path, "--password-stdin"}, "pw\n", home, withoutRuntime);
        expect(create.status == 0, "create: " + create.err);
        const CliRun add =
            RunCli({"add", path, "--password-stdin", "--description", "kept"}, "pw\n", home, withoutRuntime);
        expect(add.status == 0, "add: " + add.err);
        const CliRun ls = RunCli({"ls", path, "--password-stdin"}, "pw\n", home, withoutRuntime);
        expect(ls.out == "1\tkept\n", "ls: " + ls.out + ls.err);
        struct stat st {};
        expect(lstat(squatted.c_str(), &st) == 0 &&
                   (asRoot ? S_ISDIR(st.st_mode) && st.st_uid == 65534 && fs::is_empty(squatted)
                           : S_ISREG(st.st_mode) && ReadFile(squatted) == "someone else's"),
               "the name made first was changed");
        expect(EntriesOf(home) == std::set<std::string>{"Home.KSF"}, "something was left beside the profile");
        _exit(failures == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == 77) GTEST_SKIP() << "no mount namespace for a /tmp of the test's own";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "see the lines above";
}

// A lock held elsewhere (here by this process, through the lock the window
// program takes): the tool waits a bounded time, then names the holder and
// leaves the file as it was.
TEST_F(CliTest, BusyProfileNamesTheHolder) {
    const ShortWaitSeconds quick(100);  // the 5 s wait in half a second
    MakeProfile(kThreeItems);
    const std::string before = ReadFile(profile);
    ASSERT_EQ(setenv("XDG_RUNTIME_DIR", RuntimeOf(dir).c_str(), 1), 0);
    std::optional<kestrelle::ProfileLock> held;
    held.emplace(profile, kestrelle::LockMode::Exclusive, std::chrono::milliseconds(0));
    EXPECT_EQ(EntriesOf(dir), (std::set<std::string>{"Home.KSF"}));
    EXPECT_TRUE(EntriesOf(RuntimeOf(dir)).empty());

    CliRun add = Cli({"add", profile, "--password-stdin", "--description", "late"}, "pw\n");
    EXPECT_EQ(add.status, 3);
    EXPECT_NE(add.err.find("in use by another program (process " + std::to_string(getpid()) + ", gtest_cli)"),
              std::string::npos)
        << add.err;
    EXPECT_EQ(ReadFile(profile), before);

    // Readers share: a shared holder keeps no reader out.
    held.reset();
    held.emplace(profile, kestrelle::LockMode::Shared, std::chrono::milliseconds(0));
    EXPECT_EQ(Cli({"ls", profile, "--password-stdin"}, "pw\n").status, 0);
    held.reset();
    EXPECT_EQ(Cli({"add", profile, "--password-stdin", "--description", "late"}, "pw\n").status, 0);
    EXPECT_EQ(Load(profile, "pw").items.size(), 4u);
    EXPECT_TRUE(EntriesOf(RuntimeOf(dir)).empty());
    unsetenv("XDG_RUNTIME_DIR");
}

// No command leaves anything beside the profile or in the runtime folder,
// neither when it works nor when it fails (a create whose save fails leaves
// no profile either).
TEST_F(CliTest, NothingIsLeftBesideTheProfile) {
    const auto limitFileSize = [] {
        struct rlimit r {
            20, 20
        };
        setrlimit(RLIMIT_FSIZE, &r);
        signal(SIGXFSZ, SIG_IGN);
    };
    CliRun failed = RunCli({"create", profile, "--password-stdin"}, "pw\n", dir, limitFileSize);
    EXPECT_EQ(failed.status, 3) << failed.err;
    EXPECT_NE(failed.err.find("File too large"), std::string::npos) << failed.err;
    EXPECT_TRUE(EntriesOf(dir).empty());
    EXPECT_TRUE(EntriesOf(RuntimeOf(dir)).empty());

    const std::vector<std::vector<std::string>> runs = {
        {"create", profile, "--password-stdin"},
        {"create", profile, "--password-stdin"},  // refused: it exists
        {"ls", profile, "--password-stdin"},
        {"add", profile, "--password-stdin", "--description", "d"},
        {"name", profile},
        {"rename", profile, "Other", "--password-stdin"},
        {"show", profile, "1", "--password-stdin"},
    };
    for (const auto& args : runs) {
        Cli(args, "pw\n");
        EXPECT_EQ(EntriesOf(dir), (std::set<std::string>{"Home.KSF"})) << args[0];
        EXPECT_TRUE(EntriesOf(RuntimeOf(dir)).empty()) << args[0];
    }
    EXPECT_EQ(Load(profile, "pw").items.size(), 1u);
}

// A folder the user may not change: the message names that cause, for a
// change and for a new profile, and nothing there changes. Permissions do
// not bind root, so as root the tool runs as nobody.
TEST_F(CliTest, ReadOnlyFolderNamesTheRealCause) {
    MakeProfile(kThreeItems);
    const fs::path folder = dir / "ro";
    fs::create_directory(folder);
    fs::copy_file(profile, folder / "Home.KSF");
    const std::string before = ReadFile(profile);
    ASSERT_EQ(chmod((folder / "Home.KSF").c_str(), 0666), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    const auto asUser = [] {
        if (geteuid() == 0 && (setgroups(0, nullptr) != 0 || setgid(65534) != 0 || setuid(65534) != 0)) _exit(126);
    };
    const struct {
        std::vector<std::string> args;
        const char* cause;
    } cases[] = {
        {{"add", (folder / "Home.KSF").string(), "--password-stdin", "--description", "x"}, "Permission denied"},
        {{"create", (folder / "New.KSF").string(), "--password-stdin"}, "Permission denied"},
        {{"export", (folder / "Home.KSF").string(), (folder / "out.txt").string(), "--password-stdin"},
         "Permission denied"},
    };
    for (const auto& c : cases) {
        CliRun r = RunCli(c.args, "pw\n", dir, asUser);
        EXPECT_EQ(r.status, 3) << c.args[0] << ": " << r.err;
        EXPECT_NE(r.err.find(c.cause), std::string::npos) << c.args[0] << ": " << r.err;
        EXPECT_EQ(r.err.find("No such file"), std::string::npos) << c.args[0] << ": " << r.err;
    }
    EXPECT_EQ(EntriesOf(folder), (std::set<std::string>{"Home.KSF"}));
    EXPECT_EQ(ReadFile(folder / "Home.KSF"), before);
    chmod(folder.c_str(), 0700);
}

// Only regular files are profiles; each odd case is refused at once (before
// any password is read) and nothing on disk changes.
TEST_F(CliTest, OddProfilePathsAreRefused) {
    MakeProfile(kThreeItems);
    const std::string bytes = ReadFile(profile);
    ASSERT_EQ(mkfifo((dir / "pipe.KSF").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.KSF");
    fs::create_symlink("/dev/null", dir / "device.KSF");
    WriteFile(dir / "readonly.KSF", bytes);
    chmod((dir / "readonly.KSF").c_str(), 0444);
    const struct {
        const char* name;
        const char* lsError;  // nullptr: ls works
        const char* addError;
    } cases[] = {
        {"pipe.KSF", "is a named pipe, not a profile file", "is a named pipe, not a profile file"},
        {"folder.KSF", "is a folder, not a profile file", "is a folder, not a profile file"},
        {"device.KSF", "is a character device, not a profile file", "is a character device, not a profile file"},
        {"readonly.KSF", nullptr, "cannot be changed: the file is read-only"},
    };
    for (const auto& c : cases) {
        const std::string path = (dir / c.name).string();
        // No password on standard input: a refusal must come before it is missed.
        CliRun add = Cli({"add", path, "--password-stdin", "--description", "x"}, "");
        EXPECT_EQ(add.status, 3) << c.name << ": " << add.err;
        EXPECT_NE(add.err.find(path + ": " + c.addError), std::string::npos) << add.err;
        CliRun ls = Cli({"ls", path, "--password-stdin"}, "pw\n");
        if (c.lsError) {
            EXPECT_EQ(ls.status, 3) << c.name;
            EXPECT_NE(ls.err.find(c.lsError), std::string::npos) << ls.err;
        } else {
            EXPECT_EQ(ls.status, 0) << ls.err;
        }
    }
    EXPECT_EQ(ReadFile(dir / "readonly.KSF"), bytes);
    EXPECT_EQ(Mode(dir / "readonly.KSF"), 0444u);
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.KSF"));
    EXPECT_TRUE(fs::is_symlink(dir / "device.KSF"));
}

// Names up to the limit, and a link to a profile: saved like any profile,
// the link stays and nothing is left beside the real file.
TEST_F(CliTest, LongNamesAndLinksSave) {
    for (std::size_t length : {249u, 251u, 255u}) {
        const std::string path = (dir / (std::string(length - 4, 'k') + ".KSF")).string();
        ASSERT_EQ(Cli({"create", path, "--name", "Long", "--password-stdin"}, "pw\n").status, 0) << length;
        CliRun add = Cli({"add", path, "--password-stdin", "--description", "fits"}, "pw\n");
        ASSERT_EQ(add.status, 0) << length << ": " << add.err;
        EXPECT_EQ(Cli({"ls", path, "--password-stdin"}, "pw\n").out, "1\tfits\n") << length;
        fs::remove(path);
    }
    for (const std::string& name : EntriesOf(dir)) EXPECT_LE(name.size(), 255u) << name;

    fs::create_directory(dir / "real");
    const std::string target = (dir / "real" / "Home.KSF").string();
    ASSERT_EQ(Cli({"create", target, "--password-stdin"}, "pw\n").status, 0);
    fs::create_symlink(target, dir / "link.KSF");
    ASSERT_EQ(Cli({"add", (dir / "link.KSF").string(), "--password-stdin", "--description", "via"}, "pw\n").status, 0);
    EXPECT_TRUE(fs::is_symlink(dir / "link.KSF"));
    EXPECT_EQ(Load(target, "pw").items.size(), 1u);
    EXPECT_EQ(EntriesOf(dir / "real"), (std::set<std::string>{"Home.KSF"}));
}

// A size limit makes the save fail with a message; the old file stays and no
// temporary file is left.
TEST_F(CliTest, SizeLimitIsAReportedWriteError) {
    MakeProfile(kThreeItems);
    const std::string before = ReadFile(profile);
    const auto limit = static_cast<rlim_t>(before.size());
    CliRun add =
        RunCli({"add", profile, "--password-stdin", "--description", std::string(400, 'd')}, "pw\n", dir, [limit] {
            struct rlimit r {
                limit, limit
            };
            setrlimit(RLIMIT_FSIZE, &r);
        });
    EXPECT_EQ(add.status, 3) << add.err;
    EXPECT_NE(add.err.find("File too large"), std::string::npos) << add.err;
    EXPECT_NE(add.err.find("the file on disk is unchanged"), std::string::npos) << add.err;
    EXPECT_EQ(ReadFile(profile), before);
    EXPECT_EQ(EntriesOf(dir), (std::set<std::string>{"Home.KSF"}));
}

// Interrupted at any moment, a change leaves the old or the new profile and
// never a temporary file; the status tells which: a change that was saved
// ends with 0 (a retry would make it twice), one that was not by the signal.
TEST_F(CliTest, InterruptsLeaveOldOrNewFile) {
    MakeProfile();
    std::vector<std::vector<std::string>> many;
    for (int i = 0; i < 300; ++i) many.push_back({"item " + std::to_string(i), "user", "secret", "", ""});
    SaveWithStore(profile, "pw", "Home", many);
    // The signal falls anywhere in the time of a whole run, start-up included.
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Cli({"add", profile, "--password-stdin", "--description", "timed"}, "pw\n").status, 0);
    const auto runTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    std::mt19937 random(1234);
    std::uniform_int_distribution<long> when(0, runTime);
    std::size_t count = many.size() + 1;
    const fs::path errors = RuntimeOf(dir).string() + ".err";
    for (int round = 0; round < 40; ++round) {
        // Emptied here: a signal that comes before the child opens the file
        // would leave the last round's words in it.
        fs::remove(errors);
        const pid_t pid = StartCli({"add", profile, "--password-stdin", "--description", "more"}, "pw\n", dir, errors);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(when(random)));
        kill(pid, round % 2 ? SIGTERM : SIGINT);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        ASSERT_EQ(EntriesOf(dir), (std::set<std::string>{"Home.KSF"})) << "round " << round;
        const StoredProfile stored = Load(profile, "pw");
        ASSERT_TRUE(stored.loaded) << round;
        ASSERT_TRUE(stored.items.size() == count || stored.items.size() == count + 1) << round;
        const bool saved = stored.items.size() == count + 1;
        EXPECT_EQ(WIFEXITED(status) && WEXITSTATUS(status) == 0, saved) << "round " << round << ", status " << status;
        if (ReadFile(errors).find("too late") != std::string::npos) {
            EXPECT_TRUE(saved) << round;
        }
        count = stored.items.size();
    }
    fs::remove(errors);
}

// An export killed (SIGKILL) at any moment, as a new file and over an old
// one: the output is absent (or the old file) or whole, and nothing else,
// clear text or empty, is left beside it.
TEST_F(CliTest, KilledExportLeavesNothingHalfWritten) {
    std::vector<std::vector<std::string>> many;
    for (int i = 0; i < 3000; ++i) many.push_back({"item " + std::to_string(i), "user", "secret", "", ""});
    SaveWithStore(profile, "pw", "Home", many);
    const fs::path out = dir / "out.txt";
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(Cli({"export", profile, out.string(), "--password-stdin"}, "pw\n").status, 0);
    const auto runTime =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
    const std::string whole = ReadFile(out);
    std::mt19937 random(99);
    std::uniform_int_distribution<long> when(0, runTime);
    for (int round = 0; round < 30; ++round) {
        const bool replacing = round % 2 == 1;
        fs::remove(out);
        if (replacing) {
            WriteFile(out, "old");
            chmod(out.c_str(), 0644);
        }
        std::vector<std::string> args = {"export", profile, out.string(), "--password-stdin"};
        if (replacing) args.push_back("--force");
        const pid_t pid = StartCli(args, "pw\n", dir);
        ASSERT_GT(pid, 0);
        std::this_thread::sleep_for(std::chrono::microseconds(when(random)));
        kill(pid, SIGKILL);
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        std::set<std::string> entries = EntriesOf(dir);
        // A kill can land in the moment between naming the finished file and
        // renaming it into place; the next start of the tool removes it.
        const auto named = std::find_if(entries.begin(), entries.end(), [](const std::string& name) {
            return name.rfind(".out.txt.kestrelle-tmp-", 0) == 0;
        });
        if (named != entries.end()) {
            ASSERT_EQ(Cli({"--version"}).status, 0);
            entries = EntriesOf(dir);
            entries.erase("out.txt");
            ASSERT_EQ(entries, (std::set<std::string>{"Home.KSF"})) << "round " << round;
            continue;
        }
        if (!replacing && entries == std::set<std::string>{"Home.KSF"}) continue;
        ASSERT_EQ(entries, (std::set<std::string>{"Home.KSF", "out.txt"})) << "round " << round;
        const std::string now = ReadFile(out);
        if (now == whole) {
            EXPECT_EQ(Mode(out), 0600u) << round;
        } else {
            ASSERT_TRUE(replacing && now == "old") << "round " << round << ": " << now.size() << " bytes";
        }
    }
}

// A clear-text write killed between naming its finished file and renaming
// it (played by a child that ends there): the next start of the tool, any
// command, removes the hidden file; the old export stays as it was.
TEST_F(CliTest, TheNextStartRemovesWhatAKilledExportLeft) {
    const fs::path out = dir / "out.txt";
    WriteFile(out, "old export");
    const pid_t pid = fork();
    if (pid == 0) {
        setenv("XDG_STATE_HOME", StateOf(dir).c_str(), 1);
        kestrelle::testing::BeforeRename([] { _exit(9); });
        std::string error;
        kestrelle::AtomicWriteFile(out.string(),
                                   [](kestrelle::CByteStream& stream, std::string&) {
                                       stream.Write("secret", 6);
                                       return true;
                                   },
                                   error, {.ownerOnly = true});
        _exit(1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << status;
    ASSERT_EQ(EntriesOf(dir).size(), 2u) << "the named temporary is there";
    EXPECT_EQ(Cli({"--version"}).status, 0);
    EXPECT_EQ(EntriesOf(dir), (std::set<std::string>{"out.txt"}));
    EXPECT_EQ(ReadFile(out), "old export");
}

// An interrupt that comes once the new file is in place: status 0 and a
// word on standard error that it came too late. (Made certain here by an
// interrupt that is pending from the start, held back as during a save.)
TEST_F(CliTest, InterruptAfterTheSaveEndsWithZeroAndSaysSo) {
    MakeProfile(kThreeItems);
    for (int signal : {SIGINT, SIGTERM}) {
        const auto pending = [signal] {
            sigset_t set;
            sigemptyset(&set);
            sigaddset(&set, signal);
            sigprocmask(SIG_BLOCK, &set, nullptr);
            raise(signal);
        };
        CliRun add = RunCli({"add", profile, "--password-stdin", "--description", "late"}, "pw\n", dir, pending);
        EXPECT_EQ(add.status, 0) << add.err;
        EXPECT_NE(add.err.find(profile + ": saved; the interrupt came too late to cancel it"), std::string::npos)
            << add.err;
    }
    EXPECT_EQ(Load(profile, "pw").items.size(), 5u);
}

// A wrong password costs no memory for the items: the header proves the
// password before anything is set aside for a load (a large file once made
// a wrong password take half a gigabyte).
TEST_F(CliTest, WrongPasswordReservesNothingForTheItems) {
    SaveWithStore(profile, "pw", "Home", {{"a", "", "", "", ""}});
    ASSERT_EQ(truncate(profile.c_str(), 400L << 20), 0);  // a sparse tail: no disk needed
    CliRun wrong = Cli({"ls", profile, "--password-stdin"}, "wrong\n");
    EXPECT_EQ(wrong.status, 1) << wrong.err;
    EXPECT_NE(wrong.err.find("The master password is wrong."), std::string::npos) << wrong.err;
    EXPECT_LT(wrong.peakKilobytes, 200L * 1024) << "memory was set aside before the password was proved";
}

// A header may claim more items than the file holds: the tool says how many
// were there, and calls nothing damaged that was never there.
TEST_F(CliTest, FileEndingBeforeItsCountSaysSo) {
    SaveWithStore(profile, "pw", "Home", {{"a", "", "", "", ""}, {"b", "", "", "", ""}, {"c", "", "", "", ""}});
    // Reseal the header block with another count.
    CPasswordProfile sealer;
    sealer.SetMasterPassword("pw");
    sealer.m_pCipher = std::make_unique<CBlockCipher>();
    ASSERT_TRUE(sealer.m_pCipher->Init(sealer.m_digest, sizeof sealer.m_digest));
    std::uint8_t plain[32] = {20, 0, 0, 0, 16, 0, 0, 0, 4, 0, 0, 0};
    std::memcpy(plain + 12, sealer.m_digest, 16);
    const std::uint32_t declared = 2147483647;
    std::memcpy(plain + 28, &declared, 4);
    std::uint8_t* sealed = nullptr;
    ASSERT_EQ(sealer.SealBlock(plain, sizeof plain, &sealed), 32u);
    std::string bytes = ReadFile(profile);
    std::memcpy(bytes.data() + 6 + 4 + 4 + 4, sealed, 32);  // after magic, N, "Home", H
    delete[] sealed;
    WriteFile(profile, bytes);

    CliRun ls = Cli({"ls", profile, "--password-stdin"}, "pw\n");
    EXPECT_EQ(ls.status, 0);
    EXPECT_EQ(ls.out, "1\ta\n2\tb\n3\tc\n");
    EXPECT_EQ(ls.err, "kestrelle-cli: " + profile + ": the file ends after 3 of 2147483647 declared items\n");
    CliRun add = Cli({"add", profile, "--password-stdin", "--description", "d"}, "pw\n");
    EXPECT_EQ(add.status, 0);
    EXPECT_NE(add.err.find("the file ends after 3 of 2147483647 declared items; saving keeps only the items read"),
              std::string::npos)
        << add.err;
    // Saved with the real count: nothing to report any more.
    CliRun again = Cli({"ls", profile, "--password-stdin"}, "pw\n");
    EXPECT_EQ(again.err, "");
    EXPECT_EQ(again.out, "1\ta\n2\tb\n3\tc\n4\td\n");
}

// Control characters cannot reach the terminal: ls, search and show print
// them escaped and one item stays on one line; JSON keeps its own escapes.
TEST_F(CliTest, ControlCharactersAreShownEscaped) {
    const std::string description = "A\x1b[2JB\rC\nD\x7f\tE";
    SaveWithStore(profile, "pw", "Ho\x1bme",
                  {{description, "u\xC2\x9B", "", "a\\tb\tc", "C:\\dir\\x\ny\x1b"}, {"plain", "", "", "C:\\t", ""}});
    const std::string line = "1\tA\\e[2JB\\rC\\nD\\x7f\\tE\n";
    EXPECT_EQ(Cli({"ls", profile, "--password-stdin"}, "pw\n").out, line + "2\tplain\n");
    EXPECT_EQ(Cli({"search", profile, "E", "--password-stdin"}, "pw\n").out, line);
    EXPECT_EQ(Cli({"name", profile}).out, "Ho\\eme\n");

    CliRun show = Cli({"show", profile, "1", "--password-stdin"}, "pw\n");
    // In the field view a line break stays one, indented under the field.
    EXPECT_NE(show.out.find("Description:      A\\e[2JB\\rC\n                  D\\x7f\\tE\n"), std::string::npos)
        << show.out;
    EXPECT_NE(show.out.find("User name:        u\\u009b\n"), std::string::npos) << show.out;
    // A literal backslash-t beside a real tab reads differently; a plain
    // Windows path keeps its single backslashes.
    EXPECT_NE(show.out.find("Program/URL:      a\\\\tb\\tc\n"), std::string::npos) << show.out;
    EXPECT_NE(show.out.find("Additional info:  C:\\\\dir\\\\x\n                  y\\e\n"), std::string::npos)
        << show.out;
    EXPECT_NE(Cli({"show", profile, "2", "--password-stdin"}, "pw\n").out.find("Program/URL:      C:\\t\n"),
              std::string::npos);
    EXPECT_EQ(show.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(show.out.find('\r'), std::string::npos);

    CliRun json = Cli({"show", profile, "--json", "--password-stdin"}, "pw\n");
    EXPECT_NE(json.out.find("\"description\": \"A\\u001b[2JB\\rC\\nD\\u007f\\tE\""), std::string::npos) << json.out;
}

// ---- analyze --------------------------------------------------------------

TEST_F(CliTest, AnalyzeNamesEmptyWeakAndReusedPasswords) {
    MakeProfile({
        {"No password", "ann", "", "", ""},
        {"Router", "admin", "password1", "", ""},
        {"Mail", "bob", "k7#Qv9!zLm2@Xw4$Rt", "", ""},
        {"Strong", "carl", "Jq8&vN3#pZ6!wT1@sK", "", ""},
        {"Forum", "bob", "k7#Qv9!zLm2@Xw4$Rt", "", ""},
        {"Shop", "dora", "admin", "", ""},
        {"Shop 2", "dora", "admin", "", ""},
    });
    CliRun r = Cli({"analyze", profile, "--password-stdin"}, "pw\n");
    EXPECT_EQ(r.status, 1) << r.err;
    EXPECT_EQ(r.err, "");
    std::istringstream lines(r.out);
    std::string l;
    std::vector<std::string> got;
    while (std::getline(lines, l)) got.push_back(l);
    ASSERT_EQ(got.size(), 6u) << r.out;  // the strong, unique one is left out
    EXPECT_EQ(got[0], "1\tNo password\tempty password");
    // The bits depend on the estimator's lists; the word and the layout do not.
    const auto withoutBits = [](std::string line) {
        const std::size_t bits = line.find(" bits)");
        const std::size_t comma = line.rfind(", ", bits);
        if (bits != std::string::npos && comma != std::string::npos) line.replace(comma + 2, bits - comma - 2, "N");
        return line;
    };
    EXPECT_EQ(withoutBits(got[1]), "2\tRouter\tweak password (poor, N bits)");
    // A reuse group is named at its first item; the others point there.
    EXPECT_EQ(got[2], "3\tMail\treused password (by 2 items: 3, 5)");
    EXPECT_EQ(got[3], "5\tForum\treused password (same as item 3)");
    // Weak and reused at once: both reasons.
    EXPECT_EQ(withoutBits(got[4]), "6\tShop\tweak password (poor, N bits); reused password (by 2 items: 6, 7)");
    EXPECT_EQ(withoutBits(got[5]), "7\tShop 2\tweak password (poor, N bits); reused password (same as item 6)");

    // Nothing to report: status 0 and no output; a wrong password is still status 1, with a message.
    ASSERT_EQ(Cli({"rm", profile, "1", "2", "5", "6", "7", "--password-stdin"}, "pw\n").status, 0);
    CliRun clean = Cli({"analyze", profile, "--password-stdin"}, "pw\n");
    EXPECT_EQ(clean.status, 0) << clean.out << clean.err;
    EXPECT_EQ(clean.out, "");
    CliRun wrong = Cli({"analyze", profile, "--password-stdin"}, "nope\n");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(wrong.out, "");
    EXPECT_NE(wrong.err.find("master password is wrong"), std::string::npos) << wrong.err;
}

// Twenty thousand items under one password: the group is named once, with
// the first twenty of its items, so the output (and the memory behind it)
// grows with the items and not with their pairs.
TEST_F(CliTest, AnalyzeNamesAHugeReuseGroupOnce) {
    constexpr std::size_t kItems = 20000;
    std::vector<std::vector<std::string>> items;
    for (std::size_t i = 0; i < kItems; ++i)
        items.push_back({"Site " + std::to_string(i + 1), "user", "Shared#Pass-2024", "", ""});
    items.push_back({"Alone", "user", "Jq8&vN3#pZ6!wT1@sK", "", ""});
    items.push_back({"Pair A", "user", "k7#Qv9!zLm2@Xw4$Rt", "", ""});
    items.push_back({"Pair B", "user", "k7#Qv9!zLm2@Xw4$Rt", "", ""});
    SaveWithStore(profile, "pw", "Home", items);

    CliRun r = Cli({"analyze", profile, "--password-stdin"}, "pw\n");
    ASSERT_EQ(r.status, 1) << r.err;
    // Each line holds an index, a description and a reason of bounded size.
    EXPECT_LT(r.out.size(), (kItems + 3) * 100) << "bytes of output";
    EXPECT_LT(r.peakKilobytes, 400L * 1024) << "peak resident kilobytes";

    std::istringstream lines(r.out);
    std::vector<std::string> got;
    for (std::string l; std::getline(lines, l);) got.push_back(l);
    ASSERT_EQ(got.size(), kItems + 2);  // the lone strong password is left out
    std::string firstTwenty;
    for (int i = 1; i <= 20; ++i) firstTwenty += (i > 1 ? ", " : "") + std::to_string(i);
    const auto reason = [](const std::string& line) {
        const std::size_t at = line.find("reused password");
        return at == std::string::npos ? line : line.substr(at);
    };
    EXPECT_EQ(reason(got[0]), "reused password (by 20000 items, the first 20: " + firstTwenty + ")");
    std::size_t pointing = 0;
    for (std::size_t i = 1; i < kItems; ++i) pointing += reason(got[i]) == "reused password (same as item 1)";
    EXPECT_EQ(pointing, kItems - 1);
    EXPECT_EQ(got[kItems], "20002\tPair A\treused password (by 2 items: 20002, 20003)");
    EXPECT_EQ(got[kItems + 1], "20003\tPair B\treused password (same as item 20002)");
}

// ---- import ---------------------------------------------------------------

TEST_F(CliTest, ImportReadsTheUsualCsvExportsAndJson) {
    struct Case {
        const char* name;
        const char* format;
        std::string source;
        std::vector<std::vector<std::string>> expected;  // description, user, password, URL, info
        std::string report;                              // the line after the count, if any
    };
    const std::vector<Case> cases = {
        {"password manager",
         "csv",
         "\"Group\",\"Title\",\"Username\",\"Password\",\"URL\",\"Notes\",\"TOTP\",\"Icon\",\"Last Modified\","
         "\"Created\"\n"
         "\"Root\",\"Bank\",\"alice\",\"s3\"\"cr,et\",\"https://bank.example\",\"PIN\n1234\",\"\",\"0\","
         "\"2024-01-01T00:00:00Z\",\"2024-01-01T00:00:00Z\"\n"
         "\"Root/Mail\",\"Mail\",\"bob\",\"m41l\",\"\",\"\",\"\",\"0\",\"\",\"\"\n",
         {{"Bank", "alice", "s3\"cr,et", "https://bank.example", "PIN\r\n1234\r\nGroup: Root"},
          {"Mail", "bob", "m41l", "", "Group: Root/Mail"}},
         "2 cells with no text of their own kept in the notes as lines; 4 cells of times, icons, ids or default "
         "values left out\n"},
        {"vault export with CR LF rows, a byte order mark and empty lines",
         "csv",
         "\xEF\xBB\xBF"
         "folder,favorite,type,name,notes,fields,reprompt,login_uri,login_username,login_password,login_totp\r\n"
         ",1,login,\"Shop, \"\"the big one\"\"\",\"a\r\nb\nc\",,0,https://shop.example,carol,\"pa,ss\",\r\n"
         "\r\n"
         "Work,,note,Door code,\"4711\",,0,,,,\r\n",
         {{"Shop, \"the big one\"", "carol", "pa,ss", "https://shop.example", "a\r\nb\r\nc\r\nfavorite: 1"},
          {"Door code", "", "", "", "4711\r\nfolder: Work\r\ntype: note"}},
         "3 cells with no text of their own kept in the notes as lines; 3 cells of times, icons, ids or default "
         "values left out\n"},
        {"browser",
         "csv",
         "name,url,username,password\nexample.org,https://example.org/login,dora,\xC3\xA9t\xC3\xA9\n",
         {{"example.org", "dora", "\xC3\xA9t\xC3\xA9", "https://example.org/login", ""}},
         ""},
        {"json list",
         "json",
         R"([{"description": "Bank", "user-name": "alice", "password": "p\"w\\x\u00e9\ud83d\ude00",)"
         R"( "path-or-url": "https://b.example", "info": "one\ntwo", "extra": [1, {"a": null}, true]},)"
         R"( {"description": "Only a name"}])",
         {{"Bank", "alice", "p\"w\\x\xC3\xA9\xF0\x9F\x98\x80", "https://b.example", "one\r\ntwo"},
          {"Only a name", "", "", "", ""}},
         ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(profile);
        MakeProfile();
        const fs::path source = dir / "source";
        WriteFile(source, c.source);
        CliRun r = Cli({"import", profile, source.string(), "--format", c.format, "--password-stdin"}, "pw\n");
        ASSERT_EQ(r.status, 0) << r.err;
        EXPECT_EQ(r.out, std::to_string(c.expected.size()) + (c.expected.size() == 1 ? " item" : " items") +
                             " added\n" + c.report);
        StoredProfile p = Load(profile, "pw");
        ASSERT_TRUE(p.loaded);
        ASSERT_EQ(p.items.size(), c.expected.size());
        for (std::size_t i = 0; i < c.expected.size(); ++i) {
            for (std::size_t t = 0; t < 5; ++t) EXPECT_EQ(p.items[i].texts[t], c.expected[i][t]) << i << " " << t;
        }
    }
}

TEST_F(CliTest, ImportTakesShowJsonBackAndSkipsDuplicates) {
    MakeProfile(kThreeItems);
    CliRun json = Cli({"show", profile, "--json", "-s", "--password-stdin"}, "pw\n");
    ASSERT_EQ(json.status, 0);
    const fs::path source = dir / "all.json";
    WriteFile(source, json.out);

    // Into the same profile: all three are there already.
    CliRun again = Cli({"import", profile, source.string(), "--format", "json", "--password-stdin"}, "pw\n");
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_EQ(again.out, "0 items added, 3 duplicates skipped (same description, user name and URL)\n");
    EXPECT_EQ(Load(profile, "pw").items.size(), 3u);
    CliRun kept =
        Cli({"import", profile, source.string(), "--format", "json", "--keep-duplicates", "--password-stdin"}, "pw\n");
    ASSERT_EQ(kept.status, 0) << kept.err;
    EXPECT_EQ(kept.out, "3 items added\n");
    StoredProfile p = Load(profile, "pw");
    ASSERT_EQ(p.items.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t t = 0; t < 5; ++t) EXPECT_EQ(p.items[i + 3].texts[t], kThreeItems[i][t]);
    }

    // Only description, user name and URL make a duplicate: another password is one still.
    WriteFile(source, "name,url,username,password\nHome,,bob,other\nHome,,eve,hunter2\n");
    CliRun csv = Cli({"import", profile, source.string(), "--format", "csv", "--password-stdin"}, "pw\n");
    EXPECT_EQ(csv.out, "1 item added, 1 duplicate skipped (same description, user name and URL)\n") << csv.err;
}

TEST_F(CliTest, ImportRefusesBadSourcesAndChangesNothing) {
    MakeProfile(kThreeItems);
    const std::string before = ReadFile(profile);
    const std::string longText(599, 'x');
    // The limit counts the stored bytes: a line break is two of them.
    const std::string longWithBreak = std::string(297, 'y') + "\n" + std::string(300, 'y');
    const fs::path source = dir / "source";
    struct Case {
        const char* format;
        std::string source;
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {"csv", "name,password\nok,1\nlong," + longText + "\n", 2, ": row 3: the password is longer than 598 bytes"},
        {"csv", "title,notes\nok,1\nfine,2\n\"multi\nline\",\"" + longWithBreak + "\"\n", 2,
         ": row 4: the additional information is longer than 598 bytes (599)"},
        {"json", R"([{"description": "a"}, {"description": ")" + longText + "\"}]", 2,
         ": item 2: the description is longer than 598 bytes"},
        {"csv", "name,password\n\"open,1\n", 2, ": row 2: a quoted field is not closed"},
        {"csv", "a,b,c\n1,2,3\n", 2, ": the header row names none of the known columns"},
        {"json", R"([{"description": 5}])", 2, "\"description\" is no string"},
        {"json", R"([{"description": "a"})", 2, "']' expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.substr(0, 40));
        WriteFile(source, c.source);
        CliRun r = Cli({"import", profile, source.string(), "--format", c.format, "--password-stdin"}, "pw\n");
        EXPECT_EQ(r.status, c.status);
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadFile(profile), before);
    }
    CliRun noFormat = Cli({"import", profile, source.string(), "--password-stdin"}, "pw\n");
    EXPECT_EQ(noFormat.status, 2);
    CliRun missing = Cli({"import", profile, (dir / "none").string(), "--format", "csv", "--password-stdin"}, "pw\n");
    EXPECT_EQ(missing.status, 3);
    WriteFile(source, "name,password\nnew,1\n");
    CliRun wrong = Cli({"import", profile, source.string(), "--format", "csv", "--password-stdin"}, "bad\n");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_EQ(ReadFile(profile), before);
}

// What the csv export writes comes back whole into an empty profile, also
// texts a spreadsheet would run, Windows-1252 bytes and full-length texts.
TEST_F(CliTest, CsvExportImportsBackByteForByte) {
    std::string breaks;
    for (int i = 0; i < 299; ++i) breaks += "\r\n";
    const std::vector<std::vector<std::string>> items = {
        {"Bank, \"the\" one", "alice", "s3\"cr,et", "https://bank.example", "PIN\r\n1234"},
        {"Caf\xE9", "=1+2", "'=quoted", "-x", "\xC3\xA9t\xC3\xA9"},
        {std::string(598, 'd'), "@" + std::string(597, 'u'), std::string(598, '"'), std::string(598, ','), breaks},
    };
    SaveWithStore(profile, "pw", "Home", items);
    const fs::path csv = dir / "all.csv";
    ASSERT_EQ(Cli({"export", profile, csv.string(), "--layout", "csv", "--password-stdin"}, "pw\n").status, 0);
    const std::string other = (dir / "Other.KSF").string();
    ASSERT_EQ(Cli({"create", other, "--password-stdin"}, "op\n").status, 0);
    CliRun r = Cli({"import", other, csv.string(), "--format", "csv", "--password-stdin"}, "op\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "3 items added\n");
    const StoredProfile back = Load(other, "op");
    ASSERT_EQ(back.items.size(), items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
        for (std::size_t t = 0; t < 5; ++t) EXPECT_EQ(back.items[i].texts[t], items[i][t]) << i << " " << t;
    }
}

TEST_F(CliTest, ImportReadsAKeePassXmlExport) {
    MakeProfile();
    CliRun r = Cli(
        {"import", profile, KESTRELLE_FIXTURES "/import/database-export.xml", "--format", "xml", "--password-stdin"},
        "pw\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "3 items added\n4 cells with no text of their own kept in the notes as lines; 2 old versions of "
              "entries skipped; 1 entry in the recycle bin skipped; 1 attachment not imported\n");
    const StoredProfile p = Load(profile, "pw");
    ASSERT_EQ(p.items.size(), 3u);
    EXPECT_EQ(p.items[1].texts[0], "Webmail");
    EXPECT_EQ(p.items[1].texts[2], "new-pass");
    EXPECT_EQ(p.items[2].texts[4], "Caf\xC3\xA9 door\r\nGroup: Mail/Work");
}

// Sources that are no text file are refused at once, before the password
// is asked, with what they really are; the profile stays as it was.
TEST_F(CliTest, ImportRefusesSourcesThatAreNoFilesPromptly) {
    MakeProfile(kThreeItems);
    const std::string before = ReadFile(profile);
    const fs::path fifo = dir / "pipe.csv";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path empty = dir / "empty.csv";
    WriteFile(empty, "");
    const fs::path utf16 = dir / "utf16.csv";
    WriteFile(utf16, std::string("\xFF\xFEn\0a\0m\0e\0\n\0", 12));
    struct Case {
        std::string source;
        std::string input;  // standard input, after the password when that is read there
        int status;
        std::string message;
    };
    const std::vector<Case> cases = {
        {dir.string(), "", 3, dir.string() + ": is a folder"},
        {fifo.string(), "", 3, fifo.string() + ": is a named pipe, not a regular file"},
        {"/dev/zero", "", 3, "/dev/zero: is a character device, not a regular file"},
        {"/proc/self/environ", "", 3, "/proc/self/environ: is a file of the kernel (/proc or /sys)"},
        {empty.string(), "", 2, empty.string() + ": is empty"},
        {utf16.string(), "", 2, utf16.string() + ": is UTF-16 text; save it as UTF-8"},
        {"-", std::string(200000, '\0'), 2, "standard input: holds NUL bytes (at byte 1); it is no text file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source);
        CliRun r = Cli({"import", profile, c.source, "--format", "csv"}, c.input);
        EXPECT_EQ(r.status, c.status);
        EXPECT_EQ(r.err.rfind("kestrelle-cli: " + c.message, 0), 0u) << r.err;
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadFile(profile), before);
    }
    // Standard input cannot give both the source and the password.
    CliRun both = Cli({"import", profile, "-", "--format", "csv", "--password-stdin"}, "pw\n");
    EXPECT_EQ(both.status, 2);
    EXPECT_NE(both.err.find("cannot both read standard input"), std::string::npos) << both.err;
}

// Running out of memory on a source of very many rows is a message and
// status 3, not an abort. The sanitizers reserve more address space than
// the limit allows, so their build leaves the test out (a skip there would
// mark the whole run as skipped).
#if !defined(__SANITIZE_ADDRESS__)
TEST_F(CliTest, ImportOutOfMemoryEndsWithAMessage) {
    MakeProfile();
    const std::string before = ReadFile(profile);
    std::string rows = "name\n";
    for (int i = 0; i < 3000000; ++i) rows += "a\n";
    const fs::path source = dir / "many.csv";
    WriteFile(source, rows);
    CliRun r = RunCli({"import", profile, source.string(), "--format", "csv", "--password-stdin"}, "pw\n", dir, [] {
        const rlimit limit{384ul << 20, 384ul << 20};
        setrlimit(RLIMIT_AS, &limit);
    });
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.err,
              "kestrelle-cli: " + source.string() + ": there is not enough memory to read it; nothing was imported\n");
    EXPECT_EQ(ReadFile(profile), before);
}
#endif

// ---- merge and cp ---------------------------------------------------------

TEST_F(CliTest, MergeAddsWhatIsMissingAndKeepsBothSidesOfAConflict) {
    MakeProfile(kThreeItems);
    const std::string other = (dir / "Other.KSF").string();
    ASSERT_EQ(Cli({"create", other, "--password-stdin"}, "op\n").status, 0);
    const std::vector<std::vector<std::string>> otherItems = {
        kThreeItems[1],                                                        // present: skipped
        {"Bank A", "alice", "changed", "https://bank-a.example", "PIN 1234"},  // a conflict
        {"Bank A", "alice", "s3cret", "https://bank-a.example", "new PIN"},    // the same again
        {"Shop", "dora", "shop", "", ""},                                      // new
    };
    for (const auto& t : otherItems) {
        ASSERT_EQ(Cli({"add", other, "--password-stdin", "--secret-stdin", "--description", t[0], "--user-name", t[1],
                       "--path-or-url", t[3], "--info", t[4]},
                      "op\n" + t[2] + "\n")
                      .status,
                  0);
    }
    const std::string otherBefore = ReadFile(other);
    CliRun r = Cli({"merge", profile, other, "--password-stdin"}, "pw\nop\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out,
              "3 items added, 2 conflicts (same description, user name and URL, other texts; both kept)\n"
              "conflict: Bank A (item 4 is the one from " +
                  other + ")\nconflict: Bank A (item 5 is the one from " + other + ")\n");
    StoredProfile p = Load(profile, "pw");
    ASSERT_EQ(p.items.size(), 6u);
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t t = 0; t < 5; ++t) EXPECT_EQ(p.items[i].texts[t], kThreeItems[i][t]);
    }
    for (std::size_t i = 0; i < 3; ++i) {
        for (std::size_t t = 0; t < 5; ++t) EXPECT_EQ(p.items[i + 3].texts[t], otherItems[i + 1][t]);
    }
    EXPECT_EQ(ReadFile(other), otherBefore);  // the other profile is only read

    // A second merge finds everything present; the same file twice and a wrong second password change nothing.
    const std::string merged = ReadFile(profile);
    EXPECT_EQ(Cli({"merge", profile, other, "--password-stdin"}, "pw\nop\n").out, "0 items added\n");
    EXPECT_EQ(Cli({"merge", profile, profile, "--password-stdin"}, "pw\npw\n").status, 2);
    CliRun wrong = Cli({"merge", profile, other, "--password-stdin"}, "pw\nwrong\n");
    EXPECT_EQ(wrong.status, 1);
    EXPECT_NE(wrong.err.find(other), std::string::npos) << wrong.err;
    EXPECT_EQ(Cli({"merge", profile, other, "--password-stdin"}, "pw\n").status, 2);  // no second line
    EXPECT_EQ(ReadFile(profile), merged);
}

TEST_F(CliTest, CopyAppendsTheChosenItemsToTheOtherProfile) {
    MakeProfile(kThreeItems);
    const std::string other = (dir / "Other.KSF").string();
    ASSERT_EQ(Cli({"create", other, "--password-stdin"}, "op\n").status, 0);
    ASSERT_EQ(
        Cli({"add", other, "--description", "Mine", "--generate", "--min", "14", "--max", "14", "--password-stdin"},
            "op\n")
            .status,
        0);
    ASSERT_EQ(
        Cli({"edit", profile, "3", "--generate", "--min", "9", "--max", "9", "--no-other", "--password-stdin"}, "pw\n")
            .status,
        0);
    const StoredProfile from = Load(profile, "pw");
    const std::string before = ReadFile(profile);

    CliRun r = Cli({"cp", profile, "3", "1", other, "--password-stdin"}, "pw\nop\n");
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "2 items copied\n");
    StoredProfile p = Load(other, "op");
    ASSERT_EQ(p.items.size(), 3u);
    EXPECT_EQ(p.items[0].texts[0], "Mine");
    for (std::size_t t = 0; t < 5; ++t) {
        EXPECT_EQ(p.items[1].texts[t], from.items[2].texts[t]);
        EXPECT_EQ(p.items[2].texts[t], from.items[0].texts[t]);
    }
    EXPECT_EQ(p.items[1].settings.nMinLength, 9);  // the generator settings come along
    EXPECT_EQ(p.items[1].settings.bOtherChars, 0);
    EXPECT_EQ(ReadFile(profile), before);

    // A bad index is refused before anything is copied.
    const std::string otherBefore = ReadFile(other);
    CliRun bad = Cli({"cp", profile, "1", "4", other, "--password-stdin"}, "pw\nop\n");
    EXPECT_EQ(bad.status, 2);
    EXPECT_NE(bad.err.find("has no item 4"), std::string::npos) << bad.err;
    EXPECT_EQ(Cli({"cp", profile, other, "--password-stdin"}, "pw\nop\n").status, 2);  // no INDEX
    EXPECT_EQ(ReadFile(other), otherBefore);
}

// ---- clip, under a private X server ---------------------------------------

namespace {

bool Runnable(const std::string& program) {
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

// The clipboard as another X client reads it.
std::string ClipboardText() { return CommandOutput("xclip -selection clipboard -o 2>/dev/null"); }

// The clipboard converted to one target, as another X client asks for it
// (empty when the owner refuses).
std::string ClipboardAs(const std::string& target) {
    return CommandOutput("xclip -selection clipboard -t '" + target + "' -o 2>/dev/null");
}

void CopyAsUser(const std::string& text) {
    FILE* pipe = popen("xclip -selection clipboard -i >/dev/null 2>&1", "w");
    ASSERT_NE(pipe, nullptr);
    fwrite(text.data(), 1, text.size(), pipe);
    pclose(pipe);
}

// Polls until done() holds or 30 s have passed.
bool WaitUntil(const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

}  // namespace

class ClipTest : public CliTest {
protected:
    void SetUp() override {
        CliTest::SetUp();
        KESTRELLE_GTEST_REQUIRE(Runnable("Xvfb") && Runnable("xclip"), "Xvfb and xclip are needed");
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        m_server = fork();
        if (m_server == 0) {
            close(fds[0]);
            const std::string fd = std::to_string(fds[1]);
            // -noreset: a server that resets whenever its last client (a
            // polling xclip) leaves refuses connections meanwhile, which a
            // desktop session, whose clients stay, never does.
            execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-nolisten", "tcp", "-noreset",
                   static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        // The server writes its display number once it takes clients.
        std::string number;
        char c;
        while (read(fds[0], &c, 1) == 1 && c != '\n') number.push_back(c);
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb did not start";
        setenv("DISPLAY", (":" + number).c_str(), 1);
        unsetenv("WAYLAND_DISPLAY");
        MakeProfile(kThreeItems);
    }
    void TearDown() override {
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            waitpid(m_server, nullptr, 0);
        }
        CliTest::TearDown();
    }

    // Runs clip while the test plays the user.
    std::thread Clip(const std::vector<std::string>& options, CliRun& result) {
        std::vector<std::string> args = {"clip", profile};
        args.insert(args.end(), options.begin(), options.end());
        args.push_back("--password-stdin");
        return std::thread([this, args, &result] { result = Cli(args, "pw\n"); });
    }

    pid_t m_server = -1;
};

// The chosen text comes back from the clipboard and is gone after the
// timeout; a default timeout from the per-user store is used and said.
TEST_F(ClipTest, PutsTheTextAndClearsItAfterTheTimeout) {
    const ShortWaitSeconds quick(100);  // 10 s in one
    fs::create_directories(dir / "config" / "Velmora");
    WriteFile(dir / "config" / "Velmora" / "Kestrelle.conf", "[Settings]\nClipboardSeconds=10\n");
    CliRun run;
    std::thread clip = Clip({"2"}, run);
    EXPECT_TRUE(WaitUntil([] { return ClipboardText() == "hunter2"; }));
    clip.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("the password of item 2 is on the clipboard for 10 s"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("the clipboard was cleared"), std::string::npos) << run.err;
    EXPECT_EQ(ClipboardText(), "");

    // --timeout 0: put and left there.
    CliRun kept = Cli(
        {"clip", profile, "--description", "bank a", "-a", "user-name", "--timeout", "0", "--password-stdin"}, "pw\n");
    EXPECT_EQ(kept.status, 0) << kept.err;
    EXPECT_NE(kept.err.find("not cleared"), std::string::npos) << kept.err;
    // The tool waited until the clipboard was taken: it is served at once.
    EXPECT_EQ(ClipboardText(), "alice");
}

// While clip waits, other programs get the text in every text target and,
// beside it, the mark that keeps clipboard managers from recording it;
// targets not offered (MULTIPLE among them) are refused. A TERM ends the
// wait and clears like an interrupt.
TEST_F(ClipTest, ServesTheTextMarkedAsASecret) {
    const fs::path errors = dir / "clip.err";
    const pid_t pid = StartCli({"clip", profile, "2", "--timeout", "600", "--password-stdin"}, "pw\n", dir, errors);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitUntil([] { return ClipboardText() == "hunter2"; }));
    const std::string targets = "\n" + ClipboardAs("TARGETS");
    for (const char* target :
         {"TARGETS", "UTF8_STRING", "text/plain;charset=utf-8", "STRING", "TEXT", "x-kde-passwordManagerHint"})
        EXPECT_NE(targets.find("\n" + std::string(target) + "\n"), std::string::npos) << target << " in" << targets;
    EXPECT_EQ(targets.find("MULTIPLE"), std::string::npos) << targets;
    EXPECT_EQ(ClipboardAs("x-kde-passwordManagerHint"), "secret");
    for (const char* refused : {"MULTIPLE", "image/png", "text/html"}) EXPECT_EQ(ClipboardAs(refused), "") << refused;
    EXPECT_EQ(ClipboardText(), "hunter2");  // a refusal does not end the serving

    EXPECT_TRUE(WaitUntil([&] { return ReadFile(errors).find("for 600 s") != std::string::npos; }));
    kill(pid, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGTERM);
    EXPECT_NE(ReadFile(errors).find("interrupted; the clipboard was cleared"), std::string::npos) << ReadFile(errors);
    EXPECT_EQ(ReadFile(errors).find("not marked"), std::string::npos) << ReadFile(errors);
    EXPECT_EQ(ClipboardAs("TARGETS"), "");
}

// Each text target carries the text in its own encoding: the UTF-8 ones as
// stored, STRING as Latin-1 or refused when the text goes beyond Latin-1,
// TEXT as Latin-1 where that carries it. With --timeout 0 the text and its
// mark stay served after the tool has ended (which the server's keeping
// none of its output open lets the test see), until the next copy.
TEST_F(ClipTest, EncodingsPerTargetAndServingAfterTheToolEnds) {
    struct Case {
        std::string password, asString, asText;
    };
    const std::string latin =
        "Gr\xC3\xBC\xC3\x9F"
        "e";                                             // Grüße
    const std::string beyond = latin + " \xE2\x82\xAC";  // Grüße €
    const std::vector<Case> cases = {{latin,
                                      "Gr\xFC\xDF"
                                      "e",
                                      "Gr\xFC\xDF"
                                      "e"},
                                     {beyond, "", beyond}};
    for (const Case& c : cases) {
        CliRun add = Cli({"add", profile, "--password-stdin", "--secret-stdin", "--description", "accents"},
                         "pw\n" + c.password + "\n");
        ASSERT_EQ(add.status, 0) << add.err;
    }
    int index = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.password);
        CliRun run = Cli({"clip", profile, std::to_string(index++), "--timeout", "0", "--password-stdin"}, "pw\n");
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(ClipboardAs("UTF8_STRING"), c.password);
        EXPECT_EQ(ClipboardAs("text/plain;charset=utf-8"), c.password);
        EXPECT_EQ(ClipboardAs("STRING"), c.asString);
        EXPECT_EQ(ClipboardAs("TEXT"), c.asText);
        EXPECT_EQ(ClipboardAs("x-kde-passwordManagerHint"), "secret");
    }
}

// Under Wayland (also with an XWayland DISPLAY beside it) wl-copy serves the
// text, which cannot carry the mark: standard error says so.
TEST_F(ClipTest, WaylandUsesWlCopyAndSaysTheTextIsNotMarked) {
    const fs::path bin = dir / "bin";
    const fs::path log = dir / "wl.log";
    const fs::path held = dir / "wl.held";
    fs::create_directories(bin);
    WriteFile(bin / "wl-copy", "#!/bin/sh\nif [ \"$1\" = --clear ]; then : >'" + held.string() + "'; echo CLEARED >>'" +
                                   log.string() + "'; else cat >'" + held.string() + "'; cat '" + held.string() +
                                   "' >>'" + log.string() + "'; echo >>'" + log.string() + "'; fi\n");
    WriteFile(bin / "wl-paste", "#!/bin/sh\ncat '" + held.string() + "'\n");
    fs::permissions(bin / "wl-copy", fs::perms::owner_all);
    fs::permissions(bin / "wl-paste", fs::perms::owner_all);
    const std::string path = std::getenv("PATH");
    setenv("PATH", (bin.string() + ":" + path).c_str(), 1);
    setenv("WAYLAND_DISPLAY", "wayland-test", 1);
    const ShortWaitSeconds quick(100);
    CliRun run = Cli({"clip", profile, "2", "--timeout", "1", "--password-stdin"}, "pw\n");
    unsetenv("WAYLAND_DISPLAY");
    setenv("PATH", path.c_str(), 1);
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("wl-copy serves plain text only: the text is not marked as a secret"), std::string::npos)
        << run.err;
    EXPECT_NE(run.err.find("the clipboard was cleared"), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(log), "hunter2\nCLEARED\n");
    EXPECT_EQ(ClipboardText(), "");  // the X clipboard was not touched
}

// A text the user copied meanwhile is left alone.
TEST_F(ClipTest, LeavesTextTheUserCopiedMeanwhile) {
    const ShortWaitSeconds quick(100);  // 20 s in two, time enough to copy
    CliRun run;
    std::thread clip = Clip({"1", "--timeout", "20", "--field", "info"}, run);
    EXPECT_TRUE(WaitUntil([] { return ClipboardText() == "PIN 1234"; }));
    CopyAsUser("mine");
    EXPECT_TRUE(WaitUntil([] { return ClipboardText() == "mine"; }));
    clip.join();
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_NE(run.err.find("left as it is"), std::string::npos) << run.err;
    EXPECT_EQ(ClipboardText(), "mine");
}

// Ctrl+C (or a TERM) during the wait still clears, and the tool ends with
// the signal's status.
TEST_F(ClipTest, AnInterruptedWaitStillClears) {
    const fs::path errors = dir / "clip.err";
    const pid_t pid = StartCli({"clip", profile, "2", "--timeout", "600", "--password-stdin"}, "pw\n", dir, errors);
    ASSERT_GT(pid, 0);
    EXPECT_TRUE(WaitUntil([] { return ClipboardText() == "hunter2"; }));
    // The message comes just before the wait, so the signal lands in it.
    EXPECT_TRUE(WaitUntil([&] { return ReadFile(errors).find("for 600 s") != std::string::npos; }));
    kill(pid, SIGINT);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
    EXPECT_NE(ReadFile(errors).find("interrupted; the clipboard was cleared"), std::string::npos) << ReadFile(errors);
    EXPECT_EQ(ClipboardText(), "");
}

// Without a desktop session, or with a display that cannot be reached,
// there is nothing to copy to: a clear error, before any password is read;
// bad options are usage errors.
TEST_F(ClipTest, NoSessionAndBadOptions) {
    const std::string display = std::getenv("DISPLAY");
    unsetenv("DISPLAY");
    CliRun none = Cli({"clip", profile, "1", "--password-stdin"}, "pw\n");
    EXPECT_EQ(none.status, 3);
    EXPECT_EQ(none.err, "kestrelle-cli: clip needs a desktop session: neither WAYLAND_DISPLAY nor DISPLAY is set\n");
    // A display that is not there: the same, naming it ("pw" never read).
    setenv("DISPLAY", ":64999", 1);
    CliRun unreachable = Cli({"clip", profile, "1"});
    EXPECT_EQ(unreachable.status, 3);
    EXPECT_EQ(unreachable.err, "kestrelle-cli: clip cannot open the X display \":64999\"\n");
    setenv("DISPLAY", display.c_str(), 1);
    for (const std::vector<std::string>& bad : {std::vector<std::string>{"clip", profile},
                                                {"clip", profile, "1", "--timeout", "-1"},
                                                {"clip", profile, "1", "--field", "secret"}}) {
        EXPECT_EQ(Cli(bad, "pw\n").status, 2) << bad.back();
    }
    EXPECT_EQ(Cli({"clip", profile, "4", "--timeout", "0", "--password-stdin"}, "pw\n").status, 2);
}

// ---- JSON lists, the csv layout, export to standard output ----------------

namespace {

// What python3 reads from file with the given reader, as fields split by
// 0x1F and rows ended by 0x1E (empty when python3 is missing or fails).
std::string ReadWithPython(const fs::path& file, const std::string& reader) {
    const std::string script =
        "import csv, json, sys\n"
        "rows = []\n"
        "if sys.argv[1] == 'csv':\n"
        "    with open(sys.argv[2], newline='', encoding='utf-8', errors='surrogateescape') as f:\n"
        "        rows = list(csv.reader(f))\n"
        "else:\n"
        "    with open(sys.argv[2], encoding='utf-8') as f:\n"
        "        rows = [[str(o['index']), o['description']] for o in json.load(f)]\n"
        "sys.stdout.buffer.write(''.join('\\x1f'.join(r) + '\\x1e' for r in rows).encode('utf-8', "
        "'surrogateescape'))\n";
    const fs::path scriptFile = file.string() + ".py";
    WriteFile(scriptFile, script);
    return CommandOutput("python3 '" + scriptFile.string() + "' " + reader + " '" + file.string() + "'");
}

}  // namespace

// Texts with tabs, commas, quotes, line breaks, control characters and a
// Windows-1252 byte survive a standard reader: the csv export (to standard
// output with "-"; texts as stored, so the Windows-1252 byte stays one) and
// the JSON of ls and search (UTF-8).
TEST_F(CliTest, CsvAndJsonReadBackByPython) {
    KESTRELLE_GTEST_REQUIRE(Runnable("python3"), "python3 is not installed");
    const std::vector<std::vector<std::string>> items = {
        {"a,b", "say \"hi\"", "p\tw", "line1\r\nline2", "x\ny"},
        {"Caf\xE9 \x1b", "", "\"", ",", "plain"},
    };
    SaveWithStore(profile, "pw", "Home", items);
    CliRun csv = Cli({"export", profile, "-", "--layout", "csv", "--password-stdin"}, "pw\n");
    ASSERT_EQ(csv.status, 0) << csv.err;
    EXPECT_FALSE(fs::exists(dir / "-"));
    WriteFile(dir / "out.csv", csv.out);
    const std::string rows =
        "Description\x1fUser Name\x1fPassword\x1fProgram/URL\x1f"
        "Additional Info\x1e"
        "a,b\x1fsay \"hi\"\x1fp\tw\x1fline1\r\nline2\x1fx\ny\x1e"
        "Caf\xE9 \x1b\x1f\x1f\"\x1f,\x1fplain\x1e";
    EXPECT_EQ(ReadWithPython(dir / "out.csv", "csv"), rows);

    CliRun ls = Cli({"ls", profile, "--json", "--password-stdin"}, "pw\n");
    ASSERT_EQ(ls.status, 0) << ls.err;
    WriteFile(dir / "ls.json", ls.out);
    EXPECT_EQ(ReadWithPython(dir / "ls.json", "json"),
              "1\x1f"
              "a,b\x1e"
              "2\x1f"
              "Caf\xC3\xA9 \x1b\x1e");
    CliRun search = Cli({"search", profile, "CAF\xC3\x89", "--json", "--password-stdin"}, "pw\n");
    ASSERT_EQ(search.status, 0) << search.err;
    WriteFile(dir / "search.json", search.out);
    EXPECT_EQ(ReadWithPython(dir / "search.json", "json"),
              "2\x1f"
              "Caf\xC3\xA9 \x1b\x1e");
    CliRun none = Cli({"search", profile, "nothing", "--json", "--password-stdin"}, "pw\n");
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "[]\n");

    // The other layouts go to standard output too, and stay as they were.
    CliRun sheet = Cli({"export", profile, "-", "--layout", "spreadsheet", "--password-stdin"}, "pw\n");
    EXPECT_EQ(sheet.status, 0);
    EXPECT_EQ(sheet.out.rfind("Description:\tUser Name:\tPassword:", 0), 0u);
    EXPECT_NE(sheet.out.find("a,b\tsay \"hi\"\t\"p\tw\"\t\"line1"), std::string::npos);
    EXPECT_EQ(Cli({"export", profile, "out", "--layout", "tsv", "--password-stdin"}, "pw\n").status, 2);
}
