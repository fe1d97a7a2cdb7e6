#pragma once
// The GoogleTest form of TestTools.h: a tool a test needs (Xvfb, xclip, a
// shell) skips the test on a developer machine, and ctest reports it as
// skipped; in CI (CI=true) it fails, so a build never passes untested.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <string>

namespace kestrelle::test_tools {

inline bool RunningInCiNoQt() {
    const char* value = std::getenv("CI");
    if (value == nullptr) return false;
    std::string ci;
    for (const char* c = value; *c; ++c)
        if (!std::isspace(static_cast<unsigned char>(*c))) ci += static_cast<char>(std::tolower(*c));
    return !ci.empty() && ci != "0" && ci != "false" && ci != "no";
}

}  // namespace kestrelle::test_tools

// Stops the calling test unless condition holds; missing says what is missing.
#define KESTRELLE_GTEST_REQUIRE(condition, missing)                                             \
    do {                                                                                        \
        if (!(condition)) {                                                                     \
            if (kestrelle::test_tools::RunningInCiNoQt())                                       \
                GTEST_FAIL() << (missing) << " (with CI set, what a test needs must be there)"; \
            GTEST_SKIP() << (missing);                                                          \
        }                                                                                       \
    } while (false)
