// SPDX-License-Identifier: GPL-3.0-or-later
// The item commands of a profile window, end to end through the seams: the
// editor sheet for Add and Modify, the deletion question, Cut, Copy and
// Paste between profiles, Select All, the password and user name on the
// clipboard with the two linked options, and Go To.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QMdiArea>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QTextEdit>
#include <QToolButton>
#include <memory>

#include "../ShortWaitSeconds.h"
#include "DocFixture.h"
#include "ProfileTestSupport.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "pages/KestrelleAddP.h"
#include "platform/PropertySheet.h"
#include "platform/UserStore.h"
#include "res/Resource.h"
#include "store/ItemBlock.h"
#include "store/SettingsRecord.h"
#include "support/TestSeams.h"

using kestrelle::SettingsRecord;

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
// Fills the editor sheet's boxes that are given, then presses OK.
struct EditorAnswer {
    // A null string, which {} gives, leaves that box as the editor opened it, while an empty but
    // non-null string would clear the box.
    QString description, userName, password, pathOrUrl;
    // Initialisers may stop early: the braces {} alone mean OK with no box touched, and a fifth
    // value of false means Cancel.
    bool ok = true;
};

// Call this before the command that opens the sheet: it just queues the answer, which runs once
// the sheet is up. The answer is captured by value, so a temporary will do, but shownDescription
// is captured as a pointer and must outlive the command.
void AnswerEditor(const EditorAnswer& answer, QString* shownDescription = nullptr) {
    testing::QueueSheetAnswer([=](CPropertySheet& sheet) {
        // The cast is unchecked, so the next sheet to open has to be the item editor, with its
        // page first.
        auto* page = static_cast<CKestrelleAddP*>(sheet.Page(0));
        // Read before the box is filled, so the caller gets the text the editor opened with and
        // not the answer's.
        if (shownDescription) *shownDescription = page->m_editDescription->text();
        if (!answer.description.isNull()) page->m_editDescription->setText(answer.description);
        if (!answer.userName.isNull()) page->m_editUserName->setText(answer.userName);
        if (!answer.password.isNull()) page->m_editPassword->setText(answer.password);
        if (!answer.pathOrUrl.isNull()) page->m_editPathOrUrl->setText(answer.pathOrUrl);
        if (answer.ok)
            sheet.PressOK();
        else
            sheet.PressCancel();
    });
}

// Writes into the item directly, with no editor sheet. The index counts along the profile's chain,
// not along the rows of a sorted view, and must be below the number of items, because the walk
// does not check for the end.
void SetItem(CKestrelleDoc* document, int index, const char* userName, const char* password, const char* path) {
    CPasswordItem* item = document->m_profile.m_pFirstItem;
    for (int i = 0; i < index; ++i) item = item->m_pNext;
    // Text numbers 1, 2 and 3 are the user name, the password and the path; 0 is the description,
    // as the paste test uses it. The lengths leave out the closing zero.
    item->SetText(1, userName, std::strlen(userName));
    item->SetText(2, password, std::strlen(password));
    item->SetText(3, path, std::strlen(path));
}
}  // namespace

// QtTest runs each private slot as a test, with init before and cleanup after it, and does so
// again for each row that a matching _data slot supplies. No test therefore sees the windows or
// items of another.
class TestItemCommands : public QObject {
    Q_OBJECT

private:
    // Owns the windows and documents. m_document and m_view merely point into it, so a test that
    // closes the profiles must fetch the view again before using it.
    std::unique_ptr<DocFixture> m_world;
    CKestrelleDoc* m_document = nullptr;
    CKestrelleView* m_view = nullptr;
    // The record behind m_viewSettings. The linked options test changes its fields after init and
    // expects the commands to follow, so init assigns to this member and builds m_viewSettings on
    // it.
    SettingsRecord m_settings;
    std::unique_ptr<kestrelle::CViewSettings> m_viewSettings;

