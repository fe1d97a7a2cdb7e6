// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ItemImport.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <istream>
#include <optional>
#include <streambuf>
#include <string_view>
#include <utility>

#include <expat.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include "store/ByteStream.h"
#include "store/ExportLayouts.h"
#include "store/SecureMemory.h"

namespace kestrelle {

namespace {

// No text holds more than kMaxTextLength bytes; a cell or value is kept up to this many
// and only counted beyond, so one huge cell cannot fill the memory.
constexpr std::size_t kCellCap = 4096;
// With kCellCap this bounds what one CSV record can keep: 1000 cells of 4096 bytes, about 4 MB.
constexpr std::size_t kMaxColumns = 1000;
// The size of two buffers, the one in ByteReader and the one in ImportSource::Buffer.
constexpr std::size_t kChunk = 64 * 1024;
// What the refusal of a text too long for an item says after the text's
// name: " is longer than 598 bytes (700"; the caller closes the bracket.
std::string LongerThanATextHolds(std::size_t length) {
    return " is longer than " + std::to_string(kMaxTextLength) + " bytes (" + std::to_string(length);
}

// In the order of ImportedItem::texts, which kTextColumns, kJsonKeys and the KeePass kKeys follow
// too: an index found in one of them is used directly in the others.
const char* const kTextNames[CPasswordItem::kTextCount] = {"the description", "the user name", "the password",
                                                           "the program path or URL", "the additional information"};
// The index of the additional information in texts, where whatever has no text of its own is added
// as lines.
constexpr int kNotes = 4;

// Uses MiB only for whole ones, so a limit is never shown rounded: 5242880 gives "5 MiB", 5242881
// gives "5242881 bytes".
std::string SizeText(std::uint64_t bytes) {
    constexpr std::uint64_t kMiB = 1024 * 1024;
    if (bytes >= kMiB && bytes % kMiB == 0) return std::to_string(bytes / kMiB) + " MiB";
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// Changes ASCII letters only, independent of the locale; the bytes of UTF-8 characters pass
// through as they are.
std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

// Strips spaces and tabs but no line breaks. The result is a view into text, which has to outlive
// it.
std::string_view Trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

std::string Counted(std::size_t n, const char* one, const char* many) {
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// ---- reading the source ----------------------------------------------------

// The source a chunk at a time, with the byte limit and the position for
// messages. The chunk buffer is wiped when done: it holds clear text.
class ByteReader {
public:
    // Keeps references to the stream and the name, so both must outlive the reader.
    ByteReader(std::istream& in, const std::string& name, std::uint64_t maxBytes)
        : m_in(in), m_name(name), m_maxBytes(maxBytes) {}
    ~ByteReader() { SecureZero(m_buffer.data(), m_buffer.size()); }
    ByteReader(const ByteReader&) = delete;
    ByteReader& operator=(const ByteReader&) = delete;

    // Returns the next byte as 0 to 255, or -1 at the end. The cast to unsigned char keeps a byte
    // FF apart from the -1.
    int Peek() {
        if (m_pos == m_end && !Fill()) return -1;
        return static_cast<unsigned char>(m_buffer[m_pos]);
    }
    int Get() {
        const int c = Peek();
        if (c >= 0) ++m_pos;
        return c;
    }
    // What is buffered (filling first when nothing is), consumed whole.
    std::string_view TakeChunk() {
        // An empty view means the end of the source. The view points into the buffer, so it holds
        // only until the next call that fills.
        if (m_pos == m_end && !Fill()) return {};
        std::string_view chunk(m_buffer.data() + m_pos, m_end - m_pos);
        m_pos = m_end;
        return chunk;
    }
    // The bytes buffered ahead, without consuming them (fills when empty).
    std::string_view Ahead() {
        // Shows what one fill delivered, at most kChunk bytes, and not the whole source.
        if (m_pos == m_end) Fill();
        return {m_buffer.data() + m_pos, m_end - m_pos};
    }
    // Skips within the buffered bytes only; a larger n stops at their end.
    void Skip(std::size_t n) { m_pos += std::min(n, m_end - m_pos); }
    // Bytes consumed so far.
    std::uint64_t Offset() const { return m_total - (m_end - m_pos); }

private:
    // Called only when the buffer is used up, as it overwrites it from the start. The limit is
    // checked after each read: a source of exactly m_maxBytes passes, one byte more throws.
    bool Fill() {
        // A short read at the end sets the stream's fail bit, but gcount still tells how many
        // bytes came. Later calls then get 0 bytes, which is reported as the end.
        m_in.read(m_buffer.data(), static_cast<std::streamsize>(m_buffer.size()));
        const auto n = static_cast<std::size_t>(m_in.gcount());
        m_pos = 0;
        m_end = n;
        m_total += n;
        if (m_total > m_maxBytes)
            throw ImportSourceError(m_name + ": is larger than " + SizeText(m_maxBytes) + ", the most an import reads");
        return n > 0;
    }

    std::istream& m_in;
    const std::string& m_name;
    std::uint64_t m_maxBytes;
    std::array<char, kChunk> m_buffer{};
    std::size_t m_pos = 0;
    std::size_t m_end = 0;
    // Bytes taken from the stream, including those still unread in the buffer, which Offset
    // subtracts: 100 read with 70 left ahead is offset 30.
    std::uint64_t m_total = 0;
};

// What every text source is checked for before its first byte is parsed:
// not empty, not UTF-16, not binary; a UTF-8 byte order mark is skipped.
void CheckTextStart(ByteReader& reader, const std::string& name, bool allowUtf16) {
    // Looks at the first buffered chunk without consuming it, apart from the mark. A NUL further
    // on in a text to be kept is found later by StoreItem. allowUtf16 is set for XML, whose parser
    // handles UTF-16 itself.
    const std::string_view ahead = reader.Ahead();
    if (ahead.empty()) throw ImportError(name + ": is empty");
    const std::string_view utf16 = ": is UTF-16 text; save it as UTF-8";
    const bool bom16 =
        ahead.size() >= 2 && ((ahead[0] == '\xFF' && ahead[1] == '\xFE') || (ahead[0] == '\xFE' && ahead[1] == '\xFF'));
    if (bom16 && !allowUtf16) throw ImportError(name + std::string(utf16));
    if (ahead.substr(0, 3) == "\xEF\xBB\xBF") {
        if (!allowUtf16) reader.Skip(3);  // the XML parser reads the mark itself
        return;
    }
    if (bom16 || allowUtf16) return;
    const std::size_t nul = ahead.find('\0');
    if (nul == std::string_view::npos) return;
    // UTF-16 without a mark: mostly text with a NUL in every other byte.
    std::size_t even = 0, odd = 0;
    const std::size_t look = std::min<std::size_t>(ahead.size(), 512);
    for (std::size_t i = 0; i < look; ++i) {
        if (ahead[i] == '\0') ++(i % 2 == 0 ? even : odd);
    }
    const std::size_t half = look / 2;
    // Each parity has half of the places looked at. UTF-16 is assumed when NULs fill at least 40
    // percent of one parity but not of the other. For "a", NUL, "b", NUL, "c", NUL half is 3, odd
    // gives 30 >= 12 and even 0 >= 12, so they differ. NULs spread over both, or rare in both,
    // count as binary.
    if (half > 0 && (even * 10 >= half * 4) != (odd * 10 >= half * 4)) throw ImportError(name + std::string(utf16));
    // Offset is still 0 here, and the 1 added makes the first byte of the source byte 1 in the
    // message.
    throw ImportError(name + ": holds NUL bytes (at byte " + std::to_string(reader.Offset() + nul + 1) +
                      "); it is no text file");
}

// ---- turning texts into stored ones ----------------------------------------

// Line breaks as the window program stores typed ones: CR LF.
void StoreLineBreaks(std::string& text) {
    // Most texts have no line break and are left without a copy.
    if (text.find_first_of("\r\n") == std::string::npos) return;
    std::string out;
    out.reserve(text.size() + text.size() / 2 + 2);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            // The LF of a CR LF pair is passed over, as the pair was already written for the CR.
            // "a", CR LF, "b", LF, "c", CR comes out with three CR LF, so running this twice
            // changes nothing more.
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out.push_back(c);
        }
    }
    // The old text is wiped before the new one takes its place, as it may be a password.
    SecureClear(text);
    text = std::move(out);
}

// Adds a line to the notes, on a line of its own.
void AppendNotesLine(std::string& notes, std::string_view line) {
    // The line break goes in front of the new line and not behind it, so the notes end without an
    // empty line. A line may itself hold several lines, as when the gathered extra lines are added
    // in one go.
    if (!notes.empty() && notes.back() != '\n' && notes.back() != '\r') notes += "\r\n";
    notes += line;
}

// A one-time code: an otpauth:// address alone on its line (the form other
// programs read back), a bare secret as "TOTP: secret".
void AppendOneTimeCode(std::string& notes, std::string_view value) {
    // The scheme is compared in any case, but the value is written as it came. A value shorter
    // than 10 bytes just fails the comparison.
    if (Lower(value.substr(0, 10)) == "otpauth://") {
        AppendNotesLine(notes, value);
    } else {
        AppendNotesLine(notes, "TOTP: " + std::string(value));
    }
}

// Brings the texts of a finished item into their stored form, or refuses
// the whole import naming the item. extraLines: whether the notes hold
// lines made from other cells (said in the message, as it explains a size
// the user did not type).
void StoreItem(ImportedItem& item, const std::string& name, bool extraLines) {
    for (int t = 0; t < CPasswordItem::kTextCount; ++t) {
        std::string& text = item.texts[t];
        // Done before the length check, because the limit counts the stored form: 590 bytes with
        // 10 bare LF grow to 600 and are refused.
        StoreLineBreaks(text);
        const std::string head = name + ": " + item.where + ": " + kTextNames[t];
        // Item texts end at their first NUL, so what follows one would be lost silently; the
        // import is refused instead.
        if (text.find('\0') != std::string::npos) throw ImportError(head + " holds a NUL byte; nothing was imported");
        if (text.size() > kMaxTextLength) {
            std::string why = head + LongerThanATextHolds(text.size());
            if (t == kNotes && extraLines) why += ", with the other columns kept in it as lines";
            throw ImportError(why + "); nothing was imported");
        }
    }
}

// A text that was cut at kCellCap while being read is too long for any
// item text whatever happens to it: refused as such.
[[noreturn]] void RefuseLongCell(const std::string& name, const std::string& where, const std::string& what,
                                 std::size_t length) {
    throw ImportError(name + ": " + where + ": " + what + LongerThanATextHolds(length) + "); nothing was imported");
}

// ---- CSV (RFC 4180) ----------------------------------------------------------

struct CsvCell {
    // The destructor wipes the text, and declaring it would leave the struct without implicit
    // moves. With the moves declared here copying is off, so a growing vector moves its cells and
    // makes no second copy of a secret.
    CsvCell() = default;
    CsvCell(CsvCell&&) noexcept = default;
    CsvCell& operator=(CsvCell&&) noexcept = default;
    std::string text;  // at most kCellCap bytes of it
    // Counts the whole cell, also what was not kept: a cell of 5000 bytes has length 5000 and a
    // text of 4096, which is how Cut tells.
    std::size_t length = 0;
    bool Cut() const { return length > text.size(); }
    void Add(char c) {
        ++length;
        if (text.size() < kCellCap) text.push_back(c);
    }
    ~CsvCell() { SecureClear(text); }
};

// One record at a time: quoted cells may hold commas, doubled quotes and
// line breaks; records end in CR LF, LF or a lone CR (old Mac files).
class CsvReader {
public:
    CsvReader(ByteReader& reader, const std::string& name) : m_reader(reader), m_name(name) {}

