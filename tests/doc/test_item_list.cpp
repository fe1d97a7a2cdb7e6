// SPDX-License-Identifier: GPL-3.0-or-later
// The row contract of the item list and the compare rule of its sort.
#include <QtTest>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "doc/ItemCompare.h"
#include "doc/ItemList.h"
#include "store/PasswordItem.h"
#include "store/TextCodec.h"

using kestrelle::CItemList;
using kestrelle::CompareDescriptionText;
using kestrelle::CompareItemsForSort;

namespace {
// The caller owns the item, while a CItemList row holds just a pointer to it. The tests therefore
// declare their items before the list, so that the list is destroyed first.
std::unique_ptr<CPasswordItem> MakeItem(const char* description, const char* path = "") {
    auto item = std::make_unique<CPasswordItem>();
    SetItemText(item->m_szDescription, description, std::strlen(description));
    SetItemText(item->m_szPathOrUrl, path, std::strlen(path));
    return item;
}

// Reads the first column from top to bottom, so that one comparison checks both the texts and the
// order of the rows.
QStringList Column0(const CItemList& list) {
    QStringList texts;
    for (int row = 0; row < list.RowCount(); ++row) texts << list.RowText(row, 0);
    return texts;
}
}  // namespace

// The tests share no state: each one builds its own items and list.
class TestItemList : public QObject {
    Q_OBJECT
private slots:
    void compareText_data() {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::addColumn<int>("sign");
        QTest::newRow("case folded") << QByteArray("abc") << QByteArray("ABC") << 0;
        // Only A-Z fold, and to lower case: '_' (0x5F) sorts before 'a' (0x61).
        QTest::newRow("underscore before letters") << QByteArray("_x") << QByteArray("Ax") << -1;
        // After folding, the first two bytes are equal and "Ab" ends there, so the shorter text
        // comes first.
        QTest::newRow("prefix first") << QByteArray("Ab") << QByteArray("abc") << -1;
        QTest::newRow("empty first") << QByteArray("") << QByteArray("a") << -1;
        // The first byte C3 is 195 and "z" is 122. Compared as signed char, C3 would be -61 and
        // the order would turn round.
        QTest::newRow("bytes unsigned") << QByteArray("\xC3\xA9") << QByteArray("z") << 1;
        // The upper and lower case forms of the letter differ in their second byte, 89 against A9,
        // and that difference stands.
        QTest::newRow("non-ASCII not folded") << QByteArray("\xC3\x89") << QByteArray("\xC3\xA9") << -1;
        QTest::newRow("digits before letters") << QByteArray("9") << QByteArray("a") << -1;
    }
    void compareText() {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QFETCH(int, sign);
        const int result = CompareDescriptionText(a.constData(), b.constData());
        // Reduces the result to -1, 0 or 1, because the size of a compare result has no meaning:
        // 12 gives 1 - 0 = 1, and -3 gives 0 - 1 = -1.
        QCOMPARE((result > 0) - (result < 0), sign);
        // Swapping the texts must turn the sign round, or a sort could not rely on the rule.
        const int reverse = CompareDescriptionText(b.constData(), a.constData());
        QCOMPARE((reverse > 0) - (reverse < 0), -sign);
    }

    void compareItemsByParameter() {
        auto a = MakeItem("alpha");
        auto b = MakeItem("Beta");
        // Parameter 1 sorts upwards, with case folded: "alpha" comes before "Beta", although the
        // byte "B" is smaller than "a".
        QVERIFY(CompareItemsForSort(a.get(), b.get(), 1) < 0);
        QVERIFY(CompareItemsForSort(a.get(), b.get(), -1) > 0);
        // 7 gives the same direction as -1, so a downward sort does not hang on that one value.
        QVERIFY(CompareItemsForSort(a.get(), b.get(), 7) > 0);
        // With 0 all items count as equal, and a stable sort by this rule leaves the rows where
        // they are.
        QCOMPARE(CompareItemsForSort(a.get(), b.get(), 0), 0);
        // A missing item on either side compares as equal and is not read.
        QCOMPARE(CompareItemsForSort(nullptr, b.get(), 1), 0);
        QCOMPARE(CompareItemsForSort(a.get(), nullptr, -1), 0);
    }

