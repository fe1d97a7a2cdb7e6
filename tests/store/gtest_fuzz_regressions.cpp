// SPDX-License-Identifier: GPL-3.0-or-later
// Replays, through the entry of each fuzz target, every stored input: the
// findings in fixtures/fuzz/<target>/, the seeds in fuzz/corpus/<target>/ and
// the hand-made profiles. An entry aborts on a broken promise and the
// sanitizer build stops on a memory fault, so a finding that comes back fails.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzEntries.h"
#include "doc/FindHistoryValues.h"
#include "platform/UserStore.h"

namespace fs = std::filesystem;

namespace {

int ReplayFolder(const kestrelle::fuzz::Target& target, const fs::path& dir) {
    int replayed = 0;
    if (!fs::exists(dir)) return replayed;
    for (const auto& entry : fs::directory_iterator(dir)) {
        if (!entry.is_regular_file()) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        SCOPED_TRACE(entry.path().string());
        target.entry(bytes.data(), bytes.size());
        ++replayed;
    }
    return replayed;
}

}  // namespace

TEST(FuzzRegressions, EveryFindingAndSeedReplaysWithoutHarm) {
    const fs::path fixtures(KESTRELLE_FIXTURES);
    const fs::path corpus = fixtures.parent_path().parent_path() / "fuzz" / "corpus";
    for (const auto& target : kestrelle::fuzz::Targets()) {
        SCOPED_TRACE(std::string(target.name));
        const int replayed =
            ReplayFolder(target, fixtures / "fuzz" / target.name) + ReplayFolder(target, corpus / target.name);
        // Every target keeps seeds, so an empty count means a lost folder.
        EXPECT_GT(replayed, 0);
    }
}

TEST(FuzzRegressions, HandMadeProfilesLoadWithoutHarm) {
    const kestrelle::fuzz::Target& profileLoad = kestrelle::fuzz::Targets().front();
    ASSERT_EQ(profileLoad.name, "fuzz_profile_load");
    EXPECT_GT(ReplayFolder(profileLoad, fs::path(KESTRELLE_FIXTURES) / "profiles"), 0);
}

// The search history's reader on store files of both kinds: what the program
// writes is read; a value in Qt's binary form (a list of 0x4c303030 entries
// here, allocated at once by Qt) keeps the whole history out.

namespace {

struct HistoryRead {
    std::vector<std::string> history;
    std::string last;
};

HistoryRead ReadStore(const QByteArray& text) {
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("store.conf"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    file.close();
    HistoryRead read;
    kestrelle::platform::CUserSettings store(path);
    store.Store().beginGroup(QStringLiteral("Find"));
    kestrelle::ReadHistoryValues(store.Store(), read.history, read.last);
    return read;
}

}  // namespace

TEST(FindHistoryValues, ReadsWhatTheProgramWrites) {
    const HistoryRead read = ReadStore(
        "[Find]\nLast=mail\n0b6f4f0e-3c1e-4a35-9a8e-1f2a3b4c5d6e=@@Variant(text\n"
        "1c7f5f1f-4d2f-4b46-ab9f-2a3b4c5d6e7f=\"a, b\"\n");
    EXPECT_EQ(read.history, (std::vector<std::string>{"@Variant(text", "a, b", "mail"}));
    EXPECT_EQ(read.last, "mail");
}

TEST(FindHistoryValues, SerializedValuesKeepTheHistoryOut) {
    for (const QByteArray& text : {
             QByteArray("[Find]\nLast=@Variant(\\0\\0\\0\\tL000)\n", 33),
             QByteArray("[Find]\nLast=x\nOther=\"@Var\"iant(\\0\\0\\0\\tL000)\n"),
             QByteArray("[Find]\nLast=a, @Var\\\niant(x)\n"),
             QByteArray("[Find]\nLast=\\x40Variant(x)\n"),
         }) {
        SCOPED_TRACE(text.toStdString());
        const HistoryRead read = ReadStore(text);
        EXPECT_TRUE(read.history.empty());
        EXPECT_TRUE(read.last.empty());
    }
}
