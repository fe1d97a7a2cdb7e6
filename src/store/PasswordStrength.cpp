// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/PasswordStrength.h"

#include <zxcvbn.h>

#include "store/SecretText.h"
#include "store/SecureMemory.h"

namespace kestrelle {

namespace {
// The estimator copies pieces of the password (lower-cased, with letters for
// digits) into its own stack frames; the stretch of stack it used is
// cleared after it.
[[gnu::noinline]] void ClearStackBelow() {
    unsigned char area[64 * 1024];
    SecureZero(area, sizeof area);
}
}  // namespace

double PasswordBits(std::string_view password, const std::vector<std::string>& knownWords) {
    // The estimator wants C strings: the password's copy is a wiped one.
    const SecretText text(password);
    std::vector<const char*> known;
    known.reserve(knownWords.size() + 1);
    for (const std::string& word : knownWords) known.push_back(word.c_str());
    known.push_back(nullptr);
    const double bits = ZxcvbnMatch(text.CStr(), known.data(), nullptr);
    ClearStackBelow();
    return bits;
}

Strength StrengthOf(double bits) {
    if (bits < 25) return Strength::Poor;
    if (bits < kWeakBelowBits) return Strength::Weak;
    if (bits < 80) return Strength::Good;
    return Strength::Excellent;
}

const char* StrengthWord(Strength strength) {
    switch (strength) {
    case Strength::Poor: return "poor";
    case Strength::Weak: return "weak";
    case Strength::Good: return "good";
    case Strength::Excellent: return "excellent";
    }
    return "poor";
}

}  // namespace kestrelle