    // True means that the command was taken, not that anything changed: a cancelled Add and a
    // deletion answered with No return true as well. With nothing selected, Password to Clipboard
    // returns false.
    bool Run(int id) { return m_world->Frame()->OnCommand(id); }

private slots:
    void init() {
        m_world = std::make_unique<DocFixture>();
        m_settings = SettingsRecord();
        m_viewSettings = std::make_unique<kestrelle::CViewSettings>(m_settings);
        // Set before NewProfile, so that the view opens with these settings already in place.
        m_world->UseViewSettings(m_viewSettings.get());
        m_document = m_world->NewProfile("Items", "pw");
        QVERIFY(m_document);
        // In the unsorted view these are rows 0 to 3, the numbers the tests pass to Select. An
        // item added later lands at row 4.
        for (const char* text : {"one", "two", "three", "four"}) AddItem(m_document, text);
        // Adding the items is setup. With the flag cleared, a later IsModified check speaks for
        // the command under test alone.
        m_document->SetModifiedFlag(false);
        m_view = m_world->ActiveView();
        // Written anew for each test because the value lives in the user's settings and not in the
        // fixture; the test of the delay sets it to 1 for itself.
        CUserSettings().SetInt(kestrelle::kClipboardSecondsKey, 0);
        // The clipboard belongs to the whole process, so an item block left by an earlier test
        // could still be pasted here.
        QApplication::clipboard()->clear();
        // Taking a record also empties it. The results are dropped here so that checks such as one
        // message shown or one target opened count from zero.
        testing::TakeShownMessages();
        testing::TakeShownSheetCaptions();
        testing::TakeOpenedTargets();
        testing::TakeStartedPrograms();
    }

    void cleanup() {
        // The windows go first: they were given a raw pointer to the view settings in init and
        // must not outlive them.
        m_world.reset();
        m_viewSettings.reset();
    }

    void addAppendsWhateverIsSelected() {
        // Row 1 is selected to show that Add ignores the selection: the new item goes to the end,
        // not next to "two", and row 1 stays selected.
        profile_tests::Select(m_view, {1});
        AnswerEditor({"five", "alice", "pa55", "https://example.org/"});
        QVERIFY(Run(ID_ITEM_ADD));
        QCOMPARE(profile_tests::Chain(m_document), QStringList({"one", "two", "three", "four", "five"}));
        // Row 4 is the fifth one, so this also proves that the list gained a row and not just the
        // chain an item.
        const CPasswordItem* added = m_view->List()->ItemOfRow(4);
        QCOMPARE(QByteArray(added->m_szUserName.c_str()), QByteArray("alice"));
        QCOMPARE(QByteArray(added->m_szPassword.c_str()), QByteArray("pa55"));
        QCOMPARE(QByteArray(added->m_szPathOrUrl.c_str()), QByteArray("https://example.org/"));
        QCOMPARE(SelectedRows(m_view), QList<int>{1});
        QVERIFY(m_document->IsModified());
        QCOMPARE(testing::TakeShownSheetCaptions(), QStringList{"Add Item"});

        // Cancel adds nothing and changes nothing.
        m_document->SetModifiedFlag(false);
        AnswerEditor({"six", {}, "x", {}, false});
        QVERIFY(Run(ID_ITEM_ADD));
        QCOMPARE(profile_tests::Chain(m_document).size(), 5);
        QVERIFY(!m_document->IsModified());
    }

    void modifyEditsTheFirstSelectedItemOnly() {
        profile_tests::Select(m_view, {1, 3});
        QString shown;
        // shown is filled while Run has the sheet open, so it can be read as soon as Run returns.
        AnswerEditor({"TWO", {}, {}, {}}, &shown);
        QVERIFY(Run(ID_ITEM_MODIFY));
        // Rows 1 and 3 are selected. The editor opened on "two", and "four" keeps its text below.
        QCOMPARE(shown, QStringLiteral("two"));
        QCOMPARE(profile_tests::Chain(m_document), QStringList({"one", "TWO", "three", "four"}));
        QCOMPARE(testing::TakeShownSheetCaptions(), QStringList{"Edit Item"});
        // OK without a change still marks the profile modified.
        m_document->SetModifiedFlag(false);
        // All boxes stay as they are and OK is pressed.
        AnswerEditor({});
        QVERIFY(Run(ID_ITEM_MODIFY));
        QVERIFY(m_document->IsModified());
        QVERIFY(m_document->ShownTitle().endsWith(" *"));
    }

