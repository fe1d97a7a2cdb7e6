// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/OneTimeCode.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <array>
#include <cctype>
#include <charconv>
#include <stdexcept>

#include "store/SecureMemory.h"

namespace kestrelle {

namespace {

// Blanks here are just space and tab. Notes lines end in CR LF, and the CR is taken off in
// FindOneTimeCode before a line gets here.
constexpr std::string_view kBlanks = " \t";
constexpr std::string_view kScheme = "otpauth://";
constexpr std::string_view kTotpPrefix = "totp:";
// What an error quotes of a value from the notes, at most.
constexpr std::size_t kQuotedLength = 40;

// Text made of blanks alone gives an empty view. The result points into the argument, so it lives
// no longer than that does.
std::string_view Trim(std::string_view text) {
    const std::size_t start = text.find_first_not_of(kBlanks);
    if (start == std::string_view::npos) return {};
    const std::size_t end = text.find_last_not_of(kBlanks);
    return text.substr(start, end - start + 1);
}

// The casts to unsigned char are needed because std::tolower is undefined for negative values,
// which bytes above 127 are where char is signed.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(text[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
            return false;
    return true;
}

std::string Lower(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

// A value of exactly 40 bytes is shown whole; from 41 on it is cut to 40 and "..." is added.
std::string Quoted(std::string_view value) {
    std::string shown(value.substr(0, kQuotedLength));
    if (value.size() > kQuotedLength) shown += "...";
    return "\"" + shown + "\"";
}

// Returns -1 for anything but a hex digit, which UrlDecode takes as a broken escape.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX decoding into a wiped text (the secret passes through here).
bool UrlDecode(std::string_view text, SecretText& out) {
    // Clearing first lets ParseUri use one buffer for value after value. When decoding fails, out
    // holds what was decoded up to the bad escape.
    out.Clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out.PushBack(text[i]);
            continue;
        }
        // Both digits must be there: for "%41" at i = 0 the last index read is 2, just inside the
        // size of 3, while "%4" fails.
        if (i + 2 >= text.size()) return false;
        const int high = HexValue(text[i + 1]);
        const int low = HexValue(text[i + 2]);
        if (high < 0 || low < 0) return false;
        // "%2F" gives 2 * 16 + 15 = 47, a slash. A plus sign is not an escape here and stays a
        // plus.
        out.PushBack(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return true;
}

OtpParse Error(std::string sentence) {
    OtpParse parse;
    parse.error = std::move(sentence);
    return parse;
}

// Common end of both seed forms: spec brings the settings and gets its secret only here. A secret
// that does not decode drops the whole spec, so no half-filled one is returned.
OtpParse WithSecret(std::string_view base32, OtpSpec spec) {
    if (!DecodeBase32(base32, spec.secret)) return Error("The one-time code's secret is not valid Base32.");
    OtpParse parse;
    parse.spec = std::move(spec);
    return parse;
}

// Splits type, label and query in that order. The caller must have matched kScheme already, since
// its length is cut off unchecked. Splitting comes before decoding, so an escaped "/", "?", "&" or
// "=" stays part of its value.
OtpParse ParseUri(std::string_view uri) {
    const std::string_view rest = uri.substr(kScheme.size());
    const std::size_t slash = rest.find('/');
    // Without a slash this takes the whole rest, so a wrong type is reported as such before the
    // missing slash is.
    const std::string type = Lower(rest.substr(0, slash));
    if (type != "totp") return Error("The one-time code's type " + Quoted(type) + " is not supported; only totp is.");
    if (slash == std::string_view::npos) return Error("The one-time code's link is not valid.");
    const std::string_view afterType = rest.substr(slash + 1);
    const std::size_t question = afterType.find('?');
    OtpSpec spec;
    SecretText decoded;
    if (!UrlDecode(afterType.substr(0, question), decoded)) return Error("The one-time code's link is not valid.");
    spec.label = std::string(decoded.View());
    if (question == std::string_view::npos) return Error("The one-time code has no secret.");

    SecretText secret;
    bool haveSecret = false;
    std::string_view query = afterType.substr(question + 1);
    // Keys may come in any order; when one is repeated, the last value wins. Empty pairs, as in
    // "a=1&&b=2" or after a trailing "&", are skipped.
    while (!query.empty()) {
        const std::size_t amp = query.find('&');
        const std::string_view pair = query.substr(0, amp);
        query = amp == std::string_view::npos ? std::string_view{} : query.substr(amp + 1);
        if (pair.empty()) continue;
        const std::size_t eq = pair.find('=');
        const std::string key = Lower(pair.substr(0, eq));
        // A key without "=" has an empty value, which "digits", "period" and "algorithm" then
        // refuse.
        const std::string_view raw = eq == std::string_view::npos ? std::string_view{} : pair.substr(eq + 1);
        // The secret has its own buffer because decoded is overwritten by the next pair. Its
        // Base32 is decoded after the loop, once all settings are known.
        if (key == "secret") {
            if (!UrlDecode(raw, secret)) return Error("The one-time code's secret is not valid Base32.");
            haveSecret = true;
            continue;
        }
        if (!UrlDecode(raw, decoded)) return Error("The one-time code's link is not valid.");
        // This view points into decoded and holds until the next UrlDecode; what must last is
        // copied into spec.
        const std::string_view value = decoded.View();
        if (key == "algorithm") {
            const std::string name = Lower(value);
            if (name == "sha1")
                spec.algorithm = OtpAlgorithm::kSha1;
            else if (name == "sha256")
                spec.algorithm = OtpAlgorithm::kSha256;
            else if (name == "sha512")
                spec.algorithm = OtpAlgorithm::kSha512;
            else
                return Error("The one-time code's algorithm " + Quoted(value) + " is not known.");
        } else if (key == "digits") {
            int digits = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), digits);
            // from_chars stops at the first character that is not a digit, so end must be checked
            // too: "6x" would otherwise pass as 6.
            if (ec != std::errc{} || end != value.data() + value.size() || digits < 6 || digits > 8)
                return Error("The one-time code's digits must be 6, 7 or 8.");
            spec.digits = digits;
        } else if (key == "period") {
            std::int64_t period = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), period);
            if (ec != std::errc{} || end != value.data() + value.size() || period <= 0)
                return Error("The one-time code's period must be a positive number of seconds.");
            spec.period = period;
        } else if (key == "issuer") {
            spec.issuer = std::string(value);
        }
        // Other keys (image, counter for other types) do not change the code.
    }
    // Caught here so that an empty or blank secret is reported as missing; DecodeBase32 would also
    // refuse it, but as invalid Base32.
    if (!haveSecret || Trim(secret.View()).empty()) return Error("The one-time code has no secret.");
    return WithSecret(secret.View(), std::move(spec));
}

