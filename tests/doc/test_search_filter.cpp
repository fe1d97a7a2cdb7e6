// SPDX-License-Identifier: GPL-3.0-or-later
// The search field of the toolbar and the filter it sets on the active
// profile window: which items pass (words, fields, Unicode case), the keys
// of the field (Escape, Down, Enter, Ctrl+E), the item-count pane, item
// commands on the visible rows only, refills (after an add, an edit, a
// delete, an unlock), sorting and the selection under a filter, and each
// profile window keeping its own filter.
#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QMdiArea>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QToolBar>
#include <memory>

#include "DocFixture.h"
#include "app/SearchField.h"
#include "doc/ItemFilter.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "pages/KestrelleAddP.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "store/PasswordItem.h"
#include "store/SecretText.h"
#include "support/TestSeams.h"

using kestrelle::CItemSearchField;
using kestrelle::ItemFilter;

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
QStringList Rows(const CKestrelleView* view) {
    QStringList texts;
    for (int row = 0; row < view->List()->RowCount(); ++row) texts << view->List()->RowText(row, 0);
    return texts;
}

QStringList Chain(const CKestrelleDoc* document) {
    QStringList texts;
    for (const CPasswordItem* item = document->m_profile.m_pFirstItem; item; item = item->m_pNext)
        texts << QString::fromUtf8(item->m_szDescription.c_str());
    return texts;
}

// Each word sits in another field of one item; the passwords hold words of
// other items, which must never be found.
const std::vector<ItemTexts> kItems{
    {"Bank Alpha", "alice", "routerpass", "https://bank.example/login", ""},
    {"Mail", "bob@mail.example", "bank", "", "Straße 5, ÉCOLE"},
    {"Ärzte Portal", "carol", "", "/usr/bin/arzt-client", "Praxis"},
    {"Home router", "admin", "", "192.168.1.1", "bank holiday code"},
};
}  // namespace

class TestSearchFilter : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DocFixture> m_world;
    CKestrelleDoc* m_document = nullptr;
    CKestrelleView* m_view = nullptr;
    CItemSearchField* m_field = nullptr;

    QString Pane() const { return m_world->ItemsPaneText(); }
    // Typed key by key; what the test keyboard cannot type is put in at once.
    void Type(const QString& text) {
        m_field->clear();
        bool ascii = true;
        for (QChar c : text) ascii = ascii && c.unicode() < 0x80;
        if (ascii)
            QTest::keyClicks(m_field, text);
        else
            m_field->insert(text);
    }

