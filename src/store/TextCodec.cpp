// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/TextCodec.h"

namespace kestrelle {
namespace {

// 0x80..0x9F of Windows-1252; the five bytes it leaves undefined map to the C1 controls.
constexpr char16_t kHighControls[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Windows-1252 maps every byte into the Basic Multilingual Plane: at most
// three bytes of UTF-8, each handed to put.
template <class Put>
void EncodeUtf8(char32_t c, Put put) {
    // The lead byte carries the top bits and each following byte six more: U+20AC becomes E2 82
    // AC.
    if (c < 0x80) {
        put(static_cast<char>(c));
    } else if (c < 0x800) {
        put(static_cast<char>(0xC0 | (c >> 6)));
        put(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        put(static_cast<char>(0xE0 | (c >> 12)));
        put(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        put(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

void AppendUtf8(std::string& out, char32_t c) {
    EncodeUtf8(c, [&out](char b) { out += b; });
}

// Decodes one UTF-8 sequence at i; false when it is not well-formed UTF-8
// (cut short, overlong, a surrogate or above U+10FFFF).
bool NextUtf8(std::string_view bytes, std::size_t& i, char32_t& cp) noexcept {
    // The caller must pass i below bytes.size(). On success i moves past the sequence; on failure
    // it stays put, but cp may hold a partial value.
    const std::size_t n = bytes.size();
    const auto c = static_cast<unsigned char>(bytes[i]);
    std::size_t extra;
    if (c < 0x80) {
        cp = c;
        ++i;
        return true;
    } else if (c >= 0xC2 && c <= 0xDF) {
        // Lead bytes start at C2 because C0 and C1 could only begin overlong forms of ASCII. That
        // is why two-byte sequences need no range check below.
        extra = 1;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        cp = c & 0x07;
    } else {
        // A continuation byte without a lead, C0, C1 and F5 to FF end up here.
        return false;
    }
    // The last byte needed is at i + extra, so the loop below never reads past the end.
    if (i + extra >= n) return false;
    for (std::size_t k = 1; k <= extra; ++k) {
        const auto cc = static_cast<unsigned char>(bytes[i + k]);
        if ((cc & 0xC0) != 0x80) return false;
        cp = (cp << 6) | (cc & 0x3F);
    }
    // The lead byte alone does not rule these out: E0 80 80 decodes to 0, which is overlong, and
    // F4 90 80 80 to 0x110000, which is above the limit.
    if ((extra == 2 && cp < 0x800) || (extra == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF)) {
        return false;
    }
    i += extra + 1;
    return true;
}

}  // namespace

bool IsValidUtf8(std::string_view bytes) noexcept {
    char32_t cp;
    for (std::size_t i = 0; i < bytes.size();) {
        if (!NextUtf8(bytes, i, cp)) return false;
    }
    return true;
}

// The choice is made for the text as a whole. One bad byte drops what was decoded so far and reads
// everything again as Windows-1252: C3 A9 E9 gives three code points, not U+00E9 followed by a
// guess.
std::u32string DecodeStoredText(std::string_view bytes) {
    std::u32string out;
    // Enough for both readings, since no code point takes less than one byte.
    out.reserve(bytes.size());
    char32_t cp;
    for (std::size_t i = 0; i < bytes.size();) {
        if (!NextUtf8(bytes, i, cp)) {
            out.clear();
            for (char c : bytes) out.push_back(Windows1252ToCodePoint(static_cast<unsigned char>(c)));
            return out;
        }
        out.push_back(cp);
    }
    return out;
}

char32_t Windows1252ToCodePoint(unsigned char byte) noexcept {
    // Outside this range the byte value is the code point itself, so only 32 entries are needed.
    if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
    return byte;
}

namespace {
// The Windows-1252 byte of a code point; false when it has none. The inverse
// of Windows1252ToCodePoint, the five undefined bytes included.
bool CodePointToWindows1252(char32_t cp, unsigned char& byte) noexcept {
    // U+0080 to U+009F must go through the table: U+0081 is found there, but U+0080 is not,
    // because byte 0x80 stands for U+20AC.
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) {
        byte = static_cast<unsigned char>(cp);
        return true;
    }
    for (unsigned i = 0; i < 32; ++i) {
        if (kHighControls[i] == cp) {
            byte = static_cast<unsigned char>(0x80 + i);
            return true;
        }
    }
    return false;
}
}  // namespace

bool Utf8ToWindows1252(std::string_view utf8, SecretText& out) {
    // Emptied before utf8 is read, so utf8 must not be a view of out.
    out.Clear();
    bool ascii = true;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp;
        unsigned char byte;
        // The order matters: cp is only looked up once NextUtf8 has set it. Either failure also
        // discards the characters converted so far.
        if (!NextUtf8(utf8, i, cp) || !CodePointToWindows1252(cp, byte)) {
            out.Clear();
            return false;
        }
        ascii = ascii && cp < 0x80;
        out.PushBack(static_cast<char>(byte));
    }
    // Pure ASCII has the same bytes in both encodings, so there is no second form to give; an
    // empty text ends here too.
    if (ascii) out.Clear();
    return !ascii;
}

std::string StoredTextToUtf8(std::string_view bytes) {
    if (IsValidUtf8(bytes)) return std::string(bytes);
    std::string out;
    // A starting size only: bytes from 0x80 up become two or three, and the string grows if
    // needed.
    out.reserve(bytes.size() * 2);
    for (char c : bytes) AppendUtf8(out, Windows1252ToCodePoint(static_cast<unsigned char>(c)));
    return out;
}

void AppendStoredTextAsUtf8(std::string_view bytes, SecretText& out) {
    // Unlike Utf8ToWindows1252, this keeps what out already holds and adds behind it.
    if (IsValidUtf8(bytes)) {
        out.Append(bytes);
        return;
    }
    // Each encoded byte goes straight into out; building the result with StoredTextToUtf8 would
    // leave the password in an ordinary string.
    for (char c : bytes)
        EncodeUtf8(Windows1252ToCodePoint(static_cast<unsigned char>(c)), [&out](char b) { out.PushBack(b); });
}

}  // namespace kestrelle
