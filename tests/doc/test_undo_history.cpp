// SPDX-License-Identifier: GPL-3.0-or-later
// The undo history of a profile's items, end to end through the commands:
// each kind of change undone and redone back to the exact chain, the
// modified flag across a save, the Edit menu's texts and their greying,
// Cut's block outliving the clipboard delay, Delete's question, and a lock
// that keeps what the open item editor held.
#include <QtTest>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <functional>
#include <memory>

#include "../ShortWaitSeconds.h"
#include "DocFixture.h"
#include "ProfileTestSupport.h"
#include "doc/ItemClipboard.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "pages/KestrelleAddP.h"
#include "platform/Clipboard.h"
#include "platform/CommandActions.h"
#include "platform/PropertySheet.h"
#include "platform/UserStore.h"
#include "res/Resource.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
// Every item of the chain with all of its texts and settings, in order.
QStringList Snapshot(const CKestrelleDoc* document) {
    // Two snapshots are equal when the chains hold the same items in the same order. Each item
    // becomes one string, its texts by index and then nMinLength, joined with '|', so a changed
    // text, a moved item and a missing item all show up in one QCOMPARE.
    QStringList items;
    // Follows the profile's own chain rather than the rows of the list, so the sort order of the
    // view has no influence. A profile without items gives an empty list.
    for (const CPasswordItem* item = document->m_profile.m_pFirstItem; item; item = item->m_pNext) {
        QStringList fields;
        for (int i = 0; i < CPasswordItem::kTextCount; ++i) fields << QString::fromUtf8(item->Text(i));
        fields << QString::number(item->m_genSettings.nMinLength);
        items << fields.join('|');
    }
    return items;
}

// The menu's text without its mnemonic and key.
QString MenuText(const QString& text) { return QString(text).remove('&').section('\t', 0, 0); }

// Makes an item that is in no chain yet. The caller owns it until it is moved into a call such as
// AddItems. Index 0 is the description and index 2 the password. Both pointers must be non-null,
// as strlen reads them.
std::unique_ptr<CPasswordItem> Detached(const char* description, const char* password) {
    auto item = std::make_unique<CPasswordItem>();
    item->SetText(0, description, std::strlen(description));
    item->SetText(2, password, std::strlen(password));
    return item;
}

// Counts from 0 along the chain and gives null when the chain is shorter: in a chain of four,
// place 3 is the last item and place 4 is null. The item still belongs to the document, so the
// pointer is for looking at it while the profile stays open.
CPasswordItem* ItemAt(CKestrelleDoc* document, int place) {
    CPasswordItem* item = document->m_profile.m_pFirstItem;
    for (int i = 0; item && i < place; ++i) item = item->m_pNext;
    return item;
}
}  // namespace

// QtTest runs init before and cleanup after each test function, and for a test with data around
// each row. Every row therefore works on its own world with four saved items, and the tests can
// run in any order.
class TestUndoHistory : public QObject {
    Q_OBJECT

private:
    // Owns the world the two raw pointers below point into. They are set by init and must not be
    // used once cleanup has reset this.
    std::unique_ptr<DocFixture> m_world;
    CKestrelleDoc* m_document = nullptr;
    CKestrelleView* m_view = nullptr;

    // Gives back whether the frame carried the command out; a refused one returns false, as Undo
    // does under a lock. Where a command opens a sheet or asks a question, the answer is queued
    // before this call, because the command waits for it before returning.
    bool Run(int id) { return m_world->Frame()->OnCommand(id); }
    CommandState State(int id) { return m_world->Frame()->QueryCommand(id); }
    QString ActionText(int id) {
        // The actions are refreshed first so that the text read belongs to the present state and
        // not to an earlier one. The id must have an action, as the result of Find is used without
        // a check.
        m_world->Frame()->Actions().Refresh({m_view, m_document, m_world->Frame(), m_world->App()});
        return m_world->Frame()->Actions().Find(id)->text();
    }

private slots:
    void init() {
        m_world = std::make_unique<DocFixture>();
        m_document = m_world->NewProfile("Items", "pw");
        QVERIFY(m_document);
        AddItems(m_document, {{"one", "u1", "p1"}, {"two", "u2", "p2"}, {"three", "u3", "p3"}, {"four", "u4", "p4"}});
        // Saving after the items are added makes these four the saved state. The tests of the
        // modified flag measure against it, so an init that left the profile unsaved would break
        // them.
        QVERIFY(m_world->SaveAs(m_document, m_world->PathOf("Items.KSF")));
        QVERIFY(!m_document->IsModified());
        m_view = m_world->ActiveView();
        // The default for these tests; cutStaysOnTheClipboardPastTheDelay puts 1 here after init
        // has run.
        CUserSettings().SetInt(kestrelle::kClipboardSecondsKey, 0);
        QApplication::clipboard()->clear();
        // Empties the record of messages shown so far, so that a test which counts them, such as
        // deleteAsksWithNoAsTheDefault, sees its own.
        testing::TakeShownMessages();
    }

