// The search field's filter on a profile window's rows (CKestrelleView).
#include <QItemSelection>
#include <QItemSelectionModel>
#include <algorithm>
#include <unordered_set>
#include <vector>

#include "doc/ItemCompare.h"
#include "doc/ItemFilter.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "store/PasswordItem.h"

using kestrelle::CItemList;
using kestrelle::ItemFilter;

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

void CKestrelleView::SetFilterText(const QString& text) {
    if (text == m_filter->Text()) return;
    auto filter = std::make_unique<ItemFilter>(text);
    std::vector<CPasswordItem*> rows;
    std::vector<bool> selected;  // per new row
    const bool anySelected = m_list->HasSelection();
    const bool narrower = filter->Narrows(*m_filter);
    if (narrower) {
        // Typing on: only the rows shown can still pass, and they keep their order.
        const std::vector<CPasswordItem*>& shown = m_list->RowItems();
        for (std::size_t row = 0; row < shown.size(); ++row) {
            if (!shown[row] || !filter->Matches(*shown[row])) continue;
            rows.push_back(shown[row]);
            selected.push_back(anySelected && m_list->IsRowSelected(static_cast<int>(row)));
        }
    } else if (CKestrelleDoc* document = GetDocument()) {
        // Items may come back: the whole profile again, in its order.
        std::unordered_set<const CPasswordItem*> wasSelected;
        for (int row = m_list->FirstSelected(); row >= 0; row = m_list->NextSelected(row))
            wasSelected.insert(m_list->ItemOfRow(row));
        if (filter->IsEmpty()) rows.reserve(static_cast<std::size_t>(std::max(m_itemCount, 0)));
        for (CPasswordItem* item = document->m_profile.m_pFirstItem; item; item = item->m_pNext) {
            if (!filter->IsEmpty() && !filter->Matches(*item)) continue;
            rows.push_back(item);
            selected.push_back(!wasSelected.empty() && wasSelected.count(item) > 0);
        }
    }
    m_filter = std::move(filter);
    m_list->SetRows(std::move(rows));
    SelectRows(*m_list, selected);
    // Rebuilt rows stand in the profile's order: sorted ones are sorted again
    // (the selection moves with them).
    if (!narrower && m_rowsSorted) m_list->SortRows(&kestrelle::CompareItemsForSort, m_nSortOrder);
    if (m_list->HasSelection())
        m_list->EnsureRowVisible(m_list->FirstSelected());
    else
        m_list->scrollToTop();
    SetItemCountPane();
    SizeColumns();
    emit filterTextChanged(m_filter->Text());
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
