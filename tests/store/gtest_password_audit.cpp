// SPDX-License-Identifier: GPL-3.0-or-later
// The analysis behind the password report and analyze: which items of a
// profile read from a file have an empty, weak or reused password.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ProfileBuilder.h"
#include "store/ByteStream.h"
#include "store/PasswordAudit.h"
#include "store/PasswordProfile.h"
#include "store/PasswordStrength.h"

using namespace kestrelle;
using testing_support::ItemSpec;

namespace {

ItemSpec Spec(const std::string& description, const std::string& user, const std::string& password) {
    ItemSpec spec;
    spec.texts[0] = description;
    spec.texts[1] = user;
    spec.texts[2] = password;
    return spec;
}

// The profile file made byte by byte, then read as both programs read it.
void Load(CPasswordProfile& profile, const std::vector<ItemSpec>& items) {
    CMemoryStream stream(testing_support::ProfileFile("pw", "Audit", items));
    ASSERT_TRUE(profile.Load(stream, "pw"));
}

// What the audit says of each listed item, by description: "empty", "weak",
// "reused by N" or "weak, reused by N".
std::map<std::string, std::string> Said(const PasswordAudit& audit) {
    std::map<std::string, std::string> said;
    for (const PasswordFinding& f : audit.findings) {
        std::string what = f.empty ? "empty" : f.weak ? "weak" : "";
        if (f.Reused())
            what += (what.empty() ? "" : ", ") + std::string("reused by ") + std::to_string(audit.SharedBy(f));
        said[f.item->m_szDescription.c_str()] = what;
    }
    return said;
}

const char* const kStrong = "k7#Qv9!zLm2@Xw4$Rt";

}  // namespace

TEST(PasswordAudit, FindsEmptyWeakAndReusedPasswords) {
    CPasswordProfile profile;
    Load(profile, {
                      Spec("No password", "ann", ""),
                      Spec("Router", "admin", "password1"),
                      Spec("Mail", "bob", kStrong),
                      Spec("Strong", "carl", "Jq8&vN3#pZ6!wT1@sK"),
                      Spec("Forum", "bob", kStrong),
                      Spec("Shop", "dora", "admin"),
                      Spec("Shop 2", "dora", "admin"),
                      Spec("Shop 3", "erin", "admin"),
                      Spec("One letter up", "fay", "k7#QV9!zLm2@Xw4$Rt"),
                      Spec("Also no password", "gil", ""),
                  });
    const PasswordAudit audit = AuditPasswords(profile);
    const std::map<std::string, std::string> expected{
        {"No password", "empty"},
        {"Router", "weak"},
        {"Mail", "reused by 2"},
        {"Forum", "reused by 2"},
        // Weak and reused at once: both.
        {"Shop", "weak, reused by 3"},
        {"Shop 2", "weak, reused by 3"},
        {"Shop 3", "weak, reused by 3"},
        // Two empty passwords are two empty items, not a reused password.
        {"Also no password", "empty"},
    };
    EXPECT_EQ(Said(audit), expected);  // the strong ones, and one differing by case only, are left out

    // In chain order, each with its place; the sets of sharers in chain order.
    std::vector<std::size_t> places;
    for (const PasswordFinding& f : audit.findings) places.push_back(f.index);
    EXPECT_EQ(places, (std::vector<std::size_t>{0, 1, 2, 4, 5, 6, 7, 9}));
    ASSERT_EQ(audit.sharing.size(), 2u);
    const PasswordFinding& forum = audit.findings[3];
    EXPECT_EQ(audit.sharing[static_cast<std::size_t>(forum.sharing)], (std::vector<std::size_t>{2, 4}));
    const PasswordFinding& shop2 = audit.findings[5];
    EXPECT_EQ(audit.sharing[static_cast<std::size_t>(shop2.sharing)], (std::vector<std::size_t>{5, 6, 7}));

    // Bits for every rated password; the weak ones below the line, an empty one none.
    EXPECT_EQ(audit.findings[0].bits, 0);
    EXPECT_LT(audit.findings[1].bits, kWeakBelowBits);
    EXPECT_GE(forum.bits, kWeakBelowBits);
    EXPECT_LT(shop2.bits, kWeakBelowBits);
}

TEST(PasswordAudit, NothingToSayOfStrongUniquePasswords) {
    CPasswordProfile profile;
    Load(profile, {Spec("Mail", "bob", kStrong), Spec("Strong", "carl", "Jq8&vN3#pZ6!wT1@sK")});
    const PasswordAudit audit = AuditPasswords(profile);
    EXPECT_TRUE(audit.findings.empty());
    EXPECT_TRUE(audit.sharing.empty());

    CPasswordProfile none;
    EXPECT_TRUE(AuditPasswords(none).findings.empty());
}

TEST(PasswordAudit, ComparesStoredBytesAndRatesTheTextTheUserTyped) {
    // The same text in Windows-1252 (a file from the format's home platform)
    // and in UTF-8: different bytes, so not reused, but the same rating.
    const std::string latin = "Caf\xE9-Velm0ra!Tr4vel#9";
    const std::string utf8 = "Caf\xC3\xA9-Velm0ra!Tr4vel#9";
    CPasswordProfile profile;
    Load(profile, {Spec("Old", "u", latin), Spec("New", "u", utf8), Spec("Weak old", "u", "caf\xE9"),
                   Spec("Weak new", "u", "caf\xC3\xA9")});
    const PasswordAudit audit = AuditPasswords(profile);
    EXPECT_EQ(Said(audit), (std::map<std::string, std::string>{{"Weak old", "weak"}, {"Weak new", "weak"}}));
    ASSERT_EQ(audit.findings.size(), 2u);
    EXPECT_DOUBLE_EQ(audit.findings[0].bits, audit.findings[1].bits);
    EXPECT_DOUBLE_EQ(audit.findings[1].bits, PasswordBits("caf\xC3\xA9", {"Weak new", "u"}));
}

TEST(PasswordAudit, TheItemsOwnWordsCountAgainstItsPassword) {
    // Strong on its own; made of the item's description and user name, it is not.
    const std::string password = "Velmorabankingxq2024";
    ASSERT_GE(PasswordBits(password), kWeakBelowBits);
    CPasswordProfile profile;
    Load(profile, {Spec("Velmorabanking", "xq", password), Spec("Elsewhere", "someone", password + "!")});
    const PasswordAudit audit = AuditPasswords(profile);
    ASSERT_EQ(audit.findings.size(), 1u);
    EXPECT_EQ(audit.findings[0].index, 0u);
    EXPECT_TRUE(audit.findings[0].weak);
}
