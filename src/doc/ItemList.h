// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CItemList: the report list control of a profile window.
//
// One row per password item, the item pointer kept as the row's data (the
// list does not own items). Rows are numbered from 0 top to bottom; any
// number of rows may be selected; the control never reorders rows by itself:
// only SortRows() does, with a compare function and a parameter, and the
// selection moves with the rows. Grid lines and full-row selection.
//
// The rows live in an ItemRowModel (a vector of item pointers); cell texts
// are decoded from the items when they are painted.
#include <QFont>
#include <QHash>
#include <QStringList>
#include <QTableView>
#include <array>
#include <utility>
#include <vector>

class CPasswordItem;

namespace kestrelle {

class ItemRowModel;

class CItemList : public QTableView {
    Q_OBJECT
public:
    using CompareFn = int (*)(const CPasswordItem* a, const CPasswordItem* b, int param);

    // rows: the model to show (the list takes it as its child); without
    // one the list has its own, filled by the row functions below. A list
    // over a CItemRows takes its rows from that model only: its row
    // functions (SetRows, AppendRow, SortRows) are for lists of their own.
    explicit CItemList(QWidget* parent = nullptr, ItemRowModel* rows = nullptr);

    // The header texts of the two columns.
    void SetColumnHeaders(const QStringList& texts);
    QString ColumnHeader(int column) const;

    // Rows.
    void RemoveAllRows();
    // Replaces every row at once: row i gets items[i]; no row stays selected.
    void SetRows(std::vector<CPasswordItem*> items);
    // Appends a row with item as its data (its description and program path
    // or URL are the row's texts).
    int AppendRow(CPasswordItem* item);
    int RowCount() const;
    CPasswordItem* ItemOfRow(int row) const;
    // The items of all rows in row order (row i at index i).
    const std::vector<CPasswordItem*>& RowItems() const;
    QString RowText(int row, int column) const;

    // Selection, by row number.
    int SelectedCount() const;
    bool HasSelection() const;
    // The next selected row after row (-1 starts before row 0); -1 when none.
    int NextSelected(int row) const;
    int FirstSelected() const { return NextSelected(-1); }
    // The row below row; -1 at the end.
    int NextRow(int row) const;
    bool IsRowSelected(int row) const;
    void SetRowSelected(int row, bool selected);
    void SetAllSelected(bool selected);
    void EnsureRowVisible(int row);

    // Reorders the rows by cmp(a, b, param) < 0; equal rows keep their order.
    void SortRows(CompareFn cmp, int param);

    // Column widths in pixels.
    int ColumnWidth(int column) const { return columnWidth(column); }
    void SetColumnWidth(int column, int width) { setColumnWidth(column, width); }
    int ColumnCount() const;
    // The width column 0 needs to show every row's text in full.
    int FittedWidth(int column);
    // Drops every copy of a row's text the list or its style still holds:
    // the texts measured by FittedWidth and the style's last laid-out cell
    // (a locked profile keeps none).
    void ForgetTexts();
    // The width of the header text of a column with its margins.
    int HeaderWidth(int column) const;
    int ClientWidth() const;

signals:
    // A double click anywhere in the rows area, also on empty space.
    void listDoubleClicked();
    // A click on the header of a column.
    void columnClicked(int column);
    // The user asked for the context menu at a screen point (the mouse, the
    // Menu key or Shift+F10, then at the selected row).
    void contextMenuAt(const QPoint& globalPos);
    // Rows were selected or deselected.
    void selectionChangedByAnyone();

protected:
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
    QItemSelectionModel::SelectionFlags selectionCommand(const QModelIndex& index,
                                                         const QEvent* event = nullptr) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    ItemRowModel* m_model;

    // Replaces the cell the style last laid out (and keeps) with an empty one.
    void ForgetLaidOutCell() const;

    // Where a context menu asked for by key opens: below the first selected
    // row, or at the top of the list.
    QPoint KeyboardMenuPoint() const;
    // The selected rows as sorted, disjoint runs [first, last], worked out
    // from the selection's ranges once per change, so that counting and
    // walking the selection cost the same on 100,000 rows as on ten.
    using RowRuns = std::vector<std::pair<int, int>>;
    const RowRuns* SelectedRuns() const;

    // Widths of the texts measured by the last FittedWidth, for m_widthFont.
    QHash<QString, int> m_widths;
    QFont m_widthFont;
    // The advance of every ASCII character in m_widthFont.
    std::array<qreal, 0x80> m_asciiAdvances{};
    bool m_asciiAdvancesKnown = false;

    mutable RowRuns m_runs;
    mutable bool m_runsKnown = false;
    // Some range covers only part of a row: rows are then tested one by one.
    mutable bool m_runsPartial = false;
};

}  // namespace kestrelle
