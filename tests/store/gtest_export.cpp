// SPDX-License-Identifier: GPL-3.0-or-later
// The clear-text export layouts, byte for byte, and the mark that keeps a
// spreadsheet from running a cell.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ItemTexts.h"
#include "store/ExportLayouts.h"
#include "store/PasswordItem.h"

using kestrelle::ExportDocument;
using kestrelle::ExportHead;
using kestrelle::ExportLayout;
using kestrelle::ExportRecord;
using kestrelle::NeedsCellMark;
using kestrelle::RemoveCellMark;

using testing_support::Item;

namespace {

// The layouts take the date as finished text, so a fixed string keeps the expected output the same
// on any day and in any locale.
const std::string kDate = "Tuesday, 15 December 2026";

}  // namespace

TEST(ExportLayouts, EmptyProfileNormalLayoutIsTheHeadOnly) {
    // The head ends with a blank line of its own even when no record follows.
    EXPECT_EQ(ExportDocument(ExportLayout::Normal, "Home", kDate, 0, {}),
              "Kestrelle\r\nHome\r\nDate: Tuesday, 15 December 2026.\r\n"
              "No item in the profile, No item exported.\r\n\r\n");
    // An empty name gives an empty line.
    EXPECT_EQ(ExportDocument(ExportLayout::Normal, "", kDate, 0, {}),
              "Kestrelle\r\n\r\nDate: Tuesday, 15 December 2026.\r\n"
              "No item in the profile, No item exported.\r\n\r\n");
}

TEST(ExportLayouts, NormalLayoutWritesFiveLineRecords) {
    // The arguments are description, user name, password, program or URL, and additional info. The
    // test keeps ownership; ExportDocument gets plain pointers, so the items must outlive the
    // call.
    auto bank = Item("Bank", "alice", "s3cret", "https://bank.example", "PIN 1234");
    auto mail = Item("Mail", "", "pw", "", "");
    EXPECT_EQ(ExportDocument(ExportLayout::Normal, "Home", kDate, 1, {bank.get()}),
              "Kestrelle\r\nHome\r\nDate: Tuesday, 15 December 2026.\r\n"
              "Total 1 item, 1 item exported.\r\n\r\n"
              "\r\n\r\n"
              "Description:\t\tBank\r\n"
              "User Name:\t\talice\r\n"
              "Password:\t\ts3cret\r\n"
              "Program/URL:\t\thttps://bank.example\r\n"
              "Additional Info:\tPIN 1234\r\n");
    // Each record brings two line ends in front of it, in addition to the blank line that ends the
    // head. Additional Info has one tab where the others have two: its label is 16 characters
    // long, so with tab stops of 8 all values start at column 24.
    EXPECT_EQ(ExportDocument(ExportLayout::Normal, "Home", kDate, 2, {bank.get(), mail.get()}),
              "Kestrelle\r\nHome\r\nDate: Tuesday, 15 December 2026.\r\n"
              "Total 2 items, 2 items exported.\r\n\r\n"
              "\r\n\r\n"
              "Description:\t\tBank\r\nUser Name:\t\talice\r\nPassword:\t\ts3cret\r\n"
              "Program/URL:\t\thttps://bank.example\r\nAdditional Info:\tPIN 1234\r\n"
              "\r\n\r\n"
              "Description:\t\tMail\r\nUser Name:\t\t\r\nPassword:\t\tpw\r\n"
              "Program/URL:\t\t\r\nAdditional Info:\t\r\n");
}

TEST(ExportLayouts, SpreadsheetLayoutHasNoFinalLineEnd) {
    auto bank = Item("Bank", "alice", "s3cret", "https://bank.example", "PIN");
    auto mail = Item("Mail", "bob", "pw", "", "x");
    const std::string labels = "Description:\tUser Name:\tPassword:\tProgram/URL:\tAdditional Info:";
    EXPECT_EQ(ExportDocument(ExportLayout::Spreadsheet, "Home", kDate, 0, {}), labels);
    // The two line ends come before each record, not after it, which is why the labels alone, or
    // the last record, end without one. Mail's empty URL still keeps its place, as two tabs in a
    // row.
    EXPECT_EQ(ExportDocument(ExportLayout::Spreadsheet, "Home", kDate, 2, {bank.get(), mail.get()}),
              labels +
                  "\r\n\r\nBank\talice\ts3cret\thttps://bank.example\tPIN"
                  "\r\n\r\nMail\tbob\tpw\t\tx");
}

TEST(ExportLayouts, FieldsAreWrittenAsStoredBytes) {
    // Bytes that are not UTF-8 pass unchanged; in the spreadsheet layout a
    // cell with a tab or line break is quoted so that it stays one cell.
    auto item = Item("Caf\xE9", "u\tv", "p", "", "a\r\nb");
    EXPECT_EQ(ExportDocument(ExportLayout::Spreadsheet, "N", kDate, 1, {item.get()}),
              "Description:\tUser Name:\tPassword:\tProgram/URL:\tAdditional Info:"
              "\r\n\r\nCaf\xE9\t\"u\tv\"\tp\t\t\"a\r\nb\"");
    // The normal layout has no cells to protect, so the same item is written without quotes and
    // its line break simply splits the info over two lines.
    const std::string normal = ExportDocument(ExportLayout::Normal, "N\xE9", kDate, 1, {item.get()});
    EXPECT_NE(normal.find("Kestrelle\r\nN\xE9\r\n"), std::string::npos);
    EXPECT_NE(normal.find("Description:\t\tCaf\xE9\r\n"), std::string::npos);
    EXPECT_NE(normal.find("Additional Info:\ta\r\nb\r\n"), std::string::npos);
}