    // The next record into cells; false at the end. row is its number
    // (the first record is row 1; a blank line is a row with one empty cell).
    bool Next(std::vector<CsvCell>& cells, int& row) {
        cells.clear();
        // The end is looked for before a row is counted, so a line break after the last record
        // does not produce one more empty row.
        if (m_reader.Peek() < 0) return false;
        row = ++m_row;
        cells.emplace_back();
        // Whether the current cell has content yet. A quote opens a quoted cell only as its very
        // first character; in a"b it is an ordinary character.
        bool started = false;
        for (;;) {
            const int c = m_reader.Get();
            // The last record needs no line break: what was read up to the end of the source is a
            // full record.
            if (c < 0) return true;
            if (c == '"' && !started) {
                ReadQuoted(cells.back(), row);
                started = true;
                // The next byte is only peeked at, as the comma or line end must still be handled
                // by the loop.
                const int next = m_reader.Peek();
                if (next >= 0 && next != ',' && next != '\r' && next != '\n')
                    throw ImportError(m_name + ": row " + std::to_string(row) + ": text after a closing quote");
            } else if (c == ',') {
                // Checked before the new cell is added, so 1000 columns pass and the comma that
                // would begin the 1001st is refused.
                if (cells.size() >= kMaxColumns)
                    throw ImportError(m_name + ": row " + std::to_string(row) + ": more than " +
                                      std::to_string(kMaxColumns) + " columns");
                cells.emplace_back();
                started = false;
            } else if (c == '\r') {
                // Takes the LF of a CR LF along; left in place it would be read as a blank record
                // of its own.
                if (m_reader.Peek() == '\n') m_reader.Get();
                return true;
            } else if (c == '\n') {
                return true;
            } else {
                cells.back().Add(static_cast<char>(c));
                started = true;
            }
        }
    }

private:
    // Starts behind the opening quote and returns with the closing one consumed. Commas and line
    // breaks are added like other characters.
    void ReadQuoted(CsvCell& cell, int row) {
        for (;;) {
            const int c = m_reader.Get();
            if (c < 0) throw ImportError(m_name + ": row " + std::to_string(row) + ": a quoted field is not closed");
            if (c == '"') {
                // A quote followed by another stands for one quote: the second is consumed and the
                // first added below, so "a""b" gives a"b. Followed by anything else it closes the
                // cell.
                if (m_reader.Peek() != '"') return;
                m_reader.Get();
            }
            cell.Add(static_cast<char>(c));
        }
    }

