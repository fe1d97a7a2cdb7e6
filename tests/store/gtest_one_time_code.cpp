// SPDX-License-Identifier: GPL-3.0-or-later
// One-time codes: the published TOTP vectors, the link's parameters, the
// sentences for unreadable seeds, and oathtool as a second reckoning.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "../GTestTools.h"
#include "store/OneTimeCode.h"

namespace kestrelle {
namespace {

// The ASCII seeds of the reference vectors, as Base32.
constexpr const char* kSeedSha1 = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQ";
// Each algorithm has a seed of its own length. Here 32 bytes make 52 Base32 characters, and four
// "=" fill up the last group of eight.
constexpr const char* kSeedSha256 = "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZA====";
// 64 bytes make 103 characters and leave room for a single "=", which the first test relies on
// when it replaces just one.
constexpr const char* kSeedSha512 =
    "GEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNBVGY3TQOJQGEZDGNA=";

// Parses a line that is expected to be good. On failure it records the error and returns a default
// OtpSpec, because reading the empty spec would be undefined; the checks after it may then fail as
// well, but the first message names the cause.
OtpSpec Parsed(const std::string& line) {
    OtpParse parse = ParseOtpLine(line);
    EXPECT_TRUE(parse.Ok()) << line << ": " << parse.error;
    if (!parse.Ok()) return OtpSpec{};
    return std::move(*parse.spec);
}

TEST(OneTimeCode, ReferenceVectorsForEachAlgorithm) {
    struct Row {
        // 64 bits, because the last time of 20000000000 does not fit into 32.
        std::int64_t time;
        // Codes are compared as text: "07081804" starts with a zero that a number would lose.
        const char* sha1;
        const char* sha256;
        const char* sha512;
    };
    const Row rows[] = {
        {59, "94287082", "46119246", "90693936"},         {1111111109, "07081804", "68084774", "25091201"},
        {1111111111, "14050471", "67062674", "99943326"}, {1234567890, "89005924", "91819424", "93441116"},
        {2000000000, "69279037", "90698825", "38618901"}, {20000000000, "65353130", "77737706", "47863826"},
    };
    // Leaves out the algorithm, so this row of codes also shows that SHA1 is the default.
    const OtpSpec sha1 = Parsed(std::string("otpauth://totp/a?secret=") + kSeedSha1 + "&digits=8");
    const OtpSpec sha256 = Parsed(std::string("otpauth://totp/a?secret=") + kSeedSha256 + "&digits=8&algorithm=SHA256");
    // Padding written as %3D, lower case, and the algorithm in lower case too.
    std::string lower512 = kSeedSha512;
    for (char& c : lower512) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // Done after the lowering, so that the escape stays as written here. The link has to be
    // percent-decoded before the seed is read as Base32, or the "%" would make it invalid.
    lower512.replace(lower512.find('='), 1, "%3D");
    // Puts the algorithm ahead of the secret, unlike the links above, so the order of the
    // parameters must not matter.
    const OtpSpec sha512 = Parsed("otpauth://totp/a?algorithm=sha512&secret=" + lower512 + "&digits=8");
    EXPECT_EQ(sha512.algorithm, OtpAlgorithm::kSha512);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.time);
        EXPECT_EQ(TotpCode(sha1, row.time), row.sha1);
        EXPECT_EQ(TotpCode(sha256, row.time), row.sha256);
        EXPECT_EQ(TotpCode(sha512, row.time), row.sha512);
    }
}

// The link has blanks around it and its type in capitals, and both must be accepted. Label and
// issuer come back percent-decoded.
TEST(OneTimeCode, LinkParametersAndSecondsLeft) {
    const OtpSpec spec = Parsed(std::string("  otpauth://TOTP/Example%3Aalice%40example.org?secret=") + kSeedSha1 +
                                "&issuer=Example%20Co&digits=8&period=60  ");
    EXPECT_EQ(spec.digits, 8);
    EXPECT_EQ(spec.period, 60);
    EXPECT_EQ(spec.label, "Example:alice@example.org");
    EXPECT_EQ(spec.issuer, "Example Co");
    // With a period of 60 s the counter at 119 is that of 59 at 30 s.
    EXPECT_EQ(TotpCode(spec, 119), "94287082");
    // 120 / 60 and 179 / 60 both give counter 2, the first and last second of one period; 119
    // still belongs to counter 1.
    EXPECT_EQ(TotpCode(spec, 120), TotpCode(spec, 179));
    EXPECT_NE(TotpCode(spec, 119), TotpCode(spec, 120));
    // The seconds left are the period less the remainder: 60 - 119 % 60 = 1. At 120 the remainder
    // is 0 and the answer is the full 60, so it does not reach 0; at 143 it is 60 - 23 = 37.
    EXPECT_EQ(TotpSecondsLeft(spec, 119), 1);
    EXPECT_EQ(TotpSecondsLeft(spec, 120), 60);
    EXPECT_EQ(TotpSecondsLeft(spec, 143), 37);

    // The defaults: SHA1, 6 digits, 30 s; the 6-digit code is the 8-digit one's tail.
    const OtpSpec plain = Parsed(std::string("otpauth://totp/x?secret=") + kSeedSha1);
    EXPECT_EQ(plain.digits, 6);
    EXPECT_EQ(plain.period, 30);
    // The 8-digit code for this time is 07081804. Its last six digits begin with a zero, which
    // must be kept.
    EXPECT_EQ(TotpCode(plain, 1111111109), "081804");
}

