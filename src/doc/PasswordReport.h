// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// View > Password Report: the items of a profile with an empty, weak or
// reused password (AuditPasswords, the same analysis as kestrelle-cli
// analyze), in a table of description, user name and problem, sortable by
// each column. Enter or a double click on a row opens that item in the item
// editor; after every change of the profile the report is made again. No
// password is shown or kept: the rows hold the item, its two texts and what
// the audit said.
#include <QAbstractTableModel>
#include <QDialog>
#include <QPointer>
#include <QString>
#include <cstddef>
#include <functional>
#include <vector>

class CKestrelleDoc;
class CPasswordItem;
class QDialogButtonBox;
class QLabel;
class QTableView;

namespace kestrelle {

struct PasswordAudit;
struct PasswordFinding;

// "Empty", "Weak (23 bits)", "Reused (3 items)" or "Weak (23 bits), reused (3 items)".
QString PasswordProblemText(const PasswordAudit& audit, const PasswordFinding& finding);

class PasswordReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { kDescription, kUserName, kProblem, kColumnCount };

    explicit PasswordReportModel(QObject* parent = nullptr);

    // Replaces the rows with the audit's findings, sorted as last asked.
    void SetAudit(const PasswordAudit& audit);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    // Texts by their case-insensitive order; problems by how bad they are:
    // empty first, then weak by their bits, then reused by how many items
    // share the password (most first). Ties keep the profile's order.
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    CPasswordItem* ItemAt(int row) const;
    // The row of an item, or -1.
    int RowOf(const CPasswordItem* item) const;

private:
    struct Row {
        CPasswordItem* item;
        std::size_t index;  // place in the profile's chain
        QString description;
        QString userName;
        QString problem;
        int rank;            // 0 empty, 1 weak (also when reused), 2 reused only
        double bits;         // for weak ones
        std::size_t shared;  // for reused ones
    };
    bool Less(const Row& a, const Row& b, int column) const;
    void SortRows();

    std::vector<Row> m_rows;
    int m_sortColumn = kProblem;
    Qt::SortOrder m_sortOrder = Qt::AscendingOrder;
};

class CPasswordReportDlg : public QDialog {
    Q_OBJECT
public:
    // openItem runs the item editor on an item of document's profile.
    CPasswordReportDlg(CKestrelleDoc* document, std::function<void(CPasswordItem*)> openItem,
                       QWidget* parent = nullptr);
    ~CPasswordReportDlg() override;

    QTableView* Table() const { return m_table; }
    PasswordReportModel* Model() const { return m_model; }
    // The line above the table (or the word that there is nothing to report).
    QLabel* Heading() const { return m_heading; }

    // Audits the profile again; keeps the sort and the selected item.
    void Refresh();
    // Opens the item of a row in the editor.
    void OpenRow(int row);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SizeToContents();

    QPointer<CKestrelleDoc> m_document;
    std::function<void(CPasswordItem*)> m_openItem;
    PasswordReportModel* m_model;
    QLabel* m_heading;
    QTableView* m_table;
    QLabel* m_hint;
    QDialogButtonBox* m_buttons;
};

// Shows the report of document's profile modally (through RunModalDialog).
void ShowPasswordReport(CKestrelleDoc* document, const std::function<void(CPasswordItem*)>& openItem, QWidget* parent);

}  // namespace kestrelle