    ByteReader& m_reader;
    const std::string& m_name;
    // Counts records and not lines, so line breaks inside quoted cells do not advance it.
    int m_row = 0;
};

// What a column of the header row is for.
enum class ColumnRole {
    Text,     // one of the five texts
    Otp,      // a one-time code: a line of its own in the notes
    Fields,   // already "Name: value" lines (custom fields): into the notes as they are
    LeftOut,  // book-keeping: counted, not kept
    Kept,     // anything else: a "Name: value" line in the notes
};

// What ReadHeader decides once for a column, applied to each row by ReadCsv. The default member
// values describe a column of unknown purpose, which is also what a cell beyond the header gets.
struct Column {
    ColumnRole role = ColumnRole::Kept;
    // Index into ImportedItem::texts, set exactly when role is Text; otherwise -1.
    int text = -1;
    std::string name;          // as the header writes it
    std::string defaultValue;  // a value that says nothing (left out); empty for none
};

// Header names, lower case: ours (the csv export and the tool's option
// names), then those of the usual password managers and browsers.
const std::vector<std::string_view> kTextColumns[CPasswordItem::kTextCount] = {
    {"description", "title", "name"},
    {"user name", "user-name", "username", "login_username", "login"},
    {"password", "login_password"},
    {"program/url", "path-or-url", "url", "login_uri", "uri", "website"},
    {"additional info", "additional information", "info", "notes", "note"},
};
const std::string_view kOtpColumns[] = {"totp", "login_totp", "otp"};
// Times, icon numbers and ids a profile has no place for.
const std::string_view kLeftOutColumns[] = {"icon",         "last modified",      "created", "guid", "timecreated",
                                            "timelastused", "timepasswordchanged"};
// Columns whose usual value only repeats what an item is anyway.
const std::pair<std::string_view, std::string_view> kDefaultValues[] = {{"type", "login"}, {"reprompt", "0"}};

// Compares exactly. The CSV header is put in lower case before it gets here, whereas JSON keys are
// looked up as they are written.
template <typename List>
bool Lists(const List& list, std::string_view name) {
    return std::find(std::begin(list), std::end(list), name) != std::end(list);
}

std::vector<Column> ReadHeader(const std::vector<CsvCell>& cells) {
    std::vector<Column> columns(cells.size());
    // Each text goes to the first column that names it, so no later column can overwrite it. In a
    // header "title,name" the title becomes the description, and "name" stays Kept and ends up in
    // the notes as a "name: ..." line.
    bool taken[CPasswordItem::kTextCount] = {};
    for (std::size_t c = 0; c < cells.size(); ++c) {
        Column& column = columns[c];
        column.name = std::string(Trimmed(cells[c].text));
        // The lower-case copy is for lookups only; column.name keeps the header's spelling for the
        // lines in the notes.
        const std::string key = Lower(column.name);
        for (int t = 0; t < CPasswordItem::kTextCount && column.text < 0; ++t) {
            if (!taken[t] && Lists(kTextColumns[t], key)) {
                column.role = ColumnRole::Text;
                column.text = t;
                taken[t] = true;
            }
        }
        if (column.role == ColumnRole::Text) continue;
        if (Lists(kOtpColumns, key))
            column.role = ColumnRole::Otp;
        else if (key == "fields")
            column.role = ColumnRole::Fields;
        else if (Lists(kLeftOutColumns, key))
            column.role = ColumnRole::LeftOut;
        for (const auto& [n, value] : kDefaultValues) {
            if (key == n) column.defaultValue = value;
        }
        // A column without a heading still needs a name for its notes line: the third one becomes
        // "Column 3".
        if (column.name.empty()) column.name = "Column " + std::to_string(c + 1);
    }
    return columns;
}

// The host of an address ("https://user@host:8080/path" gives "host"); the
// address itself when it has none.
std::string HostOf(std::string_view url) {
    std::string_view rest = url;
    if (const std::size_t scheme = rest.find("://"); scheme != std::string_view::npos) rest = rest.substr(scheme + 3);
    // The path, query and fragment go first, so that an "@" or ":" in them is not taken for a user
    // name or a port.
    rest = rest.substr(0, rest.find_first_of("/?#"));
    // Searched from the right, because the user part may itself contain an "@".
    if (const std::size_t at = rest.rfind('@'); at != std::string_view::npos) rest = rest.substr(at + 1);
    if (!rest.empty() && rest[0] == '[') {
        // An IPv6 address has colons of its own, so it is cut at the bracket and not at a colon:
        // "[::1]:8080" gives "[::1]". Without a closing bracket npos + 1 is 0, which leaves rest
        // empty and so returns the whole address.
        rest = rest.substr(0, rest.find(']') + 1);
    } else if (const std::size_t colon = rest.find(':'); colon != std::string_view::npos) {
        rest = rest.substr(0, colon);
    }
    return std::string(rest.empty() ? url : rest);
}

ImportResult ReadCsv(ByteReader& reader, const std::string& name) {
    CheckTextStart(reader, name, false);
    CsvReader csv(reader, name);
    std::vector<CsvCell> cells;
    int row = 0;
    bool found = false;
    // Blank lines before the header are passed over but keep their row numbers, so messages still
    // name the rows of the source.
    while ((found = csv.Next(cells, row))) {
        if (!(cells.size() == 1 && cells[0].length == 0)) break;
    }
    if (!found) throw ImportError(name + ": no header row");
    const std::vector<Column> columns = ReadHeader(cells);
    // Index 0 is the description. It matters whether the column exists, not whether it is filled:
    // an empty title in a source that has the column stays empty.
    const bool hasDescription =
        std::any_of(columns.begin(), columns.end(), [](const Column& c) { return c.text == 0; });
    // Without one known column the source is probably no list of logins, and importing it would
    // only produce items made of notes.
    if (std::none_of(columns.begin(), columns.end(), [](const Column& c) { return c.role == ColumnRole::Text; }))
        throw ImportError(name +
                          ": the header row names none of the known columns (Description or Title or name, User "
                          "Name or Username, Password, URL or Program/URL, Notes or Additional Info)");

    Column beyondHeader;  // a cell to the right of the header's last
    ImportResult result;
    while (csv.Next(cells, row)) {
        if (cells.size() == 1 && cells[0].length == 0) continue;  // a blank line is no item
        ImportedItem item;
        item.where = "row " + std::to_string(row);
        // Lines for the notes are gathered apart and added after the row is done. Written straight
        // into the notes they would be lost when a notes column further right is assigned.
        std::string extra;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const CsvCell& cell = cells[c];
            if (cell.length == 0) continue;
            // One Column object serves the cells beyond the header; only its name changes from
            // cell to cell, and its role stays Kept.
            if (c >= columns.size()) beyondHeader.name = "Column " + std::to_string(c + 1);
            const Column& column = c < columns.size() ? columns[c] : beyondHeader;
            const std::string_view value = RemoveCellMark(cell.text);
            // Tested before the length, so an overlong cell that is dropped anyway does not stop
            // the import. The default is compared exactly: "login" in a type column is left out,
            // "Login" is kept as a line.
            if (column.role == ColumnRole::LeftOut || value == column.defaultValue) {
                ++result.report.cellsLeftOut;
                continue;
            }
            // Has to come before the value is used, since the text kept of a cut cell is just its
            // first 4096 bytes.
            if (cell.Cut())
                RefuseLongCell(
                    name, item.where,
                    column.role == ColumnRole::Text ? kTextNames[column.text] : "the \"" + column.name + "\" cell",
                    cell.length);
            switch (column.role) {
            case ColumnRole::Text: item.texts[column.text] = value; break;
            case ColumnRole::Otp: AppendOneTimeCode(extra, value); break;
            case ColumnRole::Fields: AppendNotesLine(extra, value); break;
            default: AppendNotesLine(extra, column.name + ": " + std::string(value)); break;
            }
            // Counts one-time codes, custom fields and unknown columns alike, since each ends up
            // as lines in the notes.
            if (column.role != ColumnRole::Text) ++result.report.cellsKeptInNotes;
        }
        // Browsers write no title: the site names the item.
        if (!hasDescription && !item.texts[3].empty()) item.texts[0] = HostOf(item.texts[3]);
        const bool extraLines = !extra.empty();
        // The notes of the source come first and the gathered lines after them.
        if (extraLines) AppendNotesLine(item.texts[kNotes], extra);
        // One-time codes and custom fields may be secrets, so the gathered copy is wiped as soon
        // as it has been added.
        SecureClear(extra);
        StoreItem(item, name, extraLines);
        result.items.push_back(std::move(item));
    }
    return result;
}

// ---- JSON --------------------------------------------------------------------

// Just enough JSON for a list of objects of strings; other values are
// parsed and skipped.
class JsonReader {
public:
    JsonReader(ByteReader& reader, const std::string& name) : m_reader(reader), m_name(name) {}