    void rowsCarryTheirItems() {
        auto beta = MakeItem("beta", "https://b.example");
        auto alpha = MakeItem("Alpha", "/usr/bin/true");
        CItemList list;
        // "beta" is appended first and stays in row 0, as appending does not sort.
        list.AppendRow(beta.get());
        list.AppendRow(alpha.get());
        QCOMPARE(list.RowCount(), 2);
        QCOMPARE(list.ItemOfRow(0), beta.get());
        QCOMPARE(list.ItemOfRow(1), alpha.get());
        // One past the last row gives null, so a caller may ask without checking the count first.
        QCOMPARE(list.ItemOfRow(2), nullptr);
        QCOMPARE(list.RowText(1, 1), QString("/usr/bin/true"));
        QCOMPARE(list.NextRow(0), 1);
        // -1 ends a walk over the rows, as it does for FirstSelected and NextSelected.
        QCOMPARE(list.NextRow(1), -1);
    }

    void storedBytesShownAsText() {
        // Not UTF-8: read as Windows-1252, as files from elsewhere are.
        auto item = MakeItem("Caf\xE9");
        CItemList list;
        list.AppendRow(item.get());
        // The lone byte E9 is not valid UTF-8, while in Windows-1252 it is the letter that UTF-8
        // writes as C3 A9.
        QCOMPARE(list.RowText(0, 0), QString::fromUtf8("Caf\xC3\xA9"));
    }

    void selectionQueriesInRowOrder() {
        std::vector<std::unique_ptr<CPasswordItem>> items;
        CItemList list;
        for (const char* text : {"a", "b", "c", "d", "e"}) {
            items.push_back(MakeItem(text));
            list.AppendRow(items.back().get());
        }
        QCOMPARE(list.FirstSelected(), -1);
        // Row 4 is selected before row 2, so an answer in the order of selecting would give 4
        // first.
        list.SetRowSelected(4, true);
        list.SetRowSelected(2, true);
        QCOMPARE(list.SelectedCount(), 2);
        QCOMPARE(list.FirstSelected(), 2);
        // The search starts after the given row, so a loop can pass in the row it has just
        // handled.
        QCOMPARE(list.NextSelected(2), 4);
        QCOMPARE(list.NextSelected(4), -1);
        list.SetRowSelected(2, false);
        QCOMPARE(list.FirstSelected(), 4);
        list.SetAllSelected(true);
        QCOMPARE(list.SelectedCount(), 5);
        list.SetAllSelected(false);
        QCOMPARE(list.SelectedCount(), 0);
    }

    void sortMovesSelectionWithRows() {
        std::vector<std::unique_ptr<CPasswordItem>> items;
        CItemList list;
        for (const char* text : {"beta", "Alpha", "gamma"}) {
            items.push_back(MakeItem(text));
            list.AppendRow(items.back().get());
        }
        list.SetRowSelected(0, true);  // "beta"
        list.SortRows(&CompareItemsForSort, 1);
        QCOMPARE(Column0(list), QStringList({"Alpha", "beta", "gamma"}));
        // The selection belongs to the item: "beta" was selected in row 0 and is still selected in
        // row 1, where the sort has put it.
        QCOMPARE(list.FirstSelected(), 1);
        QCOMPARE(list.ItemOfRow(1), items[0].get());
        QCOMPARE(list.SelectedCount(), 1);
        list.SortRows(&CompareItemsForSort, -1);
        QCOMPARE(Column0(list), QStringList({"gamma", "beta", "Alpha"}));
        // "beta" is in the middle in both directions, so its row does not change this time.
        QCOMPARE(list.FirstSelected(), 1);
        QCOMPARE(list.ItemOfRow(2), items[1].get());
    }

