// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Export, Find and Find Next on a profile window's item list: functions of the
// list, the profile and the window that owns the dialogs, so that the view
// only wires them to its commands (printing: PrintCommands.h).
#include <QString>

class CFindHistory;
class CKestrelleView;
class QWidget;

namespace kestrelle {
class CItemList;

// File > Export: asks for the range (ItemRange.h: every item of the profile
// whatever the search shows, the selected rows, and while a search is active
// the rows it shows), the layout and the file, then writes those items as
// clear text; the head counts every item of the profile. Failures are
// reported to the user; true when a file was written. An export of all or
// of the shown items leaves no row selected.
bool ExportItems(CKestrelleView& view, QWidget* parent);

// What a search did: the row it selected (with a status text when the search
// went on from the top), or -1 with the status text telling why nothing was found (empty when nothing was searched: a
// cancelled dialog, no rows, no history object).
struct FindResult {
    int row = -1;
    QString message;
};
// Edit > Find: asks for the text and options with the history's values,
// stores the answer in the history, then searches as Find Next.
FindResult FindItem(CItemList& list, CFindHistory* history, QWidget* parent);
// Edit > Find Next: selects the next row below the first selected one that
// matches the history's last text, going on from the top past the last row
// (its message then says so); without a text, Find.
FindResult FindNextItem(CItemList& list, CFindHistory* history, QWidget* parent);

}  // namespace kestrelle