// These sentences are compared word for word, so any change to the wording has to be made here
// too.
TEST(OneTimeCode, UnreadableSeedsGiveTheirSentence) {
    struct Row {
        const char* line;
        const char* error;
    };
    // "GEZ" has only valid letters but an impossible length: 15 bits are one byte and 7 bits too
    // many. A "=" may stand only at the end, and a broken escape such as %ZZ counts as a bad
    // secret. Blanks alone after "TOTP:" are a missing secret, not an invalid one.
    const Row rows[] = {
        {"otpauth://totp/a?secret=GEZDGNB1", "The one-time code's secret is not valid Base32."},
        {"otpauth://totp/a?secret=GEZ", "The one-time code's secret is not valid Base32."},
        {"otpauth://totp/a?secret=GE=ZDGNBV", "The one-time code's secret is not valid Base32."},
        {"otpauth://totp/a?secret=%ZZ", "The one-time code's secret is not valid Base32."},
        {"TOTP: not*base32", "The one-time code's secret is not valid Base32."},
        {"otpauth://totp/a?secret=GEZDGNBV&algorithm=MD5", "The one-time code's algorithm \"MD5\" is not known."},
        {"otpauth://totp/a?secret=GEZDGNBV&digits=5", "The one-time code's digits must be 6, 7 or 8."},
        {"otpauth://totp/a?secret=GEZDGNBV&digits=9", "The one-time code's digits must be 6, 7 or 8."},
        {"otpauth://totp/a?secret=GEZDGNBV&digits=six", "The one-time code's digits must be 6, 7 or 8."},
        {"otpauth://totp/a?secret=GEZDGNBV&period=0",
         "The one-time code's period must be a positive number of seconds."},
        {"otpauth://totp/a?secret=GEZDGNBV&period=-30",
         "The one-time code's period must be a positive number of seconds."},
        {"otpauth://totp/a?issuer=x", "The one-time code has no secret."},
        {"otpauth://totp/a", "The one-time code has no secret."},
        {"TOTP:   ", "The one-time code has no secret."},
        {"otpauth://hotp/a?secret=GEZDGNBV&counter=1",
         "The one-time code's type \"hotp\" is not supported; only totp is."},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.line);
        const OtpParse parse = ParseOtpLine(row.line);
        EXPECT_FALSE(parse.Ok());
        EXPECT_EQ(parse.error, row.error);
    }
}

TEST(OneTimeCode, Base32Forms) {
    // Shared by the calls below, so a successful call has to replace the old content; appending
    // would show as "foobarfoobar".
    SecretText out;
    EXPECT_TRUE(DecodeBase32("MZXW6YTBOI======", out));
    EXPECT_EQ(out.View(), "foobar");
    // Lower case, blanks, a tab and missing padding are all accepted, since people copy seeds in
    // groups.
    EXPECT_TRUE(DecodeBase32("mzxw 6ytb\toi", out));
    EXPECT_EQ(out.View(), "foobar");
    // Two characters are 10 bits: the first 8 are the letter f and the last 2 are zero filling.
    EXPECT_TRUE(DecodeBase32("MY", out));
    EXPECT_EQ(out.View(), "f");
    // No bytes at all is a failure, whether the text is empty or holds nothing but padding.
    EXPECT_FALSE(DecodeBase32("", out));
    EXPECT_FALSE(DecodeBase32("====", out));
    // One character gives 5 bits, too few for a byte. The case after it fails on the digit 0,
    // which Base32 does not use.
    EXPECT_FALSE(DecodeBase32("M", out));
    EXPECT_FALSE(DecodeBase32("MZ0W", out));
}

