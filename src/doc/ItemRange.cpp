// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/ItemRange.h"

#include <QCoreApplication>

#include "doc/ItemList.h"
#include "doc/KestrelleView.h"

namespace kestrelle {

// Links the choice of a range to the items behind it: the view's search state decides what is
// offered, then All is answered by the view, while Selected and Shown are read from the list's
// rows.
std::vector<ItemRange> OfferedRanges(const CKestrelleView& view) {
    std::vector<ItemRange> ranges{ItemRange::All, ItemRange::Selected};
    if (view.IsSearchActive()) ranges.push_back(ItemRange::Shown);
    return ranges;
}

// Each arg() fills the lowest-numbered marker left, so shown goes to %1 and total to %2 even where
// a translation swaps their places.
QString ShownItemsChoice(int shown, int total) {
    return QCoreApplication::translate("ItemRange", "Items shown by the search (%1 of %2)").arg(shown).arg(total);
}

std::vector<const CPasswordItem*> ItemsOfRange(CKestrelleView& view, ItemRange range) {
    std::vector<const CPasswordItem*> items;
    const CItemList& list = *view.List();
    switch (range) {
    case ItemRange::All:
        for (const CPasswordItem* item : view.ItemsInViewOrder()) items.push_back(item);
        break;
    case ItemRange::Selected:
        // A locked profile has no rows, so nothing is taken from it.
        for (int row = list.FirstSelected(); row >= 0; row = list.NextSelected(row))
            if (const CPasswordItem* item = list.ItemOfRow(row)) items.push_back(item);
        break;
    case ItemRange::Shown:
        // The rows already passed the filter, so no item is tested against the search again here.
        for (const CPasswordItem* item : list.RowItems())
            if (item) items.push_back(item);
        break;
    }
    return items;
}

void ClearSelectionAfter(CKestrelleView& view, ItemRange range) {
    if (range != ItemRange::Selected) view.List()->SetAllSelected(false);
}

}  // namespace kestrelle
