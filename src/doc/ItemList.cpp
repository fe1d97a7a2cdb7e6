#include "doc/ItemList.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <algorithm>
#include <cstring>
#include <vector>

#include "doc/ItemCompare.h"
#include "store/PasswordItem.h"
#include "store/TextCodec.h"

namespace kestrelle {

namespace {
constexpr int kItemCellType = QTableWidgetItem::UserType + 1;

// Cells draw no focus frame of their own: the list frames the whole row.
class RowFocusDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        option->state &= ~QStyle::State_HasFocus;
    }
};

// The compare rule of the sort that is running (sorts do not nest). With
// the list's own rule the descriptions are first copied side by side, so
// that the compares of a large sort do not each chase two items through
// memory.
struct SortRule {
    CItemList::CompareFn compare = nullptr;
    int param = 0;
    bool byCopiedDescriptions = false;
};
SortRule g_sortRule;

// The cell of column 0: it knows its item, so that the model's own sort,
// which moves whole rows and the selection with them in one step, orders
// rows by the list's compare rule.
class CItemCell : public QTableWidgetItem {
public:
    CItemCell(const QString& text, CPasswordItem* item) : QTableWidgetItem(text, kItemCellType), m_item(item) {}
    bool operator<(const QTableWidgetItem& other) const override {
        if (g_sortRule.compare == nullptr || other.type() != kItemCellType) return QTableWidgetItem::operator<(other);
        const auto& that = static_cast<const CItemCell&>(other);
        if (g_sortRule.byCopiedDescriptions) {
            // The same answers as CompareItemsForSort, from the copies.
            if (m_key == nullptr || that.m_key == nullptr || g_sortRule.param == 0) return false;
            const int result = CompareDescriptionText(m_key, that.m_key);
            return (g_sortRule.param == 1 ? result : -result) < 0;
        }
        return g_sortRule.compare(m_item, that.m_item, g_sortRule.param) < 0;
    }

    CPasswordItem* Item() const { return m_item; }
    // The copy of the description for the sort that is running; null for no item.
    const char* m_key = nullptr;

private:
    CPasswordItem* m_item;
};

QString Display(const char* bytes) {
    if (bytes == nullptr) return QString();
    // Plain ASCII, the usual case, reads the same in every rule: no detour.
    std::size_t n = 0;
    while (bytes[n] != '\0' && static_cast<unsigned char>(bytes[n]) < 0x80) ++n;
    if (bytes[n] == '\0') return QString::fromLatin1(bytes, static_cast<qsizetype>(n));
    return QString::fromStdString(kestrelle::StoredTextToUtf8(bytes));
}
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
    setItemDelegate(new RowFocusDelegate(this));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CItemList::columnClicked);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CItemList::selectionChangedByAnyone);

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
    auto* cell0 = new CItemCell(Display(text0), item);
    cell0->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    auto* cell1 = new QTableWidgetItem(Display(text1));
    cell1->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    setItem(row, 0, cell0);
    setItem(row, 1, cell1);
    return row;
}

CPasswordItem* CItemList::ItemOfRow(int row) const {
    const QTableWidgetItem* cell = (row >= 0 && row < rowCount()) ? item(row, 0) : nullptr;
    return cell != nullptr && cell->type() == kItemCellType ? static_cast<const CItemCell*>(cell)->Item() : nullptr;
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

bool CItemList::HasSelection() const { return selectionModel()->hasSelection(); }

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
    // A stable sort by the model, ascending by cmp (param carries the
    // direction); rows keep their cells and selection.
    std::vector<char> descriptions;
    std::vector<CItemCell*> cells;
    const bool copy = cmp == &CompareItemsForSort;
    if (copy) {
        cells.reserve(static_cast<std::size_t>(rowCount()));
        for (int r = 0; r < rowCount(); ++r) {
            QTableWidgetItem* cell = item(r, 0);
            if (cell == nullptr || cell->type() != kItemCellType) continue;
            auto* itemCell = static_cast<CItemCell*>(cell);
            if (itemCell->Item() == nullptr) continue;
            const char* text = itemCell->Item()->m_szDescription;
            descriptions.insert(descriptions.end(), text, text + std::strlen(text) + 1);
            cells.push_back(itemCell);
        }
        // Keys point into the copy once it has stopped growing.
        const char* key = descriptions.data();
        for (CItemCell* cell : cells) {
            cell->m_key = key;
            key += std::strlen(key) + 1;
        }
    }
    g_sortRule = {cmp, param, copy};
    sortItems(0, Qt::AscendingOrder);
    g_sortRule = {};
    for (CItemCell* cell : cells) cell->m_key = nullptr;
    m_runsKnown = false;
}

