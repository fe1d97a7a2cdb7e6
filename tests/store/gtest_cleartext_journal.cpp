// SPDX-License-Identifier: GPL-3.0-or-later
// The clear-text journal: a write killed between naming its finished file
// and renaming it leaves a hidden file with every password; the next start
// removes it, and nothing else an edited journal names.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "store/AtomicFile.h"
#include "store/CleartextJournal.h"

namespace fs = std::filesystem;

namespace {

constexpr const char* kSecret = "every password in clear text";

class CleartextJournalTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrelle-journal-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        fs::create_directory(dir / "out");
        ::setenv("XDG_STATE_HOME", (dir / "state").c_str(), 1);
    }
    void TearDown() override {
        ::unsetenv("XDG_STATE_HOME");
        kestrelle::testing::UseNamedTemporaries(false);
        fs::remove_all(dir);
    }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteFile(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static bool Write(const fs::path& path, const std::string& text, kestrelle::AtomicWriteOptions options) {
        std::string error;
        const bool ok = kestrelle::AtomicWriteFile(
            path,
            [&text](kestrelle::CByteStream& out, std::string&) {
                out.Write(text.data(), text.size());
                return true;
            },
            error, options);
        EXPECT_EQ(error, "");
        return ok;
    }
    // Runs body in a child that then ends as if killed; waits for it.
    static void InChildThatDies(const std::function<void()>& body) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            body();
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
    }
    std::set<std::string> Entries(const fs::path& folder) const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
        return names;
    }
    static bool JournalExists() { return fs::exists(fs::symlink_status(kestrelle::CleartextJournalPath())); }

    fs::path dir;
};

