// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CItemRows: the rows of one profile window, and everything that decides them.
//
// It is the model the window's list shows (an ItemRowModel, one item pointer
// a row) and it keeps what the rows are made from: the profile's items as of
// the last refill, the search field's filter, the chosen sort order, and,
// for the keys typed in the search field, the items' folded texts
// (ItemSearchIndex) with the position in them of each row's item.
//
// Rows are the items that pass the filter, in the profile's order or the
// sort's. A refill takes the items anew and keeps the filter and the order;
// a new filter text keeps the rows' order. Every path decides which items
// pass by one rule (ItemFilter::MatchesFolded over the text
// AppendSearchedText makes of an item), so a refill and a key typed can
// never disagree.
//
// The folded texts hold what the items say: they are built when first
// needed and wiped when the items change (Refill) or go (Drop).
#include <QString>
#include <cstdint>
#include <memory>
#include <unordered_set>
#include <vector>

#include "doc/ItemRowModel.h"

class CPasswordItem;

namespace kestrelle {

class ItemFilter;
class ItemSearchIndex;

class CItemRows : public ItemRowModel {
    Q_OBJECT
public:
    explicit CItemRows(QObject* parent = nullptr);
    ~CItemRows() override;

    // The profile's items, in its order, after any change of them: the
    // rows become those that pass the filter, in the order chosen.
    void Refill(std::vector<CPasswordItem*> profileItems);
    // Lets go of every item (the profile was locked, or the window left it):
    // no rows, and nothing made of their texts is kept. The filter text and
    // the sort order stay for the next refill.
    void Drop();
    // The number of items at the last refill, whatever the filter shows.
    int ProfileItemCount() const { return static_cast<int>(m_profileItems.size()); }
    // Every item in the order the rows would take with no filter (the
    // sort's, else the profile's).
    std::vector<CPasswordItem*> ItemsInViewOrder();

    // 0 none, 1 A-Z, -1 Z-A. A new order sorts the rows at once (the
    // selection moving with them); 0 makes them anew in the profile's
    // order, as a refill does.
    int SortOrder() const { return m_sortOrder; }
    void SetSortOrder(int order);

    const QString& FilterText() const;
    // Whether the filter holds words, so that the rows may be fewer than the items.
    bool IsSearchActive() const;
    struct FilterChange {
        bool rowsChanged = false;  // the list was given new rows (a model reset)
        bool narrowed = false;     // the new text can only hide rows, never bring any back
    };
    FilterChange SetFilterText(const QString& text);

    // For each row, whether its item is one of items.
    std::vector<bool> RowsHolding(const std::unordered_set<const CPasswordItem*>& items) const;
    // The row of item, or -1.
    int RowOf(const CPasswordItem* item) const;

private:
    void SortNow();
    // The items of the snapshot at positions, as the rows (when they differ).
    bool ShowPositions(std::vector<std::uint32_t> positions);
    ItemSearchIndex& SearchIndex();
    const std::vector<std::uint32_t>& RowPositions();
    const std::vector<std::uint32_t>& SortedPositions();
    void ForgetPositions();

    // Every item of the profile at the last refill, in its order.
    std::vector<CPasswordItem*> m_profileItems;
    std::unique_ptr<ItemFilter> m_filter;
    int m_sortOrder = 0;
    // Sorted since the last refill (a refill puts rows in profile order).
    bool m_rowsSorted = false;
    // The items' searchable texts, in m_profileItems' order.
    std::unique_ptr<ItemSearchIndex> m_searchIndex;
    // The position in it of each row's item, when m_rowPositionsKnown.
    std::vector<std::uint32_t> m_rowPositions;
    bool m_rowPositionsKnown = false;
    // While sorted, every position in the sort's order (empty until needed;
    // until then m_sortedItems may hold the rows of a sort of every item).
    std::vector<std::uint32_t> m_sortedPositions;
    std::vector<CPasswordItem*> m_sortedItems;
};

}  // namespace kestrelle
