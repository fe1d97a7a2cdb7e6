// import: items from another program's CSV export or from a JSON list.
#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <sstream>

#include "cli/Args.h"
#include "cli/CliError.h"
#include "cli/CommandSupport.h"
#include "cli/MoreCommands.h"
#include "cli/ProfileFile.h"
#include "cli/ProfileLock.h"
#include "cli/TextOutput.h"
#include "store/PasswordItem.h"

namespace kestrelle::cli {

namespace {

constexpr std::size_t kMaxText = 598;

// The five texts of an item in file order, and where they came from for
// the error messages.
struct ImportedItem {
    std::string texts[CPasswordItem::kTextCount];
    std::string where;
};

// ---- CSV (RFC 4180) --------------------------------------------------------

// Splits CSV text into records of fields: quoted fields may hold commas,
// quotes (doubled) and line breaks; records end in CR LF or LF.
std::vector<std::vector<std::string>> ParseCsv(std::string_view text, const std::string& source) {
    std::vector<std::vector<std::string>> records;
    std::vector<std::string> record;
    std::string field;
    std::size_t i = 0;
    int row = 1;
    bool fieldStarted = false;
    auto endRecord = [&] {
        record.push_back(std::move(field));
        field.clear();
        // A blank line is no record.
        if (!(record.size() == 1 && record[0].empty())) records.push_back(std::move(record));
        record.clear();
        fieldStarted = false;
        ++row;
    };
    while (i < text.size()) {
        const char c = text[i];
        if (c == '"' && !fieldStarted) {
            const int startRow = row;
            ++i;
            for (;;) {
                if (i >= text.size())
                    throw UsageError(source + ": row " + std::to_string(startRow) + ": a quoted field is not closed");
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field.push_back(text[i++]);
            }
            fieldStarted = true;
            if (i < text.size() && text[i] != ',' && text[i] != '\n' && text[i] != '\r')
                throw UsageError(source + ": row " + std::to_string(row) + ": text after a closing quote");
            continue;
        }
        if (c == ',') {
            record.push_back(std::move(field));
            field.clear();
            fieldStarted = false;
            ++i;
        } else if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
            endRecord();
            i += 2;
        } else if (c == '\n') {
            endRecord();
            ++i;
        } else {
            field.push_back(c);
            fieldStarted = true;
            ++i;
        }
    }
    if (fieldStarted || !record.empty()) endRecord();
    return records;
}

std::string Lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

// The header names each text may have, lower case: our own, then those of
// the usual password managers' and browsers' exports.
const std::vector<std::string> kColumnNames[CPasswordItem::kTextCount] = {
    {"description", "title", "name"},
    {"user-name", "user name", "username", "login_username", "login"},
    {"password", "login_password"},
    {"path-or-url", "url", "login_uri", "uri", "website"},
    {"info", "additional information", "notes", "note"},
};

std::vector<ImportedItem> ReadCsv(std::string_view text, const std::string& source) {
    const auto records = ParseCsv(text, source);
    if (records.empty()) throw UsageError(source + ": no header row");
    int column[CPasswordItem::kTextCount];
    bool any = false;
    for (int t = 0; t < CPasswordItem::kTextCount; ++t) {
        column[t] = -1;
        for (std::size_t c = 0; c < records[0].size() && column[t] < 0; ++c) {
            const std::string name = Lower(records[0][c]);
            for (const std::string& known : kColumnNames[t]) {
                if (name == known) column[t] = static_cast<int>(c);
            }
        }
        any = any || column[t] >= 0;
    }
    if (!any)
        throw UsageError(source +
                         ": the header row names none of the known columns (title or name, username, password, url, "
                         "notes)");
    std::vector<ImportedItem> items;
    for (std::size_t r = 1; r < records.size(); ++r) {
        ImportedItem item;
        item.where = "row " + std::to_string(r + 1);
        for (int t = 0; t < CPasswordItem::kTextCount; ++t) {
            const auto c = static_cast<std::size_t>(column[t]);
            if (column[t] >= 0 && c < records[r].size()) item.texts[t] = records[r][c];
        }
        items.push_back(std::move(item));
    }
    return items;
}

// ---- JSON ------------------------------------------------------------------

// Just enough JSON for a list of objects of strings; other values are
// parsed and ignored.
class JsonReader {
public:
    JsonReader(std::string_view text, const std::string& source) : m_text(text), m_source(source) {}

