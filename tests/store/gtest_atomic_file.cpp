// SPDX-License-Identifier: GPL-3.0-or-later
// Replacing files atomically: new files private, failures leave the old file whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>

#include "FailingStream.h"
#include "ProfileBuilder.h"
#include "store/AtomicFile.h"
#include "store/FileSafety.h"
#include "store/PasswordItem.h"
#include "store/PasswordProfile.h"

namespace fs = std::filesystem;
using kestrelle::AtomicReplaceFile;
using kestrelle::CByteStream;

namespace {

class AtomicFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrelle-atomic-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    static std::string Read(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        std::stringstream s;
        s << in.rdbuf();
        return s.str();
    }
    static void WriteFile(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    std::size_t EntriesInDir() const {
        return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
    }
    static int OpenDescriptors() {
        return static_cast<int>(std::distance(fs::directory_iterator("/proc/self/fd"), fs::directory_iterator()));
    }
    static auto Writing(const std::string& text) {
        return [text](CByteStream& out, std::string&) {
            out.Write(text.data(), text.size());
            return true;
        };
    }

    fs::path dir;
};

TEST_F(AtomicFileTest, NewFileIsPrivateAndComplete) {
    const fs::path path = dir / "new.KSF";
    std::string error;
    ASSERT_TRUE(AtomicReplaceFile(path, Writing("hello"), error)) << error;
    EXPECT_EQ(Read(path), "hello");
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    EXPECT_EQ(EntriesInDir(), 1u);
}

// The identity handed back is the one the file has in place (the window
// program compares it with the disk before its next save); a failed write
// hands back none.
TEST_F(AtomicFileTest, TheWrittenFilesIdentityIsHandedBack) {
    const fs::path path = dir / "p.KSF";
    WriteFile(path, "old");
    std::optional<kestrelle::FileIdentity> identity;
    std::string error;
    ASSERT_TRUE(kestrelle::AtomicWriteFile(path, Writing("new text"), error, {.identity = &identity})) << error;
    ASSERT_TRUE(identity.has_value());
    EXPECT_EQ(identity, kestrelle::IdentityOf(path));
    EXPECT_EQ(identity->size, 8);

    kestrelle::testing::FailAtomicWritesAfter(2);
    EXPECT_FALSE(kestrelle::AtomicWriteFile(path, Writing("newer"), error, {.identity = &identity}));
    kestrelle::testing::FailAtomicWritesAfter(std::nullopt);
    EXPECT_NE(error.find("No space left on device"), std::string::npos) << error;
    EXPECT_FALSE(identity.has_value());
    EXPECT_EQ(Read(path), "new text");
}

TEST_F(AtomicFileTest, ReplacingKeepsTheOldMode) {
    const fs::path path = dir / "old.KSF";
    WriteFile(path, "a much longer old content");
    ::chmod(path.c_str(), 0640);
    std::string error;
    ASSERT_TRUE(AtomicReplaceFile(path, Writing("new"), error)) << error;
    EXPECT_EQ(Read(path), "new");
    struct stat st {};
    ::stat(path.c_str(), &st);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

TEST_F(AtomicFileTest, FailuresLeaveTheOldFileWhole) {
    const fs::path path = dir / "keep.KSF";
    WriteFile(path, "original");

    // A writer that gives up, one whose stream fails part way, and one that throws.
    const std::function<bool(CByteStream&, std::string&)> writers[] = {
        [](CByteStream& out, std::string& why) {
            out.Write("partial", 7);
            why = "an item could not be sealed";
            return false;
        },
        [](CByteStream& out, std::string&) {
            out.Write("xx", 2);
            throw kestrelle::StreamError("disk full");
            return true;
        },
    };
    for (const auto& writer : writers) {
        std::string error;
        EXPECT_FALSE(AtomicReplaceFile(path, writer, error));
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(Read(path), "original");
        EXPECT_EQ(EntriesInDir(), 1u) << "the temporary file must be gone";
    }
}

// An exception that is not the stream's own passes through to the caller,
// but only after the descriptor is closed and the temporary file removed.
TEST_F(AtomicFileTest, OtherExceptionsPropagateAndLeaveNothingBehind) {
    const fs::path path = dir / "keep.KSF";
    const std::string original("original\0bytes\xff", 15);
    WriteFile(path, original);
    const int fdsBefore = OpenDescriptors();

    struct CallerError {};
    const auto throwRuntime = [](CByteStream& out, std::string&) -> bool {
        out.Write("half", 4);
        throw std::runtime_error("the item could not be sealed");
    };
    const auto throwOwn = [](CByteStream& out, std::string&) -> bool {
        out.Write("half", 4);
        throw CallerError{};
    };
    std::string error;
    EXPECT_THROW(AtomicReplaceFile(path, throwRuntime, error), std::runtime_error);
    EXPECT_THROW(AtomicReplaceFile(path, throwOwn, error), CallerError);
    // A new file that was never there stays absent.
    EXPECT_THROW(AtomicReplaceFile(dir / "new.KSF", throwRuntime, error), std::runtime_error);

    EXPECT_EQ(Read(path), original);
    EXPECT_EQ(EntriesInDir(), 1u) << "the temporary files must be gone";
    EXPECT_EQ(OpenDescriptors(), fdsBefore) << "the temporary file's descriptor must be closed";
}

TEST_F(AtomicFileTest, UnusablePathsReportWhy) {
    // Root bypasses permissions, so use paths no one can write to.
    WriteFile(dir / "plain", "x");
    const fs::path cases[] = {dir / "plain" / "child.KSF", dir / "missing" / "a.KSF", dir, ""};
    for (const fs::path& path : cases) {
        std::string error;
        EXPECT_FALSE(AtomicReplaceFile(path, Writing("data"), error)) << path;
        EXPECT_FALSE(error.empty()) << path;
    }
    EXPECT_EQ(Read(dir / "plain"), "x");
}

// Only a regular file the user may write is replaced; everything else is
// refused at once, without waiting and without touching what is there.
TEST_F(AtomicFileTest, OddTargetsAreRefused) {
    alarm(20);  // a hang on the named pipe ends the test program instead of the run
    WriteFile(dir / "readonly.KSF", "kept");
    ::chmod((dir / "readonly.KSF").c_str(), 0444);
    ASSERT_EQ(::mkfifo((dir / "pipe.KSF").c_str(), 0600), 0);
    fs::create_directory(dir / "folder.KSF");
    fs::create_symlink("/dev/null", dir / "device.KSF");
    fs::create_symlink(dir / "missing.KSF", dir / "dangling.KSF");
    const struct {
        const char* name;
        const char* why;
    } cases[] = {
        {"readonly.KSF", "read-only"},      {"pipe.KSF", "named pipe"},        {"folder.KSF", "folder"},
        {"device.KSF", "character device"}, {"dangling.KSF", "symbolic link"},
    };
    for (const auto& c : cases) {
        const fs::path path = dir / c.name;
        EXPECT_NE(kestrelle::ReplaceRefusal(path).find(c.why), std::string::npos) << c.name;
        std::string error;
        EXPECT_FALSE(AtomicReplaceFile(path, Writing("new"), error)) << c.name;
        EXPECT_NE(error.find(c.why), std::string::npos) << c.name << ": " << error;
    }
    EXPECT_EQ(Read(dir / "readonly.KSF"), "kept");
    EXPECT_TRUE(fs::is_fifo(dir / "pipe.KSF"));
    EXPECT_TRUE(fs::is_symlink(dir / "device.KSF"));
    EXPECT_FALSE(fs::exists(dir / "missing.KSF"));
    EXPECT_EQ(EntriesInDir(), 5u) << "no temporary file may stay";
    EXPECT_TRUE(kestrelle::ReplaceRefusal(dir / "new.KSF").empty());

    // Reading refuses the same things without blocking on the pipe.
    for (const char* name : {"pipe.KSF", "folder.KSF", "device.KSF"}) {
        std::string error;
        EXPECT_EQ(kestrelle::CFileStream::OpenForReading(dir / name, error), nullptr) << name;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << error;
    }
    alarm(0);
}

// One rule for both programs on who may replace a file: the owner's own
// write bit for the owner, even root; for anyone else also some write bit,
// so that a file or folder nobody may write is kept even from root.
TEST_F(AtomicFileTest, OneRuleOnWhoMayReplace) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root to give files to someone else";
    const uid_t other = 65534;
    const struct {
        const char* name;
        uid_t owner;
        mode_t fileMode;
        mode_t folderMode;
        kestrelle::ReplaceBlock block;
    } cases[] = {
        {"own", 0, 0644, 0755, kestrelle::ReplaceBlock::None},
        {"own read-only", 0, 0444, 0755, kestrelle::ReplaceBlock::ReadOnlyFile},
        {"other's writable", other, 0644, 0755, kestrelle::ReplaceBlock::None},
        {"other's read-only", other, 0444, 0755, kestrelle::ReplaceBlock::ReadOnlyFile},
        {"own read-only folder", 0, 0644, 0555, kestrelle::ReplaceBlock::ReadOnlyFolder},
    };
    for (const auto& c : cases) {
        const fs::path folder = dir / c.name;
        fs::create_directory(folder);
        const fs::path path = folder / "p.KSF";
        WriteFile(path, "kept");
        ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner), 0);
        ASSERT_EQ(::chmod(path.c_str(), c.fileMode), 0);
        ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
        EXPECT_EQ(kestrelle::CheckReplaceable(path), c.block) << c.name;
        const bool refused = c.block != kestrelle::ReplaceBlock::None;
        EXPECT_EQ(!kestrelle::ReplaceRefusal(path).empty(), refused) << c.name;
        ::chmod(folder.c_str(), 0755);
        // The write itself refuses a file of the same rule (its folder is
        // the callers' check: root could write in it).
        std::string error;
        const bool fileRefused = c.block == kestrelle::ReplaceBlock::ReadOnlyFile;
        EXPECT_EQ(AtomicReplaceFile(path, Writing("new"), error), !fileRefused) << c.name << ": " << error;
        EXPECT_EQ(Read(path), fileRefused ? "kept" : "new") << c.name;
    }
}

