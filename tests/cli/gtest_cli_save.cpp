// SPDX-License-Identifier: GPL-3.0-or-later
// The tool's own save path with a disk that fails at every byte of a save:
// the old file stays byte for byte, the command fails with an input/output
// error that says so, no temporary file remains, and the next save works.
#include <gtest/gtest.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "FailingStream.h"
#include "cli/CliError.h"
#include "cli/ProfileFile.h"
#include "store/AtomicFile.h"
#include "store/ByteStream.h"
#include "store/PasswordItem.h"
#include "store/PasswordProfile.h"

namespace fs = std::filesystem;
using kestrelle::cli::CliError;

namespace {

// Binary, because the tests compare bytes. A missing file reads as empty.
std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Counts whatever lies directly in the folder, so a temporary file left behind raises the result
// above 1.
std::size_t Entries(const fs::path& folder) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(folder), fs::directory_iterator()));
}

class CliSaveTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/kestrelle-cli-save-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir = pattern;
    }
    void TearDown() override {
        // Runs even when an ASSERT has left the test early; otherwise the injected failure would
        // still be set for the next test.
        kestrelle::testing::FailAtomicWritesAfter(std::nullopt);
        fs::remove_all(dir);
    }
    fs::path dir;
};

// Text 0 is the description and text 2 the password; a null position appends. A failed ASSERT
// returns from this helper only, not from the calling test.
void AddItem(CPasswordProfile& profile, const char* description) {
    auto item = std::make_unique<CPasswordItem>(&profile);
    item->SetText(0, description, std::strlen(description));
    item->SetText(2, "secret", 6);
    ASSERT_TRUE(profile.InsertItem(std::move(item), nullptr));
}

TEST_F(CliSaveTest, EveryFailedByteKeepsTheOldProfile) {
    const std::string path = (dir / "Home.KSF").string();
    CPasswordProfile profile;
    profile.SetName("Home");
    profile.SetMasterPassword("pw");
    AddItem(profile, "Bank");
    kestrelle::cli::CreateProfile(path, profile);
    // Taken before any failure is injected, as the reference for each round below.
    const std::string old = ReadFile(path);

    CPasswordProfile changed;
    ASSERT_EQ(kestrelle::cli::LoadProfile(path, "pw", changed).recordsSkipped, 0);
    AddItem(changed, "Mail");
    kestrelle::CMemoryStream memory;
    ASSERT_TRUE(changed.Save(memory));
    // The save into memory gives the length of the file. The loop fails after 0 to size - 1 bytes;
    // with a limit of size the whole file would fit and the save would succeed.
    const std::uint64_t size = memory.GetLength();

    for (std::uint64_t n = 0; n < size; ++n) {
        kestrelle::testing::FailAtomicWritesAfter(n);
        try {
            kestrelle::cli::SaveProfile(path, changed);
            ADD_FAILURE() << "the save after " << n << " bytes reported success";
        } catch (const CliError& e) {
            EXPECT_EQ(e.Status(), kestrelle::cli::kExitIo) << n;
            const std::string message = e.what();
            EXPECT_NE(message.find(path + ": cannot save"), std::string::npos) << message;
            EXPECT_NE(message.find("the file on disk is unchanged"), std::string::npos) << message;
        }
        // Stops at the first difference, since later rounds start from this same file.
        ASSERT_EQ(ReadFile(path), old) << n;
        ASSERT_EQ(Entries(dir), 1u) << n;
    }

    kestrelle::testing::FailAtomicWritesAfter(std::nullopt);
    // Saves the same object that went through all the failures, so it also shows that they left it
    // usable. The reloaded profile then has Bank and Mail, two items.
    kestrelle::cli::SaveProfile(path, changed);
    CPasswordProfile reloaded;
    kestrelle::cli::LoadProfile(path, "pw", reloaded);
    EXPECT_EQ(reloaded.GetItemCount(), 2);
    EXPECT_EQ(Entries(dir), 1u);
}

// The export's writer: a failed new file leaves no file at all, a failed
// replacement leaves the old one.
TEST_F(CliSaveTest, EveryFailedByteOfAnExportLeavesNothingHalfWritten) {
    const std::string text = "Home\r\nBank\tsecret\r\n";
    const std::string fresh = (dir / "new.txt").string();
    const std::string existing = (dir / "old.txt").string();
    std::ofstream(existing, std::ios::binary) << "old export";
    // The text is 19 bytes long, so n runs from 0 to 18.
    for (std::uint64_t n = 0; n < text.size(); ++n) {
        kestrelle::testing::FailAtomicWritesAfter(n);
        EXPECT_THROW(kestrelle::cli::WriteNewFile(fresh, text, false), CliError) << n;
        // The last argument is true where an existing file is to be replaced and false for a new
        // one.
        EXPECT_THROW(kestrelle::cli::WriteNewFile(existing, text, true), CliError) << n;
        ASSERT_FALSE(fs::exists(fresh)) << n;
        ASSERT_EQ(ReadFile(existing), "old export") << n;
        // The one entry is old.txt.
        ASSERT_EQ(Entries(dir), 1u) << n;
    }
    kestrelle::testing::FailAtomicWritesAfter(std::nullopt);
    kestrelle::cli::WriteNewFile(fresh, text, false);
    kestrelle::cli::WriteNewFile(existing, text, true);
    EXPECT_EQ(ReadFile(fresh), text);
    EXPECT_EQ(ReadFile(existing), text);
}

}  // namespace