    // The eye button shows or hides the password of its own editor only: the
    // next editor opens as Preferences chose (hidden unless "Show passwords
    // by default"), whether the pressing editor was OKed or cancelled.
    void eyeButtonIsForItsOwnEditor_data() {
        QTest::addColumn<bool>("shownByDefault");
        QTest::newRow("hidden by default") << false;
        QTest::newRow("shown by default") << true;
    }
    void eyeButtonIsForItsOwnEditor() {
        QFETCH(bool, shownByDefault);
        CUserSettings().SetBool(kestrelle::kShowPasswordsKey, shownByDefault);
        const QLineEdit::EchoMode opening = shownByDefault ? QLineEdit::Normal : QLineEdit::Password;
        const QLineEdit::EchoMode pressed = shownByDefault ? QLineEdit::Password : QLineEdit::Normal;
        QList<QLineEdit::EchoMode> modes;
        // modes is captured by reference because the answer runs later, inside Run. ok is captured
        // by value because the call to pressEye has returned by then.
        const auto pressEye = [&](bool ok) {
            testing::QueueSheetAnswer([&modes, ok](CPropertySheet& sheet) {
                auto* page = static_cast<CKestrelleAddP*>(sheet.Page(0));
                modes << page->m_editPassword->echoMode();
                page->m_btnShowPassword->click();
                modes << page->m_editPassword->echoMode();
                if (ok)
                    sheet.PressOK();
                else
                    sheet.PressCancel();
            });
        };
        // Three editors in a row: Add cancelled, Modify confirmed, Modify cancelled. The second
        // opens after a Cancel and the third after an OK, which covers both ways a pressed eye
        // could carry over.
        pressEye(false);
        QVERIFY(Run(ID_ITEM_ADD));
        profile_tests::Select(m_view, {0});
        pressEye(true);
        QVERIFY(Run(ID_ITEM_MODIFY));
        pressEye(false);
        QVERIFY(Run(ID_ITEM_MODIFY));
        // Two entries for each editor, before and after the click. If the state carried over, the
        // third entry would be the pressed mode instead of the opening one.
        QCOMPARE(modes, QList<QLineEdit::EchoMode>({opening, pressed, opening, pressed, opening, pressed}));
        // The button must not write the preference either. The key is then removed, so that later
        // tests start without it.
        QCOMPARE(CUserSettings().Store().value("Settings/ShowPasswords").toBool(), shownByDefault);
        CUserSettings().Store().remove("Settings/ShowPasswords");
    }

    // Edit, OK, save and open again: a text the user did not touch keeps its
    // stored bytes (a note from the home platform: Windows-1252, CR LF, which
    // the editor shows with LF); a changed note is stored as UTF-8 with CR LF.
    void editOkSaveKeepsUntouchedBytes_data() {
        QTest::addColumn<QByteArray>("storedNote");
        QTest::addColumn<QString>("typedNote");  // null: untouched
        QTest::addColumn<QByteArray>("savedNote");
        // The literal is split because a hex escape takes in all hex digits that follow: without
        // the break, the "e" would become part of \xdf.
        const QByteArray homeNote(
            "Stra\xdf"
            "e 1\r\nZeile 2");
        QTest::newRow("untouched Windows-1252 CR LF") << homeNote << QString() << homeNote;
        QTest::newRow("untouched UTF-8 LF")
            << QByteArray("caf\xc3\xa9\nline") << QString() << QByteArray("caf\xc3\xa9\nline");
        // An editor hands its line breaks back as LF, so a lone CR can only survive if the stored
        // bytes are left alone.
        QTest::newRow("untouched lone CR") << QByteArray("a\rb") << QString() << QByteArray("a\rb");
        // The changed note is converted as a whole: the single byte DF becomes C3 9F, and both LF
        // become CR LF, the one at the end included.
        QTest::newRow("changed") << homeNote
                                 << QString::fromUtf8(
                                        "Stra\xc3\x9f"
                                        "e 2\nZeile 2\n")
                                 << QByteArray(
                                        "Stra\xc3\x9f"
                                        "e 2\r\nZeile 2\r\n");
    }
    void editOkSaveKeepsUntouchedBytes() {
        QFETCH(QByteArray, storedNote);
        QFETCH(QString, typedNote);
        QFETCH(QByteArray, savedNote);
        const QByteArray description(
            "Gr\xfc\xdf"
            "e");  // Windows-1252, never touched
        // The fields are description, user name, password, path and note. After the four items of
        // init this is the fifth, hence row 4 below.
        AddItems(m_document, {{description.constData(), "user", "pw", "", storedNote.constData()}});
        const QString path = m_world->PathOf("Bytes.KSF");
        QVERIFY(m_world->SaveAs(m_document, path));
        // Closing makes m_document and the old m_view unusable, so the view is fetched again after
        // the file is opened.
        m_world->CloseAll();
        CKestrelleDoc* opened = m_world->OpenProfile(path, "pw");
        QVERIFY(opened);
        m_view = m_world->ActiveView();
        profile_tests::Select(m_view, {4});
        testing::QueueSheetAnswer([typedNote](CPropertySheet& sheet) {
            if (!typedNote.isNull())
                static_cast<CKestrelleAddP*>(sheet.Page(0))->m_editAdditionalInfo->setPlainText(typedNote);
            sheet.PressOK();
        });
        QVERIFY(Run(ID_ITEM_MODIFY));
        // This holds for the untouched rows too, since OK alone marks the profile modified.
        QVERIFY(opened->IsModified());
        QVERIFY(opened->DoFileSave());
        // Closed once more, so that the bytes compared below come from the file and not from the
        // document that was edited.
        m_world->CloseAll();

        CKestrelleDoc* again = m_world->OpenProfile(path, "pw");
        QVERIFY(again);
        const CPasswordItem* item = again->m_profile.m_pFirstItem;
        for (int i = 0; i < 4; ++i) item = item->m_pNext;
        QCOMPARE(QByteArray(item->m_szAdditionalInfo.c_str()), savedNote);
        QCOMPARE(QByteArray(item->m_szDescription.c_str()), description);
        QCOMPARE(QByteArray(item->m_szUserName.c_str()), QByteArray("user"));
    }

