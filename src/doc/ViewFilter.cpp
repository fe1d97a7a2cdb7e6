// SPDX-License-Identifier: GPL-3.0-or-later
// The search field's filter on a profile window's rows (CKestrelleView).
#include <QItemSelection>
#include <QItemSelectionModel>
#include <unordered_set>
#include <vector>

#include "doc/ItemList.h"
#include "doc/ItemRows.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/Locking.h"

using kestrelle::CItemList;
using kestrelle::CItemRows;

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

QString CKestrelleView::FilterText() const { return m_rows->FilterText(); }

bool CKestrelleView::IsSearchActive() const { return m_rows->IsSearchActive(); }

std::vector<CPasswordItem*> CKestrelleView::ItemsInViewOrder() {
    // Locked, the items are freed; the list of them is not refilled yet.
    if (m_lockPanel || (GetDocument() && GetDocument()->IsLocked())) return {};
    return m_rows->ItemsInViewOrder();
}

void CKestrelleView::SetFilterText(const QString& text) {
    if (text == m_rows->FilterText()) return;
    // The selected items that are still shown stay selected.
    std::unordered_set<const CPasswordItem*> wasSelected;
    for (int row = m_list->FirstSelected(); row >= 0; row = m_list->NextSelected(row))
        wasSelected.insert(m_list->ItemOfRow(row));
    const CItemRows::FilterChange change = m_rows->SetFilterText(text);
    if (change.rowsChanged) {
        SelectRows(*m_list, m_rows->RowsHolding(wasSelected));
        if (m_list->HasSelection())
            m_list->EnsureRowVisible(m_list->FirstSelected());
        else
            m_list->scrollToTop();
        // Fewer rows still fit the columns they had; keeping the widths also
        // keeps the columns from moving at every key.
        if (!change.narrowed) SizeColumns();
    }
    SetItemCountPane();
    emit filterTextChanged(m_rows->FilterText());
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
