// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/PasswordReport.h"

#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "doc/ItemRowModel.h"
#include "doc/KestrelleDoc.h"
#include "platform/Dialogs.h"
#include "store/PasswordAudit.h"
#include "store/PasswordItem.h"
#include "store/PasswordStrength.h"

namespace kestrelle {

namespace {
// The table shows this many rows before it scrolls, at first.
constexpr int kRowsShown = 14;
// The least width of the table area before the margins are added, and of the whole dialog when
// there are no rows.
constexpr int kMinWidth = 480;
// No column takes more than this at first: a long description is cut, not
// allowed to push the others out of sight.
constexpr int kMaxColumnWidth = 320;
}  // namespace

// An empty password is reported as just that, whatever else the finding says. Weak and reused can
// be joined, as in "Weak (31 bits), reused (3 items)"; a finding with none of the three gives an
// empty text.
QString PasswordProblemText(const PasswordAudit& audit, const PasswordFinding& finding) {
    if (finding.empty) return PasswordReportModel::tr("Empty");
    QString text;
    // Rounded down, so that 31.9 bits reads 31: rounding up could show a weak password with the
    // very limit the heading names.
    if (finding.weak) text = PasswordReportModel::tr("Weak (%1 bits)").arg(static_cast<int>(std::floor(finding.bits)));
    if (finding.Reused()) {
        // Made a string because the arg overload below that fills %1 and %2 in one pass takes
        // strings.
        const QString count = QString::number(audit.SharedBy(finding));
        text = text.isEmpty() ? PasswordReportModel::tr("Reused (%1 items)").arg(count)
                              : PasswordReportModel::tr("%1, reused (%2 items)").arg(text, count);
    }
    return text;
}

// ---------------------------------------------------------------- model

PasswordReportModel::PasswordReportModel(QObject* parent) : QAbstractTableModel(parent) {}

// The rows copy the texts to show but keep plain pointers to the items, so they have to be made
// anew whenever the profile's items change; the dialog's Refresh does that.
void PasswordReportModel::SetAudit(const PasswordAudit& audit) {
    // A reset makes the view forget its current row and selection, which is why Refresh notes them
    // beforehand.
    beginResetModel();
    m_rows.clear();
    m_rows.reserve(audit.findings.size());
    for (const PasswordFinding& f : audit.findings) {
        CPasswordItem* item = f.item;
        // The rank after the problem text orders the Problem column: 0 empty, 1 weak, 2 the rest.
        // A password both weak and reused gets 1 and so sorts among the weak.
        m_rows.push_back({item, f.index, DisplayText(item->m_szDescription), DisplayText(item->m_szUserName),
                          PasswordProblemText(audit, f),
                          f.empty  ? 0
                          : f.weak ? 1
                                   : 2,
                          f.bits, audit.SharedBy(f)});
    }
    // Sorting inside the reset keeps the column and direction last chosen, with no layout signals
    // needed.
    SortRows();
    endResetModel();
}

// A valid parent is a cell, and cells have no children: the table is flat.
int PasswordReportModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_rows.size());
}

int PasswordReportModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : kColumnCount; }

QVariant PasswordReportModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::DisplayRole) return QVariant();
    const Row& row = m_rows[static_cast<std::size_t>(index.row())];
    switch (index.column()) {
    case kDescription: return row.description;
    case kUserName: return row.userName;
    case kProblem: return row.problem;
    default: return QVariant();
    }
}

QVariant PasswordReportModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (section) {
    case kDescription: return tr("Description");
    case kUserName: return tr("User Name");
    case kProblem: return tr("Problem");
    default: return QVariant();
    }
}

// A strict order for ascending sorts. Texts compare without regard to case, so "Mail" and "mail"
// tie. The Problem column puts empty first, then weak with the fewest bits first, then reused with
// the largest group first: 12 bits before 30, 5 items before 2.
bool PasswordReportModel::Less(const Row& a, const Row& b, int column) const {
    if (column == kDescription || column == kUserName) {
        const QString& left = column == kDescription ? a.description : a.userName;
        const QString& right = column == kDescription ? b.description : b.userName;
        if (const int c = QString::compare(left, right, Qt::CaseInsensitive); c != 0) return c < 0;
    } else {
        if (a.rank != b.rank) return a.rank < b.rank;
        if (a.rank == 1 && a.bits != b.bits) return a.bits < b.bits;
        if (a.rank == 2 && a.shared != b.shared) return a.shared > b.shared;
    }
    // Ties fall back to the finding's index from the audit, so equal rows don't change places from
    // one sort to the next.
    return a.index < b.index;
}