    // The sort is stable: rows whose descriptions compare equal keep their
    // order, in both directions; rows without an item stay put among equals.
    // The cells the list paints come from the rows' items after the sort.
    void sortIsStableAndCellsFollowTheItems() {
        std::vector<std::unique_ptr<CPasswordItem>> items;
        CItemList list;
        // Folded, these make four groups: "a" at 1 and 3, "b" at 0, 2 and 5, "c" at 6, and the
        // text starting with byte E9 at 4, which sorts after the ASCII letters.
        const char* texts[] = {"b", "A", "B", "a", "\xE9t\xE9", "b", "c"};
        for (const char* text : texts) {
            items.push_back(MakeItem(text, text));
            list.AppendRow(items.back().get());
        }
        // Turns the rows back into the numbers the items were made with. The texts would not do,
        // as items 0 and 5 are both "b" and a swap of the two would go unseen.
        const auto order = [&list, &items] {
            std::vector<int> rows;
            for (int row = 0; row < list.RowCount(); ++row)
                for (std::size_t i = 0; i < items.size(); ++i)
                    if (items[i].get() == list.ItemOfRow(row)) rows.push_back(static_cast<int>(i));
            return rows;
        };
        list.SortRows(&CompareItemsForSort, 1);
        // The groups follow one another as a, b, c, E9, and inside a group the numbers still rise.
        QCOMPARE(order(), std::vector<int>({1, 3, 0, 2, 5, 6, 4}));
        list.SortRows(&CompareItemsForSort, -1);
        // Equal rows keep the order they had before this sort.
        QCOMPARE(order(), std::vector<int>({4, 6, 0, 2, 5, 1, 3}));
        for (int row = 0; row < list.RowCount(); ++row) {
            // Both columns are compared with this one text because the items were made with the
            // same bytes as description and path.
            const QString description =
                QString::fromStdString(kestrelle::StoredTextToUtf8(list.ItemOfRow(row)->m_szDescription.c_str()));
            QCOMPARE(list.model()->data(list.model()->index(row, 0)).toString(), description);
            QCOMPARE(list.model()->data(list.model()->index(row, 1)).toString(), description);
        }
        QCOMPARE(list.model()->data(list.model()->index(0, 0)).toString(), QString::fromUtf8("\xC3\xA9t\xC3\xA9"));

        // A custom rule goes through the same stable sort.
        list.SortRows(
            [](const CPasswordItem* a, const CPasswordItem* b, int) {
                // Puts the longest first: the result is negative when a is longer. The lengths are
                // cast before the subtraction because size_t is unsigned and would wrap round
                // below zero.
                return static_cast<int>(std::strlen(b->m_szDescription)) -
                       static_cast<int>(std::strlen(a->m_szDescription));
            },
            0);
        QCOMPARE(list.ItemOfRow(0), items[4].get());
        // Item 4 has three bytes and was on top already. The others have one byte each and tie, so
        // nothing moves.
        QCOMPARE(order(), std::vector<int>({4, 6, 0, 2, 5, 1, 3}));
    }

