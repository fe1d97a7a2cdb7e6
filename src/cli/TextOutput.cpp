// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TextOutput.h"

#include <cstdio>

#include "store/PasswordItem.h"
#include "store/TextCodec.h"

namespace kestrelle::cli {

// Cuts stored text areas at their NUL, turns them into UTF-8 and writes that either with visible
// escapes for the terminal or as a JSON literal. Both escapers work on UTF-8 bytes, so stored text
// has to be converted first. They append to a SecretText; the std::string forms run them on a
// local one and return an ordinary copy.
std::string_view StoredText(const char* area) {
    // An area with no NUL gives all kTextAreaSize bytes; nothing past it is read.
    std::size_t n = 0;
    while (n < kTextAreaSize && area[n] != '\0') ++n;
    return std::string_view(area, n);
}

std::string DisplayText(const char* area) { return StoredTextToUtf8(StoredText(area)); }

void AppendDisplayText(std::string_view stored, SecretText& out) { AppendStoredTextAsUtf8(stored, out); }

bool NeedsEscapes(std::string_view utf8) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // Unsigned, as bytes from 0x80 up would be negative in a signed char and pass for controls
        // below 0x20.
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F) return true;
        if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
            static_cast<unsigned char>(utf8[i + 1]) <= 0x9F)
            return true;
    }
    return false;
}

// One choice for the whole text: a\b alone stays a\b, but followed by a real tab it becomes
// a\\b\t.
void AppendVisibleText(std::string_view utf8, SecretText& out) { AppendVisibleText(utf8, NeedsEscapes(utf8), out); }

void AppendVisibleText(std::string_view utf8, bool escapeBackslash, SecretText& out) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        char escaped[8];
        if (c == '\\' && escapeBackslash) {
            out.Append("\\\\");
        } else if (c == '\t') {
            out.Append("\\t");
        } else if (c == '\n') {
            out.Append("\\n");
        } else if (c == '\r') {
            out.Append("\\r");
        } else if (c == 0x1B) {
            out.Append("\\e");
        } else if (c < 0x20 || c == 0x7F) {
            std::snprintf(escaped, sizeof escaped, "\\x%02x", c);
            out.Append(escaped);
        } else if (c == 0xC2 && i + 1 < utf8.size() && static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
                   static_cast<unsigned char>(utf8[i + 1]) <= 0x9F) {
            // U+0080 to U+009F: some terminals take these as control sequences too.
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned char>(utf8[i + 1]));
            out.Append(escaped);
            ++i;
        } else {
            out.PushBack(utf8[i]);
        }
    }
}

std::string VisibleText(std::string_view utf8) {
    SecretText visible;
    AppendVisibleText(utf8, visible);
    return std::string(visible.View());
}

void AppendJsonString(std::string_view utf8, SecretText& out) {
    out.PushBack('"');
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out.Append("\\\""); break;
        case '\\': out.Append("\\\\"); break;
        case '\b': out.Append("\\b"); break;
        case '\f': out.Append("\\f"); break;
        case '\n': out.Append("\\n"); break;
        case '\r': out.Append("\\r"); break;
        case '\t': out.Append("\\t"); break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out.Append(escaped);
            } else {
                // Bytes of multibyte characters pass unchanged, C1 controls among them.
                out.PushBack(ch);
            }
        }
    }
    out.PushBack('"');
}

std::string JsonString(std::string_view utf8) {
    SecretText quoted;
    AppendJsonString(utf8, quoted);
    return std::string(quoted.View());
}

}  // namespace kestrelle::cli