    void cleanup() {
        // Done while the world still exists, so that the delay a test has set does not reach the
        // next one.
        CUserSettings().Store().remove("Settings/ClipboardSeconds");
        m_world.reset();
    }

    // Each row holds a change and the step name the Edit menu must show for it. The rows are built
    // before init makes the world, so a change gets the test object as its argument and reads the
    // view and the document when it is run, not here.
    void eachChangeIsUndoneAndRedoneExactly_data() {
        QTest::addColumn<std::function<void(TestUndoHistory&)>>("change");
        QTest::addColumn<QString>("name");
        using T = TestUndoHistory;
        QTest::newRow("add") << std::function<void(T&)>([](T& t) {
            testing::QueueSheetAnswer([](CPropertySheet& sheet) {
                auto* page = static_cast<CKestrelleAddP*>(sheet.Page(0));
                page->m_editDescription->setText("five");
                page->m_editPassword->setText("p5");
                sheet.PressOK();
            });
            QVERIFY(t.Run(ID_ITEM_ADD));
        }) << "Add Item";
        QTest::newRow("edit") << std::function<void(T&)>([](T& t) {
            // Row 2 is "three". Its description is left alone, so the undo has to bring back two
            // texts and keep the others.
            profile_tests::Select(t.m_view, {2});
            testing::QueueSheetAnswer([](CPropertySheet& sheet) {
                auto* page = static_cast<CKestrelleAddP*>(sheet.Page(0));
                page->m_editUserName->setText("changed user");
                page->m_editPassword->setText("changed password");
                sheet.PressOK();
            });
            QVERIFY(t.Run(ID_ITEM_MODIFY));
        }) << "Edit Item";
        // The first, one inside and the last: each comes back to its place.
        QTest::newRow("delete 3") << std::function<void(T&)>([](T& t) {
            // Leaves "two" alone in the chain. The undo must put "one" before it and "three" and
            // "four" after it.
            profile_tests::Select(t.m_view, {0, 2, 3});
            testing::QueueMessageBoxAnswer(QMessageBox::Yes);
            QVERIFY(t.Run(ID_ITEM_DELETE));
        }) << "Delete 3 Items";
        QTest::newRow("delete 1") << std::function<void(T&)>([](T& t) {
            profile_tests::Select(t.m_view, {1});
            testing::QueueMessageBoxAnswer(QMessageBox::Yes);
            QVERIFY(t.Run(ID_ITEM_DELETE));
        }) << "Delete Item";
        // Rows of a sorted view: the chain is what comes back.
        QTest::newRow("cut 2 sorted") << std::function<void(T&)>([](T& t) {
            // Rows 0 and 3 are now "four" and "two", which are places 3 and 1 of the chain. A step
            // that remembered rows instead of places would put them back wrongly.
            t.m_view->SetSortOrder(1);  // four, one, three, two
            profile_tests::Select(t.m_view, {0, 3});
            QVERIFY(t.Run(ID_EDIT_CUT));
        }) << "Cut 2 Items";
        QTest::newRow("paste 3 before") << std::function<void(T&)>([](T& t) {
            profile_tests::Select(t.m_view, {0, 1, 3});
            // Copying must not make a step of its own: the test runs Undo once after this change
            // and then expects it to be greyed.
            QVERIFY(t.Run(ID_EDIT_COPY));
            profile_tests::Select(t.m_view, {2});
            QVERIFY(t.Run(ID_EDIT_PASTE));
        }) << "Paste 3 Items";
        QTest::newRow("paste at end") << std::function<void(T&)>([](T& t) {
            profile_tests::Select(t.m_view, {1});
            QVERIFY(t.Run(ID_EDIT_COPY));
            // With nothing selected, the pasted item goes to the end of the chain.
            profile_tests::Select(t.m_view, {});
            QVERIFY(t.Run(ID_EDIT_PASTE));
        }) << "Paste Item";
        QTest::newRow("import") << std::function<void(T&)>([](T& t) {
            std::vector<std::unique_ptr<CPasswordItem>> items;
            items.push_back(Detached("imported a", "ia"));
            items.push_back(Detached("imported b", "ib"));
            // No command is involved here: the items are handed over with the name of their step,
            // and the document owns them from then on.
            t.m_document->AddItems(std::move(items), "Import 2 Items");
        }) << "Import 2 Items";
    }