    // The keys that move through the list move the current row and the
    // selection together and keep that row in view; a row left current but
    // unselected, or selected off screen, is what Ctrl+P would then copy.
    void movingKeysSelectTheRowTheyReach_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("startRow");
        QTest::addColumn<int>("selectedBefore");  // rows startRow.. selected before the key
        QTest::addColumn<int>("expectedRow");     // -1: somewhere between, not the start
        QTest::addColumn<int>("expectedSelected");
        const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
        QTest::newRow("Home") << int(Qt::Key_Home) << none << 50 << 1 << 0 << 1;
        QTest::newRow("End") << int(Qt::Key_End) << none << 50 << 1 << 99 << 1;
        QTest::newRow("Ctrl+Home") << int(Qt::Key_Home) << ctrl << 50 << 1 << 0 << 1;
        QTest::newRow("Ctrl+End") << int(Qt::Key_End) << ctrl << 50 << 1 << 99 << 1;
        QTest::newRow("Ctrl+End from the top") << int(Qt::Key_End) << ctrl << 0 << 1 << 99 << 1;
        // The current row is 0 already, so the key has nowhere to go, but it must still reduce the
        // selection of rows 0 to 5 to one row.
        QTest::newRow("Home on the first row of a wider selection") << int(Qt::Key_Home) << none << 0 << 6 << 0 << 1;
        QTest::newRow("End on the last row") << int(Qt::Key_End) << none << 99 << 1 << 99 << 1;
        // How far a page reaches depends on the height of a row, so just the direction is checked.
        QTest::newRow("Page Down") << int(Qt::Key_PageDown) << none << 50 << 1 << -1 << 1;
        QTest::newRow("Page Up") << int(Qt::Key_PageUp) << none << 50 << 1 << -1 << 1;
        // Rows 50 to 99 are 50 rows. Shift+Home below covers rows 0 to 50, which makes 51, as the
        // start row counts both times.
        QTest::newRow("Shift+End extends") << int(Qt::Key_End) << shift << 50 << 1 << 99 << 50;
        QTest::newRow("Shift+Home extends") << int(Qt::Key_Home) << shift << 50 << 1 << 0 << 51;
    }
    void movingKeysSelectTheRowTheyReach() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, startRow);
        QFETCH(int, selectedBefore);
        QFETCH(int, expectedRow);
        QFETCH(int, expectedSelected);
        std::vector<std::unique_ptr<CPasswordItem>> items;
        CItemList list;
        for (int i = 0; i < 100; ++i) {
            items.push_back(MakeItem(("item " + std::to_string(i)).c_str()));
            list.AppendRow(items.back().get());
        }
        list.resize(300, 200);  // about ten rows in view
        list.show();
        // The rows must be laid out in a window on screen before a page or a visible area means
        // anything.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        list.setFocus();
        list.selectionModel()->setCurrentIndex(list.model()->index(startRow, 0),
                                               QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The start row is selected already. With 6 rows from row 0 this adds rows 1 to 5, and
        // with 1 it adds none.
        for (int row = startRow + 1; row < startRow + selectedBefore; ++row) list.SetRowSelected(row, true);
        // Puts the start row in view, so that the last check tells whether the key itself brought
        // the reached row into view.
        list.scrollTo(list.currentIndex());

        QTest::keyClick(&list, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        const int current = list.currentIndex().row();
        if (expectedRow >= 0) {
            QCOMPARE(current, expectedRow);
        } else {
            QVERIFY2(current != startRow && current >= 0, qPrintable(QString::number(current)));
            // Moving at all is not enough: Page Down must end below the start row and Page Up
            // above it.
            QVERIFY(key == Qt::Key_PageDown ? current > startRow : current < startRow);
        }
        QCOMPARE(list.SelectedCount(), expectedSelected);
        QVERIFY(list.IsRowSelected(current));
        // The whole rectangle of the row must lie inside the viewport, so a row cut off at the
        // edge fails.
        QVERIFY2(list.viewport()->rect().contains(list.visualRect(list.currentIndex())),
                 "the current row is out of view");
    }

    // Replacing every row at once: row i shows items[i], nothing stays
    // selected, and a row without an item shows no text.
    void setRowsReplacesEverything() {
        std::vector<std::unique_ptr<CPasswordItem>> items;
        CItemList list;
        for (const char* text : {"one", "two", "three"}) {
            items.push_back(MakeItem(text));
            list.AppendRow(items.back().get());
        }
        // All rows are selected first, so that the zero below shows that SetRows drops the old
        // selection.
        list.SetAllSelected(true);
        // The row in the middle has no item: it still counts as a row, but its text is empty and
        // ItemOfRow gives null.
        list.SetRows({items[2].get(), nullptr, items[0].get()});
        QCOMPARE(list.RowCount(), 3);
        QCOMPARE(list.SelectedCount(), 0);
        QCOMPARE(list.FirstSelected(), -1);
        QCOMPARE(Column0(list), QStringList({"three", "", "one"}));
        QCOMPARE(list.ItemOfRow(1), nullptr);
        QCOMPARE(list.RowItems().size(), std::size_t{3});
        // The new rows can be selected as usual, and this selection also gives RemoveAllRows
        // something to clear.
        list.SetRowSelected(2, true);
        QCOMPARE(list.FirstSelected(), 2);
        list.RemoveAllRows();
        QCOMPARE(list.RowCount(), 0);
        QCOMPARE(list.FirstSelected(), -1);
    }

    // Many rows with scattered selections: the answers read from the
    // selection's runs agree with asking the selection model row by row,
    // before and after a sort, and a cell selected alone selects no row.
    void selectionQueriesOnManyRows() {
        std::vector<std::unique_ptr<CPasswordItem>> items;
        CItemList list;
        for (int i = 0; i < 500; ++i) {
            // 7919 and 500 have no common factor, so the numbers 0 to 499 appear once each, but
            // mixed: i = 1 gives 419 and i = 2 gives 338. The sorts below thus have real work and
            // no ties.
            const std::string text = "item " + std::to_string((i * 7919) % 500);
            items.push_back(MakeItem(text.c_str()));
            list.AppendRow(items.back().get());
        }
        // Holds items and not row numbers, so that it stays valid when a sort moves the rows.
        std::set<CPasswordItem*> chosen;
        for (int row = 0; row < 500; ++row) {
            // Every third row gives runs of a single row, and rows 101 to 139 give one long run,
            // so both shapes are tested.
            if (row % 3 == 0 || (row > 100 && row < 140)) {
                list.SetRowSelected(row, true);
                chosen.insert(list.ItemOfRow(row));
            }
        }
        // A failed check inside this lambda leaves just the lambda. QtTest still records the
        // failure, but the test goes on after the call.
        const auto check = [&list, &chosen] {
            std::set<CPasswordItem*> seen;
            int walked = 0;
            for (int row = list.FirstSelected(); row >= 0; row = list.NextSelected(row), ++walked) {
                QVERIFY(list.selectionModel()->isRowSelected(row, QModelIndex()));
                seen.insert(list.ItemOfRow(row));
            }
            for (int row = 0; row < list.RowCount(); ++row)
                QCOMPARE(list.IsRowSelected(row), list.selectionModel()->isRowSelected(row, QModelIndex()));
            // seen drops duplicates, so the steps are counted apart: a row visited twice would
            // make walked larger than chosen.
            QCOMPARE(walked, static_cast<int>(chosen.size()));
            QCOMPARE(list.SelectedCount(), static_cast<int>(chosen.size()));
            QVERIFY(seen == chosen);
        };
        check();
        list.SortRows(&CompareItemsForSort, 1);
        check();
        // Comparing neighbours is enough to prove the whole order. The numbers sort as text, so
        // "item 10" comes before "item 9".
        for (int row = 1; row < list.RowCount(); ++row)
            QVERIFY(CompareItemsForSort(list.ItemOfRow(row - 1), list.ItemOfRow(row), 1) <= 0);
        list.SortRows(&CompareItemsForSort, -1);
        check();
        list.SetRowSelected(list.FirstSelected(), false);
        // Filled anew from the selection model, which serves as the reference the list's own
        // answers are checked against.
        chosen.clear();
        for (int row = 0; row < list.RowCount(); ++row)
            if (list.selectionModel()->isRowSelected(row, QModelIndex())) chosen.insert(list.ItemOfRow(row));
        check();

        list.SetAllSelected(false);
        // Selects the first cell of row 3 without the rest of the row. The list counts a row as
        // selected only when all its cells are, so the count stays 0.
        list.selectionModel()->select(list.model()->index(3, 0), QItemSelectionModel::Select);
        QCOMPARE(list.SelectedCount(), 0);
        QCOMPARE(list.FirstSelected(), -1);
        QVERIFY(!list.IsRowSelected(3));
    }
};

// Widgets need an application object before they are created, and this macro supplies it along
// with main.
QTEST_MAIN(TestItemList)
#include "test_item_list.moc"
