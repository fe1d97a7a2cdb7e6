// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Time-based one-time codes (TOTP) whose seed an item keeps in its notes: a
// line that is an otpauth://totp/ link, or a line "TOTP: <Base32 secret>".
// The decoded secret lives only in wiped buffers.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "store/SecretText.h"

namespace kestrelle {

enum class OtpAlgorithm { kSha1, kSha256, kSha512 };

struct OtpSpec {
    SecretText secret;  // the decoded key bytes
    OtpAlgorithm algorithm = OtpAlgorithm::kSha1;
    int digits = 6;
    std::int64_t period = 30;  // seconds
    std::string label;         // URL-decoded; empty for the TOTP: form
    std::string issuer;
};

// What reading a seed gave: a spec, or the sentence that says why not.
struct OtpParse {
    std::optional<OtpSpec> spec;
    std::string error;
    bool Ok() const { return spec.has_value(); }
};

// Reads one line (blanks around it ignored) as an otpauth:// link or a
// "TOTP:" line. A line of neither form gives the error "not a seed".
OtpParse ParseOtpLine(std::string_view line);

// Whether a line looks like a seed at all (either form), valid or not.
bool IsOtpLine(std::string_view line);

// The first seed line of a notes text (lines end in LF or CR LF). Without
// one, found is false; a first seed line that is unreadable gives its error.
struct OtpInNotes {
    bool found = false;
    OtpParse parse;
};
OtpInNotes FindOneTimeCode(std::string_view notes);

// Decodes Base32 (RFC 4648 alphabet, any case, padding optional, blanks
// ignored) into out; false when the text is not Base32 or decodes to nothing.
bool DecodeBase32(std::string_view text, SecretText& out);

// The code at unixTime (seconds since 1970), digits long with leading zeros.
// Throws std::runtime_error when the hash cannot be computed.
std::string TotpCode(const OtpSpec& spec, std::int64_t unixTime);

// The seconds until the code of unixTime changes (1 to period).
std::int64_t TotpSecondsLeft(const OtpSpec& spec, std::int64_t unixTime);

}  // namespace kestrelle