    void eachChangeIsUndoneAndRedoneExactly() {
        QFETCH(std::function<void(TestUndoHistory&)>, change);
        QFETCH(QString, name);
        const QStringList before = Snapshot(m_document);
        // Shows that the setup left no step behind. Otherwise the greyed Undo expected further
        // down would prove nothing about this change.
        QVERIFY(!State(ID_EDIT_UNDO).IsEnabled());
        change(*this);
        const QStringList after = Snapshot(m_document);
        // A change that did nothing would pass the comparisons below, so it is caught here.
        QVERIFY(after != before);
        QVERIFY(m_document->IsModified());
        // MenuText cuts a text such as "&Undo Add Item\tCtrl+Z" down to "Undo Add Item". The name
        // is checked twice, in the answer to the query and on the action itself.
        QCOMPARE(MenuText(State(ID_EDIT_UNDO).text), "Undo " + name);
        QCOMPARE(MenuText(ActionText(ID_EDIT_UNDO)), "Undo " + name);
        QVERIFY(!State(ID_EDIT_REDO).IsEnabled());

        QVERIFY(Run(ID_EDIT_UNDO));
        QCOMPARE(Snapshot(m_document), before);
        QCOMPARE(m_view->List()->RowCount(), before.size());  // the views followed
        QVERIFY(!m_document->IsModified());                   // back to what was saved
        QVERIFY(!m_document->ShownTitle().endsWith(" *"));
        QVERIFY(!State(ID_EDIT_UNDO).IsEnabled());
        // With its one step undone, Undo loses the name and Redo takes it over.
        QCOMPARE(MenuText(ActionText(ID_EDIT_UNDO)), QString("Undo"));
        QCOMPARE(MenuText(ActionText(ID_EDIT_REDO)), "Redo " + name);

        QVERIFY(Run(ID_EDIT_REDO));
        QCOMPARE(Snapshot(m_document), after);
        QVERIFY(m_document->IsModified());
        QVERIFY(m_document->ShownTitle().endsWith(" *"));
        // And again, through the same step.
        QVERIFY(Run(ID_EDIT_UNDO));
        // A step that gave its items or old texts away for good would pass the first round and
        // fail in this one.
        QCOMPARE(Snapshot(m_document), before);
        QVERIFY(Run(ID_EDIT_REDO));
        QCOMPARE(Snapshot(m_document), after);
    }

