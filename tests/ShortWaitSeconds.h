// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tests of the waits the programs count in whole seconds (store/WaitSeconds.h)
// make those seconds short instead of sitting through them.
#include <cstdlib>
#include <string>

namespace kestrelle::test_tools {

// While it lives, the programs' waits counted in whole seconds (a copied
// text's time on the clipboard, the wait for a busy profile) last ms
// milliseconds a second, in this process and what it starts.
class ShortWaitSeconds {
public:
    explicit ShortWaitSeconds(int ms) { setenv("KESTRELLE_TEST_SECOND_MS", std::to_string(ms).c_str(), 1); }
    ~ShortWaitSeconds() { unsetenv("KESTRELLE_TEST_SECOND_MS"); }
    ShortWaitSeconds(const ShortWaitSeconds&) = delete;
    ShortWaitSeconds& operator=(const ShortWaitSeconds&) = delete;
};

}  // namespace kestrelle::test_tools