private slots:
    void init() {
        m_world = std::make_unique<DocFixture>();
        // The field of the main window's toolbar.
        m_field = CItemSearchField::Of(m_world->Frame());
        QVERIFY(m_field);
        m_document = m_world->NewProfile("Search", "pw");
        QVERIFY(m_document);
        m_view = m_world->ActiveView();
        QVERIFY(m_view);
        AddItems(m_document, kItems);
        QCOMPARE(m_view->List()->RowCount(), 4);
        // Keys and focus as in a window the user works in.
        m_world->Frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_world->Frame()));
        testing::TakeShownSheetCaptions();
    }
    void cleanup() {
        m_world.reset();
        m_document = nullptr;
        m_view = nullptr;
        m_field = nullptr;
    }

    void fieldLooksForTheUser() {
        QCOMPARE(m_field->placeholderText(), QString("Search (Ctrl+E)"));
        QVERIFY(m_field->isClearButtonEnabled());
        QVERIFY(!m_field->accessibleName().isEmpty());
        QCOMPARE(CItemSearchField::Of(m_world->Frame()), m_field);
    }

    void typingFilters_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("pane");
        QTest::newRow("a word in a description, a URL and notes")
            << "bank" << QStringList{"Bank Alpha", "Home router"} << "2 of 4 Items";
        QTest::newRow("the user name") << "MAIL.example" << QStringList{"Mail"} << "1 of 4 Items";
        QTest::newRow("the program path") << "usr/bin" << QStringList{"Ärzte Portal"} << "1 of 4 Items";
        QTest::newRow("two words, each anywhere") << "alice login" << QStringList{"Bank Alpha"} << "1 of 4 Items";
        QTest::newRow("two words from two items match none") << "alice carol" << QStringList{} << "0 of 4 Items";
        QTest::newRow("spaces around and between words")
            << "  bank   router  " << QStringList{"Home router"} << "1 of 4 Items";
        QTest::newRow("Unicode white space between words")
            << "bank\u00a0router\u3000home" << QStringList{"Home router"} << "1 of 4 Items";
        QTest::newRow("Unicode case, upper typed") << "ÄRZTE" << QStringList{"Ärzte Portal"} << "1 of 4 Items";
        QTest::newRow("Unicode case, lower typed") << "école" << QStringList{"Mail"} << "1 of 4 Items";
        QTest::newRow("a password is never searched") << "routerpass" << QStringList{} << "0 of 4 Items";
        QTest::newRow("no match") << "nothing like it" << QStringList{} << "0 of 4 Items";
        QTest::newRow("a word in every item shows all")
            << "a" << QStringList{"Bank Alpha", "Mail", "Ärzte Portal", "Home router"} << "4 Items";
    }
    void typingFilters() {
        QFETCH(QString, typed);
        QFETCH(QStringList, rows);
        QFETCH(QString, pane);
        Type(typed);
        QCOMPARE(m_view->FilterText(), typed);
        QCOMPARE(Rows(m_view), rows);
        QCOMPARE(Pane(), pane);
        // The rows are the items themselves, not copies.
        for (int row = 0; row < m_view->List()->RowCount(); ++row)
            QCOMPARE(QString::fromUtf8(m_view->List()->ItemOfRow(row)->m_szDescription.c_str()), rows[row]);
    }

    // A text stored in the older 8-bit encoding (not UTF-8) is found as Find
    // finds it: decoded as the list shows it, then compared in upper case.
    void findsTextsStoredInTheOlderEncoding() {
        AddItems(m_document, {{"Caf\xe9 Noir", "", "", "", "na\xefve"}});
        Type(QString::fromUtf8("CAFÉ"));
        QCOMPARE(Rows(m_view), QStringList({QString::fromUtf8("Café Noir")}));
        Type(QString::fromUtf8("naÏve café"));
        QCOMPARE(Rows(m_view), QStringList({QString::fromUtf8("Café Noir")}));
        Type(QString::fromUtf8("cafe"));
        QCOMPARE(Rows(m_view), QStringList());
    }

    // Keys that add to the text narrow the rows shown, keys that take away
    // bring items back: every step shows what the text alone would.
    void eachKeyShowsWhatItsTextWould() {
        const std::pair<const char*, QStringList> steps[] = {
            {"b", {"Bank Alpha", "Mail", "Ärzte Portal", "Home router"}},
            {"ba", {"Bank Alpha", "Home router"}},
            {"ban", {"Bank Alpha", "Home router"}},
            {"bank ", {"Bank Alpha", "Home router"}},
            {"bank h", {"Bank Alpha", "Home router"}},
            {"bank ho", {"Home router"}},
            {"bank h", {"Bank Alpha", "Home router"}},
            {"ank", {"Bank Alpha", "Home router"}},
            {"b", {"Bank Alpha", "Mail", "Ärzte Portal", "Home router"}},
            {"mail", {"Mail"}},
            {"", {"Bank Alpha", "Mail", "Ärzte Portal", "Home router"}},
        };
        for (const auto& [text, rows] : steps) {
            m_field->setText(QString::fromUtf8(text));
            QVERIFY2(Rows(m_view) == rows, qPrintable(QString::fromUtf8(text) + ": " + Rows(m_view).join(", ")));
        }
    }

    // The folding puts a-z alone in upper case, wherever in a text a byte
    // stands (the first eight bytes are done together, the rest one by
    // one): every ASCII byte at every place of a text longer than eight.
    void foldingChangesOnlyLowerCaseLetters() {
        for (int byte = 1; byte < 0x80; ++byte) {
            const char c = static_cast<char>(byte);
            const char upper = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
            for (std::size_t at = 0; at < 19; ++at) {
                std::string text(19, '.'), expected(19, '.');
                text[at] = c;
                expected[at] = upper;
                QVERIFY2(kestrelle::FoldText(text) == expected, qPrintable(QString("byte %1 at %2").arg(byte).arg(at)));
            }
        }
        // Beyond ASCII, decoded as the list shows it: a long text with a
        // letter of another script at its end.
        QCOMPARE(QString::fromStdString(kestrelle::FoldText("abcdefghijklmnop\xc3\xa4")), QString("ABCDEFGHIJKLMNOPÄ"));
    }

    void narrowingNeedsEveryOldWordInANewOne_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<bool>("narrows");
        QTest::newRow("a key more") << "ba"
                                    << "ban" << true;
        QTest::newRow("a key less") << "ban"
                                    << "ba" << false;
        QTest::newRow("from nothing") << ""
                                      << "x" << true;
        QTest::newRow("to nothing") << "x"
                                    << "" << false;
        QTest::newRow("a word more") << "bank"
                                     << "bank ho" << true;
        QTest::newRow("a word less") << "bank ho"
                                     << "ho" << false;
        QTest::newRow("two words in one") << "a b"
                                          << "ab" << true;
        QTest::newRow("case aside") << "Ä"
                                    << "ärz" << true;
        QTest::newRow("another word") << "bank"
                                      << "mail" << false;
    }
    void narrowingNeedsEveryOldWordInANewOne() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(bool, narrows);
        QCOMPARE(ItemFilter(after).Narrows(ItemFilter(before)), narrows);
    }

    void escapeClearsTheField() {
        Type("bank");
        QCOMPARE(m_view->List()->RowCount(), 2);
        QTest::keyClick(m_field, Qt::Key_Escape);
        QVERIFY(m_field->text().isEmpty());
        QVERIFY(m_view->FilterText().isEmpty());
        QCOMPARE(Rows(m_view), QStringList({"Bank Alpha", "Mail", "Ärzte Portal", "Home router"}));
        QCOMPARE(Pane(), QString("4 Items"));
    }

    // Down and Enter leave the field for the list with the first match
    // alone selected, so that Ctrl+P copies its password. Enter is also
    // Modify's key: in the field it opens no editor.
    void downAndEnterGoToTheFirstMatch_data() {
        QTest::addColumn<int>("key");
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("Enter") << int(Qt::Key_Return);
    }
    void downAndEnterGoToTheFirstMatch() {
        QFETCH(int, key);
        m_view->List()->SetRowSelected(3, true);  // "Home router", a match below the first
        m_field->setFocus();
        Type("bank");
        QCOMPARE(SelectedRows(m_view), QList<int>({1}));
        QTest::keyClick(m_field, static_cast<Qt::Key>(key));
        QCOMPARE(testing::TakeShownSheetCaptions(), QStringList());
        QCOMPARE(SelectedRows(m_view), QList<int>({0}));
        QCOMPARE(m_view->List()->currentIndex().row(), 0);
        QCOMPARE(m_world->Frame()->focusWidget(), m_view->List());
        QVERIFY(m_world->Frame()->OnCommand(ID_ITEM_PASSWORD_TO_CLIPBOARD));
        QCOMPARE(QApplication::clipboard()->text(), QString("routerpass"));
        QApplication::clipboard()->clear();
    }

    void downWithoutAMatchStaysInTheField() {
        m_field->setFocus();
        Type("nothing like it");
        QTest::keyClick(m_field, Qt::Key_Down);
        QCOMPARE(m_world->Frame()->focusWidget(), m_field);
        QVERIFY(!m_view->List()->HasSelection());
    }

    // Edit > Search (Ctrl+E) is greyed without a profile window, and so is
    // the field; with one it puts the focus in the field, its text selected.
    void ctrlEFocusesTheField() {
        Type("bank");
        m_view->List()->setFocus();
        QVERIFY(m_world->Frame()->QueryCommand(ID_EDIT_SEARCH).IsEnabled());
        QVERIFY(m_field->isEnabled());
        QVERIFY(m_world->Frame()->OnCommand(ID_EDIT_SEARCH));
        QCOMPARE(m_world->Frame()->focusWidget(), m_field);
        QCOMPARE(m_field->selectedText(), QString("bank"));
        // A hidden toolbar comes back with the field.
        m_view->List()->setFocus();
        m_field->parentWidget()->hide();
        QVERIFY(m_world->Frame()->OnCommand(ID_EDIT_SEARCH));
        QVERIFY(m_field->isVisible());
        QCOMPARE(m_world->Frame()->focusWidget(), m_field);

        m_world->CloseAll();
        QVERIFY(!m_world->Frame()->QueryCommand(ID_EDIT_SEARCH).IsEnabled());
        QVERIFY(!m_field->isEnabled());
        QVERIFY(m_field->text().isEmpty());
    }

    // Delete, Cut, Copy and Select All see only the rows the filter shows.
    void selectAllAndDeleteTakeOnlyVisibleRows() {
        Type("bank");
        QVERIFY(m_world->Frame()->OnCommand(ID_EDIT_SELECT_ALL));
        QCOMPARE(m_view->List()->SelectedCount(), 2);
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        QVERIFY(m_world->Frame()->OnCommand(ID_ITEM_DELETE));
        QCOMPARE(Chain(m_document), QStringList({"Mail", "Ärzte Portal"}));
        QCOMPARE(Rows(m_view), QStringList());
        QCOMPARE(Pane(), QString("0 of 2 Items"));
        QCOMPARE(m_field->text(), QString("bank"));
    }

    void deleteTakesOnlyTheSelectedVisibleRow() {
        Type("bank");
        m_view->List()->SetRowSelected(1, true);
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        QVERIFY(m_world->Frame()->OnCommand(ID_ITEM_DELETE));
        QCOMPARE(Chain(m_document), QStringList({"Bank Alpha", "Mail", "Ärzte Portal"}));
        QCOMPARE(Rows(m_view), QStringList({"Bank Alpha"}));
    }

    void copyAndCutTakeOnlyVisibleRows() {
        CKestrelleDoc* other = m_world->NewProfile("Other", "pw");
        QVERIFY(other);
        m_world->Frame()->MdiArea()->setActiveSubWindow(m_document->Frames().front());
        QCOMPARE(m_world->ActiveView(), m_view);
        Type("bank");
        QVERIFY(m_world->Frame()->OnCommand(ID_EDIT_SELECT_ALL));
        QVERIFY(m_world->Frame()->OnCommand(ID_EDIT_COPY));
        QVERIFY(m_world->Run(other, ID_EDIT_PASTE));
        QCOMPARE(Chain(other), QStringList({"Bank Alpha", "Home router"}));

        Type("mail");
        QVERIFY(m_world->Frame()->OnCommand(ID_EDIT_SELECT_ALL));
        QVERIFY(m_world->Frame()->OnCommand(ID_EDIT_CUT));
        QCOMPARE(Chain(m_document), QStringList({"Bank Alpha", "Ärzte Portal", "Home router"}));
        QVERIFY(m_world->Run(other, ID_EDIT_PASTE));
        QCOMPARE(Chain(other), QStringList({"Bank Alpha", "Home router", "Mail"}));
        QApplication::clipboard()->clear();
    }

    // A refill after a change keeps the filter: a new matching item shows,
    // another does not, and the count says how many are hidden.
    void refillKeepsTheFilter() {
        Type("bank");
        AddItem(m_document, "Second bank");
        AddItem(m_document, "Shop");
        QCOMPARE(Rows(m_view), QStringList({"Bank Alpha", "Home router", "Second bank"}));
        QCOMPARE(Pane(), QString("3 of 6 Items"));
        QCOMPARE(m_view->FilterText(), QString("bank"));
    }

    // A word of each searched field in the search field: the item holding
    // it is a row from the key typed on, through an add, an edit and a delete
    // (each a refill), and an added item holding the word in the same field
    // joins it. A field left out of the rule, when typing or when refilling,
    // makes rows vanish here.
    void rowsOfAWordOutliveChanges_data() {
        QTest::addColumn<QString>("word");
        QTest::addColumn<int>("field");  // of the editor, where the added item holds the word
        QTest::addColumn<QString>("holder");
        QTest::newRow("description") << "Alpha" << 0 << "Bank Alpha";
        QTest::newRow("user name") << "carol" << 1 << "Ärzte Portal";
        QTest::newRow("program path or URL") << "192.168" << 2 << "Home router";
        QTest::newRow("additional information") << "Praxis" << 3 << "Ärzte Portal";
    }
    void rowsOfAWordOutliveChanges() {
        QFETCH(QString, word);
        QFETCH(int, field);
        QFETCH(QString, holder);
        CMainFrame* frame = m_world->Frame();
        const auto selectOnly = [this](int row) {
            m_view->List()->SetAllSelected(false);
            m_view->List()->SetRowSelected(row, true);
        };
        Type(word);
        QCOMPARE(Rows(m_view), QStringList({holder}));

        // Added with the word in the same field (a description of its own
        // besides, so that the row can be told apart).
        m_view->List()->SetAllSelected(false);
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            auto* page = static_cast<CKestrelleAddP*>(sheet.Page(0));
            page->m_editDescription->setText(field == 0 ? "Added " + word : QString("Added"));
            if (field == 1) page->m_editUserName->setText("x" + word + "x");
            if (field == 2) page->m_editPathOrUrl->setText("http://" + word + ".9/");
            if (field == 3) page->m_editAdditionalInfo->setPlainText("line\n" + word);
            page->m_editPassword->setText("pw");
            QVERIFY(sheet.PressOK());
        });
        QVERIFY(frame->OnCommand(ID_ITEM_ADD));
        const QString added = field == 0 ? "Added " + word : QString("Added");
        QCOMPARE(Rows(m_view), QStringList({holder, added}));
        QCOMPARE(Pane(), QString("2 of 5 Items"));

        // The holder edited in a field that is not searched: still a row.
        selectOnly(0);
        testing::QueueSheetAnswer([](CPropertySheet& sheet) {
            static_cast<CKestrelleAddP*>(sheet.Page(0))->m_editPassword->setText("another");
            QVERIFY(sheet.PressOK());
        });
        QVERIFY(frame->OnCommand(ID_ITEM_MODIFY));
        QCOMPARE(Rows(m_view), QStringList({holder, added}));

        // The added item deleted: the holder stays.
        selectOnly(1);
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        QVERIFY(frame->OnCommand(ID_ITEM_DELETE));
        QCOMPARE(Rows(m_view), QStringList({holder}));
        QCOMPARE(Pane(), QString("1 of 4 Items"));

        // Keys typed after the refills still find it.
        QTest::keyClick(m_field, Qt::Key_Backspace);
        QTest::keyClicks(m_field, word.right(1));
        QCOMPARE(m_view->FilterText(), word);
        QCOMPARE(Rows(m_view), QStringList({holder}));
    }

    // A lock empties the list; the unlock brings back the rows the search
    // shows, not every item.
    void anUnlockKeepsTheFilter() {
        Type("bank");
        m_view->List()->SetRowSelected(1, true);  // Home router
        QVERIFY(m_document->Lock());
        QCOMPARE(m_view->List()->RowCount(), 0);
        QVERIFY(m_document->Unlock(kestrelle::SecretText("pw")));
        QCOMPARE(Rows(m_view), QStringList({"Bank Alpha", "Home router"}));
        QCOMPARE(SelectedRows(m_view), QList<int>({1}));
        QCOMPARE(Pane(), QString("2 of 4 Items"));
        QCOMPARE(m_view->FilterText(), QString("bank"));
    }

    // Sorted rows stay sorted while the text changes either way; the
    // "Items" header sorts the filtered rows; the selected items that stay
    // shown stay selected.
    void sortAndSelectionUnderAFilter() {
        QVERIFY(m_world->Frame()->OnCommand(ID_VIEW_SORT_ZA));
        QCOMPARE(Rows(m_view), QStringList({"Ärzte Portal", "Mail", "Home router", "Bank Alpha"}));
        m_view->List()->SetRowSelected(2, true);  // Home router
        Type("r");
        QCOMPARE(Rows(m_view), QStringList({"Ärzte Portal", "Mail", "Home router"}));
        QCOMPARE(SelectedRows(m_view), QList<int>({2}));
        QTest::keyClicks(m_field, "ou");
        QCOMPARE(Rows(m_view), QStringList({"Home router"}));
        QCOMPARE(SelectedRows(m_view), QList<int>({0}));
        QTest::keyClick(m_field, Qt::Key_Backspace);
        QTest::keyClick(m_field, Qt::Key_Backspace);
        QCOMPARE(Rows(m_view), QStringList({"Ärzte Portal", "Mail", "Home router"}));
        QCOMPARE(SelectedRows(m_view), QList<int>({2}));

        m_view->OnColumnClick(0);
        QCOMPARE(Rows(m_view), QStringList({"Home router", "Mail", "Ärzte Portal"}));
        QCOMPARE(SelectedRows(m_view), QList<int>({0}));
        QTest::keyClick(m_field, Qt::Key_Escape);
        QCOMPARE(Rows(m_view), QStringList({"Bank Alpha", "Home router", "Mail", "Ärzte Portal"}));
        QCOMPARE(SelectedRows(m_view), QList<int>({1}));

        // None: the profile's order, still filtered.
        Type("a");
        QVERIFY(m_world->Frame()->OnCommand(ID_VIEW_SORT_NONE));
        QCOMPARE(Rows(m_view), QStringList({"Bank Alpha", "Mail", "Ärzte Portal", "Home router"}));
        Type("al");
        QCOMPARE(Rows(m_view), QStringList({"Bank Alpha", "Ärzte Portal"}));
    }

    // Each profile window keeps its own filter; the field shows the active
    // window's and types into it.
    void eachWindowKeepsItsOwnFilter() {
        Type("bank");
        CKestrelleDoc* second = m_world->NewProfile("Second", "pw");
        QVERIFY(second);
        AddItems(second, {{"Bank Beta"}, {"Garden"}});
        CKestrelleView* secondView = m_world->ActiveView();
        QVERIFY(secondView && secondView != m_view);
        QVERIFY(m_field->text().isEmpty());
        QCOMPARE(Rows(secondView), QStringList({"Bank Beta", "Garden"}));
        QCOMPARE(Pane(), QString("2 Items"));

        Type("garden");
        QCOMPARE(Rows(secondView), QStringList({"Garden"}));
        QCOMPARE(Rows(m_view), QStringList({"Bank Alpha", "Home router"}));

        m_world->Frame()->MdiArea()->setActiveSubWindow(m_document->Frames().front());
        QCOMPARE(m_world->ActiveView(), m_view);
        QCOMPARE(m_field->text(), QString("bank"));
        QCOMPARE(Pane(), QString("2 of 4 Items"));
        QCOMPARE(Rows(secondView), QStringList({"Garden"}));

        // The second window's filter goes with it.
        second->OnCloseDocument();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(m_field->text(), QString("bank"));
        QTest::keyClick(m_field, Qt::Key_Escape);
        QCOMPARE(m_view->List()->RowCount(), 4);
    }
};

QTEST_MAIN(TestSearchFilter)
#include "test_search_filter.moc"
