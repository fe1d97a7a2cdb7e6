#include "doc/ItemList.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QScrollBar>
#include <algorithm>
#include <vector>

#include "store/TextCodec.h"

namespace {
constexpr int kItemRole = Qt::UserRole + 1;

QString Display(const char* bytes) { return QString::fromStdString(kestrelle::StoredTextToUtf8(bytes ? bytes : "")); }
}  // namespace

CItemList::CItemList(QWidget* parent) : QTableWidget(0, 2, parent) {
    setShowGrid(true);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSortingEnabled(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideRight);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setStretchLastSection(false);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(true);
    setContextMenuPolicy(Qt::DefaultContextMenu);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CItemList::columnClicked);

    // Anything that can change which rows are selected forgets the runs.
    const auto forget = [this] { m_runsKnown = false; };
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, forget);
    connect(model(), &QAbstractItemModel::rowsInserted, this, forget);
    connect(model(), &QAbstractItemModel::rowsRemoved, this, forget);
    connect(model(), &QAbstractItemModel::columnsInserted, this, forget);
    connect(model(), &QAbstractItemModel::columnsRemoved, this, forget);
    connect(model(), &QAbstractItemModel::modelReset, this, forget);
    connect(model(), &QAbstractItemModel::layoutChanged, this, forget);
}

void CItemList::RemoveAllRows() {
    clearSelection();
    setRowCount(0);
}

int CItemList::AppendRow(CPasswordItem* item, const char* text0, const char* text1) {
    const int row = rowCount();
    insertRow(row);
    auto* cell0 = new QTableWidgetItem(Display(text0));
    cell0->setData(kItemRole, QVariant::fromValue(static_cast<void*>(item)));
    cell0->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    auto* cell1 = new QTableWidgetItem(Display(text1));
    cell1->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row, 0, cell0);
    setItem(row, 1, cell1);
    return row;
}

CPasswordItem* CItemList::ItemOfRow(int row) const {
    const QTableWidgetItem* cell = (row >= 0 && row < rowCount()) ? item(row, 0) : nullptr;
    return cell ? static_cast<CPasswordItem*>(cell->data(kItemRole).value<void*>()) : nullptr;
}

QString CItemList::RowText(int row, int column) const {
    const QTableWidgetItem* cell = (row >= 0 && row < rowCount()) ? item(row, column) : nullptr;
    return cell ? cell->text() : QString();
}

bool CItemList::IsRowSelected(int row) const {
    if (row < 0 || row >= rowCount()) return false;
    if (const RowRuns* runs = SelectedRuns()) {
        const auto run = std::lower_bound(runs->begin(), runs->end(), row,
                                          [](const std::pair<int, int>& r, int value) { return r.second < value; });
        return run != runs->end() && run->first <= row;
    }
    return selectionModel()->isRowSelected(row, QModelIndex());
}

const CItemList::RowRuns* CItemList::SelectedRuns() const {
    if (!m_runsKnown) {
        m_runs.clear();
        m_runsPartial = false;
        const int lastColumn = columnCount() - 1;
        for (const QItemSelectionRange& range : selectionModel()->selection()) {
            if (range.left() != 0 || range.right() != lastColumn) {
                m_runsPartial = true;
                break;
            }
            const int first = std::max(range.top(), 0), last = std::min(range.bottom(), rowCount() - 1);
            if (first <= last) m_runs.emplace_back(first, last);
        }
        std::sort(m_runs.begin(), m_runs.end());
        // Ranges may overlap or touch: merge them.
        RowRuns merged;
        for (const auto& run : m_runs) {
            if (!merged.empty() && run.first <= merged.back().second + 1)
                merged.back().second = std::max(merged.back().second, run.second);
            else
                merged.push_back(run);
        }
        m_runs.swap(merged);
        m_runsKnown = true;
    }
    return m_runsPartial ? nullptr : &m_runs;
}

