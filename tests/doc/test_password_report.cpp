// SPDX-License-Identifier: GPL-3.0-or-later
// View > Password Report, end to end through the seams: the items with an
// empty, weak or reused password and nothing else, sorting by clicks on the
// headers (the problems by how bad they are, bits as numbers), Enter and a
// double click opening the right item in the editor, the report made again
// after an edit, the word for a profile without problems, and the command
// greyed without a profile window.
#include <QtTest>

#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <functional>
#include <memory>

#include "DocFixture.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/PasswordReport.h"
#include "pages/KestrelleAddP.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "support/TestSeams.h"

using kestrelle::CPasswordReportDlg;
using kestrelle::PasswordReportModel;

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
const char* const kStrong = "k7#Qv9!zLm2@Xw4$Rt";

QStringList Column(const CPasswordReportDlg& report, int column) {
    QStringList texts;
    const QAbstractItemModel* model = report.Table()->model();
    for (int row = 0; row < model->rowCount(); ++row) texts << model->index(row, column).data().toString();
    return texts;
}

void ClickHeader(const CPasswordReportDlg& report, int column) {
    QHeaderView* header = report.Table()->horizontalHeader();
    QTest::mouseClick(
        header->viewport(), Qt::LeftButton, {},
        QPoint(header->sectionViewportPosition(column) + header->sectionSize(column) / 2, header->height() / 2));
}

int RowOf(const CPasswordReportDlg& report, const QString& description) {
    return static_cast<int>(Column(report, PasswordReportModel::kDescription).indexOf(description));
}

// Answers the editor sheet: notes the description it shows, then types a
// password (if given) and presses OK, or cancels.
void AnswerEditor(QString* shown, const QString& password = QString()) {
    testing::QueueSheetAnswer([=](CPropertySheet& sheet) {
        auto* page = static_cast<CKestrelleAddP*>(sheet.Page(0));
        *shown = page->m_editDescription->text();
        if (password.isNull()) {
            sheet.PressCancel();
            return;
        }
        page->m_editPassword->setText(password);
        sheet.PressOK();
    });
}
}  // namespace

class TestPasswordReport : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DocFixture> m_world;
    CKestrelleDoc* m_document = nullptr;

    // Runs the command; the report, while it is shown, goes to check.
    void RunReport(const std::function<void(CPasswordReportDlg&)>& check) {
        bool shown = false;
        testing::QueueDialogAnswer([&](QDialog& dialog) {
            auto* report = qobject_cast<CPasswordReportDlg*>(&dialog);
            QVERIFY(report);
            shown = true;
            check(*report);
        });
        QVERIFY(m_world->Frame()->OnCommand(ID_VIEW_REPORT));
        QVERIFY(shown);
    }