    void stepsUndoInOrderAcrossASave() {
        profile_tests::Select(m_view, {0});
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        QVERIFY(Run(ID_ITEM_DELETE));  // two three four
        // This snapshot, "two three four", is the state on disk. The modified flag must be off
        // whenever undo or redo arrives here, and on at either side of it.
        const QStringList saved = Snapshot(m_document);
        QVERIFY(m_document->DoFileSave());
        QVERIFY(!m_document->IsModified());
        QVERIFY(State(ID_EDIT_UNDO).IsEnabled());  // saving keeps the history

        // An edit of the item that a later undo puts back elsewhere.
        profile_tests::Select(m_view, {1});
        testing::QueueSheetAnswer([](CPropertySheet& sheet) {
            static_cast<CKestrelleAddP*>(sheet.Page(0))->m_editDescription->setText("THREE");
            sheet.PressOK();
        });
        QVERIFY(Run(ID_ITEM_MODIFY));
        profile_tests::Select(m_view, {1});
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        QVERIFY(Run(ID_ITEM_DELETE));
        QCOMPARE(profile_tests::Chain(m_document), QStringList({"two", "four"}));

        // Puts back the item with its edited text. The next undo changes that same item, so the
        // edit step must still find it after it has been out of the chain.
        QVERIFY(Run(ID_EDIT_UNDO));
        QCOMPARE(profile_tests::Chain(m_document), QStringList({"two", "THREE", "four"}));
        QVERIFY(m_document->IsModified());
        QVERIFY(Run(ID_EDIT_UNDO));
        QCOMPARE(Snapshot(m_document), saved);
        QVERIFY(!m_document->IsModified());  // the saved state
        QVERIFY(Run(ID_EDIT_UNDO));          // past the save: modified again
        QCOMPARE(profile_tests::Chain(m_document), QStringList({"one", "two", "three", "four"}));
        QVERIFY(m_document->IsModified());
        // Redoing the first delete arrives at the saved state from the other side, so the flag
        // goes off again.
        QVERIFY(Run(ID_EDIT_REDO));
        QVERIFY(!m_document->IsModified());

        // A new step after undoing drops the steps that were undone.
        QVERIFY(Run(ID_EDIT_UNDO));
        // The undo just before has brought "one" back, leaving its delete as the step to redo. The
        // new step must discard that delete.
        std::vector<std::unique_ptr<CPasswordItem>> items;
        items.push_back(Detached("merged", "m"));
        m_document->AddItems(std::move(items), "Merge 1 Items");
        QVERIFY(!State(ID_EDIT_REDO).IsEnabled());
        QCOMPARE(profile_tests::Chain(m_document), QStringList({"one", "two", "three", "four", "merged"}));
    }

    void aChangeOutsideTheHistoryKeepsTheProfileModified() {
        profile_tests::Select(m_view, {0});
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        QVERIFY(Run(ID_ITEM_DELETE));
        testing::QueueSheetAnswer([](CPropertySheet& sheet) {
            static_cast<QLineEdit*>(sheet.Page(0)->findChild<QLineEdit*>())->setText("Renamed");
            sheet.PressOK();
        });
        QVERIFY(Run(ID_FILE_SET_PROFILE_NAME));
        QCOMPARE(m_document->ProfileNameText(), QString("Renamed"));
        // Takes back the delete and not the later renaming, since setting the profile name makes
        // no step. The items match the file again but the name does not, so the flag must stay on.
        QVERIFY(Run(ID_EDIT_UNDO));
        QCOMPARE(profile_tests::Chain(m_document).size(), 4);
        // The name is still the unsaved one.
        QVERIFY(m_document->IsModified());
        QVERIFY(m_document->ShownTitle().endsWith(" *"));
    }

    void undoIsGreyedAndDroppedByALock() {
        profile_tests::Select(m_view, {1});
        QVERIFY(Run(ID_EDIT_CUT));
        QVERIFY(State(ID_EDIT_UNDO).IsEnabled());
        QVERIFY(m_document->Lock());
        QVERIFY(!State(ID_EDIT_UNDO).IsEnabled());
        QCOMPARE(MenuText(ActionText(ID_EDIT_UNDO)), QString("Undo"));
        // The refused command also explains itself in the status bar, which is why it is run here
        // although it is greyed.
        QVERIFY(!Run(ID_EDIT_UNDO));
        QCOMPARE(m_world->Frame()->statusBar()->currentMessage(), QString("The undo history was cleared by the lock."));
        QVERIFY(m_document->Unlock(kestrelle::SecretText("pw")));
        // The unlock brings back the items but not the steps, so the cut can no longer be undone.
        QVERIFY(!State(ID_EDIT_UNDO).IsEnabled());
        // What was cut is still an unsaved change.
        QVERIFY(m_document->IsModified());
        QCOMPARE(profile_tests::Chain(m_document), QStringList({"one", "three", "four"}));
    }