    // Accepts two shapes, a bare list of objects or an object with an "items" list. Other keys of
    // that object are parsed and dropped, so a syntax error in them still stops the import.
    ImportResult ReadItems() {
        CheckTextStart(m_reader, m_name, false);
        SkipSpace();
        ImportResult result;
        if (Peek() == '{') {
            // A whole profile as show --json gives it: its "items".
            bool found = false;
            ReadObject([&](const std::string& key) {
                if (key == "items") {
                    ReadList(result.items);
                    found = true;
                } else {
                    SkipValue();
                }
            });
            if (!found) Fail("no \"items\" list");
        } else {
            ReadList(result.items);
        }
        SkipSpace();
        // Only white space may follow, so two documents one after the other are refused and not
        // half read.
        if (Peek() >= 0) Fail("text after the end");
        return result;
    }

private:
    void ReadList(std::vector<ImportedItem>& items) {
        Expect('[');
        SkipSpace();
        // An empty list is valid and gives no items. It is handled apart because the loop below
        // expects an object first.
        if (Peek() == ']') {
            Get();
            return;
        }
        for (;;) {
            ImportedItem item;
            item.where = "item " + std::to_string(items.size() + 1);
            SkipSpace();
            // Also catches a comma before the closing bracket: after it the loop comes back here
            // and finds "]".
            if (Peek() != '{') Fail("a list entry is no object");
            ReadObject([&](const std::string& key) {
                for (int t = 0; t < CPasswordItem::kTextCount; ++t) {
                    if (Lists(kJsonKeys[t], key)) {
                        SkipSpace();
                        // A known key must hold a string; a number or null there is refused and
                        // not turned into text.
                        if (Peek() != '"') Fail("\"" + key + "\" is no string");
                        std::size_t length = 0;
                        ReadString(&item.texts[t], length);
                        // ReadString counts the bytes it does not keep, so a length above the size
                        // means that the text was cut.
                        if (length > item.texts[t].size()) RefuseLongCell(m_name, item.where, kTextNames[t], length);
                        return;
                    }
                }
                // Keys without a matching text are skipped, and unlike CSV columns they are
                // neither kept in the notes nor counted in the report.
                SkipValue();
            });
            StoreItem(item, m_name, false);
            items.push_back(std::move(item));
            SkipSpace();
            if (Peek() == ',') {
                Get();
                continue;
            }
            Expect(']');
            return;
        }
    }

    // Calls onKey with each key once the colon is consumed. The callback must consume exactly the
    // value, because the comma or closing brace is expected right after it.
    template <typename OnKey>
    void ReadObject(const OnKey& onKey) {
        Expect('{');
        SkipSpace();
        if (Peek() == '}') {
            Get();
            return;
        }
        for (;;) {
            SkipSpace();
            std::string key;
            std::size_t length = 0;
            ReadString(&key, length);
            Expect(':');
            onKey(key);
            SkipSpace();
            if (Peek() == ',') {
                Get();
                continue;
            }
            Expect('}');
            return;
        }
    }

    // Nesting is bounded: a source of only "[" must not use up the stack.
    void SkipValue(int depth = 0) {
        // The outermost skipped value has depth 0, and each list or object around a value adds 1,
        // through the callback of ReadObject too.
        if (depth > 64) Fail("values nested more than 64 deep");
        SkipSpace();
        const int c = Peek();
        if (c == '"') {
            std::size_t length = 0;
            ReadString(nullptr, length);
        } else if (c == '{') {
            ReadObject([&](const std::string&) { SkipValue(depth + 1); });
        } else if (c == '[') {
            Get();
            SkipSpace();
            if (Peek() == ']') {
                Get();
                return;
            }
            for (;;) {
                SkipValue(depth + 1);
                SkipSpace();
                if (Peek() == ',') {
                    Get();
                    continue;
                }
                Expect(']');
                return;
            }
        } else {
            // Numbers, true, false and null are taken as one run of letters, digits, signs and
            // dots, since the value is dropped anyway. If not one such character is there, as in
            // {"a":}, the value is missing.
            bool any = false;
            for (int v = Peek(); v >= 0 && (std::isalnum(v) || v == '-' || v == '+' || v == '.'); v = Peek()) {
                Get();
                any = true;
            }
            if (!any) Fail("a value is missing");
        }
    }

    // Reads a string into out (null: only skipped), keeping at most
    // kCellCap bytes; length counts them all.
    void ReadString(std::string* out, std::size_t& length) {
        SkipSpace();
        Expect('"');
        std::string utf8;
        // Every decoded byte goes through here, so the length is that of the text after its
        // escapes and not that of its spelling in the source.
        auto put = [&](char ch) {
            ++length;
            if (out != nullptr && out->size() < kCellCap) out->push_back(ch);
        };
        for (;;) {
            const int c = Get();
            if (c < 0) Fail("a string is not closed");
            if (c == '"') return;
            if (c != '\\') {
                put(static_cast<char>(c));
                continue;
            }
            const int e = Get();
            switch (e) {
            case '"': put('"'); break;
            case '\\': put('\\'); break;
            case '/': put('/'); break;
            case 'b': put('\b'); break;
            case 'f': put('\f'); break;
            case 'n': put('\n'); break;
            case 'r': put('\r'); break;
            case 't': put('\t'); break;
            case 'u':
                utf8.clear();
                AppendUtf8(ReadCodePoint(), utf8);
                // Passed on byte by byte, so that a character of several bytes counts with its
                // full UTF-8 length.
                for (char ch : utf8) put(ch);
                break;
            // The source ended right behind a backslash. Fail does not return, so this does not
            // run on into the default.
            case -1: Fail("a string is not closed");
            default: Fail(std::string("unknown escape \\") + static_cast<char>(e));
            }
        }
    }