// A link stays a link; the file it points to gets the new content.
TEST_F(AtomicFileTest, SymbolicLinksAreFollowed) {
    fs::create_directory(dir / "real");
    WriteFile(dir / "real" / "target.KSF", "old");
    fs::create_symlink("real/target.KSF", dir / "link.KSF");
    std::string error;
    ASSERT_TRUE(AtomicReplaceFile(dir / "link.KSF", Writing("new"), error)) << error;
    EXPECT_TRUE(fs::is_symlink(dir / "link.KSF"));
    EXPECT_EQ(Read(dir / "real" / "target.KSF"), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "real"), fs::directory_iterator()), 1);
}

// The temporary name must fit the file-name limit, however long the name.
TEST_F(AtomicFileTest, NamesUpToTheLimitCanBeSaved) {
    for (std::size_t length = 246; length <= 255; ++length) {
        const fs::path path = dir / (std::string(length - 4, 'n') + ".KSF");
        WriteFile(path, "old");
        std::string error;
        ASSERT_TRUE(AtomicReplaceFile(path, Writing("new"), error)) << length << ": " << error;
        EXPECT_EQ(Read(path), "new") << length;
        fs::remove(path);
    }
    // A name of multibyte characters is cut between characters, not inside one.
    std::string wideName;
    for (int i = 0; i < 125; ++i) wideName += "\xC3\xA9";
    const fs::path wide = dir / (wideName + ".KSF");  // 254 bytes
    std::string error;
    EXPECT_TRUE(AtomicReplaceFile(wide, Writing("x"), error)) << error;
    EXPECT_EQ(EntriesInDir(), 1u);
}

