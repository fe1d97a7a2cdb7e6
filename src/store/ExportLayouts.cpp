// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/ExportLayouts.h"

#include "store/PasswordItem.h"
#include "store/SecureMemory.h"

namespace kestrelle {

namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string_view CutDate(std::string_view date) {
    if (date.size() <= kMaxExportDateLength) return date;
    // date[n] is the first byte to be dropped. If a three-byte character fills bytes 98 to 100,
    // date[99] is a continuation byte, so n steps back to 98 and the whole character goes.
    std::size_t n = kMaxExportDateLength;
    // Step back over UTF-8 continuation bytes so no character is split.
    while (n > 0 && (static_cast<unsigned char>(date[n]) & 0xC0) == 0x80) --n;
    return date.substr(0, n);
}

// A text area up to its NUL (the area always holds one, but never read past it).
std::string_view Field(const kestrelle::CItemText& text) { return std::string_view(text.c_str(), text.size()); }

bool IsFormulaStart(char c) { return c == '=' || c == '+' || c == '-' || c == '@' || c == '\t' || c == '\r'; }

// A cell between delimiters: marked when a spreadsheet would run it, quoted
// RFC 4180-style (quotes doubled) when it holds one of specials or starts
// with a quote, which a reader would otherwise take for the opening one.
void AppendCell(std::string& out, std::string_view text, std::string_view specials) {
    const bool mark = NeedsCellMark(text);
    const bool quote = text.find_first_of(specials) != std::string_view::npos || (!text.empty() && text[0] == '"');
    if (quote) out += '"';
    if (mark) out += '\'';
    for (char c : text) {
        if (quote && c == '"') out += '"';
        out += c;
    }
    if (quote) out += '"';
}

// The five texts of an item as one row of cells.
void AppendRow(std::string& out, const CPasswordItem& item, char delimiter, std::string_view specials) {
    for (int i = 0; i < CPasswordItem::kTextCount; ++i) {
        if (i > 0) out += delimiter;
        AppendCell(out, Field(item.TextField(i)), specials);
    }
}

// Ends in a comma and a space because ExportedPhrase completes the sentence: "Total 5 items, 1
// item exported."
std::string TotalPhrase(int total) {
    if (total <= 0) return "No item in the profile, ";
    if (total == 1) return "Total 1 item, ";
    return "Total " + std::to_string(total) + " items, ";
}

std::string ExportedPhrase(int exported) {
    if (exported <= 0) return "No item exported.";
    if (exported == 1) return "1 item exported.";
    return std::to_string(exported) + " items exported.";
}

}  // namespace

bool NeedsCellMark(std::string_view text) {
    const std::size_t start = text.find_first_not_of('\'');
    return start != std::string_view::npos && IsFormulaStart(text[start]);
}

std::string_view RemoveCellMark(std::string_view cell) {
    if (!cell.empty() && cell[0] == '\'' && NeedsCellMark(cell.substr(1))) return cell.substr(1);
    return cell;
}

std::string ExportHead(ExportLayout layout, std::string_view profileName, std::string_view date, int total,
                       int exported) {
    std::string out;
    if (layout == ExportLayout::Spreadsheet) {
        out = "Description:\tUser Name:\tPassword:\tProgram/URL:\tAdditional Info:";
        return out;
    }
    if (layout == ExportLayout::Csv) {
        out = "Description,User Name,Password,Program/URL,Additional Info\r\n";
        return out;
    }
    out += "Kestrelle";
    out += kCrLf;
    out += profileName;
    out += kCrLf;
    out += "Date: ";
    out += CutDate(date);
    out += ".";
    out += kCrLf;
    out += TotalPhrase(total);
    out += ExportedPhrase(exported);
    out += kCrLf;
    out += kCrLf;
    return out;
}

std::string ExportRecord(ExportLayout layout, const CPasswordItem& item) {
    std::string out;
    // Worst case: every byte a doubled quote, plus marks, quotes and labels.
    out.reserve(10 * kTextAreaSize + 128);
    if (layout == ExportLayout::Csv) {
        AppendRow(out, item, ',', ",\"\r\n");
        out += kCrLf;
        return out;
    }
    out += kCrLf;
    out += kCrLf;
    if (layout == ExportLayout::Spreadsheet) {
        // A line break or tab inside a cell would split the item over rows
        // or columns; quoted, a spreadsheet reads it as one cell.
        AppendRow(out, item, '\t', "\t\r\n");
        return out;
    }
    out += "Description:\t\t";
    out += Field(item.m_szDescription);
    out += kCrLf;
    out += "User Name:\t\t";
    out += Field(item.m_szUserName);
    out += kCrLf;
    out += "Password:\t\t";
    out += Field(item.m_szPassword);
    out += kCrLf;
    out += "Program/URL:\t\t";
    out += Field(item.m_szPathOrUrl);
    out += kCrLf;
    out += "Additional Info:\t";
    out += Field(item.m_szAdditionalInfo);
    out += kCrLf;
    return out;
}

std::string ExportDocument(ExportLayout layout, std::string_view profileName, std::string_view date, int total,
                           const std::vector<const CPasswordItem*>& items) {
    std::string out = ExportHead(layout, profileName, date, total, static_cast<int>(items.size()));
    // Reserve the worst case up front so no clear-text copy is left behind by
    // a reallocation.
    out.reserve(out.size() + items.size() * (10 * kTextAreaSize + 128));
    for (const CPasswordItem* item : items) {
        std::string record = ExportRecord(layout, *item);
        out += record;
        SecureClear(record);
    }
    return out;
}

}  // namespace kestrelle