    // Reads exactly four digits, the highest first, shifting by four bits for each: "00e9" goes
    // through 0, 0, 0E to E9.
    std::uint32_t ReadHex4() {
        std::uint32_t value = 0;
        for (int k = 0; k < 4; ++k) {
            const int h = Get();
            if (h < 0) Fail("a \\u escape is cut short");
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
        // A low half that comes first, or a high half without an escape behind it, is no
        // character. The order of the tests matters: each Get consumes a byte and runs only if the
        // test before it passed.
        if (first > 0xDBFF || Get() != '\\' || Get() != 'u') Fail("a lone surrogate \\u escape");
        const std::uint32_t second = ReadHex4();
        if (second < 0xDC00 || second > 0xDFFF) Fail("a lone surrogate \\u escape");
        // Each half carries 10 bits. For D83D DE00 this is 10000 + (3D << 10) + 200 = 1F600 in
        // hexadecimal.
        return 0x10000 + ((first - 0xD800) << 10) + (second - 0xDC00);
    }

    // The number of bytes follows from the size of cp, and each byte after the first carries 6
    // bits. E9 gives C3 A9: the upper bits 3 go into C0, the lower six, 29, into 80. Surrogate
    // halves do not get here, as ReadCodePoint has joined or refused them.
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
        for (int c = Peek(); c == ' ' || c == '\t' || c == '\n' || c == '\r'; c = Peek()) Get();
    }
    int Peek() { return m_reader.Peek(); }
    int Get() { return m_reader.Get(); }
    // Skips white space first and then consumes the character, so callers need no SkipSpace before
    // it.
    void Expect(char c) {
        SkipSpace();
        if (Peek() != static_cast<unsigned char>(c)) Fail(std::string("'") + c + "' expected");
        Get();
    }
    // Offset counts the consumed bytes, so the position named is that of the next unread byte,
    // counted from 1.
    [[noreturn]] void Fail(const std::string& what) const {
        throw ImportError(m_name + ": not the JSON import expects (a list of objects): " + what + " at byte " +
                          std::to_string(m_reader.Offset() + 1));
    }

    // Our own keys, and those show --json used before.
    inline static const std::vector<std::string_view> kJsonKeys[CPasswordItem::kTextCount] = {
        {"description"},
        {"user-name", "user_name"},
        {"password"},
        {"path-or-url", "path_or_url"},
        {"info", "additional_info"},
    };

    ByteReader& m_reader;
    const std::string& m_name;
};

// ---- KeePass XML -------------------------------------------------------------

// One entry of a KeePass export as read, and a group with the entries under
// it (outside the reader, so that clang sees them complete where they are used).
struct KeePassEntry {
    // Moves only, as with CsvCell: the destructor wipes the texts, and entries are handed from
    // group to group without leaving copies behind.
    KeePassEntry() = default;
    KeePassEntry(KeePassEntry&&) noexcept = default;
    KeePassEntry& operator=(KeePassEntry&&) noexcept = default;
    // The place among the entries of the source, counted from 1. Entries in the recycle bin are
    // counted too, so the number still leads to the entry in the source; old versions are not.
    int number = 0;
    std::string strings[CPasswordItem::kTextCount];
    std::string otp;
    std::vector<std::pair<std::string, std::string>> others;  // other string fields, tags
    std::vector<std::string> groups;                          // the group path, outermost first
    ~KeePassEntry() {
        for (std::string& s : strings) SecureClear(s);
        SecureClear(otp);
        for (auto& [k, v] : others) SecureClear(v);
    }
};
// Entries wait here until their group ends, because only then are its name and id sure to be
// known. A group that proves to be the recycle bin is dropped with all it holds.
struct KeePassGroup {
    std::string name;
    std::string uuid;
    std::vector<KeePassEntry> entries;  // its own and those of its subgroups, in file order
};

// What an exported KeePass database holds, read as the parser streams it:
// <KeePassFile><Meta>..</Meta><Root><Group><Name/><Entry><String><Key/>
// <Value/></String>..</Entry><Group>..</Group></Group></Root></KeePassFile>.
class KeePassXmlReader {
public:
    KeePassXmlReader(ByteReader& reader, const std::string& name) : m_reader(reader), m_name(name) {}
    ~KeePassXmlReader() {
        SecureClear(m_key);
        SecureClear(m_value);
    }

    ImportResult Read() {
        // Lets UTF-16 through and leaves a byte order mark in place, since expat works out the
        // encoding itself.
        CheckTextStart(m_reader, m_name, true);
        XML_Parser parser = XML_ParserCreate(nullptr);
        if (parser == nullptr) throw std::bad_alloc();
        // Frees the parser on each way out of Read, including the throws below.
        struct Free {
            XML_Parser p;
            ~Free() { XML_ParserFree(p); }
        } freeParser{parser};
        // Hands this to the static handlers, which get it back as data and call the member
        // functions through Self.
        XML_SetUserData(parser, this);
        XML_SetElementHandler(parser, &OnStart, &OnEnd);
        XML_SetCharacterDataHandler(parser, &OnText);
        XML_SetStartDoctypeDeclHandler(parser, &OnDoctype);
        XML_SetEntityDeclHandler(parser, &OnEntity);
        m_parser = parser;
        for (;;) {
            const std::string_view chunk = m_reader.TakeChunk();
            // An empty chunk is the end of the source. It is still passed to expat as the final
            // piece, for only then does expat report elements left open.
            const bool last = chunk.empty();
            if (XML_Parse(parser, chunk.data(), static_cast<int>(chunk.size()), last ? XML_TRUE : XML_FALSE) !=
                XML_STATUS_OK) {
                // A refusal by one of the handlers stops the parser, which also shows up here as a
                // failure. Its own message comes first, as expat would only say that parsing was
                // aborted.
                if (!m_error.empty()) throw ImportError(m_error);
                throw ImportError(m_name + ": line " + std::to_string(XML_GetCurrentLineNumber(parser)) +
                                  ": not well-formed XML (" + XML_ErrorString(XML_GetErrorCode(parser)) + ")");
            }
            if (last) break;
        }
        // Well-formed XML with the right outermost element may still have no entries section; that
        // is refused and not taken for an empty import.
        if (!m_sawRoot) throw ImportError(m_name + ": holds no <Root> of a KeePass export");
        return Finish();
    }

private:
    using Entry = KeePassEntry;
    using Group = KeePassGroup;

