// SPDX-License-Identifier: GPL-3.0-or-later
// The profile lock: an flock on the profile (or, for a file not made yet, its
// folder) that follows the file a save renames into place.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <thread>

#include "store/AtomicFile.h"
#include "store/ProfileLock.h"

namespace fs = std::filesystem;
using kestrelle::LockMode;
using kestrelle::ProfileLock;
using kestrelle::ProfileLockError;

namespace {

constexpr std::chrono::milliseconds kNoWait{0};
constexpr std::chrono::milliseconds kLongWait{20000};

class ProfileLockTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrelle-lock-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        profile = (dir / "Home.KSF").string();
    }
    void TearDown() override { fs::remove_all(dir); }

    static void WriteFile(const fs::path& path, const std::string& text) {
        std::ofstream(path, std::ios::binary) << text;
    }
    static bool Replace(const std::string& path, const std::string& text) {
        std::string error;
        return kestrelle::AtomicReplaceFile(
            path,
            [&text](kestrelle::CByteStream& out, std::string&) {
                out.Write(text.data(), text.size());
                return true;
            },
            error);
    }
    // Whether a lock of mode on path could be had at once.
    static bool Free(const std::string& path, LockMode mode) {
        try {
            const ProfileLock lock(path, mode, kNoWait);
            return true;
        } catch (const ProfileLockError& e) {
            EXPECT_TRUE(e.Busy()) << e.what();
            return false;
        }
    }
    std::set<std::string> Entries() const {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
        return names;
    }

    fs::path dir;
    std::string profile;
};

// Waits (for a condition, never a set time) until flag is set.
void AwaitFlag(const std::atomic<bool>& flag) {
    while (!flag) std::this_thread::yield();
}