    std::vector<ImportedItem> ReadItems() {
        SkipSpace();
        std::vector<ImportedItem> items;
        if (Peek() == '{') {
            // A whole profile as show --json gives it: its "items".
            bool found = false;
            ReadObject([&](const std::string& key) {
                if (key == "items") {
                    items = ReadList();
                    found = true;
                } else {
                    SkipValue();
                }
            });
            if (!found) Fail("no \"items\" list");
        } else {
            items = ReadList();
        }
        SkipSpace();
        if (m_pos != m_text.size()) Fail("text after the end");
        return items;
    }

private:
    std::vector<ImportedItem> ReadList() {
        std::vector<ImportedItem> items;
        Expect('[');
        SkipSpace();
        if (Peek() == ']') {
            ++m_pos;
            return items;
        }
        for (;;) {
            ImportedItem item;
            item.where = "item " + std::to_string(items.size() + 1);
            SkipSpace();
            if (Peek() != '{') Fail("a list entry is no object");
            ReadObject([&](const std::string& key) {
                for (int t = 0; t < CPasswordItem::kTextCount; ++t) {
                    if (std::find(kJsonKeys[t].begin(), kJsonKeys[t].end(), key) != kJsonKeys[t].end()) {
                        SkipSpace();
                        if (Peek() != '"') Fail("\"" + key + "\" is no string");
                        item.texts[t] = ReadString();
                        return;
                    }
                }
                SkipValue();
            });
            items.push_back(std::move(item));
            SkipSpace();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            Expect(']');
            return items;
        }
    }

    template <typename OnKey>
    void ReadObject(const OnKey& onKey) {
        Expect('{');
        SkipSpace();
        if (Peek() == '}') {
            ++m_pos;
            return;
        }
        for (;;) {
            SkipSpace();
            const std::string key = ReadString();
            Expect(':');
            onKey(key);
            SkipSpace();
            if (Peek() == ',') {
                ++m_pos;
                continue;
            }
            Expect('}');
            return;
        }
    }

    void SkipValue() {
        SkipSpace();
        const char c = Peek();
        if (c == '"') {
            ReadString();
        } else if (c == '{') {
            ReadObject([this](const std::string&) { SkipValue(); });
        } else if (c == '[') {
            ++m_pos;
            SkipSpace();
            if (Peek() == ']') {
                ++m_pos;
                return;
            }
            for (;;) {
                SkipValue();
                SkipSpace();
                if (Peek() == ',') {
                    ++m_pos;
                    continue;
                }
                Expect(']');
                return;
            }
        } else {
            const std::size_t start = m_pos;
            while (m_pos < m_text.size() && (std::isalnum(static_cast<unsigned char>(m_text[m_pos])) ||
                                             m_text[m_pos] == '-' || m_text[m_pos] == '+' || m_text[m_pos] == '.'))
                ++m_pos;
            if (m_pos == start) Fail("a value is missing");
        }
    }

    std::string ReadString() {
        SkipSpace();
        Expect('"');
        std::string out;
        for (;;) {
            if (m_pos >= m_text.size()) Fail("a string is not closed");
            const char c = m_text[m_pos++];
            if (c == '"') return out;
            if (c != '\\') {
                out.push_back(c);
                continue;
            }
            if (m_pos >= m_text.size()) Fail("a string is not closed");
            const char e = m_text[m_pos++];
            switch (e) {
            case '"': out.push_back('"'); break;
            case '\\': out.push_back('\\'); break;
            case '/': out.push_back('/'); break;
            case 'b': out.push_back('\b'); break;
            case 'f': out.push_back('\f'); break;
            case 'n': out.push_back('\n'); break;
            case 'r': out.push_back('\r'); break;
            case 't': out.push_back('\t'); break;
            case 'u': AppendUtf8(ReadCodePoint(), out); break;
            default: Fail(std::string("unknown escape \\") + e);
            }
        }
    }

    std::uint32_t ReadHex4() {
        if (m_pos + 4 > m_text.size()) Fail("a \\u escape is cut short");
        std::uint32_t value = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = m_text[m_pos++];
            value <<= 4;
            if (h >= '0' && h <= '9')
                value |= static_cast<std::uint32_t>(h - '0');
            else if (h >= 'a' && h <= 'f')
                value |= static_cast<std::uint32_t>(h - 'a' + 10);
            else if (h >= 'A' && h <= 'F')
                value |= static_cast<std::uint32_t>(h - 'A' + 10);
            else
                Fail("a \\u escape is no hex number");
        }
        return value;
    }

    std::uint32_t ReadCodePoint() {
        const std::uint32_t first = ReadHex4();
        if (first < 0xD800 || first > 0xDFFF) return first;
        if (first > 0xDBFF || m_text.substr(m_pos, 2) != "\\u") Fail("a lone surrogate \\u escape");
        m_pos += 2;
        const std::uint32_t second = ReadHex4();
        if (second < 0xDC00 || second > 0xDFFF) Fail("a lone surrogate \\u escape");
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }

    static void AppendUtf8(std::uint32_t cp, std::string& out) {
        if (cp < 0x80) {
            out.push_back(static_cast<char>(cp));
        } else if (cp < 0x800) {
            out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        } else {
            out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
            out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
        }
    }

