// SPDX-License-Identifier: GPL-3.0-or-later
// The rating both programs show: the words at their boundaries, known
// passwords, and the words an attacker knows counting against a password.
#include <gtest/gtest.h>

#include <string>

#include "store/PasswordGenerator.h"
#include "store/PasswordStrength.h"
#include "store/SecureMemory.h"

using namespace kestrelle;

TEST(PasswordStrength, WordsChangeAtTheirBoundaries) {
    const struct {
        double bits;
        const char* word;
    } cases[] = {{0, "poor"},  {24.99, "poor"}, {25, "weak"},      {49.99, "weak"},
                 {50, "good"}, {79.99, "good"}, {80, "excellent"}, {300, "excellent"}};
    for (const auto& c : cases) EXPECT_STREQ(StrengthWord(StrengthOf(c.bits)), c.word) << c.bits;
    EXPECT_EQ(StrengthOf(kWeakBelowBits - 0.01), Strength::Weak);
}

TEST(PasswordStrength, KnownPasswordsGetTheirWords) {
    EXPECT_EQ(StrengthOf(PasswordBits("password")), Strength::Poor);
    EXPECT_EQ(StrengthOf(PasswordBits("123456")), Strength::Poor);
    EXPECT_EQ(PasswordBits(""), 0);
    for (int run = 0; run < 5; ++run) {
        std::string generated = GeneratePassword(20, 20, true, true, true, 0);
        ASSERT_EQ(generated.size(), 20u);
        EXPECT_EQ(StrengthOf(PasswordBits(generated)), Strength::Excellent) << generated;
        SecureClear(generated);
    }
}

TEST(PasswordStrength, WordsAnAttackerKnowsCountAgainstThePassword) {
    const std::string password = "Velmorabankingxq2024";
    const double alone = PasswordBits(password);
    const double known = PasswordBits(password, {"Velmorabanking", "xq"});
    EXPECT_LT(known, alone);
    // Empty known texts (an item without a user name) change nothing.
    EXPECT_DOUBLE_EQ(PasswordBits(password, {"", ""}), alone);
}