// A writer waits on the file the path names while the holder puts another
// one there (a save's rename, or the first save of a new profile): once the
// holder lets go, the waiter must hold the lock of what is there now, so a
// third writer finds it busy. Holding the old file's lock would let both in.
TEST_F(ProfileLockTest, AWaiterFollowsTheFileTheHolderPutInPlace) {
    const struct {
        const char* what;
        bool existsBefore;
    } cases[] = {{"a save renames a new file over the profile", true},
                 {"the profile is made while its folder is locked", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(profile);
        if (c.existsBefore) WriteFile(profile, "old");
        std::optional<ProfileLock> holder;
        holder.emplace(profile, LockMode::Exclusive, kNoWait);

        std::atomic<bool> holding{false};
        std::atomic<bool> letGo{false};
        std::string waiterError;
        std::thread waiter([&] {
            try {
                const ProfileLock lock(profile, LockMode::Exclusive, kLongWait);
                holding = true;
                AwaitFlag(letGo);
            } catch (const ProfileLockError& e) {
                waiterError = e.what();
                holding = true;
            }
        });
        ASSERT_TRUE(Replace(profile, "new"));
        EXPECT_FALSE(holding) << "the waiter got in while the holder had the lock";
        holder.reset();
        AwaitFlag(holding);
        EXPECT_EQ(waiterError, "");
        EXPECT_FALSE(Free(profile, LockMode::Exclusive)) << "the waiter holds the lock of the old file only";
        EXPECT_FALSE(Free(profile, LockMode::Shared));
        letGo = true;
        waiter.join();
        EXPECT_TRUE(Free(profile, LockMode::Exclusive));
    }
}

// Readers share the lock; a reader keeps writers out and a writer keeps
// everyone out, whichever way the path is spelt (a link, a relative path).
TEST_F(ProfileLockTest, ReadersShareAndEveryWayToTheFileSharesOneLock) {
    WriteFile(profile, "profile");
    fs::create_symlink(profile, dir / "link.KSF");
    const std::string link = (dir / "link.KSF").string();
    const std::string relative = "./" + fs::relative(profile).string();
    for (const std::string& other : {profile, link, relative}) {
        SCOPED_TRACE(other);
        {
            const ProfileLock reader(profile, LockMode::Shared, kNoWait);
            EXPECT_TRUE(Free(other, LockMode::Shared));
            EXPECT_FALSE(Free(other, LockMode::Exclusive));
        }
        {
            const ProfileLock writer(link, LockMode::Exclusive, kNoWait);
            EXPECT_FALSE(Free(other, LockMode::Shared));
            EXPECT_FALSE(Free(other, LockMode::Exclusive));
        }
        EXPECT_TRUE(Free(other, LockMode::Exclusive));
    }
    // Two new files in one folder wait for each other; an existing file
    // there is a lock of its own.
    const ProfileLock creating((dir / "New.KSF").string(), LockMode::Exclusive, kNoWait);
    EXPECT_FALSE(Free((dir / "Other.KSF").string(), LockMode::Exclusive));
    EXPECT_TRUE(Free(profile, LockMode::Exclusive));
}

// The busy error names the holder, from the kernel's list of locks.
TEST_F(ProfileLockTest, BusyNamesTheHolder) {
    WriteFile(profile, "profile");
    const ProfileLock held(profile, LockMode::Exclusive, kNoWait);
    try {
        const ProfileLock late(profile, LockMode::Exclusive, kNoWait);
        FAIL() << "a second writer got the lock";
    } catch (const ProfileLockError& e) {
        EXPECT_TRUE(e.Busy());
        EXPECT_EQ(e.Holder(), "process " + std::to_string(::getpid()) + ", gtest_profile_l");
        EXPECT_NE(std::string(e.what()).find("in use by another program (" + e.Holder() + ")"), std::string::npos)
            << e.what();
    }
}

// Nothing is made for the lock: not beside the profile, not in the runtime
// folder, not under /tmp; whatever stands at the names the lock once used
// (here a file where a folder of ours was) changes nothing. A pipe is never
// opened (that would wait for a writer).
TEST_F(ProfileLockTest, NothingIsMadeAnywhere) {
    WriteFile(profile, "profile");
    const fs::path runtime = dir / "run";
    fs::create_directory(runtime);
    fs::permissions(runtime, fs::perms::owner_all);
    const char* saved = std::getenv("XDG_RUNTIME_DIR");
    const std::string savedRuntime = saved ? saved : "";
    for (const bool withRuntime : {true, false}) {
        if (withRuntime)
            ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
        {
            const ProfileLock writer(profile, LockMode::Exclusive, kNoWait);
            const ProfileLock creator((dir / "New.KSF").string(), LockMode::Exclusive, kNoWait);
        }
        EXPECT_EQ(Entries(), (std::set<std::string>{"Home.KSF", "run"}));
        EXPECT_TRUE(fs::is_empty(runtime));
    }
    if (saved)
        ::setenv("XDG_RUNTIME_DIR", savedRuntime.c_str(), 1);
    else
        ::unsetenv("XDG_RUNTIME_DIR");

    ASSERT_EQ(::mkfifo((dir / "pipe.KSF").c_str(), 0600), 0);
    EXPECT_TRUE(Free((dir / "pipe.KSF").string(), LockMode::Exclusive));
    EXPECT_TRUE(Free((dir / "pipe.KSF").string(), LockMode::Shared));
}

// The error text of a lock of mode on path, in a child that runs as nobody
// when this is root (permissions do not bind root); "" when it was had.
std::string LockErrorAsUser(const std::string& path, LockMode mode) {
    int pipeFds[2];
    if (::pipe(pipeFds) != 0) return "no pipe";
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(pipeFds[0]);
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) ::_exit(126);
        std::string text;
        try {
            const ProfileLock lock(path, mode, kNoWait);
        } catch (const ProfileLockError& e) {
            text = std::string(e.Busy() ? "busy: " : "") + e.what();
        }
        (void)!::write(pipeFds[1], text.data(), text.size());
        ::_exit(0);
    }
    ::close(pipeFds[1]);
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeFds[0], buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    ::close(pipeFds[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0 ? text : "child failed";
}

// A file the user cannot read gives a writer a reason, not a hang or a
// silent lockless write; a new file in a missing folder too. A reader goes
// on: its load says why it fails.
TEST_F(ProfileLockTest, WhatCannotBeLockedIsSaid) {
    ::chmod(dir.c_str(), 0755);
    WriteFile(profile, "profile");
    ::chmod(profile.c_str(), 0200);
    EXPECT_EQ(LockErrorAsUser(profile, LockMode::Exclusive), "cannot open it: Permission denied");
    EXPECT_EQ(LockErrorAsUser(profile, LockMode::Shared), "");
    EXPECT_EQ(LockErrorAsUser((dir / "missing" / "New.KSF").string(), LockMode::Exclusive),
              "cannot open its folder: No such file or directory");
}

}  // namespace
