// SPDX-License-Identifier: GPL-3.0-or-later
// The search field's filter on a profile window's rows (CKestrelleView).
#include <QItemSelection>
#include <QItemSelectionModel>
#include <algorithm>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "doc/ItemCompare.h"
#include "doc/ItemFilter.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/Locking.h"
#include "store/PasswordItem.h"

using kestrelle::CItemList;
using kestrelle::ItemFilter;
using kestrelle::ItemSearchIndex;

namespace {
// Selects the rows marked in selected, as few ranges as they allow.
void SelectRows(CItemList& list, const std::vector<bool>& selected) {
    QItemSelection selection;
    const int lastColumn = list.ColumnCount() - 1;
    const int rows = static_cast<int>(selected.size());
    for (int row = 0; row < rows;) {
        if (!selected[static_cast<std::size_t>(row)]) {
            ++row;
            continue;
        }
        int last = row;
        while (last + 1 < rows && selected[static_cast<std::size_t>(last + 1)]) ++last;
        selection.select(list.model()->index(row, 0), list.model()->index(last, lastColumn));
        row = last + 1;
    }
    if (!selection.isEmpty()) list.selectionModel()->select(selection, QItemSelectionModel::Select);
}
}  // namespace

QString CKestrelleView::FilterText() const { return m_filter->Text(); }

bool CKestrelleView::IsSearchActive() const { return !m_filter->IsEmpty(); }

std::vector<CPasswordItem*> CKestrelleView::ItemsInViewOrder() {
    // Locked, the items are freed; the list of them is not refilled yet.
    if (m_lockPanel || (GetDocument() && GetDocument()->IsLocked())) return {};
    if (m_filter->IsEmpty()) return m_list->RowItems();
    if (!m_rowsSorted) return m_profileItems;
    // The order the rows come back in when the search is cleared.
    const ItemSearchIndex& index = SearchIndex();
    std::vector<CPasswordItem*> items;
    items.reserve(index.Size());
    for (std::uint32_t position : SortedPositions()) items.push_back(index.Item(position));
    return items;
}

void CKestrelleView::SetFilterText(const QString& text) {
    if (text == m_filter->Text()) return;
    auto filter = std::make_unique<ItemFilter>(text);
    const bool narrower = filter->Narrows(*m_filter);
    ItemSearchIndex& index = SearchIndex();
    // Where the new rows come from, in the order they keep: typing on, only
    // the rows shown can still pass; otherwise items may come back, from the
    // whole profile in the rows' order (the profile's, or the sort's).
    std::vector<std::uint32_t> order;
    if (narrower) {
        order = RowPositions();
    } else if (m_rowsSorted) {
        order = SortedPositions();
    } else {
        order.resize(index.Size());
        std::iota(order.begin(), order.end(), 0U);
    }
    // The texts are searched in the profile's order, through the index from
    // front to back (sorted rows would jump about in it); the rows then
    // take the matches in their own order.
    std::vector<std::uint32_t> positions;
    if (filter->IsEmpty()) {
        positions = std::move(order);
    } else {
        std::vector<bool> candidate(index.Size(), !narrower);
        if (narrower)
            for (std::uint32_t position : order) candidate[position] = true;
        std::vector<bool> passes(index.Size(), false);
        for (std::size_t position = 0; position < index.Size(); ++position)
            passes[position] = candidate[position] && index.Matches(position, *filter);
        for (std::uint32_t position : order)
            if (passes[position]) positions.push_back(position);
    }
    m_filter = std::move(filter);

    std::vector<CPasswordItem*> rows(positions.size());
    for (std::size_t row = 0; row < positions.size(); ++row) rows[row] = index.Item(positions[row]);
    m_rowPositions = std::move(positions);
    // The same rows (a key that hides nothing more): the list stays as it is.
    if (rows != m_list->RowItems()) {
        // The selected items that are still shown stay selected.
        std::vector<bool> selected(rows.size(), false);
        if (m_list->HasSelection()) {
            std::unordered_set<const CPasswordItem*> wasSelected;
            for (int row = m_list->FirstSelected(); row >= 0; row = m_list->NextSelected(row))
                wasSelected.insert(m_list->ItemOfRow(row));
            for (std::size_t row = 0; row < rows.size(); ++row) selected[row] = wasSelected.count(rows[row]) > 0;
        }
        m_list->SetRows(std::move(rows));
        SelectRows(*m_list, selected);
        if (m_list->HasSelection())
            m_list->EnsureRowVisible(m_list->FirstSelected());
        else
            m_list->scrollToTop();
        // Fewer rows still fit the columns they had; keeping the widths also
        // keeps the columns from moving at every key.
        if (!narrower) SizeColumns();
    }
    SetItemCountPane();
    emit filterTextChanged(m_filter->Text());
}

ItemSearchIndex& CKestrelleView::SearchIndex() {
    if (!m_searchIndex) m_searchIndex = std::make_unique<ItemSearchIndex>(m_profileItems);
    return *m_searchIndex;
}

std::vector<std::uint32_t> CKestrelleView::RowPositions() {
    const std::vector<CPasswordItem*>& rows = m_list->RowItems();
    if (m_rowPositions.size() == rows.size()) return m_rowPositions;
    const std::vector<CPasswordItem*>& items = m_profileItems;
    std::vector<std::uint32_t> positions(rows.size());
    if (rows == items) {
        std::iota(positions.begin(), positions.end(), 0U);  // every item, in the profile's order
    } else {
        std::unordered_map<const CPasswordItem*, std::uint32_t> positionOf;
        positionOf.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) positionOf.emplace(items[i], static_cast<std::uint32_t>(i));
        for (std::size_t row = 0; row < rows.size(); ++row) positions[row] = positionOf.at(rows[row]);
    }
    m_rowPositions = positions;
    return positions;
}

std::vector<std::uint32_t> CKestrelleView::SortedPositions() {
    if (m_sortedPositions.empty() && !m_sortedItems.empty()) {
        // The rows of the last sort, when it had every item.
        const std::vector<CPasswordItem*>& items = m_profileItems;
        std::unordered_map<const CPasswordItem*, std::uint32_t> positionOf;
        positionOf.reserve(items.size());
        for (std::size_t i = 0; i < items.size(); ++i) positionOf.emplace(items[i], static_cast<std::uint32_t>(i));
        for (const CPasswordItem* item : m_sortedItems) m_sortedPositions.push_back(positionOf.at(item));
    }
    m_sortedItems.clear();
    if (m_sortedPositions.empty()) {
        const ItemSearchIndex& index = SearchIndex();
        m_sortedPositions.resize(index.Size());
        std::iota(m_sortedPositions.begin(), m_sortedPositions.end(), 0U);
        const int order = m_nSortOrder;
        std::stable_sort(m_sortedPositions.begin(), m_sortedPositions.end(),
                         [&index, order](std::uint32_t a, std::uint32_t b) {
                             return kestrelle::CompareItemsForSort(index.Item(a), index.Item(b), order) < 0;
                         });
    }
    return m_sortedPositions;
}

bool CKestrelleView::FocusFirstRow() {
    if (m_list->RowCount() == 0) return false;
    m_list->SetAllSelected(false);
    // As a step of the cursor does: the row current and selected.
    m_list->setCurrentIndex(m_list->model()->index(0, 0));
    m_list->SetRowSelected(0, true);
    m_list->EnsureRowVisible(0);
    m_list->setFocus(Qt::ShortcutFocusReason);
    return true;
}
