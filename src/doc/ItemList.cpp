// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/ItemList.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFocusRect>
#include <QStyleOptionViewItem>
#include <QStyledItemDelegate>
#include <algorithm>
#include <vector>

#include "doc/ItemRowModel.h"

namespace kestrelle {

namespace {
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
}  // namespace

CItemList::CItemList(QWidget* parent, ItemRowModel* rows)
    : QTableView(parent), m_model(rows ? rows : new ItemRowModel(this)) {
    // The model outlives the view's own parts, as Qt's item views expect.
    m_model->setParent(this);
    setModel(m_model);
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
    // New rows drop the selection without a word from the selection model
    // (a search that hides every selected row): the commands must hear of it.
    connect(model(), &QAbstractItemModel::modelReset, this, &CItemList::selectionChangedByAnyone);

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

void CItemList::SetColumnHeaders(const QStringList& texts) {
    for (int column = 0; column < ItemRowModel::kColumnCount; ++column)
        m_model->setHeaderData(column, Qt::Horizontal, column < texts.size() ? texts[column] : QString());
}

QString CItemList::ColumnHeader(int column) const {
    return m_model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
}

void CItemList::RemoveAllRows() { m_model->Clear(); }

void CItemList::SetRows(std::vector<CPasswordItem*> items) { m_model->SetItems(std::move(items)); }

int CItemList::AppendRow(CPasswordItem* item) {
    m_model->Append(item);
    return m_model->Count() - 1;
}

int CItemList::RowCount() const { return m_model->Count(); }

int CItemList::ColumnCount() const { return ItemRowModel::kColumnCount; }

CPasswordItem* CItemList::ItemOfRow(int row) const { return m_model->ItemAt(row); }

const std::vector<CPasswordItem*>& CItemList::RowItems() const { return m_model->Items(); }

QString CItemList::RowText(int row, int column) const { return m_model->CellText(row, column); }

bool CItemList::IsRowSelected(int row) const {
    if (row < 0 || row >= RowCount()) return false;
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
        const int lastColumn = ColumnCount() - 1;
        for (const QItemSelectionRange& range : selectionModel()->selection()) {
            if (range.left() != 0 || range.right() != lastColumn) {
                m_runsPartial = true;
                break;
            }
            const int first = std::max(range.top(), 0), last = std::min(range.bottom(), RowCount() - 1);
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
    for (int row = 0; row < RowCount(); ++row) count += IsRowSelected(row) ? 1 : 0;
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
        return next < RowCount() ? next : -1;
    }
    for (int r = from; r < RowCount(); ++r)
        if (IsRowSelected(r)) return r;
    return -1;
}

int CItemList::NextRow(int row) const { return (row + 1 < RowCount()) ? row + 1 : -1; }

void CItemList::SetRowSelected(int row, bool selected) {
    if (row < 0 || row >= RowCount()) return;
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
    if (row >= 0 && row < RowCount()) scrollTo(m_model->index(row, 0), QAbstractItemView::EnsureVisible);
}

void CItemList::SortRows(CompareFn cmp, int param) {
    m_model->SortRows(cmp, param);
    m_runsKnown = false;
}

void CItemList::ForgetTexts() {
    m_widths = {};
    // The delegate keeps the values it last fetched from the model (the
    // cell's text among them): a new one holds none.
    QAbstractItemDelegate* used = itemDelegate();
    setItemDelegate(new RowFocusDelegate(this));
    delete used;
    ForgetLaidOutCell();
}

void CItemList::ForgetLaidOutCell() const {
    // Qt's common style keeps a copy of the last cell it laid out (its
    // QStyleOptionViewItem, text and all) to answer the next layout of the
    // same cell quickly, until it lays out another. The style belongs to the
    // application and outlives every window, so the last drawn cell -- the
    // program path or URL of the last row -- would stay in the heap after
    // its profile closed. An empty cell laid out takes its place.
    QStyleOptionViewItem blank;
    blank.initFrom(viewport());
    blank.features = QStyleOptionViewItem::HasDisplay;
    for (QStyle* laidOutBy : {style(), QApplication::style()})
        if (laidOutBy) laidOutBy->subElementRect(QStyle::SE_ItemViewItemText, &blank, this);
}

int CItemList::FittedWidth(int column) {
    // Measuring a text shapes it, which on 100,000 rows takes longer than
    // filling them. Texts in plain ASCII (nearly all) are first estimated by
    // adding up the advances of their characters, read from a table; only
    // the widest by that estimate are then measured exactly, since kerning
    // and ligatures move a text by a pixel or two at most, never past one
    // that is clearly wider. Other texts are measured exactly, and their
    // widths are remembered per text (for the current font) from one call to
    // the next, as a refill follows every change of the profile while most
    // texts stay as they were; that memory starts afresh once it holds twice
    // as many texts as there are rows.
    const QFontMetrics metrics(font());
    if (m_widthFont != font() || m_widths.size() > 2 * static_cast<qsizetype>(RowCount()) + 1024) {
        m_widths.clear();
        m_widthFont = font();
        m_asciiAdvancesKnown = false;
    }
    if (!m_asciiAdvancesKnown) {
        const QFontMetricsF exact(font());
        for (int c = 0; c < 0x80; ++c)
            m_asciiAdvances[static_cast<std::size_t>(c)] = exact.horizontalAdvance(QChar(static_cast<char16_t>(c)));
        m_asciiAdvancesKnown = true;
    }
    const auto measure = [this, &metrics](const QString& text) {
        auto known = m_widths.constFind(text);
        if (known == m_widths.constEnd()) known = m_widths.insert(text, metrics.horizontalAdvance(text));
        return *known;
    };

    struct Estimate {
        qreal width;
        int row;
    };
    std::vector<Estimate> ascii;
    ascii.reserve(static_cast<std::size_t>(RowCount()));
    int width = 0;
    const std::vector<CPasswordItem*>& items = m_model->Items();
    for (std::size_t row = 0; row < items.size(); ++row) {
        const char* text = ItemRowModel::CellBytes(items[row], column);
        if (text == nullptr) continue;
        qreal estimate = 0;
        unsigned char seen = 0;
        for (const char* p = text; *p != '\0'; ++p) {
            const auto byte = static_cast<unsigned char>(*p);
            seen = static_cast<unsigned char>(seen | byte);
            estimate += m_asciiAdvances[byte & 0x7F];
        }
        if (seen < 0x80)
            ascii.push_back({estimate, static_cast<int>(row)});
        else
            width = std::max(width, measure(RowText(static_cast<int>(row), column)));
    }
    constexpr std::size_t kMeasuredExactly = 64;
    const auto widest = ascii.begin() + static_cast<std::ptrdiff_t>(std::min(kMeasuredExactly, ascii.size()));
    std::nth_element(ascii.begin(), widest, ascii.end(),
                     [](const Estimate& a, const Estimate& b) { return a.width > b.width; });
    for (auto it = ascii.begin(); it != widest; ++it) width = std::max(width, measure(RowText(it->row, column)));
    // Text width plus the cell's margins, as the header view measures them.
    return width + 2 * (style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1) + 8;
}

int CItemList::HeaderWidth(int column) const { return horizontalHeader()->sectionSizeHint(column); }

int CItemList::ClientWidth() const { return viewport()->width(); }

void CItemList::mouseDoubleClickEvent(QMouseEvent* event) {
    QTableView::mouseDoubleClickEvent(event);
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
    if (event->key() == Qt::Key_Down && event->modifiers() == Qt::NoModifier && RowCount() > 0 && !HasSelection() &&
        (!current.isValid() || current.row() == 0)) {
        setCurrentIndex(model()->index(0, 0));  // selects the row, as a step of the cursor does
        event->accept();
        return;
    }
    // Home or End on the row that is already current still leaves that row
    // alone selected, as it would after moving there.
    const bool homeOrEnd = event->key() == Qt::Key_Home || event->key() == Qt::Key_End;
    if (homeOrEnd && (event->modifiers() & ~(Qt::ControlModifier | Qt::KeypadModifier)) == Qt::NoModifier &&
        RowCount() > 0) {
        const int target = event->key() == Qt::Key_Home ? 0 : RowCount() - 1;
        if (current.isValid() && current.row() == target) {
            selectionModel()->setCurrentIndex(current, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
            scrollTo(current);
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
}

QModelIndex CItemList::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
    // A table's Home and End go to the first and last column of the row;
    // in a list of rows they go to the first and last row.
    if ((action == MoveHome || action == MoveEnd) && RowCount() > 0) {
        const int column = std::max(currentIndex().column(), 0);
        return model()->index(action == MoveHome ? 0 : RowCount() - 1, column);
    }
    return QTableView::moveCursor(action, modifiers);
}

QItemSelectionModel::SelectionFlags CItemList::selectionCommand(const QModelIndex& index, const QEvent* event) const {
    // Ctrl+Home and Ctrl+End select the row they move to: a current row
    // left unselected, or a selection left behind off screen, would make the
    // next Ctrl+P copy an item the user does not see.
    if (event && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<const QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Home || key->key() == Qt::Key_End) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier)
            return QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows;
    }
    return QTableView::selectionCommand(index, event);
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
    QTableView::paintEvent(event);
    // Whatever happens to the rows next, the style holds none of their texts.
    ForgetLaidOutCell();
    // The focus frame marks the whole row of the current item.
    const QModelIndex current = currentIndex();
    if (!hasFocus() || !current.isValid()) return;
    const QRect rect = visualRect(model()->index(current.row(), 0))
                           .united(visualRect(model()->index(current.row(), ColumnCount() - 1)));
    QPainter painter(viewport());
    QStyleOptionFocusRect option;
    option.initFrom(this);
    option.rect = rect.adjusted(0, 0, -1, -1);
    option.backgroundColor = palette().color(IsRowSelected(current.row()) ? QPalette::Highlight : QPalette::Base);
    style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &painter, this);
}

}  // namespace kestrelle