    void deleteAsksThenRemovesTheSelectedItems() {
        profile_tests::Select(m_view, {0, 2});
        // Queued before the command, as the question is asked and answered inside Run.
        testing::QueueMessageBoxAnswer(QMessageBox::No);
        QVERIFY(Run(ID_ITEM_DELETE));
        QCOMPARE(profile_tests::Chain(m_document).size(), 4);
        QVERIFY(!m_document->IsModified());
        // Taking the messages here also clears the record before the second deletion.
        const auto asked = testing::TakeShownMessages();
        QCOMPARE(asked.size(), size_t(1));
        QCOMPARE(asked[0].text, QStringLiteral("Delete the 2 items \"one\", \"three\"?"));
        // Enter does not delete.
        QCOMPARE(asked[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(asked[0].defaultButton, QMessageBox::No);

        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        QVERIFY(Run(ID_ITEM_DELETE));
        QCOMPARE(profile_tests::Chain(m_document), QStringList({"two", "four"}));
        // With rows 0 and 2 gone, "two" has moved up from row 1 to row 0.
        QCOMPARE(SelectedRows(m_view), QList<int>{0});  // the row that took the first one's place
        QVERIFY(m_document->IsModified());

        // The last row: nothing is selected after the refill.
        profile_tests::Select(m_view, {1});
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        QVERIFY(Run(ID_ITEM_DELETE));
        QCOMPARE(profile_tests::Chain(m_document), QStringList{"two"});
        // The deleted row 1 was the last, so no row moved into its place.
        QVERIFY(SelectedRows(m_view).isEmpty());
    }

    void cutAndPasteMoveItemsBetweenProfiles() {
        CKestrelleDoc* other = m_world->NewProfile("Other", "pw");
        QVERIFY(other);
        for (const char* text : {"a", "b", "c"}) AddItem(other, text);
        // A new profile becomes the active one, so its view is read here, before the first profile
        // is activated again.
        CKestrelleView* otherView = m_world->ActiveView();
        // Cut rows 0 and 2 of the first profile, in a sorted view: row order counts.
        m_world->Frame()->MdiArea()->setActiveSubWindow(m_document->Frames().front());
        QCOMPARE(m_world->ActiveView(), m_view);
        m_view->SetSortOrder(-1);  // two, three, one, four
        profile_tests::Select(m_view, {0, 2});
        // Rows 0 and 2 are "two" and "one" in this order. The chain has them the other way round,
        // so the paste below shows which order the block was built in.
        QVERIFY(Run(ID_EDIT_CUT));
        QCOMPARE(profile_tests::Chain(m_document), QStringList({"three", "four"}));
        QVERIFY(testing::TakeShownMessages().empty());  // no question

        // Paste before row 1 of the other profile.
        m_world->Frame()->MdiArea()->setActiveSubWindow(other->Frames().front());
        profile_tests::Select(otherView, {1});
        QVERIFY(m_world->Frame()->QueryCommand(ID_EDIT_PASTE).IsEnabled());
        QVERIFY(Run(ID_EDIT_PASTE));
        // Row 1 was "b": the pasted items go in before it and push it to row 3.
        QCOMPARE(profile_tests::Chain(other), QStringList({"a", "two", "one", "b", "c"}));
        QCOMPARE(SelectedRows(otherView), QList<int>{1});  // the first pasted item
        // Twice: two independent copies; with nothing selected: at the end.
        profile_tests::Select(otherView, {});
        QVERIFY(Run(ID_EDIT_PASTE));
        QCOMPARE(profile_tests::Chain(other), QStringList({"a", "two", "one", "b", "c", "two", "one"}));
        // Row 5 is the "two" of the second paste. Changing it must leave the first paste's "two"
        // in row 1 as it is.
        CPasswordItem* lastCopy = otherView->List()->ItemOfRow(5);
        lastCopy->SetText(0, "changed", 7);
        QCOMPARE(profile_tests::Chain(other), QStringList({"a", "two", "one", "b", "c", "changed", "one"}));
    }

    void pasteIntoAnEmptyProfileAndCopyLeavesTheSource() {
        profile_tests::Select(m_view, {3});
        QVERIFY(Run(ID_EDIT_COPY));
        QCOMPARE(profile_tests::Chain(m_document).size(), 4);
        QVERIFY(!m_document->IsModified());
        // The new profile is active at once, so Paste goes to it, with no row there to paste
        // before.
        CKestrelleDoc* empty = m_world->NewProfile("Empty", "pw");
        QVERIFY(Run(ID_EDIT_PASTE));
        QCOMPARE(profile_tests::Chain(empty), QStringList{"four"});
    }

    void pasteRefusesABlockThatLies() {
        // A count of two with room for one image only.
        QByteArray block(4 + 3020, '\0');
        // The block opens with a four-byte count, low byte first, so setting this one byte makes
        // the count 2.
        block[0] = 2;
        auto* data = new QMimeData;
        data->setData(QString::fromLatin1(kestrelle::kItemClipboardFormat), block);
        // The clipboard takes ownership of the data, so the test does not delete it.
        QApplication::clipboard()->setMimeData(data);
        QVERIFY(Run(ID_EDIT_PASTE));
        QCOMPARE(profile_tests::Chain(m_document).size(), 4);
        QVERIFY(!m_document->IsModified());
        QVERIFY2(!m_world->Frame()->PaneText(0).isEmpty() &&
                     m_world->Frame()->PaneText(0) != "Kestrelle, password manager. Copyright (C) Velmora",
                 qPrintable(m_world->Frame()->PaneText(0)));
    }

    void selectAllSelectsEveryRow() {
        QVERIFY(Run(ID_EDIT_SELECT_ALL));
        QCOMPARE(SelectedRows(m_view), QList<int>({0, 1, 2, 3}));
        QVERIFY(!m_document->IsModified());
    }

    void passwordAndUserNameGoToTheClipboardAsText() {
        SetItem(m_document, 1, "alice", "s3cret", "");
        profile_tests::Select(m_view, {3});
        // An item block goes onto the clipboard first, which enables Paste. The password copied
        // next must replace that block, not join it.
        QVERIFY(Run(ID_EDIT_COPY));
        QVERIFY(m_world->Frame()->QueryCommand(ID_EDIT_PASTE).IsEnabled());
        profile_tests::Select(m_view, {1, 2});
        QVERIFY(Run(ID_ITEM_PASSWORD_TO_CLIPBOARD));
        // This object belongs to the clipboard and is good only until the next copy, so it is read
        // in full before the user name is copied.
        const QMimeData* data = QApplication::clipboard()->mimeData();
        QCOMPARE(data->text(), QStringLiteral("s3cret"));
        QVERIFY(!data->hasFormat(QString::fromLatin1(kestrelle::kItemClipboardFormat)));
        // KDE's clipboard manager reads this hint and keeps the text out of its history.
        QCOMPARE(data->data("x-kde-passwordManagerHint"), QByteArray("secret"));
        QVERIFY(!m_world->Frame()->QueryCommand(ID_EDIT_PASTE).IsEnabled());
        QVERIFY(Run(ID_ITEM_USERNAME_TO_CLIPBOARD));
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("alice"));
        // Nothing selected (a hotkey can still send it): nothing happens.
        profile_tests::Select(m_view, {});
        QVERIFY(!m_world->Frame()->OnCommand(ID_ITEM_PASSWORD_TO_CLIPBOARD));
        // Calls the handler directly, past the command check that refused above, so the handler
        // has to cope with an empty selection itself.
        m_view->OnPasswordToClipboard();
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("alice"));
    }

