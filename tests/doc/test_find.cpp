// SPDX-License-Identifier: GPL-3.0-or-later
// Find and Find Next on a profile window: the walk over the rows (downwards,
// going on from the top past the last match, with a word in the status bar),
// the options and the Find sheet, the status-bar message when nothing is
// found, and the history in the user store.
#include <QtTest>

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSettings>
#include <QUuid>
#include <cstring>
#include <memory>

#include "DocFixture.h"
#include "ProfileTestSupport.h"
#include "doc/FindHistory.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "pages/KestrelleFindP.h"
#include "platform/PropertySheet.h"
#include "platform/UserStore.h"
#include "res/Resource.h"
#include "store/PasswordItem.h"
#include "store/SettingsRecord.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {

// Removes the whole group with all keys in it, so texts stored by an earlier test cannot be read
// back in the next one.
void ClearFindSection() {
    CUserSettings store;
    store.Store().remove(QStringLiteral("Find"));
}

// The values of the "Find" section: name -> text.
QMap<QString, QString> FindSection() {
    // childKeys() gives the names relative to the open group, so the map has "Last" and not
    // "Find/Last". A key that was never stored is missing from the map, which the tests use to
    // tell "not written" from "written empty".
    CUserSettings store;
    store.Store().beginGroup(QStringLiteral("Find"));
    QMap<QString, QString> values;
    for (const QString& key : store.Store().childKeys()) values[key] = store.Store().value(key).toString();
    return values;
}

// Filled by position, so the member order matters: {"ALICE", 0, 1, 1, 0, 1} means case off,
// description and path on, user name off, additional info on. Members left out keep the defaults,
// case off and all four fields on.
struct FindAnswer {
    QString text;
    int caseSensitive = 0;
    int inDescription = 1, inPathOrUrl = 1, inUserName = 1, inAdditionalInfo = 1;
};

// Answers the Find sheet; what the page showed when it opened goes to *shown.
void AnswerFind(const FindAnswer& a, FindAnswer* shown = nullptr, QStringList* list = nullptr, bool ok = true) {
    // The answer runs later, inside the command that opens the sheet, when AnswerFind has long
    // returned. That is why the lambda copies the answer; the objects behind shown and list belong
    // to the caller and must live until that command is done.
    testing::QueueSheetAnswer([=](CPropertySheet& sheet) {
        auto* page = static_cast<CKestrelleFindP*>(sheet.Page(0));
        auto* combo = page->m_comboFind;
        // Read before anything is set below, otherwise the test would get its own answer back
        // instead of the state in which the sheet opened.
        if (shown) {
            shown->text = combo->currentText();
            shown->caseSensitive = page->m_checkCaseSensitive->isChecked();
            shown->inDescription = page->m_checkInDescription->isChecked();
            shown->inPathOrUrl = page->m_checkInPathOrUrl->isChecked();
            shown->inUserName = page->m_checkInUserName->isChecked();
            shown->inAdditionalInfo = page->m_checkInAdditionalInfo->isChecked();
        }
        // The entries are appended, so the caller passes an empty list.
        if (list) {
            for (int i = 0; i < combo->count(); ++i) *list << combo->itemText(i);
        }
        // Changes only the edit line and leaves the entries of the box alone. All five options are
        // set as well, so an answer takes over nothing from an earlier search.
        combo->setEditText(a.text);
        page->m_checkCaseSensitive->setChecked(a.caseSensitive);
        page->m_checkInDescription->setChecked(a.inDescription);
        page->m_checkInPathOrUrl->setChecked(a.inPathOrUrl);
        page->m_checkInUserName->setChecked(a.inUserName);
        page->m_checkInAdditionalInfo->setChecked(a.inAdditionalInfo);
        // The values are entered for Cancel too; only so can a test show that a cancelled sheet
        // drops them.
        if (ok)
            sheet.PressOK();
        else
            sheet.PressCancel();
    });
}
}  // namespace

