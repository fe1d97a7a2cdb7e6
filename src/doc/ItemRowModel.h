// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// ItemRowModel: the rows behind an item list.
//
// One pointer to a profile item per row, in row order; the model does not
// own the items. The two cell texts (description, program path or URL) are
// decoded from the item's stored bytes only when a cell is asked for, so
// filling 100,000 rows costs 100,000 pointers and nothing else. The items
// must therefore outlive their rows: every change of the profile ends with a
// refill of its views before control returns to the event loop.
#include <QAbstractTableModel>
#include <QString>
#include <vector>

class CPasswordItem;

namespace kestrelle {

class ItemRowModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using CompareFn = int (*)(const CPasswordItem* a, const CPasswordItem* b, int param);
    static constexpr int kColumnCount = 2;

    explicit ItemRowModel(QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant& value,
                       int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    // The items of the rows, row 0 first.
    const std::vector<CPasswordItem*>& Items() const { return m_items; }
    // The item of a row; null for a row without one or a row that does not exist.
    CPasswordItem* ItemAt(int row) const;
    int Count() const { return static_cast<int>(m_items.size()); }
    // The text a cell shows: column 0 the description, column 1 the program
    // path or URL; empty for a row without an item.
    QString CellText(int row, int column) const;
    // The stored bytes behind a cell's text; null for no item or no such column.
    static const char* CellBytes(const CPasswordItem* item, int column);

    // Replaces every row (a model reset: selection and current row are gone).
    void SetItems(std::vector<CPasswordItem*> items);
    void Append(CPasswordItem* item);
    void Clear() { SetItems({}); }

    // Reorders the rows, stable, ascending by cmp(a, b, param); persistent
    // indexes (the selection, the current row) move with their rows.
    void SortRows(CompareFn cmp, int param);

private:
    std::vector<CPasswordItem*> m_items;
    QString m_headers[kColumnCount];
};

// A stored text as the list shows it: valid UTF-8 as UTF-8, anything else as
// Windows-1252.
QString DisplayText(const char* bytes);

}  // namespace kestrelle