const EVP_MD* Digest(OtpAlgorithm algorithm) {
    switch (algorithm) {
    case OtpAlgorithm::kSha256: return EVP_sha256();
    case OtpAlgorithm::kSha512: return EVP_sha512();
    case OtpAlgorithm::kSha1: break;
    }
    // Placed after the switch so that every path returns a digest; SHA-1 gets here through its
    // break.
    return EVP_sha1();
}

}  // namespace

// Each symbol adds 5 bits, and a byte is taken whenever 8 are waiting. "ME" is 12 and 4: the
// buffer becomes 12 * 32 + 4 = 388 with 10 bits, and 388 >> 2 = 97 is the one byte, leaving 2 bits
// unused. On false, out may hold part of the secret.
bool DecodeBase32(std::string_view text, SecretText& out) {
    out.Clear();
    std::uint32_t buffer = 0;
    int bits = 0;
    std::size_t symbols = 0;
    bool padding = false;
    for (const char c : text) {
        if (c == ' ' || c == '\t') continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        if (padding) return false;  // padding only at the end
        int value;
        if (c >= 'A' && c <= 'Z')
            value = c - 'A';
        else if (c >= 'a' && c <= 'z')
            value = c - 'a';
        else if (c >= '2' && c <= '7')
            value = c - '2' + 26;
        else
            return false;
        buffer = ((buffer << 5) | static_cast<std::uint32_t>(value)) & 0xfffu;  // at most 7 + 5 bits wait to be taken
        bits += 5;
        ++symbols;
        if (bits >= 8) {
            bits -= 8;
            out.PushBack(static_cast<char>((buffer >> bits) & 0xffu));
        }
    }
    buffer = 0;
    // A group of 8 symbols ends after 2, 4, 5 or 7 of them, or is full.
    const std::size_t tail = symbols % 8;
    // After 1, 3 or 6 symbols the last one completes no byte: 3 symbols carry 15 bits, one byte
    // just as 2 do. Padding may be left out, and its length is not checked.
    if (tail == 1 || tail == 3 || tail == 6) return false;
    return !out.Empty();
}

// Looks at the prefix alone, so a true result does not mean that ParseOtpLine will succeed.
bool IsOtpLine(std::string_view line) {
    const std::string_view text = Trim(line);
    return StartsWithNoCase(text, kScheme) || StartsWithNoCase(text, kTotpPrefix);
}

