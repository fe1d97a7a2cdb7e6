// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's reading of the clipboard time from the per-user store: the
// number in the "Settings" section as written, the default for anything
// else, and at once when a named pipe stands where the file should be.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "cli/ShellClipboard.h"

namespace fs = std::filesystem;

namespace {

class CliSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrelle-cli-settings-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        dir = pattern;
        fs::create_directories(dir / "Velmora");
        const char* saved = std::getenv("XDG_CONFIG_HOME");
        if (saved) savedConfig = saved;
        hadConfig = saved != nullptr;
        ::setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
    }
    void TearDown() override {
        if (hadConfig)
            ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
        fs::remove_all(dir);
    }
    fs::path File() const { return dir / "Velmora" / "Kestrelle.conf"; }

    fs::path dir;
    std::string savedConfig;
    bool hadConfig = false;
};

TEST_F(CliSettingsTest, ReadsTheNumberOrTheDefault) {
    const struct {
        const char* text;
        int seconds;
    } cases[] = {
        {"[Settings]\nClipboardSeconds=7\n", 7},
        {"[Find]\nLast=x\n\r\n[Settings]\r\nClipboardSeconds=0\r\n", 0},
        {"[Other]\nClipboardSeconds=7\n", 30},
        {"[Settings]\nClipboardSeconds=-1\n", 30},
        {"[Settings]\nClipboardSeconds=1234567\n", 30},
        {"", 30},
        // Beside the settings record, as the window program writes the store.
        {"[Settings]\nSettings=@ByteArray(\\0\\x1\\x2)\nClipboardSeconds=12\nRememberFindHistory=0\n", 12},
        {"[Settings]\nClipboardSeconds=7,8\n", 30},
        {"[Settings]\nClipboardSeconds=@Variant(\\0\\0\\0\\x2\\0\\0\\0\\a)\n", 30},
    };
    for (const auto& c : cases) {
        std::ofstream(File(), std::ios::binary) << c.text;
        EXPECT_EQ(kestrelle::cli::ClipboardSecondsSetting(), c.seconds) << c.text;
    }
    fs::remove(File());
    EXPECT_EQ(kestrelle::cli::ClipboardSecondsSetting(), 30);
}

// A pipe nobody writes to would block a plain read for good.
TEST_F(CliSettingsTest, NamedPipeReadsAsTheDefault) {
    alarm(20);  // a hang ends the test program instead of the run
    ASSERT_EQ(::mkfifo(File().c_str(), 0600), 0);
    EXPECT_EQ(kestrelle::cli::ClipboardSecondsSetting(), 30);
    fs::remove(File());
    fs::create_directory(File());
    EXPECT_EQ(kestrelle::cli::ClipboardSecondsSetting(), 30);
    alarm(0);
}

}  // namespace