    static KeePassXmlReader& Self(void* data) { return *static_cast<KeePassXmlReader*>(data); }
    static void XMLCALL OnStart(void* data, const XML_Char* element, const XML_Char** attributes) {
        Self(data).Start(element, attributes);
    }
    static void XMLCALL OnEnd(void* data, const XML_Char* element) { Self(data).End(element); }
    // The text is not NUL-terminated, and one element's text may arrive in several pieces, which
    // Text joins.
    static void XMLCALL OnText(void* data, const XML_Char* text, int length) {
        Self(data).Text(std::string_view(text, static_cast<std::size_t>(length)));
    }
    static void XMLCALL OnDoctype(void* data, const XML_Char*, const XML_Char*, const XML_Char*, int) {
        Self(data).Stop(
            ": holds a document type declaration (<!DOCTYPE>); an export has none, and its entities "
            "are refused");
    }
    static void XMLCALL OnEntity(void* data, const XML_Char*, int, const XML_Char*, int, const XML_Char*,
                                 const XML_Char*, const XML_Char*, const XML_Char*) {
        Self(data).Stop(": declares entities; an export has none, and they are refused");
    }

    // Handlers record a refusal here, and Read throws it once the C parser has returned. expat may
    // still make some calls after being stopped, so the first message is kept.
    void Stop(const std::string& what) {
        if (m_error.empty()) m_error = m_name + what;
        XML_StopParser(m_parser, XML_FALSE);
    }

    // The last entry of m_path is the current element itself, so the parent is the one before it,
    // or empty for the outermost. Start must have added the element and End must not yet have
    // removed it.
    std::string_view Parent() const {
        return m_path.size() >= 2 ? std::string_view(m_path[m_path.size() - 2]) : std::string_view();
    }

    // Sends the text that follows to target, emptied first, until the next end tag. The string
    // must stay where it is until then; for a group's name or id it does, as no group is begun
    // inside those elements.
    void Capture(std::string* target) {
        m_capture = target;
        m_captured = 0;
        if (target != nullptr) SecureClear(*target);
    }

    void Start(std::string_view element, const XML_Char** attributes) {
        // Comes before any check, because Parent relies on it and End removes one name for each
        // element.
        m_path.emplace_back(element);
        if (m_path.size() == 1 && element != "KeePassFile")
            return Stop(": is not a KeePass XML export (its outermost element is <" + std::string(element) +
                        ">, not <KeePassFile>)");
        // Old versions repeat the fields of an entry. Without this return their String elements
        // would overwrite the current texts, so here they are only counted.
        if (m_historyDepth > 0) {
            if (element == "Entry" && Parent() == "History") ++m_report.historyEntriesSkipped;
            return;
        }
        const std::string_view parent = Parent();
        if (element == "Root" && parent == "KeePassFile") {
            m_sawRoot = true;
        } else if (element == "RecycleBinUUID" && parent == "Meta") {
            Capture(&m_recycleBin);
        } else if (element == "Group" && (parent == "Root" || parent == "Group")) {
            // Each Group element, nested or not, goes on top of the stack, so m_groups.back() is
            // the innermost open group.
            m_groups.emplace_back();
        } else if ((element == "Name" || element == "UUID") && parent == "Group" && !m_groups.empty()) {
            Capture(element == "Name" ? &m_groups.back().name : &m_groups.back().uuid);
        } else if (element == "Entry" && parent == "Group" && !m_groups.empty()) {
            m_entry.emplace();
            m_entry->number = ++m_entryCount;
        } else if (m_entry && element == "History" && parent == "Entry") {
            m_historyDepth = 1;
        } else if (m_entry && element == "String" && parent == "Entry") {
            // Both are emptied for each String element, so a field without a Key or Value cannot
            // take over the one before it.
            SecureClear(m_key);
            SecureClear(m_value);
            m_valueCut = 0;
        } else if (m_entry && (element == "Key" || element == "Value") && parent == "String") {
            // expat gives the attributes as name and value in turn, ended by a null pointer, hence
            // the step of 2.
            for (const XML_Char** a = attributes; a[0] != nullptr; a += 2) {
                if (std::string_view(a[0]) == "Protected" && Lower(a[1]) == "true")
                    return Stop(": " + Where() +
                                ": a value is encrypted (Protected=\"True\"), as inside a database "
                                "file; export the database as unencrypted XML");
            }
            Capture(element == "Key" ? &m_key : &m_value);
        } else if (m_entry && element == "Tags" && parent == "Entry") {
            SecureClear(m_value);
            m_valueCut = 0;
            Capture(&m_value);
        } else if (m_entry && element == "Binary" && parent == "Entry") {
            // Attachments are only counted, for the report; their contents are not captured.
            ++m_report.attachmentsNotImported;
        }
    }

    void Text(std::string_view text) {
        if (m_capture == nullptr) return;
        // Counts across the pieces of one element and includes what is not kept, so a refusal can
        // name the real size.
        m_captured += text.size();
        // Only a value may be long (and is refused with its size where it
        // is used); a name that long is no export's.
        if (m_captured > kCellCap && m_capture != &m_value)
            return Stop(": " + Where() + ": a name or id is longer than " + std::to_string(kCellCap) + " bytes");
        // The room left below kCellCap; once that is used up, further pieces add nothing.
        const std::size_t room = kCellCap - std::min(kCellCap, m_capture->size());
        m_capture->append(text.substr(0, room));
        // Holds the full size of a value that was cut and 0 otherwise: 5000 bytes leave 4096 in
        // m_value and 5000 here.
        if (m_capture == &m_value) m_valueCut = m_captured > m_capture->size() ? m_captured : 0;
    }

    void End(std::string_view element) {
        // Any end tag ends the capture, so the white space between elements is not added to a
        // text.
        m_capture = nullptr;
        const std::string_view parent = Parent();
        if (m_historyDepth > 0) {
            // The history is over only when its own end tag arrives; the elements inside it are
            // passed over by the test above.
            if (element == "History" && parent == "Entry" && m_historyDepth == 1) m_historyDepth = 0;
        } else if (m_entry && element == "String" && parent == "Entry") {
            EndString();
        } else if (m_entry && element == "Tags" && parent == "Entry") {
            if (!m_value.empty()) m_entry->others.emplace_back("Tags", std::move(m_value));
            CheckCut("Tags");
        } else if (m_entry && element == "Entry" && parent == "Group") {
            // A group is open for certain: Start begins an entry only when there is one, and that
            // group cannot end before the entry does.
            m_groups.back().entries.push_back(std::move(*m_entry));
            m_entry.reset();
        } else if (element == "Group" && (parent == "Root" || parent == "Group") && !m_groups.empty()) {
            EndGroup();
        }
        // Last, because the tests above still need the element and its parent on the path.
        m_path.pop_back();
    }

    // A cut value is refused and never stored in part. The message is left in m_error for Read to
    // throw after the parser has stopped.
    void CheckCut(const std::string& key) {
        if (m_valueCut > 0) {
            m_error = m_name + ": " + Where() + ": the \"" + key + "\" field" + LongerThanATextHolds(m_valueCut) +
                      "); nothing was imported";
            XML_StopParser(m_parser, XML_FALSE);
        }
    }

    void EndString() {
        static const char* const kKeys[CPasswordItem::kTextCount] = {"Title", "UserName", "Password", "URL", "Notes"};
        CheckCut(m_key);
        for (int t = 0; t < CPasswordItem::kTextCount; ++t) {
            // The standard fields are matched in their exact spelling. An empty one simply leaves
            // the text empty, while other empty fields are dropped below and get no line in the
            // notes.
            if (m_key == kKeys[t]) {
                m_entry->strings[t] = std::move(m_value);
                return;
            }
        }
        if (m_value.empty()) return;
        // A field named otp in any case is kept apart, so that it is written as a one-time code
        // and not as a "name: value" line.
        if (Lower(m_key) == "otp") {
            m_entry->otp = std::move(m_value);
        } else {
            m_entry->others.emplace_back(m_key, std::move(m_value));
        }
    }