// A link brings its own settings, while "totp:" is followed by the bare secret and uses OtpSpec's
// defaults.
OtpParse ParseOtpLine(std::string_view line) {
    const std::string_view text = Trim(line);
    if (StartsWithNoCase(text, kScheme)) return ParseUri(text);
    if (StartsWithNoCase(text, kTotpPrefix)) {
        const std::string_view secret = Trim(text.substr(kTotpPrefix.size()));
        if (secret.empty()) return Error("The one-time code has no secret.");
        return WithSecret(secret, OtpSpec{});
    }
    return Error("The line is not a one-time code's seed.");
}

// The first line that looks like a seed ends the search even if it does not parse: found is then
// true and parse carries the error. Later seeds are not tried.
OtpInNotes FindOneTimeCode(std::string_view notes) {
    OtpInNotes result;
    std::size_t start = 0;
    while (start <= notes.size()) {
        const std::size_t end = notes.find('\n', start);
        std::string_view line =
            notes.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (IsOtpLine(line)) {
            result.found = true;
            result.parse = ParseOtpLine(line);
            return result;
        }
        if (end == std::string_view::npos) break;
        start = end + 1;
    }
    return result;
}

std::string TotpCode(const OtpSpec& spec, std::int64_t unixTime) {
    // Checked again because a spec need not come from ParseUri; a period of 0 would divide by zero
    // below.
    if (spec.period <= 0) throw std::runtime_error("The one-time code's period must be a positive number of seconds.");
    if (spec.digits < 6 || spec.digits > 8) throw std::runtime_error("The one-time code's digits must be 6, 7 or 8.");
    std::int64_t counter = unixTime / spec.period;
    // Division rounds toward zero: -1 / 30 is 0 with remainder -1, so the counter is lowered to
    // -1, the step before 0.
    if (unixTime % spec.period < 0) --counter;  // floor for times before 1970
    std::array<unsigned char, 8> message{};
    // Fills the message from its last byte, as the counter is hashed in big-endian order. Time 59
    // with period 30 gives counter 1: seven zero bytes, then 1. Shifting as unsigned brings in
    // zeros for a negative counter too.
    for (int i = 7; i >= 0; --i) {
        message[static_cast<std::size_t>(i)] = static_cast<unsigned char>(static_cast<std::uint64_t>(counter) & 0xffu);
        counter = static_cast<std::int64_t>(static_cast<std::uint64_t>(counter) >> 8);
    }
    std::array<unsigned char, EVP_MAX_MD_SIZE> mac{};
    unsigned int macLength = 0;
    const std::string_view key = spec.secret.View();
    if (HMAC(Digest(spec.algorithm), key.data(), static_cast<int>(key.size()), message.data(), message.size(),
             mac.data(), &macLength) == nullptr ||
        macLength < 20) {
        SecureZero(mac.data(), mac.size());
        throw std::runtime_error("The one-time code could not be computed.");
    }
    // The offset is 0 to 15, so the four bytes read end at index 18 at most; the check for 20
    // bytes above keeps them inside the digest.
    const unsigned offset = mac[macLength - 1] & 0x0fu;
    // Masking the top bit leaves a 31-bit number, so the sign plays no part in the remainder.
    const std::uint32_t binary =
        (static_cast<std::uint32_t>(mac[offset] & 0x7fu) << 24) | (static_cast<std::uint32_t>(mac[offset + 1]) << 16) |
        (static_cast<std::uint32_t>(mac[offset + 2]) << 8) | static_cast<std::uint32_t>(mac[offset + 3]);
    SecureZero(mac.data(), mac.size());
    std::uint32_t modulus = 1;
    // At most 8 digits, so the modulus reaches 100000000 and fits in 32 bits.
    for (int i = 0; i < spec.digits; ++i) modulus *= 10;
    std::string code = std::to_string(binary % modulus);
    // Leading zeros belong to the code: 1234 with 6 digits becomes "001234".
    if (code.size() < static_cast<std::size_t>(spec.digits))
        code.insert(0, static_cast<std::size_t>(spec.digits) - code.size(), '0');
    return code;
}

// Gives 1 to period, never 0: with period 30, time 59 leaves 1 second and time 60 a full 30. The
// period must be positive. Times before 1970 are shifted to match the floor in TotpCode: -1
// becomes 29, leaving 1.
std::int64_t TotpSecondsLeft(const OtpSpec& spec, std::int64_t unixTime) {
    std::int64_t into = unixTime % spec.period;
    if (into < 0) into += spec.period;
    return spec.period - into;
}

}  // namespace kestrelle