    void SkipSpace() {
        while (m_pos < m_text.size() &&
               (m_text[m_pos] == ' ' || m_text[m_pos] == '\t' || m_text[m_pos] == '\n' || m_text[m_pos] == '\r'))
            ++m_pos;
    }
    char Peek() const { return m_pos < m_text.size() ? m_text[m_pos] : '\0'; }
    void Expect(char c) {
        SkipSpace();
        if (Peek() != c) Fail(std::string("'") + c + "' expected");
        ++m_pos;
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw UsageError(m_source + ": not the JSON import expects (a list of objects): " + what + " at byte " +
                         std::to_string(m_pos + 1));
    }

    // Our own keys, and those show --json used before.
    inline static const std::vector<std::string> kJsonKeys[CPasswordItem::kTextCount] = {
        {"description"},
        {"user-name", "user_name"},
        {"password"},
        {"path-or-url", "path_or_url"},
        {"info", "additional_info"},
    };

    std::string_view m_text;
    const std::string& m_source;
    std::size_t m_pos = 0;
};

// ---- storing -----------------------------------------------------------------

// Line breaks as the window program stores typed ones: CR LF.
std::string WithCrLf(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out.push_back(c);
        }
    }
    return out;
}

const char* const kTextNames[CPasswordItem::kTextCount] = {"the description", "the user name", "the password",
                                                           "the program path or URL", "the additional information"};

// Brings every text into its stored form and refuses, naming the row, any
// that would not fit: nothing is imported then.
void Prepare(std::vector<ImportedItem>& items, const std::string& source) {
    for (ImportedItem& item : items) {
        for (int t = 0; t < CPasswordItem::kTextCount; ++t) {
            std::string& text = item.texts[t];
            text = WithCrLf(text);
            if (text.find('\0') != std::string::npos)
                throw UsageError(source + ": " + item.where + ": " + kTextNames[t] +
                                 " holds a NUL byte; nothing was imported");
            if (text.size() > kMaxText)
                throw UsageError(source + ": " + item.where + ": " + kTextNames[t] + " is longer than 598 bytes (" +
                                 std::to_string(text.size()) + "); nothing was imported");
        }
    }
}

std::string ReadSource(const std::string& source) {
    std::ifstream in(source, std::ios::binary);
    if (!in) throw IoError(source + ": cannot be read");
    std::ostringstream s;
    s << in.rdbuf();
    if (in.bad()) throw IoError(source + ": cannot be read");
    std::string text = s.str();
    if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // spreadsheets write a byte order mark
    return text;
}

}  // namespace

static std::string DuplicateKey(const CPasswordItem& item) {
    return std::string(StoredText(item.m_szDescription)) + '\0' + std::string(StoredText(item.m_szUserName)) + '\0' +
           std::string(StoredText(item.m_szPathOrUrl));
}

int CmdImport(const ParsedArgs& args) {
    ExpectArgCount(args, 2, 2, "FILE and SOURCE");
    const std::string& path = args.Positionals()[0];
    const std::string& source = args.Positionals()[1];
    const auto format = args.Value("--format");
    if (!format) throw UsageError("missing --format (csv or json)");
    if (*format != "csv" && *format != "json") throw UsageError("--format must be csv or json, not '" + *format + "'");

    // The source is read and checked before any password is asked.
    const std::string text = ReadSource(source);
    std::vector<ImportedItem> items = *format == "csv" ? ReadCsv(text, source) : JsonReader(text, source).ReadItems();
    Prepare(items, source);

    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    AskProfilePassword(path, input, password, true);
    const ProfileLock lock(path, LockMode::Exclusive);
    CPasswordProfile profile;
    LoadProfileReporting(path, password, profile, true, args.Has("--force"));

    std::set<std::string> present;
    for (const CPasswordItem* item : ProfileItems(profile)) present.insert(DuplicateKey(*item));
    const bool keep = args.Has("--keep-duplicates");
    int added = 0;
    int skipped = 0;
    for (const ImportedItem& imported : items) {
        auto item = std::make_unique<CPasswordItem>(&profile);
        for (int t = 0; t < CPasswordItem::kTextCount; ++t)
            item->SetText(t, imported.texts[t].data(), imported.texts[t].size());
        const std::string key = DuplicateKey(*item);
        if (!keep && present.count(key)) {
            ++skipped;
            continue;
        }
        present.insert(key);
        if (!profile.InsertItem(item.get(), nullptr))
            throw IoError(path + ": " + imported.where + " could not be added; nothing was imported");
        item.release();  // the profile frees its items
        ++added;
    }
    if (added > 0) SaveProfile(path, profile);
    std::string report = std::to_string(added) + (added == 1 ? " item added" : " items added");
    if (skipped > 0)
        report += ", " + std::to_string(skipped) + (skipped == 1 ? " duplicate" : " duplicates") +
                  " skipped (same description, user name and URL)";
    PrintOut(report + "\n");
    return kExitOk;
}

}  // namespace kestrelle::cli