// A profile save that fails after every possible number of bytes: each time
// the old file stays byte for byte, the caller hears why, no temporary file
// remains, and a save without the failure then succeeds.
TEST_F(AtomicFileTest, EveryFailedByteOfAProfileSaveKeepsTheOldFile) {
    const fs::path path = dir / "Home.KSF";
    CPasswordProfile profile;
    profile.SetName("Home");
    profile.SetMasterPassword("pw");
    const auto save = [&profile](CByteStream& out, std::string& why) {
        if (profile.Save(out)) return true;
        why = "an item could not be sealed";
        return false;
    };
    std::string error;
    ASSERT_TRUE(AtomicReplaceFile(path, save, error)) << error;
    for (const char* d : {"Bank", "Mail"}) {
        auto item = std::make_unique<CPasswordItem>(&profile);
        item->SetText(0, d, std::strlen(d));
        ASSERT_TRUE(profile.InsertItem(std::move(item), nullptr));
    }
    const std::string old = Read(path);

    // The size of the new file, found by a save to memory.
    kestrelle::CMemoryStream memory;
    ASSERT_TRUE(profile.Save(memory));
    const std::uint64_t size = memory.GetLength();
    ASSERT_GT(size, old.size());
    for (std::uint64_t n = 0; n < size; ++n) {
        kestrelle::testing::FailAtomicWritesAfter(n);
        EXPECT_FALSE(AtomicReplaceFile(path, save, error)) << n;
        EXPECT_NE(error.find("injected"), std::string::npos) << n << ": " << error;
        ASSERT_EQ(Read(path), old) << n;
        ASSERT_EQ(EntriesInDir(), 1u) << n;
    }
    kestrelle::testing::FailAtomicWritesAfter(size);  // enough room: no failure
    EXPECT_TRUE(AtomicReplaceFile(path, save, error)) << error;
    kestrelle::testing::FailAtomicWritesAfter(std::nullopt);

    std::string readError;
    auto stream = kestrelle::CFileStream::OpenForReading(path, readError);
    ASSERT_NE(stream, nullptr) << readError;
    CPasswordProfile loaded;
    ASSERT_TRUE(loaded.Load(*stream, "pw"));
    EXPECT_EQ(loaded.GetItemCount(), 2);
    EXPECT_EQ(EntriesInDir(), 1u);
}