// QtTest calls init() and cleanup() around each test function and each data row, so every one of
// them gets its own profile window and history. The tests steer a search either through a queued
// sheet answer or by writing into m_history directly, and read the result from the selected rows,
// the status bar and the store.
class TestFind : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DocFixture> m_world;
    std::unique_ptr<CFindHistory> m_history;
    // Not renewed by init(): the view settings of all tests are built on this one record.
    kestrelle::SettingsRecord m_settings;
    std::unique_ptr<kestrelle::CViewSettings> m_viewSettings;
    CKestrelleDoc* m_document = nullptr;
    CKestrelleView* m_view = nullptr;

    // A sheet answer must be queued before this call, because the sheet is opened and answered
    // while the command runs.
    bool Run(int id) { return m_world->Frame()->OnCommand(id); }
    QString Message() const { return m_world->Frame()->PaneText(0); }

private slots:
    // The order counts: the stored section is emptied before the history is made, the history
    // exists before the view settings that get its pointer, and these are in use before the
    // profile is opened.
    void init() {
        m_world = std::make_unique<DocFixture>();
        ClearFindSection();
        m_history = std::make_unique<CFindHistory>();
        m_viewSettings = std::make_unique<kestrelle::CViewSettings>(m_settings, nullptr, m_history.get());
        m_world->UseViewSettings(m_viewSettings.get());
        m_document = m_world->NewProfile("Items", "pw");
        QVERIFY(m_document);
        m_view = m_world->ActiveView();
        QVERIFY(m_view);
        // Throws away the captions recorded so far, so that a test comparing the list sees only
        // its own sheets.
        testing::TakeShownSheetCaptions();
    }
    // Leftover messages are taken out so that they do not count in the next test. Then the objects
    // go in reverse order of use: the window first, then the view settings it was given, last the
    // history these point to.
    void cleanup() {
        testing::TakeShownMessages();
        m_world.reset();
        m_viewSettings.reset();
        m_history.reset();
    }

    // "bank" matches rows 0 and 2. The first search finds row 0, the next goes on below it to row
    // 2, and from there only the way past the end leads back to row 0.
    void findWalksDownAndStartsAgainFromTheLastRow() {
        AddItems(m_document, {{"Bank A"}, {"Home"}, {"Bank B"}});
        AnswerFind({"bank"});
        QVERIFY(Run(ID_EDIT_FIND));
        QCOMPARE(SelectedRows(m_view), QList<int>{0});
        QVERIFY(Run(ID_EDIT_FIND_NEXT));
        QCOMPARE(SelectedRows(m_view), QList<int>{2});
        QVERIFY2(!Message().contains("from the top"), qPrintable(Message()));
        // The last row is selected: the next search starts at the top.
        QVERIFY(Run(ID_EDIT_FIND_NEXT));
        QCOMPARE(SelectedRows(m_view), QList<int>{0});
        QCOMPARE(Message(), QStringLiteral("Find Next went on from the top"));
        // One answer was queued for three commands: Find used it, and both Find Next calls
        // repeated the last text without a sheet.
        QCOMPARE(testing::PendingSheetAnswers(), 0);
    }

    void findNextWrapsAndSaysSoInTheStatusBar() {
        AddItems(m_document, {{"one"}, {"match 1"}, {"two"}, {"match 3"}, {"three"}});
        AnswerFind({"MATCH"});
        QVERIFY(Run(ID_EDIT_FIND));
        QCOMPARE(SelectedRows(m_view), QList<int>{1});
        QVERIFY(Run(ID_EDIT_FIND_NEXT));
        QCOMPARE(SelectedRows(m_view), QList<int>{3});
        // Only row 4 is left below and does not match: on from the top to row 1.
        QVERIFY(Run(ID_EDIT_FIND_NEXT));
        QCOMPARE(SelectedRows(m_view), QList<int>{1});
        QCOMPARE(Message(), QStringLiteral("Find Next went on from the top"));
        // Nothing modal was shown for it.
        QVERIFY(testing::TakeShownMessages().empty());
        // A match further down clears the word again.
        QVERIFY(Run(ID_EDIT_FIND_NEXT));
        QCOMPARE(SelectedRows(m_view), QList<int>{3});
        QVERIFY2(!Message().contains("from the top"), qPrintable(Message()));
        // The only match is the selected row itself: found again after the round.
        m_history->m_strLastText = "two";
        QVERIFY(Run(ID_EDIT_FIND_NEXT));
        QCOMPARE(SelectedRows(m_view), QList<int>{2});
        QVERIFY(Run(ID_EDIT_FIND_NEXT));
        QCOMPARE(SelectedRows(m_view), QList<int>{2});
        QCOMPARE(Message(), QStringLiteral("Find Next went on from the top"));
        // Nothing anywhere, searched from a selected middle row: the whole
        // list was looked at, the selection stays.
        m_history->m_strLastText = "absent";
        QVERIFY(Run(ID_EDIT_FIND_NEXT));
        QCOMPARE(SelectedRows(m_view), QList<int>{2});
        QCOMPARE(Message(), QStringLiteral("Find: \"absent\" was not found."));
        // Searched from the top and nothing anywhere.
        m_history->m_strLastText = "absent";
        // Without a selected row there is no place to go on from, and no old selection that could
        // hide a wrongly selected row.
        m_view->List()->SetAllSelected(false);
        QVERIFY(Run(ID_EDIT_FIND_NEXT));
        QVERIFY(SelectedRows(m_view).isEmpty());
        QCOMPARE(Message(), QStringLiteral("Find: \"absent\" was not found."));
    }

    // What is typed into the box and confirmed with Enter is searched and
    // stored exactly, also when the history has the same text in another
    // case: case variants are different entries.
    void theBoxKeepsExactlyWhatWasTyped_data() {
        // An editable QComboBox completes inline and without regard to case by default, which
        // could turn a typed "Bank" into the listed "BANK" or "Bank account". The last column is
        // the row to be found among BANK, Bank, ȘTEFAN, ștefan: with case on "Bank" skips row 0
        // and gives 1, with case off it stops at row 0.
        QTest::addColumn<QString>("listed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("caseSensitive");
        QTest::addColumn<int>("row");
        QTest::newRow("Bank with BANK listed") << "BANK"
                                               << "Bank" << 1 << 1;
        QTest::newRow("accented, lower case") << "ȘTEFAN"
                                              << "ștefan" << 1 << 3;
        QTest::newRow("without case") << "BANK"
                                      << "Bank" << 0 << 0;
        QTest::newRow("a listed text's beginning") << "Bank account"
                                                   << "Bank" << 1 << 1;
    }
    void theBoxKeepsExactlyWhatWasTyped() {
        QFETCH(QString, listed);
        QFETCH(QString, typed);
        QFETCH(int, caseSensitive);
        QFETCH(int, row);
        AddItems(m_document, {{"BANK"}, {"Bank"}, {"ȘTEFAN"}, {"ștefan"}});
        // Set before the command, so that the text is already in the list of the box when the
        // typing starts.
        m_history->m_history = {listed.toStdString()};
        QString shownAtEnter;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            auto* page = static_cast<CKestrelleFindP*>(sheet.Page(0));
            auto* combo = page->m_comboFind;
            page->m_checkCaseSensitive->setChecked(caseSensitive);
            QLineEdit* edit = combo->lineEdit();
            edit->setFocus();
            edit->clear();
            // Typed key by key because setEditText() would bypass the completion this test is
            // about. The character travels as the text of the event, so letters without a key code
            // of their own work too.
            for (const QChar c : typed) QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, QString(c), {});
            // Taken before Enter, so that a change made while typing can be told from one made on
            // OK.
            shownAtEnter = edit->text();
            QTest::keyClick(edit, Qt::Key_Return);  // presses OK
        });
        QVERIFY(Run(ID_EDIT_FIND));
        // Shows that the sheet did open and the answer above ran; otherwise the comparisons below
        // would judge a search that never took place.
        QCOMPARE(testing::PendingSheetAnswers(), 0);
        QCOMPARE(shownAtEnter, typed);
        QCOMPARE(QString::fromStdString(m_history->m_strLastText), typed);
        // The typed text is added behind the listed one and does not replace it, even where the
        // two differ only in case.
        QCOMPARE(m_history->m_history, (std::vector<std::string>{listed.toStdString(), typed.toStdString()}));
        QCOMPARE(SelectedRows(m_view), QList<int>{row});
        QCOMPARE(FindSection().value("Last"), typed);
    }

    // Rows 1 and 3 are selected beforehand. Whichever of them the walk starts from, it comes to
    // row 2, and both old selections must be gone then.
    void aMatchLeavesOnlyItsRowSelected() {
        AddItems(m_document, {{"a"}, {"x"}, {"target"}, {"y"}});
        m_view->List()->SetRowSelected(1, true);
        m_view->List()->SetRowSelected(3, true);
        m_history->m_strLastText = "target";
        QVERIFY(Run(ID_EDIT_FIND_NEXT));
        QCOMPARE(SelectedRows(m_view), QList<int>{2});
    }

    void optionsChooseTheFieldsAndTheCaseAndNeverThePassword() {
        // The cases below show the order of the values: description, user name, password, URL,
        // additional info. With a single row, the number of selected rows is 1 for a match and 0
        // for none.
        AddItems(m_document, {{"Bank A", "alice", "hunter2", "https://bank.example", "PIN at desk"}});
        struct Case {
            const char* name;
            FindAnswer answer;
            bool found;
        };
        // Each switched-off field is searched for a text that stands in no other searched field,
        // such as "example", which is only in the URL. "hunter2" is not found although all four
        // fields are on, and "a" with all of them off finds nothing although several fields
        // contain it.
        const Case cases[] = {
            {"case off", {"bank a"}, true},
            {"case on", {"bank a", 1}, false},
            {"case on, same case", {"Bank A", 1}, true},
            {"password never", {"hunter2"}, false},
            {"user name", {"ALICE"}, true},
            {"user name off", {"ALICE", 0, 1, 1, 0, 1}, false},
            {"description off", {"Bank A", 0, 0, 1, 1, 1}, false},
            {"path off", {"example", 0, 1, 0, 1, 1}, false},
            {"info", {"desk"}, true},
            {"info off", {"desk", 0, 1, 1, 1, 0}, false},
            {"all off", {"a", 0, 0, 0, 0, 0}, false},
        };
        for (const Case& c : cases) {
            // A search without a match leaves the selection as it is, so a row still selected from
            // the case before would count as found.
            m_view->List()->SetAllSelected(false);
            AnswerFind(c.answer);
            QVERIFY(Run(ID_EDIT_FIND));
            QCOMPARE(SelectedRows(m_view).size(), c.found ? 1 : 0);
        }
    }

    void lettersOfEveryScriptMatchWithoutCase() {
        AddItems(m_document, {{"\xC8\x98TEFAN"},                       // Romanian S comma below
                              {"PH\xE1\xBA\xA0M"},                     // Vietnamese A dot below
                              {"\xE1\x83\x90\xE1\x83\x91"},            // Georgian
                              {"\xD4\xB2\xD4\xB1\xD5\x86\xD4\xBF"}});  // Armenian upper case
        // The text at each index must hit the row of the same index and none above it. The third
        // is just the first half of its item, so a part of the text is enough.
        const char* searches[] = {"\xC8\x99tefan", "ph\xE1\xBA\xA1m", "\xE1\x83\x90", "\xD5\xA2\xD5\xA1"};
        for (int row = 0; row < 4; ++row) {
            m_view->List()->SetAllSelected(false);
            m_history->m_strLastText = searches[row];
            QVERIFY(Run(ID_EDIT_FIND_NEXT));
            QCOMPARE(SelectedRows(m_view), QList<int>{row});
        }
    }

    void findNextBeforeAnySearchOpensTheSheetAndCancelChangesNothing() {
        AddItems(m_document, {{"Bank A"}});
        // Differs from the default on purpose: only then does the opened sheet show that it takes
        // its options from this history object.
        m_history->m_bInUserName = false;
        FindAnswer shown;
        // Sets every option to another value than the sheet shows, except the user name, and then
        // cancels, so any value taken over by mistake would be noticed.
        AnswerFind({"bank", 1, 0, 0, 0, 0}, &shown, nullptr, false);
        // With no last text there is nothing to repeat, so Find Next asks with the same sheet as
        // Find.
        QVERIFY(Run(ID_EDIT_FIND_NEXT));
        QCOMPARE(testing::TakeShownSheetCaptions(), QStringList{"Find Item"});
        // The sheet showed the program-wide options.
        QCOMPARE(shown.inUserName, 0);
        QCOMPARE(shown.inDescription, 1);
        QCOMPARE(shown.caseSensitive, 0);
        // Cancelled: no option, text or store value changed, nothing selected.
        QVERIFY(m_history->m_strLastText.empty());
        QVERIFY(m_history->m_bInDescription);
        QVERIFY(!m_history->m_bCaseSensitive);
        QVERIFY(FindSection().isEmpty());
        QVERIFY(SelectedRows(m_view).isEmpty());
    }

    void theSheetOpensWithTheLastTextAndTheOptionsOfThisRun() {
        AddItems(m_document, {{"Bank A"}});
        // With case on, "bank" does not match "Bank A". The text and the options are kept all the
        // same: OK stores them whatever the search finds.
        AnswerFind({"bank", 1, 1, 0, 1, 0});
        QVERIFY(Run(ID_EDIT_FIND));
        FindAnswer shown;
        // This answer only looks at the sheet and cancels it; the expected values below are those
        // of the first answer.
        AnswerFind({"bank"}, &shown, nullptr, false);
        QVERIFY(Run(ID_EDIT_FIND));
        QCOMPARE(shown.text, QStringLiteral("bank"));
        QCOMPARE(shown.caseSensitive, 1);
        QCOMPARE(shown.inPathOrUrl, 0);
        QCOMPARE(shown.inAdditionalInfo, 0);
        QCOMPARE(shown.inUserName, 1);
    }

    void aTextOfMoreThan500BytesKeepsTheSheetOpen() {
        AddItems(m_document, {{"Bank A"}});
        bool stayedOpen = false;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            // One more than the limit; an "x" is one byte in UTF-8, so characters and bytes are
            // the same number here.
            static_cast<CKestrelleFindP*>(sheet.Page(0))->m_comboFind->setEditText(QString(501, QChar('x')));
            // Must be queued before PressOK(), since the message box comes up during that call.
            testing::QueueMessageBoxAnswer(QMessageBox::Ok);
            stayedOpen = !sheet.PressOK();
            // The refused OK left the sheet open, so it has to be closed for the command to
            // return.
            sheet.PressCancel();
        });
        QVERIFY(Run(ID_EDIT_FIND));
        QVERIFY(stayedOpen);
        const auto messages = testing::TakeShownMessages();
        QCOMPARE(messages.size(), size_t(1));
        QCOMPARE(messages[0].text, QStringLiteral("Please enter no more than 500 characters."));
        QVERIFY(m_history->m_strLastText.empty());
    }

    void historyIsStoredAndReadBackInAStableOrder() {
        AddItems(m_document, {{"abc"}});
        // Four searches leave two entries: the repeated "abc" is not added again, "ABC" counts as
        // a different text, and the empty one is not taken into the history.
        for (const char* text : {"abc", "abc", "ABC", ""}) {
            AnswerFind({QString::fromUtf8(text)});
            QVERIFY(Run(ID_EDIT_FIND));
        }
        QCOMPARE(m_history->m_history, (std::vector<std::string>{"abc", "ABC"}));
        const QMap<QString, QString> values = FindSection();
        // "Last" is written on every OK, also when empty.
        QCOMPARE(values.value("Last", "missing"), QString());
        // "Last" and one value for each of the two texts.
        QCOMPARE(values.size(), 3);
        QStringList texts;
        for (auto it = values.begin(); it != values.end(); ++it) {
            if (it.key() == "Last") continue;
            // The texts are stored under UUID names in lower case, with hyphens and without
            // braces, which makes 36 characters.
            QCOMPARE(it.key().size(), 36);
            QVERIFY2(!QUuid::fromString(it.key()).isNull(), qPrintable(it.key()));
            QCOMPARE(it.key(), it.key().toLower());
            texts << it.value();
        }
        // The map is ordered by the UUID names, which say nothing about the order of the texts.
        texts.sort();
        QCOMPARE(texts, (QStringList{"ABC", "abc"}));

        // A last text is read back too, and stands in the history twice.
        AnswerFind({"abc"});
        QVERIFY(Run(ID_EDIT_FIND));
        CFindHistory first;
        QVERIFY(first.LoadHistory());
        QCOMPARE(first.m_strLastText, std::string("abc"));
        // The stored entries "abc" and "ABC" plus the last text "abc", which is added without a
        // check for duplicates; hence the count of 2 below.
        QCOMPARE(first.m_history.size(), size_t(3));
        QCOMPARE(std::count(first.m_history.begin(), first.m_history.end(), "abc"), 2);
        CFindHistory second;
        QVERIFY(second.LoadHistory());
        QCOMPARE(second.m_history, first.m_history);
        // A new run starts with every field on and case sensitivity off.
        QVERIFY(second.m_bInDescription && second.m_bInPathOrUrl && second.m_bInUserName &&
                second.m_bInAdditionalInfo && !second.m_bCaseSensitive);

        // The list of the sheet is sorted and the text is the last one.
        *m_history = second;
        FindAnswer shown;
        QStringList list;
        AnswerFind({"abc"}, &shown, &list, false);
        QVERIFY(Run(ID_EDIT_FIND));
        QCOMPARE(shown.text, QStringLiteral("abc"));
        QCOMPARE(list.size(), 3);
        QStringList sorted = list;
        // Compares without case first and decides ties by the exact text, so upper case comes
        // first: ABC, abc, abc.
        std::stable_sort(sorted.begin(), sorted.end(), [](const QString& a, const QString& b) {
            const int c = a.compare(b, Qt::CaseInsensitive);
            return c != 0 ? c < 0 : a < b;
        });
        QCOMPARE(list, sorted);
    }

    void valuesThatDoNotFitAreSkipped() {
        {
            // The inner block ends the life of this store object before the history below reads
            // the values.
            CUserSettings store;
            store.Store().beginGroup("Find");
            // The name of the last text is recognised in any case: this value comes back as
            // m_strLastText.
            store.Store().setValue("LAST", "upper-case name");
            store.Store().setValue(QString(100, QChar('n')), "long name");
            // 600 and 599 characters lie on the two sides of the length limit: the first text is
            // skipped, the second still fits.
            store.Store().setValue("11111111-1111-1111-1111-111111111111", QString(600, QChar('t')));
            store.Store().setValue("22222222-2222-2222-2222-222222222222", QString(599, QChar('t')));
            store.Store().setValue("33333333-3333-3333-3333-333333333333", "");
        }
        CFindHistory history;
        QVERIFY(history.LoadHistory());
        QCOMPARE(history.m_strLastText, std::string("upper-case name"));
        // The two are the last text, which joins the history as well, and the text of 599
        // characters. The overlong name, the overlong text and the empty value are left out.
        QCOMPARE(history.m_history.size(), size_t(2));
    }
};

// Supplies main() with the application object that widgets need. The moc output is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TestFind)
#include "test_find.moc"