private slots:
    void init() {
        m_world = std::make_unique<DocFixture>();
        m_document = m_world->NewProfile("Report", "pw");
        QVERIFY(m_document);
        AddItems(m_document, {
                                 {"Bank", "alice", kStrong},
                                 {"Router", "admin", "password1"},
                                 {"Guest Wi-Fi", "", ""},
                                 {"Forum", "bob", kStrong},
                                 {"Mail", "carl", "Jq8&vN3#pZ6!wT1@sK"},
                                 {"Shop", "dora", "Tr0ub4dor"},
                                 {"Shop 2", "erin", "Tr0ub4dor"},
                                 {"Printer", "x", "admin"},
                             });
        m_document->SetModifiedFlag(false);
        testing::TakeShownDialogCaptions();
    }
    void cleanup() { m_world.reset(); }

    void listsTheEmptyWeakAndReusedItemsSortedByHeaderClicks() {
        RunReport([](CPasswordReportDlg& report) {
            QCOMPARE(report.windowTitle(), QStringLiteral("Password Report - Report"));
            // At first by problem: empty, weak by their bits (as numbers: 3
            // before 9 before 31), then reused; ties in the profile's order.
            QCOMPARE(Column(report, PasswordReportModel::kDescription),
                     QStringList({"Guest Wi-Fi", "Router", "Printer", "Shop", "Shop 2", "Bank", "Forum"}));
            const QStringList problems = Column(report, PasswordReportModel::kProblem);
            QCOMPARE(problems[0], QStringLiteral("Empty"));
            // Weak and reused says both.
            const QRegularExpression weak(QStringLiteral("^Weak \\((\\d+) bits\\)"));
            int lastBits = -1;
            for (int row = 1; row <= 4; ++row) {
                const QRegularExpressionMatch match = weak.match(problems[row]);
                QVERIFY2(match.hasMatch(), qPrintable(problems[row]));
                QVERIFY2(match.captured(1).toInt() >= lastBits, qPrintable(problems.join('|')));
                lastBits = match.captured(1).toInt();
                QCOMPARE(problems[row].endsWith(QStringLiteral("), reused (2 items)")), row >= 3);
            }
            QVERIFY2(problems[1] != problems[2] && problems[2] != problems[3], qPrintable(problems.join('|')));
            QCOMPARE(problems.mid(5), QStringList({"Reused (2 items)", "Reused (2 items)"}));
            QCOMPARE(Column(report, PasswordReportModel::kUserName),
                     QStringList({"", "admin", "x", "dora", "erin", "alice", "bob"}));
            // No password is shown anywhere.
            for (int column = 0; column < PasswordReportModel::kColumnCount; ++column)
                for (const QString& text : Column(report, column))
                    for (const char* password : {kStrong, "password1", "Tr0ub4dor"})
                        QVERIFY2(!text.contains(QLatin1String(password)), qPrintable(text));

            // The Problem header again: the other way round.
            ClickHeader(report, PasswordReportModel::kProblem);
            QCOMPARE(Column(report, PasswordReportModel::kDescription),
                     QStringList({"Forum", "Bank", "Shop 2", "Shop", "Printer", "Router", "Guest Wi-Fi"}));
            ClickHeader(report, PasswordReportModel::kUserName);
            QCOMPARE(Column(report, PasswordReportModel::kUserName),
                     QStringList({"", "admin", "alice", "bob", "dora", "erin", "x"}));
            ClickHeader(report, PasswordReportModel::kDescription);
            QCOMPARE(Column(report, PasswordReportModel::kDescription),
                     QStringList({"Bank", "Forum", "Guest Wi-Fi", "Printer", "Router", "Shop", "Shop 2"}));

            // Escape closes it.
            QTest::keyClick(report.Table(), Qt::Key_Escape);
            QVERIFY(!report.isVisible());
        });
        QCOMPARE(testing::TakeShownDialogCaptions(), QStringList({"Password Report - Report"}));
        QVERIFY(!m_document->IsModified());
    }

    // Enter opens the selected row's item; after OK the profile is changed,
    // and the report made again without it.
    void enterOpensTheSelectedItemAndTheReportFollows() {
        QString shown;
        RunReport([&](CPasswordReportDlg& report) {
            ClickHeader(report, PasswordReportModel::kDescription);
            const int printer = RowOf(report, "Printer");
            QCOMPARE(printer, 3);
            report.Table()->selectRow(printer);
            report.Table()->setFocus();
            AnswerEditor(&shown, QStringLiteral("Jq8&vN3#pZ6!wT1@sX"));
            QTest::keyClick(report.Table(), Qt::Key_Return);
            QCOMPARE(shown, QStringLiteral("Printer"));
            QVERIFY(report.isVisible());  // Enter did not close the report
            QCOMPARE(Column(report, PasswordReportModel::kDescription),
                     QStringList({"Bank", "Forum", "Guest Wi-Fi", "Router", "Shop", "Shop 2"}));
            // The selection stays where the edited item was.
            QCOMPARE(report.Table()->currentIndex().row(), printer);
        });
        QVERIFY(m_document->IsModified());
        QVERIFY(m_document->ShownTitle().endsWith(QStringLiteral(" *")));
        const CPasswordItem* printer = m_document->m_profile.GetLastItem();
        QCOMPARE(QString::fromUtf8(printer->m_szPassword.c_str()), QStringLiteral("Jq8&vN3#pZ6!wT1@sX"));
    }

    void doubleClickOpensThatRowsItem() {
        QString shown;
        RunReport([&](CPasswordReportDlg& report) {
            const int row = RowOf(report, "Forum");
            QVERIFY(row >= 0);
            AnswerEditor(&shown);  // cancelled: nothing changes
            const QRect cell = report.Table()->visualRect(report.Table()->model()->index(row, 1));
            // A double click as the window system sends it: a click, then the double click.
            QTest::mouseClick(report.Table()->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(report.Table()->viewport(), Qt::LeftButton, {}, cell.center());
            QCOMPARE(shown, QStringLiteral("Forum"));
            QCOMPARE(report.Table()->model()->rowCount(), 7);
        });
        QVERIFY(!m_document->IsModified());
    }

    // The editor is never opened on an item the profile no longer holds.
    void onlyTheProfilesOwnItemsAreOpened() {
        CPasswordItem stray;
        testing::TakeShownSheetCaptions();
        QVERIFY(!m_world->ActiveView()->EditItem(&stray));
        QVERIFY(!m_world->ActiveView()->EditItem(nullptr));
        QVERIFY(testing::TakeShownSheetCaptions().isEmpty());
        QString shown;
        AnswerEditor(&shown);
        QVERIFY(!m_world->ActiveView()->EditItem(m_document->m_profile.m_pFirstItem));  // cancelled
        QCOMPARE(shown, QStringLiteral("Bank"));
    }

    void aProfileWithoutProblemsSaysSo() {
        CKestrelleDoc* clean = m_world->NewProfile("Clean", "pw");
        QVERIFY(clean);
        AddItems(clean, {{"Mail", "carl", "Jq8&vN3#pZ6!wT1@sK"}, {"Bank", "alice", kStrong}});
        RunReport([](CPasswordReportDlg& report) {
            QCOMPARE(report.windowTitle(), QStringLiteral("Password Report - Clean"));
            QCOMPARE(report.Heading()->text(), QStringLiteral("No empty, weak or reused passwords."));
            QVERIFY(!report.Table()->isVisibleTo(&report));
        });
    }

    void greyedWithoutAProfileWindow() {
        QVERIFY(m_world->Frame()->QueryCommand(ID_VIEW_REPORT).IsEnabled());
        m_world->CloseAll();
        QVERIFY(!m_world->Frame()->QueryCommand(ID_VIEW_REPORT).IsEnabled());
        QVERIFY(!m_world->Frame()->OnCommand(ID_VIEW_REPORT));
        QVERIFY(testing::TakeShownDialogCaptions().isEmpty());
    }
};

QTEST_MAIN(TestPasswordReport)
#include "test_password_report.moc"