    void EndGroup() {
        Group group = std::move(m_groups.back());
        m_groups.pop_back();
        // Puts the group's name in front as each group ends, from the inside out. An entry in
        // Banking under Home under DB gets "Banking", then "Home, Banking", then "DB, Home,
        // Banking".
        for (Entry& entry : group.entries) entry.groups.insert(entry.groups.begin(), group.name);
        // A recycle bin of all zeros is the mark of "none".
        const bool recycled = !m_recycleBin.empty() && m_recycleBin != "AAAAAAAAAAAAAAAAAAAAAA==" &&
                              Trimmed(group.uuid) == Trimmed(m_recycleBin);
        // Subgroups have ended before and handed their entries up, so those deleted together with
        // their folder are dropped and counted here too.
        if (recycled) {
            m_report.recycledEntriesSkipped += group.entries.size();
            return;
        }
        // The entries move on to the enclosing group, which may yet prove to be the recycle bin,
        // or to m_done when this was an outermost one.
        std::vector<Entry>& into = m_groups.empty() ? m_done : m_groups.back().entries;
        if (m_groups.empty()) ++m_topGroups;
        for (Entry& entry : group.entries) into.push_back(std::move(entry));
    }

    std::string Where() const {
        // Between entries only the number of the last one begun can be named, which is 0 before
        // the first.
        if (!m_entry) return "entry " + std::to_string(m_entryCount);
        return EntryName(*m_entry);
    }