int CItemList::SelectedCount() const {
    if (const RowRuns* runs = SelectedRuns()) {
        int count = 0;
        for (const auto& run : *runs) count += run.second - run.first + 1;
        return count;
    }
    int count = 0;
    for (int row = 0; row < rowCount(); ++row) count += IsRowSelected(row) ? 1 : 0;
    return count;
}

int CItemList::NextSelected(int row) const {
    const int from = std::max(row + 1, 0);
    if (const RowRuns* runs = SelectedRuns()) {
        // The first run that ends at or after from.
        const auto run = std::lower_bound(runs->begin(), runs->end(), from,
                                          [](const std::pair<int, int>& r, int value) { return r.second < value; });
        if (run == runs->end()) return -1;
        const int next = std::max(run->first, from);
        return next < rowCount() ? next : -1;
    }
    for (int r = from; r < rowCount(); ++r)
        if (IsRowSelected(r)) return r;
    return -1;
}

int CItemList::NextRow(int row) const { return (row + 1 < rowCount()) ? row + 1 : -1; }

void CItemList::SetRowSelected(int row, bool selected) {
    if (row < 0 || row >= rowCount()) return;
    const QModelIndex index = model()->index(row, 0);
    selectionModel()->select(
        index, (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) | QItemSelectionModel::Rows);
}

void CItemList::SetAllSelected(bool selected) {
    if (selected)
        selectAll();
    else
        clearSelection();
}

void CItemList::EnsureRowVisible(int row) {
    if (row >= 0 && row < rowCount()) scrollToItem(item(row, 0), QAbstractItemView::EnsureVisible);
}

void CItemList::SortRows(CompareFn cmp, int param) {
    struct Row {
        CPasswordItem* item;
        QTableWidgetItem* cells[2];
        bool selected;
    };
    const int count = rowCount();
    std::vector<bool> wasSelected(static_cast<std::size_t>(count), false);
    for (int r = NextSelected(-1); r >= 0; r = NextSelected(r)) wasSelected[static_cast<std::size_t>(r)] = true;

    std::vector<Row> rows;
    rows.reserve(static_cast<std::size_t>(count));
    for (int r = 0; r < count; ++r)
        rows.push_back({ItemOfRow(r), {takeItem(r, 0), takeItem(r, 1)}, wasSelected[static_cast<std::size_t>(r)]});
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Row& a, const Row& b) { return cmp(a.item, b.item, param) < 0; });
    std::vector<bool> selected(static_cast<std::size_t>(count), false);
    for (int r = 0; r < count; ++r) {
        setItem(r, 0, rows[static_cast<std::size_t>(r)].cells[0]);
        setItem(r, 1, rows[static_cast<std::size_t>(r)].cells[1]);
        selected[static_cast<std::size_t>(r)] = rows[static_cast<std::size_t>(r)].selected;
    }
    SelectRows(selected);
}

void CItemList::SelectRows(const std::vector<bool>& selected) {
    // One selection of whole runs: selecting row by row costs time that
    // grows with the number of ranges already selected.
    QItemSelection selection;
    const int count = static_cast<int>(selected.size());
    const int lastColumn = columnCount() - 1;
    for (int r = 0; r < count;) {
        if (!selected[static_cast<std::size_t>(r)]) {
            ++r;
            continue;
        }
        const int first = r;
        while (r < count && selected[static_cast<std::size_t>(r)]) ++r;
        selection.append(QItemSelectionRange(model()->index(first, 0), model()->index(r - 1, lastColumn)));
    }
    selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
}

int CItemList::FittedWidth(int column) {
    // Text width plus the cell's margins, as the header view measures them.
    int width = 0;
    const QFontMetrics metrics(font());
    for (int r = 0; r < rowCount(); ++r) width = std::max(width, metrics.horizontalAdvance(RowText(r, column)));
    return width + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 8;
}

int CItemList::HeaderWidth(int column) const { return horizontalHeader()->sectionSizeHint(column); }

int CItemList::ClientWidth() const { return viewport()->width(); }

void CItemList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableWidget::mouseDoubleClickEvent(event);
    emit listDoubleClicked();
}

void CItemList::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuAt(event->globalPos());
    event->accept();
}