    void aCopiedPasswordIsClearedAfterTheDelay() {
        const kestrelle::test_tools::ShortWaitSeconds quick(100);
        CUserSettings().SetInt(kestrelle::kClipboardSecondsKey, 1);
        SetItem(m_document, 0, "bob", "gone soon", "");
        profile_tests::Select(m_view, {0});
        QVERIFY(Run(ID_ITEM_PASSWORD_TO_CLIPBOARD));
        // Checked first, since init leaves the clipboard empty and the wait below would succeed
        // even if nothing had been copied.
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("gone soon"));
        // The clearing happens from the event loop, which this macro keeps running until the text
        // is gone or five seconds have passed.
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::clipboard()->text(), QString(), 5000);
    }

    void linkedOptionsCopyOnceAndOpenOnce() {
        SetItem(m_document, 0, "carol", "pw0", "https://bank.example.com/");
        profile_tests::Select(m_view, {0});
        // With both options on, copying leads to Go To and Go To leads to copying. Either command
        // must stop after one copy and one opened target.
        m_settings.m_bGoToOnCopyPassword = 1;
        m_settings.m_bCopyPasswordOnGoTo = 1;
        int copies = 0;
        // Counts changes of the clipboard, because a second copy of the same password would not
        // show in its text.
        auto counter = connect(QApplication::clipboard(), &QClipboard::dataChanged, [&copies] { ++copies; });
        QVERIFY(Run(ID_ITEM_PASSWORD_TO_CLIPBOARD));
        QCOMPARE(testing::TakeOpenedTargets(), QStringList{"https://bank.example.com/"});
        QCOMPARE(copies, 1);
        QVERIFY(Run(ID_ITEM_GOTO));
        QCOMPARE(testing::TakeOpenedTargets(), QStringList{"https://bank.example.com/"});
        QCOMPARE(copies, 2);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("pw0"));
        // Both options are as they were.
        QCOMPARE(m_settings.m_bGoToOnCopyPassword, 1);
        QCOMPARE(m_settings.m_bCopyPasswordOnGoTo, 1);

        // An empty path: Go To does nothing at all; Password to Clipboard only copies.
        SetItem(m_document, 1, "dave", "pw1", "");
        profile_tests::Select(m_view, {1});
        QVERIFY(Run(ID_ITEM_GOTO));
        // The copy option is still on, yet the count stays at 2: without a path, Go To does not
        // reach the copy.
        QCOMPARE(copies, 2);
        QVERIFY(Run(ID_ITEM_PASSWORD_TO_CLIPBOARD));
        QCOMPARE(copies, 3);
        QVERIFY(testing::TakeOpenedTargets().isEmpty());
        // The connection has no receiver object to end it, so it is cut here, before the counter
        // it refers to goes out of scope.
        disconnect(counter);
    }

    void goToSaysWhenThereIsNothingToOpen() {
        SetItem(m_document, 0, "", "", "/no/such/program --flag");
        profile_tests::Select(m_view, {0});
        QVERIFY(Run(ID_ITEM_GOTO));
        QVERIFY(testing::TakeOpenedTargets().isEmpty());
        QVERIFY(testing::TakeStartedPrograms().isEmpty());
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));
        // The message must quote the stored text whole, with its argument and not just the program
        // name.
        QVERIFY2(shown[0].text.contains("/no/such/program --flag"), qPrintable(shown[0].text));
    }

    void doubleClickAddsOrModifies() {
        profile_tests::Select(m_view, {});
        AnswerEditor({"added by double click", {}, "x", {}});
        m_view->OnDoubleClick();
        // The handler returns no result, and the check is repeated with the event loop running, so
        // the editor may also open after the call has returned.
        QTRY_COMPARE(profile_tests::Chain(m_document).size(), 5);
        profile_tests::Select(m_view, {0});
        AnswerEditor({"ONE", {}, {}, {}});
        m_view->OnDoubleClick();
        QTRY_COMPARE(profile_tests::Chain(m_document).front(), QStringLiteral("ONE"));
    }
};

QTEST_MAIN(TestItemCommands)
#include "test_item_commands.moc"
