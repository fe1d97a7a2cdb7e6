// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/ItemRowModel.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "doc/ItemCompare.h"
#include "store/PasswordItem.h"
#include "store/SecureMemory.h"
#include "store/TextCodec.h"

namespace kestrelle {

// Serves a vector of item pointers as a two-column table whose texts are decoded on request.
// data() goes through CellText, ItemAt and CellBytes to DisplayText, and a null at any of these
// steps ends as an empty string. Changes to the rows are announced to Qt before and after they
// happen, so that attached views stay in step. A sort first works out the new order on row
// numbers, then moves the pointers and the persistent indexes by it.
QString DisplayText(const char* bytes) {
    if (bytes == nullptr) return QString();
    // Plain ASCII, the usual case, reads the same in every rule: no detour.
    std::size_t n = 0;
    while (bytes[n] != '\0' && static_cast<unsigned char>(bytes[n]) < 0x80) ++n;
    // The scan ended at the terminator, so n is the whole length; a byte of 0x80 or above ends it
    // earlier and sends the full text through the conversion below.
    if (bytes[n] == '\0') return QString::fromLatin1(bytes, static_cast<qsizetype>(n));
    std::string utf8 = StoredTextToUtf8(bytes);
    QString shown = QString::fromStdString(utf8);
    SecureClear(utf8);  // the row's text lives on only in what Qt holds
    return shown;
}

ItemRowModel::ItemRowModel(QObject* parent) : QAbstractTableModel(parent) {}

// A valid parent is a cell, and cells of a table have no children, so Qt expects 0 for it here and
// in columnCount.
int ItemRowModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : Count(); }

int ItemRowModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

CPasswordItem* ItemRowModel::ItemAt(int row) const {
    return (row >= 0 && row < Count()) ? m_items[static_cast<std::size_t>(row)] : nullptr;
}

const char* ItemRowModel::CellBytes(const CPasswordItem* item, int column) {
    if (item == nullptr) return nullptr;
    switch (column) {
    case 0: return item->m_szDescription.c_str();
    case 1: return item->m_szPathOrUrl.c_str();
    default: return nullptr;
    }
}

QString ItemRowModel::CellText(int row, int column) const { return DisplayText(CellBytes(ItemAt(row), column)); }

QVariant ItemRowModel::data(const QModelIndex& index, int role) const {
    // An invalid QVariant for the other roles leaves font, colour and alignment to the view's
    // defaults.
    if (role != Qt::DisplayRole || !index.isValid()) return QVariant();
    return CellText(index.row(), index.column());
}

QVariant ItemRowModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal && section >= 0 && section < kColumnCount && role == Qt::DisplayRole)
        return m_headers[section];
    // The base class numbers row headers from 1, so row 0 reads 1.
    return QAbstractTableModel::headerData(section, orientation, role);
}

bool ItemRowModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant& value, int role) {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount ||
        (role != Qt::DisplayRole && role != Qt::EditRole))
        return false;
    m_headers[section] = value.toString();
    emit headerDataChanged(orientation, section, section);
    return true;
}

Qt::ItemFlags ItemRowModel::flags(const QModelIndex& index) const {
    return index.isValid() ? (Qt::ItemIsEnabled | Qt::ItemIsSelectable) : Qt::NoItemFlags;
}

void ItemRowModel::SetItems(std::vector<CPasswordItem*> items) {
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
}

void ItemRowModel::Append(CPasswordItem* item) {
    // Taken before the insertion: with 3 rows present the new one is row 3, announced as the range
    // 3 to 3.
    const int row = Count();
    beginInsertRows(QModelIndex(), row, row);
    m_items.push_back(item);
    endInsertRows();
}

void ItemRowModel::SortRows(CompareFn cmp, int param) {
    const std::size_t n = m_items.size();
    // order[newRow] = oldRow.
    std::vector<int> order(n);
    std::iota(order.begin(), order.end(), 0);
    if (cmp == &CompareItemsForSort) {
        // The list's own rule, on copies of the descriptions laid side by side,
        // so that the compares of a large sort do not each chase two items and
        // their texts through memory. Same answers as CompareItemsForSort.
        std::vector<char> copies;
        std::vector<std::size_t> offsets(n, 0);
        // Needed beside the offsets because 0 is also the valid offset of the first copied text.
        std::vector<bool> present(n, false);
        for (std::size_t row = 0; row < n; ++row) {
            const CPasswordItem* item = m_items[row];
            if (item == nullptr) continue;
            const char* text = item->m_szDescription.c_str();
            // An offset, not a pointer, since copies may move while it grows; base is taken only
            // after the last insertion. Texts "ab" and "c" get offsets 0 and 3, each copy keeping
            // its terminator.
            offsets[row] = copies.size();
            present[row] = true;
            copies.insert(copies.end(), text, text + std::strlen(text) + 1);
        }
        const char* base = copies.data();
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            const auto ua = static_cast<std::size_t>(a), ub = static_cast<std::size_t>(b);
            // With param 0 no row comes before another, so the stable sort leaves the present
            // order.
            if (!present[ua] || !present[ub] || param == 0) return false;
            const int result = CompareDescriptionText(base + offsets[ua], base + offsets[ub]);
            // Descending negates the result instead of reversing the finished order, so rows with
            // equal descriptions keep their order both ways.
            return (param == 1 ? result : -result) < 0;
        });
        // The copies hold descriptions: do not leave them in freed memory.
        std::fill(copies.begin(), copies.end(), '\0');
    } else {
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return cmp(m_items[static_cast<std::size_t>(a)], m_items[static_cast<std::size_t>(b)], param) < 0;
        });
    }

    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    std::vector<CPasswordItem*> sorted(n);
    std::vector<int> newRowOf(n);
    for (std::size_t row = 0; row < n; ++row) {
        const auto old = static_cast<std::size_t>(order[row]);
        sorted[row] = m_items[old];
        // The inverse of order: for order {2, 0, 1} newRowOf becomes {1, 2, 0}, so an index on old
        // row 0 moves to row 1.
        newRowOf[old] = static_cast<int>(row);
    }
    m_items.swap(sorted);
    // Read only after layoutAboutToBeChanged, because a selection model may turn its ranges into
    // persistent indexes in answer to that signal; an earlier list would miss them.
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& index : from)
        to.push_back(index.isValid() ? createIndex(newRowOf[static_cast<std::size_t>(index.row())], index.column())
                                     : QModelIndex());
    // The two lists are matched by position, which is why an invalid index still gets an entry in
    // the second.
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

}  // namespace kestrelle