// A size limit is a write error the caller hears about, not the end of the
// program with a temporary file left behind.
TEST_F(AtomicFileTest, SizeLimitIsAnError) {
    const fs::path path = dir / "big.KSF";
    WriteFile(path, "old");
    const pid_t child = fork();
    if (child == 0) {
        // Default SIGXFSZ: the held signal ends the child only after the cleanup.
        signal(SIGXFSZ, SIG_DFL);
        struct rlimit limit {
            100, 100
        };
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool ok = AtomicReplaceFile(path, Writing(std::string(1000, 'x')), error);
        _exit(!ok && error.find("File too large") != std::string::npos ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // Either it reported the error and exited, or the held SIGXFSZ ended it
    // after the cleanup; never a half-done save.
    EXPECT_TRUE((WIFEXITED(status) && WEXITSTATUS(status) == 0) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ))
        << status;
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(EntriesInDir(), 1u);

    // With SIGXFSZ ignored, as the programs do, the caller is told.
    signal(SIGXFSZ, SIG_IGN);
    const pid_t quiet = fork();
    if (quiet == 0) {
        struct rlimit limit {
            100, 100
        };
        setrlimit(RLIMIT_FSIZE, &limit);
        std::string error;
        const bool ok = AtomicReplaceFile(path, Writing(std::string(1000, 'x')), error);
        _exit(!ok && error.find("File too large") != std::string::npos ? 0 : 1);
    }
    ASSERT_EQ(waitpid(quiet, &status, 0), quiet);
    signal(SIGXFSZ, SIG_DFL);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    EXPECT_EQ(Read(path), "old");
    EXPECT_EQ(EntriesInDir(), 1u);
}

std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) names.insert(e.path().filename().string());
    return names;
}

