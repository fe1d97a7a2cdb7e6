#include "doc/ItemList.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFocusRect>
#include <QStyledItemDelegate>
#include <algorithm>
#include <vector>

#include "store/TextCodec.h"

namespace {
constexpr int kItemRole = Qt::UserRole + 1;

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
    setItemDelegate(new RowFocusDelegate(this));
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &CItemList::columnClicked);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CItemList::selectionChangedByAnyone);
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
    return row >= 0 && row < rowCount() && selectionModel()->isRowSelected(row, QModelIndex());
}

int CItemList::SelectedCount() const {
    int count = 0;
    for (int row = 0; row < rowCount(); ++row) count += IsRowSelected(row) ? 1 : 0;
    return count;
}

bool CItemList::HasSelection() const { return selectionModel()->hasSelection(); }

int CItemList::NextSelected(int row) const {
    for (int r = std::max(row + 1, 0); r < rowCount(); ++r)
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
    std::vector<Row> rows;
    rows.reserve(rowCount());
    for (int r = 0; r < rowCount(); ++r)
        rows.push_back({ItemOfRow(r), {takeItem(r, 0), takeItem(r, 1)}, IsRowSelected(r)});
    std::stable_sort(rows.begin(), rows.end(),
                     [&](const Row& a, const Row& b) { return cmp(a.item, b.item, param) < 0; });
    clearSelection();
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        setItem(r, 0, rows[r].cells[0]);
        setItem(r, 1, rows[r].cells[1]);
    }
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        if (rows[r].selected) SetRowSelected(r, true);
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