// The search has two answers: found says that a seed line is there, parse says whether it can be
// read. A caller needs both to tell "no code" from "a broken code".
TEST(OneTimeCode, FoundInNotes) {
    // The TOTP: line form is SHA1, 6 digits, 30 s.
    const OtpInNotes line = FindOneTimeCode(std::string("TOTP: ") + kSeedSha1);
    // Asserts and does not merely expect, because the lines below read through the spec.
    ASSERT_TRUE(line.found);
    ASSERT_TRUE(line.parse.Ok()) << line.parse.error;
    // The tail of the 8-digit code 94287082 for the same seed and time.
    EXPECT_EQ(TotpCode(*line.parse.spec, 59), "287082");
    EXPECT_EQ(TotpSecondsLeft(*line.parse.spec, 59), 1);

    // The link on the second line, CR LF line ends; the first seed line counts.
    const std::string notes = std::string("recovery codes elsewhere\r\notpauth://totp/a?secret=") + kSeedSha1 +
                              "&digits=8\r\nTOTP: " + kSeedSha256 + "\r\n";
    const OtpInNotes second = FindOneTimeCode(notes);
    ASSERT_TRUE(second.found);
    ASSERT_TRUE(second.parse.Ok()) << second.parse.error;
    // Eight digits from the SHA1 seed show that the link was taken and not the TOTP: line after
    // it. The digits parameter stands right before the line end, so the CR must not become part of
    // its value.
    EXPECT_EQ(TotpCode(*second.parse.spec, 59), "94287082");

    // A first seed line that is unreadable is reported, not skipped for the next.
    const OtpInNotes bad =
        FindOneTimeCode(std::string("otpauth://totp/a?secret=1\notpauth://totp/b?secret=") + kSeedSha1);
    // found stays true for a broken seed, so the user can be told of it instead of being shown the
    // code of another line.
    ASSERT_TRUE(bad.found);
    EXPECT_FALSE(bad.parse.Ok());
    EXPECT_EQ(bad.parse.error, "The one-time code's secret is not valid Base32.");

    // The word otpauth in running text is no link and must not count as a seed line.
    for (const char* none : {"", "just notes\nsee otpauth below", "a line\r\n\r\n"}) {
        SCOPED_TRACE(none);
        EXPECT_FALSE(FindOneTimeCode(none).found);
    }
}

TEST(OneTimeCode, AgreesWithOathtool) {
    // Asks for the version just to learn whether the program runs; its output is thrown away to
    // keep the log short.
    KESTRELLE_GTEST_REQUIRE(std::system("oathtool --version >/dev/null 2>&1") == 0, "oathtool is not installed");
    // The link and the options say the same thing twice, by hand, so a change to one needs the
    // same change in the other.
    struct Row {
        const char* link;
        const char* options;  // oathtool's for the same spec
        std::int64_t time;
    };
    // The last time is above 2147483647, so it also covers times past the range of a signed 32-bit
    // number.
    const Row rows[] = {
        {"otpauth://totp/a?secret=JBFHX9CSUMMI2IFV", "--totp -d 6", 1700000000},
        {"otpauth://totp/a?secret=JBFHX9CSUMMI2IFV&digits=7&period=45", "--totp -d 7 -s 45", 1767225600},
        {"otpauth://totp/a?secret=JBFHX9CSUMMI2IFV&algorithm=SHA256&digits=8", "--totp=sha256 -d 8", 1234567},
        {"otpauth://totp/a?secret=JBFHX9CSUMMI2IFV&algorithm=SHA512", "--totp=sha512 -d 6", 4102444800},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.link);
        const OtpSpec spec = Parsed(row.link);
        // -b reads the key as Base32 and -N @ sets the time in seconds, so the result does not
        // depend on the clock. The seed is repeated here and has to match the one in the links.
        const std::string command =
            std::string("oathtool -b ") + row.options + " -N @" + std::to_string(row.time) + " JBFHX9CSUMMI2IFV";
        std::string expected = test_tools::CommandOutput(command);
        while (!expected.empty() && (expected.back() == '\n' || expected.back() == '\r')) expected.pop_back();
        // No output means that the command failed; the message then shows it for trying by hand.
        ASSERT_FALSE(expected.empty()) << command;
        EXPECT_EQ(TotpCode(spec, row.time), expected);
    }
}

}  // namespace
}  // namespace kestrelle