std::string ProfileBytes(int items) {
    std::vector<testing_support::ItemSpec> specs(static_cast<std::size_t>(items));
    for (int i = 0; i < items; ++i)
        specs[static_cast<std::size_t>(i)].texts[0] = "item " + std::to_string(i) + std::string(100, 'd');
    const testing_support::Bytes bytes = testing_support::ProfileFile("pw", "Big", specs);
    return std::string(bytes.begin(), bytes.end());
}

// Killed (SIGKILL: nothing can hold it back) at any moment of a save, in
// both ways of making the temporary file: the old or the new file is there
// whole, and nothing else but a temporary of ours, which the next save
// removes. Anonymous temporaries leave nothing at all (but for a kill in the
// instant between naming and renaming).
TEST_F(AtomicFileTest, KillsLeaveTheOldOrNewFileAndNothingElse) {
    const fs::path path = dir / "Big.KSF";
    const std::string old = ProfileBytes(3000);
    const std::string fresh = ProfileBytes(3001);
    // Small writes make the write itself take a while, as a real save does.
    const auto writer = [&fresh](CByteStream& out, std::string&) {
        for (std::size_t at = 0; at < fresh.size(); at += 256)
            out.Write(fresh.data() + at, std::min<std::size_t>(256, fresh.size() - at));
        return true;
    };
    for (const bool named : {false, true}) {
        WriteFile(path, old);
        kestrelle::testing::UseNamedTemporaries(named);
        std::string error;
        const auto started = std::chrono::steady_clock::now();
        ASSERT_TRUE(AtomicReplaceFile(path, writer, error)) << error;
        const auto saveTime =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
        std::mt19937 random(named ? 7 : 11);
        std::uniform_int_distribution<long> when(0, saveTime + 2000);
        int leftovers = 0;
        for (int round = 0; round < 24; ++round) {
            WriteFile(path, old);
            const pid_t child = fork();
            ASSERT_GE(child, 0);
            if (child == 0) {
                std::string childError;
                AtomicReplaceFile(path, writer, childError);
                _exit(0);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(when(random)));
            kill(child, SIGKILL);
            int status = 0;
            ASSERT_EQ(waitpid(child, &status, 0), child);
            const std::string now = Read(path);
            ASSERT_TRUE(now == old || now == fresh) << "round " << round << ": " << now.size() << " bytes";
            for (const std::string& name : Entries(dir)) {
                if (name == "Big.KSF") continue;
                EXPECT_TRUE(kestrelle::IsTemporaryNameFor(name, "Big.KSF")) << name;
                ++leftovers;
            }
        }
        if (!named) {
            EXPECT_LE(leftovers, 1) << "anonymous temporaries outlived their writers";
        }
        ASSERT_TRUE(AtomicReplaceFile(path, writer, error)) << error;
        EXPECT_EQ(Entries(dir), (std::set<std::string>{"Big.KSF"})) << (named ? "named" : "anonymous");
    }
    kestrelle::testing::UseNamedTemporaries(false);
}