// Descending swaps the arguments instead of negating the result: a negated Less would call a row
// less than itself, which std::sort does not allow. The swap turns the order of ties around as
// well.
void PasswordReportModel::SortRows() {
    const bool ascending = m_sortOrder == Qt::AscendingOrder;
    std::sort(m_rows.begin(), m_rows.end(), [this, ascending](const Row& a, const Row& b) {
        return ascending ? Less(a, b, m_sortColumn) : Less(b, a, m_sortColumn);
    });
}

// Runs on a click on a header, and once when the constructor enables sorting. The choice is
// stored, so later calls of SetAudit follow it.
void PasswordReportModel::sort(int column, Qt::SortOrder order) {
    if (column < 0 || column >= kColumnCount) return;
    m_sortColumn = column;
    m_sortOrder = order;
    // Must come before the persistent indexes are read: views answer this signal by storing their
    // selection and current cell as such indexes.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    const QModelIndexList before = persistentIndexList();
    // Rows are about to move, so each index is remembered by its item. If the item in row 0 lands
    // in row 5, its index is rewritten to row 5 and the selection goes with it.
    std::vector<CPasswordItem*> items;
    for (const QModelIndex& index : before) items.push_back(ItemAt(index.row()));
    SortRows();
    QModelIndexList after;
    for (std::size_t i = 0; i < items.size(); ++i)
        after.append(index(RowOf(items[i]), before[static_cast<qsizetype>(i)].column()));
    changePersistentIndexList(before, after);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

// Row -1, meaning no current row, and rows past the end give null, so callers can pass a row
// without checking it.
CPasswordItem* PasswordReportModel::ItemAt(int row) const {
    return row >= 0 && row < rowCount() ? m_rows[static_cast<std::size_t>(row)].item : nullptr;
}

// Compares addresses and does not look into the item, so a pointer to an item deleted in the
// meantime may be passed. Null gives -1, since SetAudit reads through every pointer it stores.
int PasswordReportModel::RowOf(const CPasswordItem* item) const {
    for (std::size_t i = 0; i < m_rows.size(); ++i)
        if (m_rows[i].item == item) return static_cast<int>(i);
    return -1;
}

// ---------------------------------------------------------------- dialog

CPasswordReportDlg::CPasswordReportDlg(CKestrelleDoc* document, std::function<void(CPasswordItem*)> openItem,
                                       QWidget* parent)
    : QDialog(parent), m_document(document), m_openItem(std::move(openItem)), m_model(new PasswordReportModel(this)) {
    // A profile without a name appears under the document's title.
    QString name = document ? document->ProfileNameText() : QString();
    if (name.isEmpty() && document) name = document->GetTitle();
    setWindowTitle(tr("Password Report - %1").arg(name));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setSizeGripEnabled(true);

    auto* layout = new QVBoxLayout(this);
    m_heading = new QLabel(this);
    m_heading->setTextFormat(Qt::PlainText);
    m_heading->setWordWrap(true);
    layout->addWidget(m_heading);

    m_table = new QTableView(this);
    m_table->setModel(m_model);
    m_table->setAccessibleName(tr("Items with an empty, weak or reused password"));
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setTabKeyNavigation(false);
    m_table->setWordWrap(false);
    m_table->setAlternatingRowColors(true);
    m_table->verticalHeader()->hide();
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setHighlightSections(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Set before sorting is enabled, because setSortingEnabled sorts at once by the indicator's
    // column: the report opens with the empty passwords on top.
    m_table->horizontalHeader()->setSortIndicator(PasswordReportModel::kProblem, Qt::AscendingOrder);
    m_table->setSortingEnabled(true);
    m_table->installEventFilter(this);
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) { OpenRow(index.row()); });
    m_heading->setBuddy(m_table);
    layout->addWidget(m_table, 1);

    m_hint = new QLabel(tr("Enter or a double click opens the selected item."), this);
    layout->addWidget(m_hint);

    m_buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // A plain text button, as on every dialog of the program. Enter presses
    // it except in the table, where Enter opens an item (eventFilter).
    m_buttons->button(QDialogButtonBox::Close)->setIcon(QIcon());
    m_buttons->button(QDialogButtonBox::Close)->setDefault(true);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(m_buttons);

    if (document) {
        // Every change of the profile (an edit from here among them) makes the report again.
        connect(document, &CKestrelleDoc::itemsChanged, this, &CPasswordReportDlg::Refresh);
        // Without its document the report has nothing to show or open, so it closes.
        connect(document, &QObject::destroyed, this, &QDialog::reject);
    }
    // Refresh touches the heading, table, hint and buttons, so all of them must exist by now.
    // Sizing comes after it because it measures the filled rows.
    Refresh();
    SizeToContents();
    // The first Refresh found no earlier selection to restore, so the first row is chosen here.
    if (m_model->rowCount() > 0) m_table->selectRow(0);
}

