// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ImportRules.h"

#include <istream>

#include "store/PasswordItem.h"
#include "store/PasswordProfile.h"

namespace kestrelle {

namespace {
// Lower-cases the letters of text alone, so ending must already be in lower case: "Export.CSV"
// matches ".csv", but nothing would match ".CSV".
bool EndsWithNoCase(std::string_view text, std::string_view ending) {
    if (text.size() < ending.size()) return false;
    text.remove_prefix(text.size() - ending.size());
    for (std::size_t i = 0; i < ending.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i]) return false;
    }
    return true;
}

bool IsBlank(int c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::string Counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + ' ' + (n == 1 ? one : many);
}
}  // namespace

std::optional<ImportFormat> ImportFormatOfName(std::string_view fileName) {
    if (EndsWithNoCase(fileName, ".csv")) return ImportFormat::Csv;
    if (EndsWithNoCase(fileName, ".json")) return ImportFormat::Json;
    if (EndsWithNoCase(fileName, ".xml")) return ImportFormat::KeePassXml;
    return std::nullopt;
}

// Consumes the bytes it looks at, so the stream is left past the one that decided, and a caller
// who wants to parse from the start has to rewind it first.
ImportFormat ImportFormatOfContents(std::istream& in) {
    using Traits = std::istream::traits_type;
    static constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};
    std::size_t markBytes = 0;
    for (int c = in.get(); c != Traits::eof(); c = in.get()) {
        // Only a whole mark at the very start is passed over; the first
        // bytes of a broken one are text, which no other format starts with.
        if (markBytes < sizeof kByteOrderMark) {
            if (c == kByteOrderMark[markBytes]) {
                ++markBytes;
                continue;
            }
            // Part of a mark followed by something else, such as EF BB 41, decides for CSV at
            // once.
            if (markBytes > 0) return ImportFormat::Csv;
            // The first byte began no mark: setting the count to its full 3 turns the mark check
            // off for the rest of the loop.
            markBytes = sizeof kByteOrderMark;
        }
        if (IsBlank(c)) continue;
        if (c == '<') return ImportFormat::KeePassXml;
        if (c == '[' || c == '{') return ImportFormat::Json;
        return ImportFormat::Csv;
    }
    return ImportFormat::Csv;
}

ImportDuplicates::ImportDuplicates(const CPasswordProfile& profile) {
    for (const CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext) Note(*item);
}

bool ImportDuplicates::Note(const CPasswordItem& item) {
    // The three texts are joined with NUL between them, which c_str() texts cannot contain, so
    // "ab" + "c" and "a" + "bc" give different keys.
    SecretText key(item.m_szDescription.c_str());
    key.PushBack('\0');
    key.Append(item.m_szUserName.c_str());
    key.PushBack('\0');
    key.Append(item.m_szPathOrUrl.c_str());
    if (m_index.count(key.View())) return true;
    // The key goes into the deque before it is indexed: the index holds only a view, which must
    // point at the stored key and not at the local one.
    m_keys.push_back(std::move(key));
    m_index.insert(m_keys.back().View());
    return false;
}

std::string ImportCountsSentence(std::size_t added, std::size_t skipped) {
    std::string sentence = Counted(added, "item", "items") + " added";
    if (skipped > 0)
        sentence +=
            ", " + Counted(skipped, "duplicate", "duplicates") + " skipped (same description, user name and URL)";
    return sentence;
}

}  // namespace kestrelle
