// SPDX-License-Identifier: GPL-3.0-or-later
// The item list view of a profile window: refill, selection kept by row
// number, the three sort orders and header clicks, the item-count pane,
// column widths, command availability, the context menu and the display font
// shared through the view settings.
#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "DocFixture.h"
#include "doc/ItemCompare.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "pages/KestrelleAddP.h"
#include "platform/ByteLimitedEdit.h"
#include "platform/CommandActions.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "store/SettingsRecord.h"
#include "support/TestSeams.h"

using kestrelle::CItemList;

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
// Only column 0 is read, from the top row down, so a test can compare the whole displayed order
// with one QStringList. An empty list gives an empty QStringList.
QStringList Rows(const CKestrelleView* view) {
    QStringList texts;
    for (int row = 0; row < view->List()->RowCount(); ++row) texts << view->List()->RowText(row, 0);
    return texts;
}

// The entries of a menu (and its submenus) by command: enabled or not.
void CollectStates(QMenu* menu, QMap<int, bool>& states) {
    // The map is sorted by command id, so two menus can be compared by keys() whatever the order
    // of their entries. An action without a command id (CommandIdOf gives 0) is left out, and a
    // command met twice keeps the state met last.
    for (QAction* action : menu->actions()) {
        if (action->menu())
            CollectStates(action->menu(), states);
        else if (const int id = CommandIdOf(action))
            states[id] = action->isEnabled();
    }
}
}  // namespace

// Drives a profile window the way a user would: commands go through the main frame, and modal
// sheets and message boxes are answered from queues filled beforehand. Each test starts from a new
// DocFixture holding one empty profile named "Items", so no test depends on rows, sorting or
// selection left by another. The clipboard is not part of that world, which is why tests that fill
// it clear it again.
class TestKestrelleView : public QObject {
    Q_OBJECT

private:
    // Owns the application side of the test. The two pointers below are borrowed from it and must
    // not be used once it is reset or once their window has been closed.
    std::unique_ptr<DocFixture> m_world;
    CKestrelleDoc* m_document = nullptr;
    CKestrelleView* m_view = nullptr;

    // These ask the frame for the command's state at this moment. The menu and toolbar actions
    // hold a state of their own, so some tests check those separately through Actions().
    bool Checked(int id) { return m_world->Frame()->QueryCommand(id).IsChecked(); }
    bool Enabled(int id) { return m_world->Frame()->QueryCommand(id).IsEnabled(); }

private slots:
    // QtTest runs this before each test function, and cleanup() after it, also when the test
    // failed.
    void init() {
        m_world = std::make_unique<DocFixture>();
        m_document = m_world->NewProfile("Items", "pw");
        QVERIFY(m_document);
        m_view = m_world->ActiveView();
        QVERIFY(m_view);
        QCOMPARE(m_view->GetDocument(), m_document);
    }
    // The borrowed pointers are nulled along with the world, so that nothing can reach the old
    // document before the next init() sets them again.
    void cleanup() {
        m_world.reset();
        m_document = nullptr;
        m_view = nullptr;
    }

    void emptyProfile() {
        QCOMPARE(m_view->List()->RowCount(), 0);
        // With no rows to measure, the first column stands at its minimum of 100 pixels;
        // columnWidths() tests the same floor with a short text.
        QCOMPARE(m_view->List()->ColumnWidth(0), 100);
        QCOMPARE(m_world->ItemsPaneText(), QString("0 Items"));
        QCOMPARE(m_view->List()->ColumnHeader(0), QString("Items"));
        QCOMPARE(m_view->List()->ColumnHeader(1), QString("Program path or URL"));
        // Each profile's list is named after it, for screen readers.
        QCOMPARE(m_view->List()->accessibleName(), QString("Items of Items"));
        // In "Items of Items" the last word is the profile name given in init(). A second profile
        // with another name shows that it is not the column header repeated.
        QVERIFY(m_world->NewProfile("Bank", "pw"));
        QCOMPARE(m_world->ActiveView()->List()->accessibleName(), QString("Items of Bank"));
    }

    // The count pane is blank once the last profile window has closed, and
    // not while another is still open.
    void countPaneIsBlankWithoutAProfile() {
        // One item here and none in the second profile make the counts differ, so "0 Items" below
        // can only come from the newly opened window.
        AddItem(m_document, "one");
        CKestrelleDoc* second = m_world->NewProfile("Second", "pw");
        QVERIFY(second);
        QCOMPARE(m_world->ItemsPaneText(), QString("0 Items"));
        second->OnCloseDocument();
        // Objects released with deleteLater() go away only when their DeferredDelete event is
        // delivered. No event loop runs between these lines, so the events are sent by hand before
        // the pane is read.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!m_world->ItemsPaneText().isEmpty());
        m_world->CloseAll();
        // The text is trimmed first, so a pane padded with spaces counts as blank too.
        QVERIFY2(m_world->ItemsPaneText().trimmed().isEmpty(), qPrintable(m_world->ItemsPaneText()));
    }

