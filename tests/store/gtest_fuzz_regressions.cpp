// Replays hand-made profiles and every input the fuzzer ever crashed on.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "../../fuzz/FuzzProfile.h"

namespace fs = std::filesystem;

TEST(FuzzRegressions, EveryStoredInputLoadsWithoutHarm) {
    int replayed = 0;
    for (const char* folder : {"fuzz", "profiles"}) {
        const fs::path dir = fs::path(KESTRELLE_FIXTURES) / folder;
        if (!fs::exists(dir)) continue;
        for (const auto& entry : fs::directory_iterator(dir)) {
            std::ifstream in(entry.path(), std::ios::binary);
            const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                                  std::istreambuf_iterator<char>());
            SCOPED_TRACE(entry.path().string());
            kestrelle::fuzz::LoadProfileBytes(bytes.data(), bytes.size());
            ++replayed;
        }
    }
    EXPECT_GT(replayed, 0);
}
