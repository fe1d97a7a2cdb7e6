// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The GoogleTest form of TestTools.h, and a reader of a command's output: a tool a test needs (Xvfb, xclip, a
// shell) skips the test on a developer machine, and ctest reports it as
// skipped; in CI (CI=true) it fails, so a build never passes untested.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "ShortWaitSeconds.h"

namespace kestrelle::test_tools {

inline bool RunningInCiNoQt() {
    const char* value = std::getenv("CI");
    if (value == nullptr) return false;
    std::string ci;
    for (const char* c = value; *c; ++c)
        if (!std::isspace(static_cast<unsigned char>(*c))) ci += static_cast<char>(std::tolower(*c));
    return !ci.empty() && ci != "0" && ci != "false" && ci != "no";
}

// What a shell command prints on its standard output.
inline std::string CommandOutput(const std::string& command) {
    std::string text;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return text;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, n);
    pclose(pipe);
    return text;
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
