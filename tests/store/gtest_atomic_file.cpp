// Replacing files atomically: new files private, failures leave the old file whole.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "store/AtomicFile.h"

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

}  // namespace