// Only our own temporaries for the file saved go, and only when no live
// writer holds them.
TEST_F(AtomicFileTest, StaleTemporariesAreRecognisedAndRemoved) {
    const fs::path path = dir / "x.KSF";
    WriteFile(path, "old");
    const char* const kept[] = {
        ".x.KSF.kestrelle-tmp-Live12",      // locked below: a writer at work
        ".x.KSF.kestrelle-tmp-ab!de",       // not our suffix
        ".y.KSF.kestrelle-tmp-AbC123",      // another file's
        "x.KSF.AbC123",                     // an older naming: not recognised
        ".x.KSF.kestrelle-tmp-AbC123.keep"  // not ending in the suffix
    };
    for (const char* name : kept) WriteFile(dir / name, "other");
    WriteFile(dir / ".x.KSF.kestrelle-tmp-AbC123", "stale");
    WriteFile(dir / ".x.KSF.kestrelle-tmp-zz9Z00", "stale");
    const int live = ::open((dir / kept[0]).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(live, 0);
    ASSERT_EQ(::flock(live, LOCK_EX), 0);
    for (const bool named : {true, false}) {
        kestrelle::testing::UseNamedTemporaries(named);
        std::string error;
        ASSERT_TRUE(AtomicReplaceFile(path, Writing("new"), error)) << error;
    }
    kestrelle::testing::UseNamedTemporaries(false);
    ::close(live);
    std::set<std::string> expected(std::begin(kept), std::end(kept));
    expected.insert("x.KSF");
    EXPECT_EQ(Entries(dir), expected);
    EXPECT_EQ(Read(path), "new");
}

// Clear text is owner-only even over a file others could read; a new file
// is made in one step or not at all, never over anything.
TEST_F(AtomicFileTest, OwnerOnlyAndCreateOnly) {
    const fs::path text = dir / "export.txt";
    WriteFile(text, "old");
    ASSERT_EQ(::chmod(text.c_str(), 0644), 0);
    kestrelle::AtomicWriteOptions ownerOnly;
    ownerOnly.ownerOnly = true;
    std::string error;
    for (const bool named : {false, true}) {
        kestrelle::testing::UseNamedTemporaries(named);
        ASSERT_EQ(::chmod(text.c_str(), 0644), 0);
        ASSERT_TRUE(kestrelle::AtomicWriteFile(text, Writing("clear"), error, ownerOnly)) << error;
        struct stat st {};
        ASSERT_EQ(::stat(text.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u) << named;

        bool exists = false;
        kestrelle::AtomicWriteOptions create;
        create.createOnly = true;
        create.alreadyExists = &exists;
        fs::create_symlink(dir / "nowhere", dir / "dangling");
        for (const char* taken : {"export.txt", "dangling"}) {
            EXPECT_FALSE(kestrelle::AtomicWriteFile(dir / taken, Writing("x"), error, create)) << taken;
            EXPECT_TRUE(exists) << taken;
        }
        EXPECT_EQ(Read(text), "clear");
        EXPECT_FALSE(fs::exists(dir / "nowhere"));
        ASSERT_TRUE(kestrelle::AtomicWriteFile(dir / "new.KSF", Writing("made"), error, create)) << error;
        EXPECT_FALSE(exists);
        EXPECT_EQ(Read(dir / "new.KSF"), "made");
        ASSERT_EQ(::stat((dir / "new.KSF").c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, 0600u);
        EXPECT_EQ(Entries(dir), (std::set<std::string>{"export.txt", "dangling", "new.KSF"}));
        fs::remove(dir / "new.KSF");
        fs::remove(dir / "dangling");
    }
    kestrelle::testing::UseNamedTemporaries(false);
}

// Root saving a file of someone else's leaves it theirs, with its mode.
TEST_F(AtomicFileTest, RootKeepsTheOwnerAndGroup) {
    if (::geteuid() != 0) GTEST_SKIP() << "skipped: only root can save a file of someone else's";
    const fs::path path = dir / "theirs.KSF";
    WriteFile(path, "old");
    ASSERT_EQ(::chown(path.c_str(), 65534, 65534), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
    std::string error;
    ASSERT_TRUE(AtomicReplaceFile(path, Writing("new"), error)) << error;
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, 65534u);
    EXPECT_EQ(st.st_gid, 65534u);
    EXPECT_EQ(st.st_mode & 0777, 0640u);
    EXPECT_EQ(Read(path), "new");
}

}  // namespace
