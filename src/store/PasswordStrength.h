// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// How strong a password is: zxcvbn's estimate of the guessing work in bits,
// and the word the programs show for it. The window program's meters and the
// tool's analyze both rate through here, so that they always agree.
#include <string>
#include <string_view>
#include <vector>

namespace kestrelle {

enum class Strength { Poor, Weak, Good, Excellent };

// Below this an attacker with a stolen file and a fast computer gets
// through in days: such a password counts as weak.
inline constexpr double kWeakBelowBits = 50;

// The estimated bits of guessing work. knownWords are texts an attacker may
// know (the item's description and user name); a password built from them
// rates lower. The password is copied only into buffers that are wiped.
double PasswordBits(std::string_view password, const std::vector<std::string>& knownWords = {});

Strength StrengthOf(double bits);
// "poor", "weak", "good" or "excellent".
const char* StrengthWord(Strength strength);

}  // namespace kestrelle