    // Two open profiles of the same name: each window's title (and so the
    // Window menu) adds its file name; once one is closed the other goes by
    // its name alone. The question on closing names the profile.
    void twinProfilesShowTheirFileNames() {
        QVERIFY(m_world->SaveAs(m_document, m_world->PathOf("first.KSF")));
        CKestrelleDoc* twin = m_world->NewProfile("Items", "pw");
        QVERIFY(twin);
        QVERIFY(m_world->SaveAs(twin, m_world->PathOf("second.KSF")));
        // Reads the title from the document's first frame, which is its only one here, as no
        // further window is opened on either profile.
        const auto titleOf = [](CKestrelleDoc* document) {
            return CKestrelleDoc::ShownWindowTitle(*document->Frames().front());
        };
        QCOMPARE(titleOf(m_document), QString("Items (first.KSF)"));
        QCOMPARE(titleOf(twin), QString("Items (second.KSF)"));

        AddItem(twin, "changed");
        twin->SetModifiedFlag(true);
        QCOMPARE(titleOf(twin), QString("Items (second.KSF) *"));
        // The answer has to be queued before SaveModified(), which asks through a message box. No
        // means go on without saving, so the call still returns true and the file is not written.
        testing::QueueMessageBoxAnswer(QMessageBox::No);
        QVERIFY(twin->SaveModified());
        const auto asked = testing::TakeShownMessages();
        QCOMPARE(asked.size(), size_t(1));
        // The question uses the title with the file name but without the " *" that the window
        // shows at this point.
        QCOMPARE(asked[0].text, QString("Save changes to Items (second.KSF)?"));

        twin->OnCloseDocument();
        // The title of the remaining window is checked after the twin's pending deletions have
        // been delivered, when no namesake is left and the file name is dropped.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(titleOf(m_document), QString("Items"));
        m_document->SetModifiedFlag(true);
        testing::QueueMessageBoxAnswer(QMessageBox::No);
        QVERIFY(m_document->SaveModified());
        QCOMPARE(testing::TakeShownMessages().at(0).text, QString("Save changes to Items?"));
    }