int CItemList::FittedWidth(int column) {
    // Measuring a text shapes it, which on 100,000 rows takes longer than
    // filling them; and a refill follows every change of the profile while
    // most texts stay as they were. So widths are remembered per text (for
    // the current font) from one call to the next, and the memory is started
    // afresh once it holds twice as many texts as there are rows. The keys
    // share their characters with the cells.
    const QFontMetrics metrics(font());
    if (m_widthFont != font() || m_widths.size() > 2 * static_cast<qsizetype>(rowCount()) + 1024) {
        m_widths.clear();
        m_widthFont = font();
    }
    int width = 0;
    for (int r = 0; r < rowCount(); ++r) {
        const QString text = RowText(r, column);
        auto known = m_widths.constFind(text);
        if (known == m_widths.constEnd()) known = m_widths.insert(text, metrics.horizontalAdvance(text));
        width = std::max(width, *known);
    }
    // Text width plus the cell's margins, as the header view measures them.
    return width + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 8;
}

int CItemList::HeaderWidth(int column) const { return horizontalHeader()->sectionSizeHint(column); }

int CItemList::ClientWidth() const { return viewport()->width(); }

void CItemList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableWidget::mouseDoubleClickEvent(event);
    emit listDoubleClicked();
}

void CItemList::contextMenuEvent(QContextMenuEvent* event) {
    emit contextMenuAt(event->reason() == QContextMenuEvent::Mouse ? event->globalPos() : KeyboardMenuPoint());
    event->accept();
}

void CItemList::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Menu || (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier)) {
        emit contextMenuAt(KeyboardMenuPoint());
        event->accept();
        return;
    }
    // The list's own copy would put a cell's text on the clipboard; copying
    // is the program's command, and when that is greyed nothing is copied.
    if (event->matches(QKeySequence::Copy)) {
        event->accept();
        return;
    }
    // With no row selected and the focus still on the first row (where Qt
    // puts it on its own), the first step down selects that first row, as in
    // a list where no row has the focus yet.
    const QModelIndex current = currentIndex();
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && rowCount() > 0 && !HasSelection() &&
        (!current.isValid() || current.row() == 0)) {
        setCurrentIndex(model()->index(0, 0));  // selects the row, as a step of the cursor does
        event->accept();
        return;
    }
    QTableWidget::keyPressEvent(event);
}

QPoint CItemList::KeyboardMenuPoint() const {
    const int row = FirstSelected();
    QPoint local(0, 0);
    if (row >= 0) {
        const QRect cell = visualRect(model()->index(row, 0));
        if (viewport()->rect().intersects(cell)) local = QPoint(cell.left() + cell.height(), cell.bottom());
    }
    return viewport()->mapToGlobal(local);
}

void CItemList::paintEvent(QPaintEvent* event) {
    QTableWidget::paintEvent(event);
    // The focus frame marks the whole row of the current item.
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid()) return;
    const QRect rect = visualRect(model()->index(current.row(), 0))
                           .united(visualRect(model()->index(current.row(), columnCount() - 1)));
    QPainter painter(viewport());
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect.adjusted(0, 0, -1, -1);
    option.backgroundColor = palette().color(IsRowSelected(current.row()) ? QPalette::Highlight : QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

}  // namespace kestrelle