    void cutStaysOnTheClipboardPastTheDelay() {
        constexpr int kSecondMs = 250;
        // While this object lives, a second of the setting lasts 250 ms. It needs a name, because
        // an unnamed one would be gone at the end of the line.
        const kestrelle::test_tools::ShortWaitSeconds quick(kSecondMs);
        CUserSettings().SetInt(kestrelle::kClipboardSecondsKey, 1);
        profile_tests::Select(m_view, {0, 1});
        QVERIFY(Run(ID_EDIT_CUT));
        QCOMPARE(ClipboardClearSecondsLeft(), 0);  // no clear pending
        bool due = false;
        // Fires after 250 * 3 / 2 = 375 ms, while the delay of 1 set above lasts 250 ms.
        QTimer::singleShot(kSecondMs * 3 / 2, [&due] { due = true; });  // well past the delay
        // Waits with the event loop running, so a pending clear would get its chance to fire. A
        // plain sleep would hold it back and the check below would pass for the wrong reason.
        QTRY_VERIFY_WITH_TIMEOUT(due, 5000);
        QVERIFY(CItemClipboard::ClipboardHasItems());
        profile_tests::Select(m_view, {});
        QVERIFY(Run(ID_EDIT_PASTE));
        QCOMPARE(profile_tests::Chain(m_document), QStringList({"three", "four", "one", "two"}));
        // Undo the paste, then the cut: the items are back where they were.
        QVERIFY(Run(ID_EDIT_UNDO));
        QVERIFY(Run(ID_EDIT_UNDO));
        QCOMPARE(profile_tests::Chain(m_document), QStringList({"one", "two", "three", "four"}));
        // A copy is still taken off after the delay.
        profile_tests::Select(m_view, {0});
        QVERIFY(Run(ID_EDIT_COPY));
        QVERIFY(ClipboardClearSecondsLeft() > 0);
        // Ends as soon as the clipboard is empty; 5000 ms is just the upper limit for a slow
        // machine.
        QTRY_VERIFY_WITH_TIMEOUT(!CItemClipboard::ClipboardHasItems(), 5000);
    }