CPasswordReportDlg::~CPasswordReportDlg() = default;

void CPasswordReportDlg::Refresh() {
    // Row and item are read before SetAudit replaces the rows. The item may be gone by then, so
    // the pointer serves only for the comparison in RowOf.
    const int selectedRow = m_table->currentIndex().isValid() ? m_table->currentIndex().row() : -1;
    const CPasswordItem* selected = m_model->ItemAt(selectedRow);
    if (m_document)
        m_model->SetAudit(AuditPasswords(m_document->m_profile));
    else
        m_model->SetAudit({});

    const int rows = m_model->rowCount();
    if (rows == 0) {
        m_heading->setText(tr("No empty, weak or reused passwords."));
    } else {
        m_heading->setText(tr("&Items with an empty, weak (below %1 bits) or reused password: %2")
                               .arg(static_cast<int>(kWeakBelowBits))
                               .arg(rows));
    }
    m_table->setVisible(rows > 0);
    m_hint->setVisible(rows > 0);
    // With the table hidden, the focus goes to Close so that the keyboard still has a target.
    if (rows == 0) {
        m_buttons->button(QDialogButtonBox::Close)->setFocus();
        return;
    }
    // The item that was selected, else the row where it was.
    int row = m_model->RowOf(selected);
    // If the last of 5 rows (row 4) was selected and its item has left the report, min(4, 3)
    // selects the new last row.
    if (row < 0 && selectedRow >= 0) row = std::min(selectedRow, rows - 1);
    if (row >= 0) m_table->selectRow(row);
}

// Opening an item can change the profile, and itemsChanged then rebuilds the rows through Refresh
// before the call returns. So the pointer is taken out first and the row is not used afterwards.
void CPasswordReportDlg::OpenRow(int row) {
    CPasswordItem* item = m_model->ItemAt(row);
    if (!item || !m_openItem) return;
    m_openItem(item);
}

bool CPasswordReportDlg::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_table && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && key->modifiers() == Qt::NoModifier) {
            if (m_table->currentIndex().isValid()) OpenRow(m_table->currentIndex().row());
            // The key is used up even when no row is current; passed on, it would reach the dialog
            // and press Close, the default button.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void CPasswordReportDlg::SizeToContents() {
    QHeaderView* header = m_table->horizontalHeader();
    // Starts with both frame edges and the vertical scroll bar, so that the columns still fit
    // beside the bar.
    int tableWidth = 2 * m_table->frameWidth() + m_table->verticalScrollBar()->sizeHint().width();
    for (int column = 0; column < PasswordReportModel::kColumnCount; ++column) {
        m_table->resizeColumnToContents(column);  // the widest text, or the header's
        // A description 500 pixels wide starts at 320; the user can widen it later.
        const int width = std::min(m_table->columnWidth(column), kMaxColumnWidth);
        m_table->setColumnWidth(column, width);
        tableWidth += width;
    }
    // Two findings still get the height of 4 rows, and 40 get 14 with the rest to scroll to.
    const int rows = std::clamp(m_model->rowCount(), 4, kRowsShown);
    const int tableHeight = 2 * m_table->frameWidth() + header->sizeHint().height() +
                            rows * m_table->verticalHeader()->defaultSectionSize();

    if (m_model->rowCount() == 0) {  // only the word that all is well, and Close
        resize(std::max(sizeHint().width(), kMinWidth), sizeHint().height());
        return;
    }
    const QMargins margins = layout()->contentsMargins();
    int width = std::max(tableWidth, kMinWidth) + margins.left() + margins.right();
    // The dialog's own hint counts the table at its default height, so that part is exchanged for
    // the height wanted: 400 - 192 + 300 gives 508.
    int height = sizeHint().height() - m_table->sizeHint().height() + tableHeight;
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect available = screen->availableGeometry();
        // At most nine tenths of the free width and eight tenths of the free height: 1728 by 864
        // on 1920 by 1080.
        width = std::min(width, available.width() * 9 / 10);
        height = std::min(height, available.height() * 8 / 10);
    }
    resize(width, height);
}

// The dialog lives on the stack and runs modally, so the call returns once the report is closed.
void ShowPasswordReport(CKestrelleDoc* document, const std::function<void(CPasswordItem*)>& openItem, QWidget* parent) {
    if (!document) return;
    CPasswordReportDlg dialog(document, openItem, parent);
    platform::RunModalDialog(dialog);
}

}  // namespace kestrelle