TEST(ExportLayouts, CountLineJoinsTotalAndExportedPhrases) {
    struct Case {
        int total, exported;
        const char* line;
    };
    // Each phrase picks its own wording: none for zero or below, singular for one, plural above.
    // So {4, 1} mixes "items" with "item", and the word "Total" disappears along with a total of
    // zero.
    const Case cases[] = {
        {0, 0, "No item in the profile, No item exported."},
        {-1, -1, "No item in the profile, No item exported."},
        {1, 1, "Total 1 item, 1 item exported."},
        {1, 0, "Total 1 item, No item exported."},
        {4, 2, "Total 4 items, 2 items exported."},
        {4, 1, "Total 4 items, 1 item exported."},
        {12, 12, "Total 12 items, 12 items exported."},
    };
    for (const Case& c : cases) {
        const std::string head = ExportHead(ExportLayout::Normal, "P", kDate, c.total, c.exported);
        EXPECT_EQ(head, "Kestrelle\r\nP\r\nDate: " + kDate + ".\r\n" + c.line + "\r\n\r\n") << c.line;
    }
}

TEST(ExportLayouts, DateIsCutAt99BytesOnACharacterBoundary) {
    const std::string ascii(120, 'x');
    // The limit applies to the date alone: 99 of the 120 bytes stay, and the full stop is added
    // after them.
    EXPECT_NE(ExportHead(ExportLayout::Normal, "P", ascii, 0, 0).find("Date: " + std::string(99, 'x') + ".\r\n"),
              std::string::npos);
    // 98 ASCII bytes and a two-byte character: cutting at 99 would split it.
    const std::string split = std::string(98, 'y') + "\xC3\xA9" + "z";
    // Byte 99 would be 0xC3, the first half of the character, so the cut moves back to 98 and
    // drops both halves.
    EXPECT_NE(ExportHead(ExportLayout::Normal, "P", split, 0, 0).find("Date: " + std::string(98, 'y') + ".\r\n"),
              std::string::npos);
    const std::string exact = std::string(97, 'y') + "\xC3\xA9";
    // 97 + 2 = 99 bytes just fit, so a character that ends exactly at the limit must be kept
    // whole.
    EXPECT_NE(ExportHead(ExportLayout::Normal, "P", exact, 0, 0).find("Date: " + exact + ".\r\n"), std::string::npos);
}

TEST(ExportLayouts, CsvLayoutQuotesOnlyWhereNeeded) {
    auto plain = Item("Bank", "alice", "s3cret", "https://bank.example", "PIN");
    auto awkward = Item("a,b", "say \"hi\"", "", "Caf\xE9", "one\r\ntwo");
    const std::string header = "Description,User Name,Password,Program/URL,Additional Info\r\n";
    // Unlike the spreadsheet layout, the header and each record end with a line end, and the
    // labels carry no colon.
    EXPECT_EQ(ExportDocument(ExportLayout::Csv, "Home", kDate, 0, {}), header);
    // A comma, a quote or a line break puts the field in quotes, and inner quotes are doubled. The
    // empty password and the lone byte 0xE9 need none.
    EXPECT_EQ(ExportDocument(ExportLayout::Csv, "Home", kDate, 2, {plain.get(), awkward.get()}),
              header +
                  "Bank,alice,s3cret,https://bank.example,PIN\r\n"
                  "\"a,b\",\"say \"\"hi\"\"\",,Caf\xE9,\"one\r\ntwo\"\r\n");
}

// Cells a spreadsheet would run get a "'"; counting the "'" already there
// keeps it reversible, so texts that start with "'" come back too.
TEST(ExportLayouts, FormulaCellsAreMarkedReversibly) {
    struct Case {
        const char* text;
        bool marked;
    };
    // Leading "'" characters are skipped before looking for a formula character, so "'=1" is
    // marked and written as "''=1". Left unmarked, it would lose its own "'" on reading. "'a" has
    // no formula character after the "'" and stays as it is.
    const Case cases[] = {
        {"=1+2", true}, {"+49 30", true}, {"-x", true},    {"@sum", true},  {"\tx", true}, {"\rx", true},
        {"'=1", true},  {"''+1", true},   {"'", false},    {"''", false},   {"'a", false}, {"a=1", false},
        {"", false},    {" =1", false},   {"\"=1", false}, {"'\"=", false},
    };
    for (const Case& c : cases) {
        const std::string text = c.text;
        SCOPED_TRACE(text);
        EXPECT_EQ(NeedsCellMark(text), c.marked);
        const std::string written = c.marked ? "'" + text : text;
        // Also run on unmarked texts: "'a" must come back unchanged, so removal has to apply the
        // same test as marking and not just strip any leading "'".
        EXPECT_EQ(RemoveCellMark(written), text);
        // The mark shows in both tabular layouts, and only there.
        if (text.empty() || text.find('"') != std::string::npos) continue;  // doubled quotes shift the cell
        auto item = Item(text);
        const std::string csv = ExportRecord(ExportLayout::Csv, *item);
        // The first character that is not a quote is where the cell's text starts: position 0, or
        // 1 if the cell is quoted. The marked text has to begin exactly there.
        EXPECT_EQ(csv.find(written), csv.find_first_not_of('"')) << csv;
        const std::string sheet = ExportRecord(ExportLayout::Spreadsheet, *item);
        // The record's leading line ends are skipped too, so the cell starts at 4, or at 5 when
        // quoted. For "\rx" this works only because the mark stands before the "\r".
        EXPECT_EQ(sheet.find(written), sheet.find_first_not_of("\r\n\"")) << sheet;
        const std::string normal = ExportRecord(ExportLayout::Normal, *item);
        EXPECT_NE(normal.find("Description:\t\t" + text + "\r\n"), std::string::npos);
    }
}
