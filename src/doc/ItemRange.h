// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Which items of a profile window an export or a printout takes: every item
// of the profile, the selected rows, or the rows the search field lets
// through. "All" never depends on the search: a backup made while a search
// is typed must still hold every item.
#include <QString>
#include <vector>

class CKestrelleView;
class CPasswordItem;

namespace kestrelle {

enum class ItemRange {
    All,       // every item of the profile, in the order the rows take without a search
    Selected,  // the selected rows, in row order
    Shown,     // the rows the search lets through, in row order
};

// The ranges the view offers, in the order the pages list them: All and
// Selected always, Shown only while a search is active.
std::vector<ItemRange> OfferedRanges(const CKestrelleView& view);

// The text of the Shown choice: "Items shown by the search (12 of 100)".
QString ShownItemsChoice(int shown, int total);

// The items of a range; none while the profile is locked (its items are gone).
std::vector<const CPasswordItem*> ItemsOfRange(CKestrelleView& view, ItemRange range);

// After an export or printout of all items, or of every row shown, no row
// stays selected (the selection is left alone for Selected).
void ClearSelectionAfter(CKestrelleView& view, ItemRange range);

}  // namespace kestrelle
