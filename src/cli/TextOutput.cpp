#include "cli/TextOutput.h"

#include <cstdio>

#include "store/PasswordItem.h"
#include "store/TextCodec.h"

namespace kestrelle::cli {

std::string_view StoredText(const char* area) {
    std::size_t n = 0;
    while (n < kTextAreaSize && area[n] != '\0') ++n;
    return std::string_view(area, n);
}

std::string DisplayText(const char* area) { return StoredTextToUtf8(StoredText(area)); }

std::string JsonString(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size() + 2);
    out.push_back('"');
    for (char ch : utf8) {
        const auto c = static_cast<unsigned char>(ch);
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\b': out += "\\b"; break;
        case '\f': out += "\\f"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7F) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out.push_back(ch);
            }
        }
    }
    out.push_back('"');
    return out;
}

}  // namespace kestrelle::cli
