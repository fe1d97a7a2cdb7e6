// Replays, through the entry of each fuzz target, every stored input: the
// findings in fixtures/fuzz/<target>/, the seeds in fuzz/corpus/<target>/ and
// the hand-made profiles. An entry aborts on a broken promise and the
// sanitizer build stops on a memory fault, so a finding that comes back fails.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FuzzEntries.h"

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