    // The title is there only once its String element has been read, so a message about an earlier
    // field shows just the number.
    static std::string EntryName(const Entry& entry) {
        std::string where = "entry " + std::to_string(entry.number);
        const std::string& title = entry.strings[0];
        if (title.empty()) return where;
        // Enough of the title to find the entry, cut on a character boundary.
        std::size_t n = std::min<std::size_t>(title.size(), 40);
        while (n < title.size() && n > 0 && (static_cast<unsigned char>(title[n]) & 0xC0) == 0x80) --n;
        std::string shown = title.substr(0, n);
        // Line breaks in a title become spaces, to keep the message on one line.
        std::replace_if(
            shown.begin(), shown.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
        return where + " (\"" + shown + (n < title.size() ? "...\")" : "\")");
    }

    ImportResult Finish() {
        ImportResult result;
        result.report = m_report;
        // The one top group is the database itself: its name says nothing.
        const bool dropTop = m_topGroups == 1;
        for (Entry& entry : m_done) {
            ImportedItem item;
            // Taken before the texts are moved out below, as it needs the title.
            item.where = EntryName(entry);
            for (int t = 0; t < CPasswordItem::kTextCount; ++t) item.texts[t] = std::move(entry.strings[t]);
            std::string extra;
            std::string path;
            // With a single top group the path begins at the second name, so DB, Home, Banking
            // gives "Home/Banking". An entry directly in the top group has an empty path and gets
            // no line.
            for (std::size_t g = dropTop ? 1 : 0; g < entry.groups.size(); ++g)
                path += (path.empty() ? "" : "/") + entry.groups[g];
            if (!path.empty()) {
                AppendNotesLine(extra, "Group: " + path);
                ++result.report.cellsKeptInNotes;
            }
            if (!entry.otp.empty()) {
                AppendOneTimeCode(extra, entry.otp);
                ++result.report.cellsKeptInNotes;
            }
            for (const auto& [key, value] : entry.others) {
                AppendNotesLine(extra, key + ": " + value);
                ++result.report.cellsKeptInNotes;
            }
            if (!extra.empty()) AppendNotesLine(item.texts[kNotes], extra);
            SecureClear(extra);
            // extra is already wiped, so whether it held lines is worked out again from its three
            // sources.
            StoreItem(item, m_name, !path.empty() || !entry.otp.empty() || !entry.others.empty());
            result.items.push_back(std::move(item));
        }
        return result;
    }

    ByteReader& m_reader;
    const std::string& m_name;
    XML_Parser m_parser = nullptr;
    // The first refusal found by a handler; empty as long as there is none.
    std::string m_error;
    // The names of the open elements, outermost first.
    std::vector<std::string> m_path;
    bool m_sawRoot = false;
    std::string m_recycleBin;
    std::vector<Group> m_groups;
    // Holds a value only between the start and end tags of a current entry; most tests in Start
    // and End depend on it.
    std::optional<Entry> m_entry;
    // Entries whose outermost group has ended, in the order Finish turns them into items.
    std::vector<Entry> m_done;
    std::size_t m_topGroups = 0;
    int m_entryCount = 0;
    // 1 inside the History of an entry, 0 elsewhere.
    int m_historyDepth = 0;
    std::string m_key;
    std::string m_value;
    std::size_t m_valueCut = 0;
    // Where text goes at the moment, or null to ignore it. It points at a member or into the
    // innermost group and owns nothing.
    std::string* m_capture = nullptr;
    std::size_t m_captured = 0;
    ImportReport m_report;
};

}  // namespace

// ---- items and reports ---------------------------------------------------------

ImportedItem::ImportedItem(ImportedItem&& other) noexcept { *this = std::move(other); }

ImportedItem& ImportedItem::operator=(ImportedItem&& other) noexcept {
    if (this != &other) {
        for (int t = 0; t < CPasswordItem::kTextCount; ++t) {
            // Wiped before the swap, so the other item is left with empty texts and not with the
            // old ones of this item. The move constructor uses this operator too, starting from
            // empty texts.
            SecureClear(texts[t]);
            texts[t].swap(other.texts[t]);
        }
        where.swap(other.where);
    }
    return *this;
}

ImportedItem::~ImportedItem() {
    for (std::string& text : texts) SecureClear(text);
}

// Lists only the counts that are not zero, so the result is empty when nothing was left out or
// moved. Two kept cells and one attachment give "2 cells with no text of their own kept in the
// notes as lines; 1 attachment not imported".
std::string ImportReport::Summary() const {
    std::vector<std::string> parts;
    if (cellsKeptInNotes > 0)
        parts.push_back(Counted(cellsKeptInNotes, "cell", "cells") + " with no text of " +
                        (cellsKeptInNotes == 1 ? "its" : "their") + " own kept in the notes as lines");
    if (cellsLeftOut > 0)
        parts.push_back(Counted(cellsLeftOut, "cell", "cells") + " of times, icons, ids or default values left out");
    if (historyEntriesSkipped > 0)
        parts.push_back(Counted(historyEntriesSkipped, "old version", "old versions") + " of entries skipped");
    if (recycledEntriesSkipped > 0)
        parts.push_back(Counted(recycledEntriesSkipped, "entry", "entries") + " in the recycle bin skipped");
    if (attachmentsNotImported > 0)
        parts.push_back(Counted(attachmentsNotImported, "attachment", "attachments") + " not imported");
    std::string out;
    for (const std::string& part : parts) out += (out.empty() ? "" : "; ") + part;
    return out;
}

ImportResult ReadImport(ImportFormat format, std::istream& in, const std::string& sourceName, std::uint64_t maxBytes) {
    // A failing read (in ImportSource's buffer) comes out as its exception.
    const std::ios::iostate oldMask = in.exceptions();
    // A stream catches what its buffer throws and merely sets its bad bit, unless that bit is in
    // the exception mask. Without this line a read error would look like the end of the source,
    // and a shortened import would pass as complete.
    in.exceptions(std::ios::badbit);
    struct Restore {
        std::istream& in;
        std::ios::iostate mask;
        ~Restore() {
            // The bad bit is cleared before the old mask returns, because exceptions() throws at
            // once if the mask covers a bit that is set. The other state bits stay as they are.
            in.clear(in.rdstate() & ~std::ios::badbit);
            in.exceptions(mask);
        }
    } restore{in, oldMask};
    ByteReader reader(in, sourceName, maxBytes);
    ImportResult result;
    switch (format) {
    case ImportFormat::Csv: result = ReadCsv(reader, sourceName); break;
    case ImportFormat::Json: result = JsonReader(reader, sourceName).ReadItems(); break;
    case ImportFormat::KeePassXml: result = KeePassXmlReader(reader, sourceName).Read(); break;
    }
    result.report.items = result.items.size();
    return result;
}

// ---- the source ------------------------------------------------------------------

// Reads a descriptor a chunk at a time. A file on disk must not deliver
// more than its size said: a file of /proc or /sys that slipped past the
// check, or one that grows while it is read, is refused rather than read
// without end.
class ImportSource::Buffer : public std::streambuf {
public:
    // Takes its own copy of the name. A fixedSize of -1 turns the size check in underflow off.
    Buffer(int fd, bool ownsFd, const std::string& name, long long fixedSize)
        : m_fd(fd), m_ownsFd(ownsFd), m_name(name), m_fixedSize(fixedSize) {}
    ~Buffer() override {
        SecureZero(m_data.data(), m_data.size());
        // Standard input was not opened here, so it stays open for the rest of the program.
        if (m_ownsFd) ::close(m_fd);
    }

protected:
    // The stream calls this when its buffer is used up. A signal that interrupts the read is no
    // error, and the read is simply repeated.
    int_type underflow() override {
        ssize_t n;
        do {
            n = ::read(m_fd, m_data.data(), m_data.size());
        } while (n < 0 && errno == EINTR);
        if (n < 0) throw ImportSourceError(m_name + ": cannot be read: " + std::strerror(errno));
        if (n == 0) return traits_type::eof();
        m_read += static_cast<unsigned long long>(n);
        // Exactly the stated size passes, and so does less, as when a file became shorter
        // meanwhile; only bytes beyond it are refused.
        if (m_fixedSize >= 0 && m_read > static_cast<unsigned long long>(m_fixedSize))
            throw ImportSourceError(m_name +
                                    ": gives more bytes than its size; it is not a regular file on disk, or it "
                                    "grew while it was read");
        setg(m_data.data(), m_data.data(), m_data.data() + n);
        // The conversion keeps a first byte of FF from being taken for the end of the source.
        return traits_type::to_int_type(m_data[0]);
    }

private:
    int m_fd;
    bool m_ownsFd;
    std::string m_name;
    long long m_fixedSize;  // -1 for standard input
    unsigned long long m_read = 0;
    std::array<char, kChunk> m_data{};
};

// The stream holds a plain pointer to the buffer and does not own it, so the buffer has to be
// built before the stream and outlive its use.
ImportSource::ImportSource(int fd, bool ownsFd, std::string name, long long fixedSize)
    : m_buffer(std::make_unique<Buffer>(fd, ownsFd, name, fixedSize)),
      m_stream(std::make_unique<std::istream>(m_buffer.get())),
      m_name(std::move(name)) {}

// Defined here and not in the header, because destroying the buffer needs the complete Buffer
// class above.
ImportSource::~ImportSource() = default;

std::istream& ImportSource::Stream() { return *m_stream; }

namespace {

// Why a file of this kind is no import source.
std::string KindRefusal(const std::string& path, unsigned mode) {
    if (S_ISDIR(mode)) return path + ": is a folder";
    return path + ": is " + FileKindName(mode) + ", not a regular file";
}

// Files there call themselves regular, so S_ISREG does not tell them apart, and their stated size
// need not match what they deliver. If the file system cannot be asked, the answer is no, and the
// size check in Buffer still applies.
bool OnKernelFileSystem(int fd) {
    constexpr long kProc = 0x9fa0;       // procfs
    constexpr long kSys = 0x62656572;    // sysfs
    constexpr long kDebug = 0x64626720;  // debugfs
    struct statfs fs {};
    if (::fstatfs(fd, &fs) != 0) return false;
    const auto type = static_cast<long>(fs.f_type);
    return type == kProc || type == kSys || type == kDebug;
}

}  // namespace

std::unique_ptr<ImportSource> ImportSource::Open(const std::string& path, std::uint64_t maxBytes) {
    // A file really named "-" can be given as "./-". Standard input has no size to compare, so
    // only the limit counted by ByteReader holds for it.
    if (path == "-") return std::unique_ptr<ImportSource>(new ImportSource(0, false, "standard input", -1));
    // A look first, so that a device or a pipe is never opened at all.
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) throw ImportSourceError(path + ": does not exist");
        throw ImportSourceError(path + ": cannot be read: " + std::strerror(errno));
    }
    if (!S_ISREG(st.st_mode)) throw ImportSourceError(KindRefusal(path, st.st_mode));
    // Without O_NONBLOCK, a file swapped for a named pipe would wait for a writer.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) throw ImportSourceError(path + ": cannot be read: " + std::strerror(errno));
    // No ImportSource owns the descriptor yet, so each refusal from here on has to close it before
    // throwing. The message is put together before the call, so close cannot change the errno it
    // reports.
    auto refuse = [fd](const std::string& why) {
        ::close(fd);
        throw ImportSourceError(why);
    };
    // The name may lead to another file than at the first look, so kind and size are taken again,
    // now from the descriptor that will be read.
    if (::fstat(fd, &st) != 0) refuse(path + ": cannot be read: " + std::strerror(errno));
    if (!S_ISREG(st.st_mode)) refuse(KindRefusal(path, st.st_mode));
    if (OnKernelFileSystem(fd)) refuse(path + ": is a file of the kernel (/proc or /sys), not a regular file");
    // Refuses an oversized file before any of it is read; ByteReader counts again while reading. A
    // file of exactly maxBytes passes.
    if (static_cast<std::uint64_t>(st.st_size) > maxBytes)
        refuse(path + ": is larger than " + SizeText(maxBytes) + ", the most an import reads");
    // O_NONBLOCK was only needed for the opening; the reads that follow are ordinary blocking
    // ones.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    // The size just found becomes the buffer's fixed size, so a file that grows from here on is
    // refused while it is read.
    return std::unique_ptr<ImportSource>(new ImportSource(fd, true, path, static_cast<long long>(st.st_size)));
}

}  // namespace kestrelle