    // The question names up to five items and counts the rest: seven items give five names and "2
    // more". A name of 60 characters is cut to 39 and an ellipsis, 40 in all.
    void deleteNamesTheItems_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QString>("question");
        QTest::newRow("one") << QStringList{"Bank"} << "Delete the item \"Bank\"?";
        QTest::newRow("three") << QStringList{"A", "B", "C"} << "Delete the 3 items \"A\", \"B\", \"C\"?";
        QTest::newRow("more than shown") << QStringList{"A", "B", "C", "D", "E", "F", "G"}
                                         << "Delete the 7 items \"A\", \"B\", \"C\", \"D\", \"E\" and 2 more?";
        // Markup is a name like any other; a long one is shortened.
        QTest::newRow("long and markup") << QStringList{"<b>bold</b>", QString(60, 'x')}
                                         << "Delete the 2 items \"<b>bold</b>\", \"" + QString(39, 'x') +
                                                QChar(0x2026) + "\"?";
    }

    void deleteNamesTheItems() {
        QFETCH(QStringList, names);
        QFETCH(QString, question);
        // The question takes plain pointers, so this list keeps the items alive until it has been
        // compared. Growing the list moves the owners and not the items, so the pointers already
        // taken stay valid.
        std::vector<std::unique_ptr<CPasswordItem>> owned;
        std::vector<const CPasswordItem*> items;
        for (const QString& name : names) {
            owned.push_back(Detached(name.toUtf8().constData(), ""));
            items.push_back(owned.back().get());
        }
        QCOMPARE(CKestrelleView::DeleteQuestion(items), question);
    }

    void deleteAsksWithNoAsTheDefault() {
        profile_tests::Select(m_view, {1});
        // No answer is queued on purpose. The command still returns true: a No is a normal end of
        // it and not a failure.
        QVERIFY(Run(ID_ITEM_DELETE));  // the seam gives the default answer
        QCOMPARE(profile_tests::Chain(m_document).size(), 4);
        const auto asked = testing::TakeShownMessages();
        QCOMPARE(asked.size(), size_t(1));
        QCOMPARE(asked[0].text, QString("Delete the item \"two\"?"));
        QCOMPARE(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked[0].defaultButton, QMessageBox::No);
        QVERIFY(!State(ID_EDIT_UNDO).IsEnabled());
    }

    // Edit and Add: what was typed goes into the item as one step before the
    // profile is sealed, and stays there after the unlock.
    void aLockKeepsWhatTheEditorHeld_data() {
        // Both rows type the same texts; they differ in which item must hold them afterwards, a
        // new one at the end or the selected one.
        QTest::addColumn<bool>("adding");
        QTest::newRow("edit") << false;
        QTest::newRow("add") << true;
    }

    void aLockKeepsWhatTheEditorHeld() {
        QFETCH(bool, adding);
        profile_tests::Select(m_view, {1});
        testing::QueueSheetAnswer([this](CPropertySheet& sheet) {
            auto* page = static_cast<CKestrelleAddP*>(sheet.Page(0));
            page->m_editDescription->setText("typed description");
            page->m_editPassword->setText("typed password");
            // Called from inside the open sheet. The sheet closes at once, but the profile is
            // locked after the command has returned, which is why the test waits for IsLocked
            // further down.
            m_world->Frame()->Locker().LockAll();
            QVERIFY(!sheet.isVisible());
        });
        QVERIFY(Run(adding ? ID_ITEM_ADD : ID_ITEM_MODIFY));
        QTRY_VERIFY(m_document->IsLocked());
        QVERIFY(m_document->IsModified());
        QVERIFY(m_document->Unlock(kestrelle::SecretText("pw")));
        // An added item is the fifth, place 4; the edited one is still "two" at place 1.
        const CPasswordItem* item = ItemAt(m_document, adding ? 4 : 1);
        QVERIFY(item);
        QCOMPARE(QString::fromUtf8(item->m_szDescription.c_str()), QString("typed description"));
        QCOMPARE(QString::fromUtf8(item->m_szPassword.c_str()), QString("typed password"));
        // The user name was not typed, so it shows that the lock changed nothing else: empty in a
        // new item, "u2" in the edited one.
        QCOMPARE(QString::fromUtf8(item->m_szUserName.c_str()), adding ? QString() : QString("u2"));
        QCOMPARE(m_document->m_profile.GetItemCount(), adding ? 5 : 4);
        QVERIFY(m_document->IsModified());
        QVERIFY(!m_view->HasEditorToResume());  // everything fitted
    }

    // A text the item cannot take (line breaks count twice once stored)
    // waits for the unlock, sealed, and the editor comes back with it.
    void aTextThatDoesNotFitComesBackInTheEditor() {
        QStringList lines;
        for (int i = 0; i < 250; ++i) lines << "n";
        // 250 letters and 249 line breaks make 499 bytes. Stored, each break takes two, so 250 +
        // 498 = 748.
        const QString note = lines.join('\n');  // 499 bytes typed, 748 stored
        profile_tests::Select(m_view, {2});
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            auto* page = static_cast<CKestrelleAddP*>(sheet.Page(0));
            // One text that fits and one that does not, in the same editor: the first must reach
            // the item before the lock, the second must wait.
            page->m_editUserName->setText("typed user");
            page->m_editAdditionalInfo->setPlainText(note);
            m_world->Frame()->Locker().LockAll();
        });
        QVERIFY(Run(ID_ITEM_MODIFY));
        QTRY_VERIFY(m_document->IsLocked());
        QVERIFY(m_view->HasEditorToResume());

        QString shownUser;
        QString shownNote;
        // Queued before the unlock, because the unlock is what opens the editor again.
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            auto* page = static_cast<CKestrelleAddP*>(sheet.Page(0));
            shownUser = page->m_editUserName->text();
            shownNote = page->m_editAdditionalInfo->toPlainText();
            // Cancelled, so the note is not given to the item, whose additional info stays empty
            // at the end. The user name survives the Cancel because it was already in the item.
            sheet.PressCancel();
        });
        QVERIFY(m_document->Unlock(kestrelle::SecretText("pw")));
        // The editor may open after Unlock has returned, so this waits until the queued answer has
        // been used. The texts compared below are filled in by that answer.
        QTRY_COMPARE(testing::PendingSheetAnswers(), 0);
        QCOMPARE(shownUser, QString("typed user"));  // applied before the lock
        QCOMPARE(shownNote, note);                   // kept for the editor
        const CPasswordItem* item = ItemAt(m_document, 2);
        QCOMPARE(QString::fromUtf8(item->m_szUserName.c_str()), QString("typed user"));
        QCOMPARE(QString::fromUtf8(item->m_szAdditionalInfo.c_str()), QString());
        QVERIFY(!m_view->HasEditorToResume());
    }
};

// Supplies main with the QApplication that the widgets and the clipboard need. The .moc file has
// to be included after the class, as Q_OBJECT is used in a .cpp file here.
QTEST_MAIN(TestUndoHistory)
#include "test_undo_history.moc"
