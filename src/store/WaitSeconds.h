// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The waits both programs count in whole seconds: a copied password's time on
// the clipboard, the wait for the lock of a profile another program holds
// (the tool's, and the window's when it saves). The environment value
// KESTRELLE_TEST_SECOND_MS (1 to 1000) makes such a second last that many
// milliseconds, so that tests of these waits need not sit through them; it
// can only shorten them, and users' settings keep their meaning. Nothing
// else reads it.
#include <chrono>
#include <cstdlib>
#include <cstring>

namespace kestrelle {

inline std::chrono::milliseconds WaitSecond() {
    constexpr std::chrono::milliseconds kSecond{1000};
    const char* value = std::getenv("KESTRELLE_TEST_SECOND_MS");
    if (value == nullptr || *value == '\0' || std::strlen(value) > 4) return kSecond;
    long ms = 0;
    for (const char* c = value; *c; ++c) {
        if (*c < '0' || *c > '9') return kSecond;
        ms = ms * 10 + (*c - '0');
    }
    return ms >= 1 && ms <= kSecond.count() ? std::chrono::milliseconds(ms) : kSecond;
}

inline std::chrono::milliseconds WaitSeconds(int seconds) { return seconds * WaitSecond(); }

}  // namespace kestrelle
