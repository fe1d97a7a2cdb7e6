// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The clear-text export layouts, byte for byte. Field texts are written as
// their stored bytes; lines end in CR LF; no byte-order mark. A cell that a
// spreadsheet would take for a formula is marked with a leading "'" in the
// two tabular layouts (see NeedsCellMark).
#include <string>
#include <string_view>
#include <vector>

class CPasswordItem;

namespace kestrelle {

enum class ExportLayout {
    Normal,       // a readable document: product, name, date, counts, one block per item
    Spreadsheet,  // tab-separated rows under a label row
    Csv,          // RFC 4180: a header row, then one row per item, each ending in CR LF
};

// Whether a cell of text must get a leading "'" in the tabular layouts: it
// starts with "=", "+", "-", "@", a tab or a CR, after any number of "'".
// Counting the "'" already there makes the mark reversible: the import
// takes one "'" off exactly the cells this marks (RemoveCellMark), so a
// text that itself starts with "'=" comes back as it was.
bool NeedsCellMark(std::string_view text);
// The text of a cell as written: one "'" fewer when it starts with "'"
// and NeedsCellMark holds for the rest.
std::string_view RemoveCellMark(std::string_view cell);

// The longest date text the normal layout writes.
constexpr std::size_t kMaxExportDateLength = 99;

// The file head. date is the user's long local date (cut to 99 bytes, never
// inside a UTF-8 sequence); total is the number of items in the profile,
// exported the number of records that follow. The spreadsheet layout uses
// only the label row, the csv layout only its header row.
std::string ExportHead(ExportLayout layout, std::string_view profileName, std::string_view date, int total,
                       int exported);

// One item record, including the line ends that go before it.
std::string ExportRecord(ExportLayout layout, const CPasswordItem& item);

// The whole file: head and one record per item, in the given order.
// The result holds passwords in clear: clear it after use.
std::string ExportDocument(ExportLayout layout, std::string_view profileName, std::string_view date, int total,
                           const std::vector<const CPasswordItem*>& items);

}  // namespace kestrelle