// Killed the moment before the rename, for each way a clear-text file gets a
// name: the hidden file with the text is there, the journal names it, and
// the next start removes it and leaves the old file (or none) as it was.
TEST_F(CleartextJournalTest, WhatAKillBeforeTheRenameLeftGoesAtTheNextStart) {
    const struct {
        const char* what;
        bool named;       // a file system without anonymous files
        bool createOnly;  // a new file only
        const char* old;  // the file there before, or nullptr
    } cases[] = {
        {"replacing, anonymous file named at the end", false, false, "old text"},
        {"new file, anonymous file named at the end", false, false, nullptr},
        {"replacing, named from the start", true, false, "old text"},
        {"new file only, named from the start", true, true, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path out = dir / "out" / "export.txt";
        fs::remove(out);
        if (c.old) WriteFile(out, c.old);
        InChildThatDies([&] {
            kestrelle::testing::UseNamedTemporaries(c.named);
            kestrelle::testing::BeforeRename([] { ::_exit(9); });
            Write(out, kSecret, {.ownerOnly = true, .createOnly = c.createOnly});
        });
        std::set<std::string> left = Entries(dir / "out");
        left.erase("export.txt");
        ASSERT_EQ(left.size(), 1u) << "the kill came before the temporary was named";
        const fs::path temporary = dir / "out" / *left.begin();
        EXPECT_EQ(Read(temporary), kSecret);
        EXPECT_TRUE(kestrelle::IsTemporaryName(temporary.filename().string()));
        ASSERT_TRUE(JournalExists());

        kestrelle::RemoveLeftCleartextTemporaries();
        EXPECT_EQ(Entries(dir / "out"), c.old ? std::set<std::string>{"export.txt"} : std::set<std::string>{});
        if (c.old) {
            EXPECT_EQ(Read(out), c.old);
        }
        EXPECT_FALSE(JournalExists()) << "every note was settled";
    }
    EXPECT_EQ(fs::status(dir / "state" / "kestrelle").permissions() & fs::perms::all, fs::perms::owner_all);
}

// A write that ends, well or badly, leaves no note; a file that is not clear
// text is never noted (no journal folder is made for it).
TEST_F(CleartextJournalTest, FinishedWritesLeaveNoNote) {
    ASSERT_TRUE(Write(dir / "out" / "profile.KSF", "sealed", {}));
    EXPECT_FALSE(fs::exists(dir / "state"));
    for (const bool named : {false, true}) {
        kestrelle::testing::UseNamedTemporaries(named);
        ASSERT_TRUE(Write(dir / "out" / "export.txt", kSecret, {.ownerOnly = true}));
        EXPECT_FALSE(JournalExists()) << named;
        std::string error;
        const bool failed = kestrelle::AtomicWriteFile(dir / "out" / "export.txt",
                                                       [](kestrelle::CByteStream&, std::string&) { return false; },
                                                       error, {.ownerOnly = true});
        EXPECT_FALSE(failed);
        EXPECT_FALSE(JournalExists()) << named;
    }
    EXPECT_EQ(Entries(dir / "out"), (std::set<std::string>{"export.txt", "profile.KSF"}));
}

// The journal is outside input: what it names is removed only while it is a
// regular file of this user, with a temporary name, that no live writer
// holds. A writer's note stays while it may still make or hold the file.
TEST_F(CleartextJournalTest, AnEditedJournalRemovesNothingElse) {
    const fs::path out = dir / "out";
    WriteFile(dir / "target", "kept");
    const struct {
        const char* name;
        std::function<void(const fs::path&)> make;
        bool removed;
    } cases[] = {
        {".a.txt.kestrelle-tmp-AbC123", [](const fs::path& p) { WriteFile(p, kSecret); }, true},
        {"plain.txt", [](const fs::path& p) { WriteFile(p, "mine"); }, false},
        {".b.txt.kestrelle-tmp-AbC123", [this](const fs::path& p) { fs::create_symlink(dir / "target", p); }, false},
        {".c.txt.kestrelle-tmp-AbC123", [](const fs::path& p) { fs::create_directory(p); }, false},
        {".d.txt.kestrelle-tmp-AbC12!", [](const fs::path& p) { WriteFile(p, "not our suffix"); }, false},
        {".e.txt.kestrelle-tmp-AbC123",
         [](const fs::path& p) {
             WriteFile(p, "someone else's");
             if (::geteuid() == 0) {
                 EXPECT_EQ(::chown(p.c_str(), 65534, 65534), 0);
             }
         },
         ::geteuid() != 0},
    };
    std::vector<std::string> paths;
    for (const auto& c : cases) {
        c.make(out / c.name);
        paths.push_back((out / c.name).string());
    }
    paths.push_back("relative/.f.txt.kestrelle-tmp-AbC123");
    InChildThatDies([&] {
        for (const std::string& path : paths) {
            std::string error;
            if (!kestrelle::NoteCleartextTemporary(path, error)) ::_exit(1);
        }
    });
    // A live writer: its file is locked, and a name it has not made yet.
    const fs::path live = out / ".g.txt.kestrelle-tmp-Live12";
    WriteFile(live, kSecret);
    const int held = ::open(live.c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);
    std::string error;
    ASSERT_TRUE(kestrelle::NoteCleartextTemporary(live.string(), error)) << error;
    const fs::path coming = out / ".h.txt.kestrelle-tmp-Soon12";
    ASSERT_TRUE(kestrelle::NoteCleartextTemporary(coming.string(), error)) << error;

    kestrelle::RemoveLeftCleartextTemporaries();
    for (const auto& c : cases) EXPECT_EQ(!fs::exists(fs::symlink_status(out / c.name)), c.removed) << c.name;
    EXPECT_EQ(Read(dir / "target"), "kept");
    EXPECT_TRUE(fs::exists(live));

    ASSERT_TRUE(JournalExists());

    // Once no writer holds them, the notes that stayed settle both.
    ::close(held);
    WriteFile(coming, kSecret);
    kestrelle::RemoveLeftCleartextTemporaries();
    EXPECT_FALSE(fs::exists(live));
    EXPECT_FALSE(fs::exists(coming));
    EXPECT_FALSE(JournalExists());
}

// Many writers noting at once: the lock keeps every note (a lost one would
// leave its file after the cleanup).
TEST_F(CleartextJournalTest, NotesOfWritersAtOneTimeAreAllKept) {
    constexpr int kWriters = 6;
    constexpr int kNotes = 25;
    std::vector<pid_t> writers;
    for (int w = 0; w < kWriters; ++w) {
        const pid_t pid = ::fork();
        if (pid == 0) {
            for (int i = 0; i < kNotes; ++i) {
                char name[64];
                std::snprintf(name, sizeof name, ".w%d-%02d.kestrelle-tmp-AbC123", w, i);
                std::string error;
                if (!kestrelle::NoteCleartextTemporary((dir / "out" / name).string(), error)) ::_exit(1);
                WriteFile(dir / "out" / name, kSecret);
                // Another note made and settled alongside.
                if (!kestrelle::NoteCleartextTemporary((dir / "out" / "gone").string(), error)) ::_exit(1);
                kestrelle::ForgetCleartextTemporary((dir / "out" / "gone").string());
            }
            ::_exit(0);
        }
        writers.push_back(pid);
    }
    for (pid_t pid : writers) {
        int status = 0;
        ASSERT_EQ(::waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    EXPECT_EQ(Entries(dir / "out").size(), static_cast<std::size_t>(kWriters * kNotes));
    kestrelle::RemoveLeftCleartextTemporaries();
    EXPECT_EQ(Entries(dir / "out"), std::set<std::string>{});
    EXPECT_FALSE(JournalExists());
}

}  // namespace