    // A paste too long for a field of the item editor, opened by the Add
    // command, is refused whole and said beside the field, in the sheet the
    // user is looking at; the status bar behind it stays quiet.
    void pasteThatDoesNotFitSaysSo() {
        // The values are collected inside the sheet and compared after it has closed. A QCOMPARE
        // failing inside the lambda would return from the lambda alone, before the line that
        // closes the sheet.
        QString kept, refusedNote, fitted, statusAfter, infoAfter, infoNote;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            auto* page = static_cast<CKestrelleAddP*>(sheet.Page(0));
            auto* description = page->m_editDescription;
            description->setFocus();
            QTest::keyClicks(description, "keep");
            // 600 one-byte characters are over the limit of 598 by themselves. The four typed
            // letters must stay as they are: a paste cut to the free room would have added 594
            // characters instead.
            QApplication::clipboard()->setText(QString(600, 'x'));
            QTest::keyClick(description, Qt::Key_V, Qt::ControlModifier);
            kept = description->text();
            refusedNote = LimitNote(description)->text();
            QApplication::clipboard()->setText(QString(590, 'y'));
            // With "keep" selected the paste replaces it, so 590 bytes are measured against 598
            // and the field ends up with exactly the 590 letters. Without the selection the four
            // old letters would still be there.
            description->selectAll();
            QTest::keyClick(description, Qt::Key_V, Qt::ControlModifier);
            fitted = description->text();
            // This is a multi-line editor, a different widget class from the description field, so
            // the limit and its note are tested on both kinds.
            auto* info = page->m_editAdditionalInfo;
            info->setFocus();
            QApplication::clipboard()->setText(QString(700, 'z'));
            QTest::keyClick(info, Qt::Key_V, Qt::ControlModifier);
            infoAfter = info->toPlainText();
            infoNote = LimitNote(info)->text();
            statusAfter = m_world->Frame()->PaneText(0);
            sheet.CancelWithoutAsking();
        });
        QVERIFY(m_world->Frame()->OnCommand(ID_ITEM_ADD));
        // Proves that the sheet really opened and the lambda ran. Otherwise infoAfter would still
        // be empty and its comparison below would pass without anything having been pasted.
        QCOMPARE(testing::PendingSheetAnswers(), 0);
        QCOMPARE(kept, QString("keep"));
        QCOMPARE(refusedNote, QString("The pasted text (600 bytes) does not fit: this field holds at most 598 bytes."));
        QCOMPARE(fitted, QString(590, 'y'));
        QCOMPARE(infoAfter, QString());
        QCOMPARE(infoNote, QString("The pasted text (700 bytes) does not fit: this field holds at most 598 bytes."));
        QVERIFY2(!statusAfter.contains("fit"), qPrintable(statusAfter));
        QApplication::clipboard()->clear();
    }

    void refillShowsChainOrderAndCounts() {
        AddItem(m_document, "beta", "https://beta.example");
        AddItem(m_document, "Alpha");
        AddItem(m_document, "gamma");
        QCOMPARE(Rows(m_view), QStringList({"beta", "Alpha", "gamma"}));
        QCOMPARE(m_view->List()->RowText(0, 1), QString("https://beta.example"));
        QVERIFY(SelectedRows(m_view).isEmpty());
        QCOMPARE(m_world->ItemsPaneText(), QString("3 Items"));
        // Row 1 must hold the second item of the chain itself, not just a row with the same text,
        // because commands find their item through the row.
        QCOMPARE(m_view->List()->ItemOfRow(1), m_document->m_profile.m_pFirstItem->m_pNext);
    }

    void sortCommandsAndChecks() {
        // "Alpha" comes second in the profile, so all three orders differ: beta, Alpha, gamma as
        // added; Alpha, beta, gamma for A-Z; gamma, beta, Alpha for Z-A.
        for (const char* text : {"beta", "Alpha", "gamma"}) AddItem(m_document, text);
        QVERIFY(Checked(ID_VIEW_SORT_NONE));
        QVERIFY(!Checked(ID_VIEW_SORT_AZ));

        QVERIFY(m_world->Frame()->OnCommand(ID_VIEW_SORT_AZ));
        QCOMPARE(Rows(m_view), QStringList({"Alpha", "beta", "gamma"}));
        QVERIFY(Checked(ID_VIEW_SORT_AZ));
        QVERIFY(!Checked(ID_VIEW_SORT_NONE));

        m_world->Frame()->OnCommand(ID_VIEW_SORT_ZA);
        QCOMPARE(Rows(m_view), QStringList({"gamma", "beta", "Alpha"}));
        QVERIFY(Checked(ID_VIEW_SORT_ZA));

        m_world->Frame()->OnCommand(ID_VIEW_SORT_NONE);
        QCOMPARE(Rows(m_view), QStringList({"beta", "Alpha", "gamma"}));
        QVERIFY(Checked(ID_VIEW_SORT_NONE));
        // The chain itself was never reordered.
        QCOMPARE(QByteArray(m_document->m_profile.m_pFirstItem->m_szDescription), QByteArray("beta"));
    }

    // The order chosen in View > Sort holds through every command that
    // changes the profile, the selected item is followed to its new row, and
    // the header's arrow shows the order.
    void sortHoldsThroughChanges() {
        for (const char* text : {"delta", "alpha", "charlie"}) AddItem(m_document, text);
        CMainFrame* frame = m_world->Frame();
        QHeaderView* header = m_view->List()->horizontalHeader();
        QVERIFY(header->isSortIndicatorShown());
        // Section -1 is how QHeaderView says that no column carries the arrow; 0 would be the
        // "Items" column.
        QCOMPARE(header->sortIndicatorSection(), -1);
        QVERIFY(frame->OnCommand(ID_VIEW_SORT_ZA));
        QCOMPARE(Rows(m_view), QStringList({"delta", "charlie", "alpha"}));

        // Clears first, so that exactly one row is selected when the command runs, whatever the
        // step before left selected.
        const auto select = [this](int row) {
            m_view->List()->SetAllSelected(false);
            m_view->List()->SetRowSelected(row, true);
        };
        // Only queues the answer; it is used up when the next command opens its sheet, so it must
        // be called before OnCommand(). Add and Edit both show the CKestrelleAddP page, so one
        // helper serves both.
        const auto editTo = [](const char* description) {
            testing::QueueSheetAnswer([description](CPropertySheet& sheet) {
                auto* page = static_cast<CKestrelleAddP*>(sheet.Page(0));
                page->m_editDescription->setText(description);
                page->m_editPassword->setText("pw");
                sheet.PressOK();
            });
        };
        struct Step {
            const char* name;
            std::function<void()> change;
            QStringList rows;
            QString selected;  // the first selected row's text, empty: none
        };
        // The steps build on one another and cannot be reordered or run alone: the row numbers
        // passed to select() refer to the rows the step before left. For example, row 3 is "alpha"
        // only after "bravo" has been added above it.
        const std::vector<Step> steps{
            {"add",
             [&] {
                 m_view->List()->SetAllSelected(false);
                 editTo("bravo");
                 QVERIFY(frame->OnCommand(ID_ITEM_ADD));
             },
             {"delta", "charlie", "bravo", "alpha"},
             ""},
            {"edit moves the item",
             [&] {
                 select(3);  // alpha
                 editTo("echo");
                 QVERIFY(frame->OnCommand(ID_ITEM_MODIFY));
             },
             {"echo", "delta", "charlie", "bravo"},
             "echo"},
            {"delete",
             [&] {
                 // Once "charlie" is gone, "bravo" moves up into row 2 and is the selected row,
                 // since the selection stays at the row number after a delete.
                 select(2);  // charlie
                 testing::QueueMessageBoxAnswer(QMessageBox::Yes);
                 QVERIFY(frame->OnCommand(ID_ITEM_DELETE));
             },
             {"echo", "delta", "bravo"},
             "bravo"},
            {"paste",
             [&] {
                 // The copy of "delta" sorts next to the original, so the check by text holds for
                 // either of the two rows; undo then takes the copy away again.
                 select(1);  // delta
                 QVERIFY(frame->OnCommand(ID_EDIT_COPY));
                 QVERIFY(frame->OnCommand(ID_EDIT_PASTE));
             },
             {"echo", "delta", "delta", "bravo"},
             "delta"},
            {"undo", [&] { QVERIFY(frame->OnCommand(ID_EDIT_UNDO)); }, {"echo", "delta", "bravo"}, "delta"},
        };
        // A QVERIFY failing inside change() leaves that lambda only. The checks here then run on
        // the unchanged list and report the step by its name.
        for (const Step& step : steps) {
            step.change();
            QVERIFY2(Rows(m_view) == step.rows, qPrintable(QString(step.name) + ": " + Rows(m_view).join(", ")));
            const int first = m_view->List()->FirstSelected();
            QCOMPARE(first < 0 ? QString() : m_view->List()->RowText(first, 0), step.selected);
            QVERIFY2(Checked(ID_VIEW_SORT_ZA), step.name);
            QCOMPARE(header->sortIndicatorSection(), 0);
            QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
        }

        // Back to the profile's order: no arrow; a click on the "Items"
        // header sorts A-Z with the arrow up, and a real click on the second
        // header, which the header would mark on its own, leaves it there.
        QVERIFY(frame->OnCommand(ID_VIEW_SORT_NONE));
        // The profile's own order after all steps: "delta" was first, "alpha" became "echo" in its
        // old place, "charlie" was deleted, and "bravo" was added at the end. Sorting moved none
        // of them in the chain.
        QCOMPARE(Rows(m_view), QStringList({"delta", "echo", "bravo"}));
        QCOMPARE(header->sortIndicatorSection(), -1);
        emit header->sectionClicked(0);
        QCOMPARE(header->sortIndicatorSection(), 0);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        m_view->window()->show();
        // A mouse click needs a window that is on screen and laid out, since the click position is
        // computed from the header's real section geometry.
        QVERIFY(QTest::qWaitForWindowExposed(m_view->window()));
        // The middle of the second header cell, in the coordinates of the header's viewport, well
        // away from the edges where a press would start a column resize.
        const QPoint second(header->sectionViewportPosition(1) + header->sectionSize(1) / 2, header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, second);
        QCOMPARE(header->sortIndicatorSection(), 0);
        QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
        QCOMPARE(Rows(m_view), QStringList({"bravo", "delta", "echo"}));
        QApplication::clipboard()->clear();
    }

    void headerClicks() {
        // The names pin down how letter case is folded. '_' is 0x5F, 'a' is 0x61 and 'A' is 0x41:
        // compared in lower case "_x" comes before "Ax", while compared in upper case or byte by
        // byte it would come after.
        for (const char* text : {"_x", "Ax", "b"}) AddItem(m_document, text);
        m_view->OnColumnClick(1);  // the second column sorts nothing
        QCOMPARE(Rows(m_view), QStringList({"_x", "Ax", "b"}));
        // SortOrder() is 0 for the profile's order, 1 for A-Z and -1 for Z-A.
        QCOMPARE(m_view->SortOrder(), 0);

        emit m_view->List()->horizontalHeader()->sectionClicked(0);
        QCOMPARE(m_view->SortOrder(), 1);
        QCOMPARE(Rows(m_view), QStringList({"_x", "Ax", "b"}));  // '_' is below 'a'
        // Clicks on the first header go from 0 to 1, then to -1, then back to 1. They do not lead
        // back to 0; these tests return to the profile's order through ID_VIEW_SORT_NONE.
        emit m_view->List()->horizontalHeader()->sectionClicked(0);
        QCOMPARE(m_view->SortOrder(), -1);
        QCOMPARE(Rows(m_view), QStringList({"b", "Ax", "_x"}));
        emit m_view->List()->horizontalHeader()->sectionClicked(0);
        QCOMPARE(m_view->SortOrder(), 1);
    }

    void selectionKeptByRowNumber() {
        for (const char* text : {"a", "b", "c", "d", "e"}) AddItem(m_document, text);
        m_view->List()->SetRowSelected(2, true);
        m_view->List()->SetRowSelected(4, true);
        // Emitted by hand to force a refill without changing the profile. Of the selected rows 2
        // and 4 only the first is selected again.
        emit m_document->itemsChanged();
        QCOMPARE(SelectedRows(m_view), QList<int>{2});

        // The last row selected, then its item goes: nothing is selected.
        m_view->List()->SetAllSelected(false);
        m_view->List()->SetRowSelected(4, true);
        CPasswordItem* last = m_document->m_profile.GetLastItem();
        // The item is deleted in the profile directly, not through the Delete command, so the list
        // learns of it only from the signal on the next line. Afterwards the rows are 0 to 3 and
        // the remembered row 4 no longer exists.
        QVERIFY(m_document->m_profile.DeleteItem(last));
        emit m_document->itemsChanged();
        QCOMPARE(m_view->List()->RowCount(), 4);
        QVERIFY(SelectedRows(m_view).isEmpty());
        QCOMPARE(m_world->ItemsPaneText(), QString("4 Items"));
    }

    // Ten thousand rows: after a refill row i holds the i-th item of the
    // chain and shows its texts; an A-Z sort orders the rows, each still
    // showing its own item, and the selected items move with them; a refill
    // keeps the sorted order and only the first selected row.
    void manyRowsKeepTheRowContract() {
        constexpr int kCount = 10000;
        std::vector<std::string> descriptions, paths;
        QStringList shown;
        for (int i = 0; i < kCount; ++i) {
            // 7919 shares no factor with 10000, so each number from 0 to 9999 comes up exactly
            // once, in scrambled order: 0, 7919, 5838, 3757 and so on. No two descriptions are
            // equal, and the sorted order therefore has no ties. The largest product, 9999 * 7919,
            // is about 79 million and fits an int.
            const std::string number = std::to_string((i * 7919) % kCount);
            const bool accent = i % 3 == 0;  // stored in Windows-1252, shown decoded
            descriptions.push_back("item " + number + (accent ? " caf\xE9" : ""));
            shown << QString::fromUtf8("item " + number + (accent ? " caf\xC3\xA9" : ""));
            paths.push_back("https://host" + std::to_string(i) + ".example");
        }
        // The entries hold raw c_str() pointers into the two vectors above. Those must be filled
        // completely first, because growing a vector moves its strings and would leave the
        // pointers dangling, and they must live until AddItems() returns.
        std::vector<ItemTexts> texts;
        for (int i = 0; i < kCount; ++i)
            texts.push_back({descriptions[static_cast<std::size_t>(i)].c_str(), "", "",
                             paths[static_cast<std::size_t>(i)].c_str(), ""});
        AddItems(m_document, texts);

        CItemList* list = m_view->List();
        QCOMPARE(list->RowCount(), kCount);
        QCOMPARE(m_world->ItemsPaneText(), QString("10000 Items"));
        // Maps an item to its place in the chain, which is also its index in shown and paths.
        // Sorting moves rows but not items, so the map stays valid for the rest of the test.
        QHash<const CPasswordItem*, int> indexOf;
        int row = 0;
        for (const CPasswordItem* item = m_document->m_profile.m_pFirstItem; item; item = item->m_pNext, ++row) {
            QCOMPARE(list->ItemOfRow(row), item);
            indexOf.insert(item, row);
        }
        QCOMPARE(row, kCount);
        // Returns a bool instead of using QCOMPARE, which would leave the lambda without a value.
        // An item that is not in the map gives -1 and counts as a failure.
        const auto rowsShowTheirItems = [&] {
            for (int r = 0; r < list->RowCount(); ++r) {
                const int i = indexOf.value(list->ItemOfRow(r), -1);
                if (i < 0 || list->RowText(r, 0) != shown[i] ||
                    list->RowText(r, 1) != QString::fromStdString(paths[static_cast<std::size_t>(i)]))
                    return false;
            }
            return true;
        };
        QVERIFY(rowsShowTheirItems());

        for (const int selected : {9000, 20, 5000}) list->SetRowSelected(selected, true);
        // Remembered as items, not rows, because the sort gives them new row numbers. The order in
        // a QSet does not matter for the comparison.
        const QSet<CPasswordItem*> chosen = {list->ItemOfRow(20), list->ItemOfRow(5000), list->ItemOfRow(9000)};
        QVERIFY(m_world->Frame()->OnCommand(ID_VIEW_SORT_AZ));
        // Comparing neighbours is enough to prove the whole order, and takes 9999 comparisons. The
        // last argument, 1, asks for the A-Z direction.
        for (int r = 1; r < list->RowCount(); ++r)
            QVERIFY(kestrelle::CompareItemsForSort(list->ItemOfRow(r - 1), list->ItemOfRow(r), 1) <= 0);
        QVERIFY(rowsShowTheirItems());
        QSet<CPasswordItem*> selectedItems;
        for (const int r : SelectedRows(m_view)) selectedItems.insert(list->ItemOfRow(r));
        QCOMPARE(selectedItems, chosen);

        const int firstSelected = list->FirstSelected();
        QVERIFY(firstSelected >= 0);
        CPasswordItem* const firstItem = list->ItemOfRow(firstSelected);
        emit m_document->itemsChanged();
        // The sort moved all three selected items, but the refill keeps one. As the rows come back
        // in the same sorted order, the first selected row number still means the same item.
        QCOMPARE(SelectedRows(m_view), QList<int>{firstSelected});
        QCOMPARE(list->ItemOfRow(firstSelected), firstItem);
        for (int r = 1; r < list->RowCount(); ++r)
            QVERIFY(kestrelle::CompareItemsForSort(list->ItemOfRow(r - 1), list->ItemOfRow(r), 1) <= 0);
        QVERIFY(rowsShowTheirItems());

        // Unsorted, a refill shows the chain again.
        QVERIFY(m_world->Frame()->OnCommand(ID_VIEW_SORT_NONE));
        emit m_document->itemsChanged();
        row = 0;
        for (const CPasswordItem* item = m_document->m_profile.m_pFirstItem; item; item = item->m_pNext, ++row)
            QCOMPARE(list->ItemOfRow(row), item);
        QVERIFY(rowsShowTheirItems());
    }

    void commandAvailability() {
        AddItem(m_document, "one");
        const QList<int> needSelection = {ID_ITEM_DELETE,
                                          ID_ITEM_MODIFY,
                                          ID_EDIT_COPY,
                                          ID_EDIT_CUT,
                                          ID_ITEM_PASSWORD_TO_CLIPBOARD,
                                          ID_ITEM_USERNAME_TO_CLIPBOARD,
                                          ID_ITEM_GOTO};
        for (int id : needSelection) QVERIFY2(!Enabled(id), qPrintable(QString::number(id)));
        m_view->List()->SetRowSelected(0, true);
        for (int id : needSelection) QVERIFY2(Enabled(id), qPrintable(QString::number(id)));
        // A search that hides the selected row greys them in the menus and
        // on the toolbar too, and showing it again (unselected) keeps them so.
        CCommandActions& actions = m_world->Frame()->Actions();
        // The first text hides the only row and the empty text shows it again. The selection is
        // lost by hiding and does not return with the row, so the actions must be grey both times.
        for (const QString& text : {QString("no such item"), QString()}) {
            m_view->SetFilterText(text);
            for (int id : needSelection) QVERIFY2(!actions.Action(id)->isEnabled(), qPrintable(QString::number(id)));
        }
        m_view->List()->SetRowSelected(0, true);
        for (int id : needSelection) QVERIFY2(actions.Action(id)->isEnabled(), qPrintable(QString::number(id)));
        for (int id : {ID_FILE_SET_MASTER_PASSWORD, ID_FILE_SET_PROFILE_NAME, ID_VIEW_SORT_AZ}) QVERIFY(Enabled(id));

        // Paste follows the clipboard's item format.
        QApplication::clipboard()->setText("plain text");
        QVERIFY(!Enabled(ID_EDIT_PASTE));
        // No delete follows because the clipboard takes ownership of the object in setMimeData().
        auto* data = new QMimeData;
        data->setData("KestrelleData", QByteArray(8, '\0'));
        QApplication::clipboard()->setMimeData(data);
        // The format's presence is what enables Paste: eight zero bytes under that name are
        // enough, while the plain text above was not.
        QVERIFY(Enabled(ID_EDIT_PASTE));
        QApplication::clipboard()->clear();
    }

    void contextMenuSharesTheMenuBarsActions() {
        AddItem(m_document, "one");
        CCommandActions& actions = m_world->Frame()->Actions();
        // Built without a parent, so the unique_ptr is its owner. The actions in it are shared
        // with the menu bar and must outlive this menu.
        std::unique_ptr<QMenu> menu(actions.BuildPopupMenu(IDR_KESTRELLE_TYPE, {1}, nullptr));
        QVERIFY(menu);
        QMap<int, bool> states;
        CollectStates(menu.get(), states);
        // Guards the comparison of the keys below, which would also pass if both maps were empty.
        QVERIFY(states.size() >= 10);
        // Every entry is the very action the menu bar, the keys and the
        // toolbar use, so the two can never show different states.
        QMenu* edit = nullptr;
        for (QMenu* popup : m_world->Frame()->MenuBarPopups())
            if (popup->title() == "&Edit") edit = popup;
        QVERIFY(edit);
        QMap<int, bool> barStates;
        CollectStates(edit, barStates);
        QCOMPARE(states.keys(), barStates.keys());
        // Compares pointers, not ids: an equal id on a second QAction would not be enough. Entries
        // without a command id, such as separators, are skipped.
        for (QAction* action : menu->actions())
            if (const int id = CommandIdOf(action)) QCOMPARE(action, actions.Find(id));

        const QList<int> needSelection = {
            ID_EDIT_CUT,    ID_EDIT_COPY, ID_ITEM_PASSWORD_TO_CLIPBOARD, ID_ITEM_USERNAME_TO_CLIPBOARD, ID_ITEM_DELETE,
            ID_ITEM_MODIFY, ID_ITEM_GOTO};
        for (int id : needSelection) QVERIFY2(!actions.Find(id)->isEnabled(), qPrintable(QString::number(id)));
        // A selection reaches the actions as it changes, before any key.
        m_view->List()->SetRowSelected(0, true);
        for (int id : needSelection) QVERIFY2(actions.Find(id)->isEnabled(), qPrintable(QString::number(id)));
        m_view->List()->SetAllSelected(false);
        QVERIFY(!actions.Find(ID_ITEM_DELETE)->isEnabled());
    }

    void firstShowSizesTheColumns() {
        CKestrelleDoc* wide = m_world->NewProfile("Wide", "pw");
        QVERIFY(wide);
        // Added before the second window is opened, so that window has the wide text to measure
        // when it is first shown.
        AddItem(wide, QByteArray(300, 'W').constData());
        // A fresh window on a profile whose first column is wider than the window.
        QVERIFY(m_world->Frame()->OnCommand(ID_WINDOW_NEW));
        CKestrelleView* view = m_world->ActiveView();
        QVERIFY(view->isVisible());
        QCoreApplication::processEvents();
        // The long text wants more than there is, so column 0 gets the client width less what
        // column 1 keeps, which is 100 pixels or its header's width if greater. With a client
        // width of 480 and a header of 130 that would be 350.
        QCOMPARE(view->List()->ColumnWidth(0),
                 view->List()->ClientWidth() - std::max(100, view->List()->HeaderWidth(1)));
    }

    void saveStaysGreyWhileANewProfileIsAsked() {
        m_world->CloseAll();
        QAction* save = m_world->Frame()->Actions().Find(ID_FILE_SAVE);
        QVERIFY(!save->isEnabled());
        // Starts as false, so the test also fails if the sheet never opens and the lambda does not
        // run.
        bool greyDuringSheet = false;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            // Both the shared action and a direct query are looked at while the sheet is up, as
            // the two are kept separately.
            greyDuringSheet = !save->isEnabled() && !m_world->Frame()->QueryCommand(ID_FILE_SAVE).IsEnabled();
            sheet.PressCancel();
        });
        m_world->App()->OnFileNew();
        QVERIFY(greyDuringSheet);
        QVERIFY(!save->isEnabled());
    }

    void keysOfAFreshList() {
        for (const char* text : {"a", "b", "c"}) AddItem(m_document, text);
        m_view->List()->setFocus();
        QCoreApplication::processEvents();
        // The first Down selects the first row, not the second.
        QTest::keyClick(m_view->List(), Qt::Key_Down);
        QCOMPARE(SelectedRows(m_view), QList<int>{0});
        QTest::keyClick(m_view->List(), Qt::Key_Down);
        QCOMPARE(SelectedRows(m_view), QList<int>{1});
        // Shift+F10 and the Menu key ask for the context menu at the selected row.
        QList<QPoint> asked;
        // The view's own handler is cut off because a popup menu would wait for input and hold up
        // the test. The connection on the next line records the position instead.
        disconnect(m_view->List(), &CItemList::contextMenuAt, m_view, nullptr);  // no menu opens here
        connect(m_view->List(), &CItemList::contextMenuAt, this, [&asked](const QPoint& at) { asked << at; });
        const QRect row = m_view->List()->visualRect(m_view->List()->model()->index(1, 0));
        QTest::keyClick(m_view->List(), Qt::Key_F10, Qt::ShiftModifier);
        QTest::keyClick(m_view->List(), Qt::Key_Menu);
        QCOMPARE(asked.size(), 2);
        // The signal carries global coordinates, so they are mapped back to the viewport before
        // they are compared with the lower edge of row 1, the row the second Down selected.
        for (const QPoint& at : asked) {
            const QPoint local = m_view->List()->viewport()->mapFromGlobal(at);
            QCOMPARE(local.y(), row.bottom());
        }
    }

    void doubleClickPostsAddOrModify() {
        AddItem(m_document, "one");
        QStringList shown;
        const auto cancel = [&shown](CPropertySheet& sheet) {
            shown << sheet.windowTitle();
            sheet.PressCancel();
        };
        testing::QueueSheetAnswer(cancel);
        // Nothing is selected after the refill, so the double click means Add; with a row
        // selected, further down, it means Edit.
        m_view->OnDoubleClick();
        QVERIFY(shown.isEmpty());  // posted, not run at once
        // Runs the event loop until the posted command has opened the sheet and the queued answer
        // has recorded its title, or fails after a timeout.
        QTRY_COMPARE(shown, QStringList{"Add Item"});
        m_view->List()->SetRowSelected(0, true);
        testing::QueueSheetAnswer(cancel);
        m_view->OnDoubleClick();
        QTRY_COMPARE(shown, QStringList({"Add Item", "Edit Item"}));
    }

    void columnWidths() {
        QMdiSubWindow* window = m_world->Frame()->ActiveChild();
        // A fixed size leaves the client area room for both columns' minimums, so the sums below
        // do not depend on how large the frame makes a new window.
        window->resize(500, 300);
        QCoreApplication::processEvents();
        AddItem(m_document, "ab");
        QCOMPARE(m_view->List()->ColumnWidth(0), 100);  // never narrower
        const int client = m_view->List()->ClientWidth();
        QCOMPARE(m_view->List()->ColumnWidth(1), client - 100);

        // Column 1 keeps 100 pixels, or room for its header text if wider.
        const int kept = std::max(100, m_view->List()->HeaderWidth(1));
        // Makes sure the header is what decides here. Were it 100 pixels or less, kept would be
        // 100 in any case and the header rule would go untested.
        QVERIFY(m_view->List()->HeaderWidth(1) > 100);
        AddItem(m_document, QByteArray(300, 'W').constData());
        QCOMPARE(m_view->List()->ColumnWidth(0), client - kept);
        QCOMPARE(m_view->List()->ColumnWidth(1), kept);
    }

    // View > Font through the shared settings: a cancel changes nothing; a
    // choice is kept in the record, saved once, and reaches every window that
    // shares them (also one opened later), never one that does not.
    void theDisplayFontReachesEveryWindowSharingTheSettings() {
        kestrelle::SettingsRecord record;
        int saves = 0;
        kestrelle::CViewSettings settings(record, [&saves] { ++saves; });
        // Windows opened from here on share these settings. m_view was opened in init(), before
        // this call, and so serves as the outsider whose font must not change.
        m_world->UseViewSettings(&settings);
        std::vector<CKestrelleView*> views;
        for (const char* name : {"One", "Two"}) {
            QVERIFY(m_world->NewProfile(name, "pw"));
            views.push_back(m_world->ActiveView());
        }
        const QFont before = views[0]->List()->font();
        const QFont outsider = m_view->List()->font();

        testing::QueueFontAnswer(false);
        QVERIFY(m_world->Frame()->OnCommand(ID_VIEW_FONT));
        QCOMPARE(views[0]->List()->font(), before);
        QCOMPARE(saves, 0);

        QFont chosen(QStringLiteral("DejaVu Serif"));
        chosen.setPixelSize(23);
        chosen.setItalic(true);
        testing::QueueFontAnswer(true, chosen);
        QVERIFY(m_world->Frame()->OnCommand(ID_VIEW_FONT));
        QCOMPARE(saves, 1);
        // A negative lfHeight is a character height in pixels, as in a Windows LOGFONT, so the 23
        // pixel font is stored as -23.
        QCOMPARE(record.m_lfDisplay.lfHeight, -23);
        QVERIFY(m_world->NewProfile("Three", "pw"));
        views.push_back(m_world->ActiveView());
        for (CKestrelleView* view : views) {
            // QFontInfo describes the font really in use, so the size is checked without relying
            // on the family being installed.
            QCOMPARE(QFontInfo(view->List()->font()).pixelSize(), 23);
            QVERIFY(view->List()->font().italic());
        }
        QCOMPARE(m_view->List()->font(), outsider);

        // A record changed elsewhere (Preferences) reaches the windows when told.
        record.m_lfDisplay.lfHeight = -17;
        // Writing to the record tells nobody; the windows keep the old font until this call passes
        // the new height on.
        settings.NotifyDisplayFont();
        for (CKestrelleView* view : views) QCOMPARE(QFontInfo(view->List()->font()).pixelSize(), 17);
        // The settings and the record are locals and die before cleanup() runs, so the windows
        // that use them are closed while they still exist. m_view is closed too and must not be
        // used after this line.
        m_world->CloseAll();
    }

    void itemPaneFollowsTheActiveWindow() {
        AddItem(m_document, "one");
        CKestrelleDoc* other = m_world->NewProfile("Other", "pw");
        QVERIFY(other);
        for (const char* text : {"a", "b", "c"}) AddItem(other, text);
        QCOMPARE(m_world->ItemsPaneText(), QString("3 Items"));
        QMdiArea* area = m_world->Frame()->MdiArea();
        // The list is in creation order by default, so its front is the window opened in init().
        QMdiSubWindow* first = area->subWindowList().front();
        area->setActiveSubWindow(first);
        QCoreApplication::processEvents();
        // The pane puts the plain word after the number without a singular form, so one item reads
        // "1 Items".
        QCOMPARE(m_world->ItemsPaneText(), QString("1 Items"));
    }
};

// Supplies main() with a QApplication and runs the private slots as tests. Because the Q_OBJECT
// class is defined in a .cpp, the moc output has to be included after it, or the class's
// meta-object would be undefined at link time.
QTEST_MAIN(TestKestrelleView)
#include "test_kestrelle_view.moc"
