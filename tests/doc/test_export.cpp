// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export on a profile window: the sheet's two questions, the save
// dialog, the exact bytes of both layouts, the selection afterwards, and a
// failed export that leaves the old file whole and says so.
#include <QtTest>

#include <sys/resource.h>
#include <sys/stat.h>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <csignal>
#include <cstring>
#include <memory>

#include "DocFixture.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "pages/KestrelleAddP.h"
#include "pages/KestrelleExportP.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "store/PasswordItem.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {

// Answers the export sheet (range 0 all / 1 selected / 2 the rows a search
// shows, format 0 normal / 1 spreadsheet) and the save dialog; records what
// the page showed first, and the text of the third range choice ("none"
// when it is not offered).
void AnswerExport(int range, int format, const QString& path, QList<bool>* shown = nullptr,
                  QString* shownChoice = nullptr) {
    // The lambda copies its captures, so the choices outlive this call; shown and shownChoice are
    // copied as bare pointers, so what they point to must still exist when the command opens the
    // sheet. Queue first, then run the command.
    testing::QueueSheetAnswer([=](CPropertySheet& sheet) {
        auto* page = static_cast<CKestrelleExportP*>(sheet.Page(0));
        if (shown) {
            for (QRadioButton* radio :
                 {page->m_radioAll, page->m_radioSelected, page->m_radioNormal, page->m_radioSpreadsheet})
                *shown << radio->isChecked();
        }
        if (shownChoice) *shownChoice = page->m_radioShown ? page->m_radioShown->text() : QString("none");
        // Indexed by range. The last entry is null when the page offers no third choice, so asking
        // for range 2 without a search ends the answer on the next line.
        QRadioButton* const ranges[] = {page->m_radioAll, page->m_radioSelected, page->m_radioShown};
        if (!ranges[range]) return;  // not offered: the sheet is cancelled
        ranges[range]->setChecked(true);
        (format == 0 ? page->m_radioNormal : page->m_radioSpreadsheet)->setChecked(true);
        sheet.PressOK();
    });
    // An empty path stands for cancelling the save dialog.
    testing::QueueFileDialogAnswer(path);
}

// The notes of both items hold the characters the spreadsheet layout uses to part rows and cells,
// a line break here and a tab in kSecond. The empty URL in kSecond shows that an empty field still
// takes its place.
const ItemTexts kFirst{"Bank", "alice", "s3cret", "https://bank.example", "a\r\nb"};
const ItemTexts kSecond{"Mail", "bob", "hunter2", "", "tab\there"};
}  // namespace

// Each test queues its answers, sends the real menu command through the frame, and then compares
// the file's bytes, the selected rows and what the test seams recorded. The Take functions hand
// over their record and empty it, so a test calls them once beforehand to drop what earlier steps
// left.
class TestExport : public QObject {
    Q_OBJECT

private:
    // The two raw pointers below are got from this fixture in init() and mean nothing once
    // cleanup() has reset it.
    std::unique_ptr<DocFixture> m_world;
    CKestrelleDoc* m_document = nullptr;
    CKestrelleView* m_view = nullptr;
    QByteArray m_date;

    // True says that the command was handled, not that a file was written: the tests expect it for
    // cancelled, failed and refused exports too. Success has to be read from the file or the
    // messages.
    bool Run(int id) { return m_world->Frame()->OnCommand(id); }

private slots:
    // QtTest calls this before each test function, so no test sees the items, selection or files
    // of another. A failed check here skips the test itself.
    void init() {
        m_world = std::make_unique<DocFixture>();
        m_document = m_world->NewProfile("Home", "pw");
        QVERIFY(m_document);
        m_view = m_world->ActiveView();
        QVERIFY(m_view);
        // Drops the captions recorded so far, so that a test finds only those its own commands
        // bring up.
        testing::TakeShownSheetCaptions();
        const QDateTime now(QDate(2026, 3, 7), QTime(10, 0));
        // With the clock fixed, the date line of the normal layout can be predicted. It is built
        // with the system locale's long format, so the expected text follows the machine's
        // language instead of assuming one.
        testing::SetNow(now);
        m_date = QLocale::system().toString(now.date(), QLocale::LongFormat).toUtf8();
    }
    // QtTest runs this after a failed test as well, so the fixed time does not carry over.
    void cleanup() {
        testing::SetNow(QDateTime());
        m_world.reset();
    }

    // Each case makes a new profile, which becomes the active one, so the command exports that and
    // not m_document. All are named Home because the name is the second line of the head.
    void bothLayoutsByteForByte() {
        struct Case {
            const char* name;
            std::vector<ItemTexts> items;
            int format;
            QByteArray expected;  // "DATE" stands for the long date
        };
        const QByteArray head = "Kestrelle\r\nHome\r\nDate: DATE.\r\n";
        // An item opens with two line ends of its own. After the counts line, which ends with two
        // more, that leaves three empty lines; between two items, where the first ends with one,
        // it leaves two. Line breaks in the notes are written as they are in this layout.
        const QByteArray first =
            "\r\n\r\nDescription:\t\tBank\r\nUser Name:\t\talice\r\nPassword:\t\ts3cret\r\n"
            "Program/URL:\t\thttps://bank.example\r\nAdditional Info:\ta\r\nb\r\n";
        const QByteArray second =
            "\r\n\r\nDescription:\t\tMail\r\nUser Name:\t\tbob\r\nPassword:\t\thunter2\r\n"
            "Program/URL:\t\t\r\nAdditional Info:\ttab\there\r\n";
        // The spreadsheet layout has no head and no closing line end: each row is preceded by two
        // line ends instead. An empty profile therefore gives this line alone.
        const QByteArray labels = "Description:\tUser Name:\tPassword:\tProgram/URL:\tAdditional Info:";
        const std::vector<Case> cases = {
            {"empty, normal", {}, 0, head + "No item in the profile, No item exported.\r\n\r\n"},
            {"one, normal", {kFirst}, 0, head + "Total 1 item, 1 item exported.\r\n\r\n" + first},
            {"two, normal", {kFirst, kSecond}, 0, head + "Total 2 items, 2 items exported.\r\n\r\n" + first + second},
            {"empty, spreadsheet", {}, 1, labels},
            // A cell with a line break or tab is quoted, so that it stays one cell.
            {"one, spreadsheet", {kFirst}, 1, labels + "\r\n\r\nBank\talice\ts3cret\thttps://bank.example\t\"a\r\nb\""},
            {"two, spreadsheet",
             {kFirst, kSecond},
             1,
             labels + "\r\n\r\nBank\talice\ts3cret\thttps://bank.example\t\"a\r\nb\"" +
                 "\r\n\r\nMail\tbob\thunter2\t\t\"tab\there\""},
        };
        // Numbers the files export0.txt to export5.txt, so no case can pass on the bytes an
        // earlier one left.
        int n = 0;
        for (const Case& c : cases) {
            CKestrelleDoc* document = m_world->NewProfile("Home", "pw");
            QVERIFY(document);
            AddItems(document, c.items);
            const QString path = m_world->PathOf(QString("export%1.txt").arg(n++));
            AnswerExport(0, c.format, path);
            QVERIFY(Run(ID_FILE_EXPORT));
            QByteArray expected = c.expected;
            // The match is case-sensitive, so the label "Date:" stays and only the placeholder is
            // replaced. The spreadsheet cases hold none and pass through unchanged.
            expected.replace("DATE", m_date);
            QCOMPARE(ReadAll(path), expected);
        }
    }

    void thePageOpensOnAllItemsAndNormalTextAndTheSheetIsNamed() {
        AddItems(m_document, {kFirst});
        QList<bool> shown;
        const QString path = m_world->PathOf("first.txt");
        // Picks the opposite of both defaults, so that the second export below would show it if
        // the choices were kept.
        AnswerExport(1, 1, path, &shown);
        QVERIFY(Run(ID_FILE_EXPORT));
        QCOMPARE(shown, (QList<bool>{true, false, true, false}));
        QCOMPARE(testing::TakeShownSheetCaptions(), QStringList{"Export Profile"});
        // One empty string, not an empty list: the save dialog did come up, but an unsaved profile
        // has no name to propose.
        QCOMPARE(testing::TakeProposedSaveNames(), QStringList{QString()});
        // A second export opens with the same defaults: nothing is remembered.
        shown.clear();
        AnswerExport(0, 0, path, &shown);
        QVERIFY(Run(ID_FILE_EXPORT));
        QCOMPARE(shown, (QList<bool>{true, false, true, false}));
    }

    void selectionAfterTheExportAndSelectedItemsOnly() {
        AddItems(m_document, {kFirst, kSecond, {"Third", "", "", "", ""}, {"Fourth", "", "", "", ""}});
        // Rows 1 and 3 are Mail and Fourth, which are not neighbours, so exporting a range from
        // first to last selected would be noticed by the counts.
        m_view->List()->SetRowSelected(1, true);
        m_view->List()->SetRowSelected(3, true);
        const QString selected = m_world->PathOf("selected.txt");
        AnswerExport(1, 0, selected);
        QVERIFY(Run(ID_FILE_EXPORT));
        const QByteArray bytes = ReadAll(selected);
        // The first number counts the profile, the second what was written.
        QVERIFY2(bytes.contains("\r\nTotal 4 items, 2 items exported.\r\n\r\n"), bytes.constData());
        QVERIFY(bytes.contains("Description:\t\tMail") && bytes.contains("Description:\t\tFourth"));
        QVERIFY(!bytes.contains("Description:\t\tBank"));
        QCOMPARE(SelectedRows(m_view), (QList<int>{1, 3}));

        AnswerExport(0, 0, m_world->PathOf("all.txt"));
        QVERIFY(Run(ID_FILE_EXPORT));
        QVERIFY(ReadAll(m_world->PathOf("all.txt")).contains("Total 4 items, 4 items exported."));
        // Exporting all items clears the selection, while exporting the selected ones above kept
        // it. The next export relies on this to have nothing selected.
        QVERIFY(SelectedRows(m_view).isEmpty());

        // Selected items with none selected: the head only.
        AnswerExport(1, 0, m_world->PathOf("none.txt"));
        QVERIFY(Run(ID_FILE_EXPORT));
        QVERIFY(ReadAll(m_world->PathOf("none.txt")).endsWith("Total 4 items, No item exported.\r\n\r\n"));
    }

    // Under a search "All Items" still exports every item of the profile,
    // in the order the rows take without the search, and the head counts
    // them all; the rows shown are a third choice, offered only then.
    void underASearchAllItemsIsEveryItemAndTheShownOnesAChoice() {
        AddItems(m_document, {{"Mail work", "", "", "", ""},
                              kFirst,
                              {"Shop", "", "", "", ""},
                              {"Mail home", "", "", "", ""},
                              {"Forum", "", "", "", ""}});
        // The items were added out of order, "Mail work" before "Mail home", so the order checks
        // below fail if the export follows the order of insertion.
        QVERIFY(Run(ID_VIEW_SORT_AZ));
        // Lower case on purpose: the search finds "Mail work" and "Mail home" all the same, two of
        // the five.
        m_view->SetFilterText("mail");
        QCOMPARE(m_view->List()->RowCount(), 2);
        const std::vector<QByteArray> sorted{"Bank", "Forum", "Mail home", "Mail work", "Shop"};
        struct Case {
            const char* name;
            int range;
            QByteArray counts;
            std::vector<QByteArray> exported;  // in order
        };
        const std::vector<Case> cases{
            {"all", 0, "Total 5 items, 5 items exported.", sorted},
            {"shown", 2, "Total 5 items, 2 items exported.", {"Mail home", "Mail work"}},
        };
        for (const Case& c : cases) {
            // Selected anew for each case, since the export is expected to clear it; without this
            // the check at the end of the loop would prove nothing.
            m_view->List()->SetRowSelected(1, true);
            const QString path = m_world->PathOf(QString("%1.txt").arg(c.name));
            QString choice;
            AnswerExport(c.range, 0, path, nullptr, &choice);
            QVERIFY2(Run(ID_FILE_EXPORT), c.name);
            QCOMPARE(choice, QString("Items shown by the search (2 of 5)"));
            const QByteArray bytes = ReadAll(path);
            QVERIFY2(bytes.contains("\r\n" + c.counts + "\r\n\r\n"), bytes.constData());
            // The label occurs once per item in the normal layout, so this catches items too many,
            // which the search for the expected ones would miss.
            QCOMPARE(bytes.count("Description:"), qsizetype(c.exported.size()));
            qsizetype from = 0;
            for (const QByteArray& description : c.exported) {
                // The line end makes the whole description match, not just its beginning. A
                // missing one gives -1, which fails against from; the head comes first, so even
                // the first item lies beyond 0.
                const qsizetype at = bytes.indexOf("Description:\t\t" + description + "\r\n");
                QVERIFY2(at > from, description.constData());  // present, and in the sort's order
                from = at;
            }
            QVERIFY2(SelectedRows(m_view).isEmpty(), c.name);
        }

        // The selected rows under a search: those only, counted against the profile.
        m_view->List()->SetRowSelected(0, true);
        // Row 0 is counted among the rows shown, so it is "Mail home", though that item is third
        // in the sorted profile.
        AnswerExport(1, 1, m_world->PathOf("selected.txt"));
        QVERIFY(Run(ID_FILE_EXPORT));
        // Four tabs for the four empty cells after the description: empty cells are neither
        // dropped nor quoted.
        QVERIFY(ReadAll(m_world->PathOf("selected.txt")).endsWith("\r\n\r\nMail home\t\t\t\t"));
        QCOMPARE(SelectedRows(m_view), QList<int>{0});

        // Without a search the third choice is not offered.
        m_view->SetFilterText("");
        QString choice;
        AnswerExport(0, 0, m_world->PathOf("plain.txt"), nullptr, &choice);
        QVERIFY(Run(ID_FILE_EXPORT));
        QCOMPARE(choice, QString("none"));
    }

    void theFileIsForItsOwnerAndCancelDoesNothing() {
        AddItems(m_document, {kFirst});
        const QString path = m_world->PathOf("mode.txt");
        AnswerExport(0, 0, path);
        QVERIFY(Run(ID_FILE_EXPORT));
        struct stat st {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        // The mask leaves out the file type bits that st_mode also holds. 0600 is reading and
        // writing for the owner and nothing for group or others, as the file holds passwords in
        // clear text.
        QCOMPARE(st.st_mode & 0777, mode_t(0600));

        // Cancelling the save dialog: no file, selection unchanged.
        m_view->List()->SetRowSelected(0, true);
        AnswerExport(0, 0, QString());
        QVERIFY(Run(ID_FILE_EXPORT));
        QVERIFY(!QFile::exists(m_world->PathOf("cancelled.txt")));
        QCOMPARE(SelectedRows(m_view), QList<int>{0});
        // Cancelling the sheet asks for no file at all.
        testing::TakeProposedSaveNames();
        // No sheet answer is queued this time, which counts as cancelling.
        QVERIFY(Run(ID_FILE_EXPORT));
        QVERIFY(testing::TakeProposedSaveNames().isEmpty());
    }

    // A saved profile's export is proposed beside it, under its own name
    // with the text extension (both layouts are text); an unsaved one
    // proposes nothing. Browse in the item editor starts in the same folder.
    void exportAndBrowseStartBesideTheProfile() {
        AddItems(m_document, {kFirst});
        testing::TakeProposedSaveNames();
        // The name has two dots on purpose: only the last extension gives way, so Family.Bank.KSF
        // proposes Family.Bank.txt and not Family.txt.
        const QString profile = m_world->PathOf("Family.Bank.KSF");
        QVERIFY(m_world->SaveAs(m_document, profile));
        // Drops what saving the profile recorded, so that the loop sees the exports' proposals
        // only.
        testing::TakeProposedSaveNames();
        for (int format : {0, 1}) {
            // The dialog is cancelled in both rounds: the proposal is recorded without a file
            // being written.
            AnswerExport(0, format, QString());
            QVERIFY(Run(ID_FILE_EXPORT));
            QCOMPARE(testing::TakeProposedSaveNames(), QStringList{m_world->PathOf("Family.Bank.txt")});
        }
        testing::TakeOpenDialogFolders();
        // The file dialog opens while the sheet is still up, so its answer is queued inside the
        // sheet's. The click returns after that dialog is cancelled, and cancelling the sheet then
        // leaves the profile without a new item.
        testing::QueueSheetAnswer([](CPropertySheet& sheet) {
            testing::QueueFileDialogAnswer(QString());
            static_cast<CKestrelleAddP*>(sheet.Page(0))->m_btnBrowse->click();
            sheet.PressCancel();
        });
        QVERIFY(Run(ID_ITEM_ADD));
        QCOMPARE(testing::TakeOpenDialogFolders(), QStringList{QFileInfo(profile).absolutePath()});

        CKestrelleDoc* unsaved = m_world->NewProfile("Loose", "pw");
        QVERIFY(unsaved);
        AddItems(unsaved, {kFirst});
        AnswerExport(0, 0, QString());
        // Names the document to run on, where the helper Run() goes by the active window.
        QVERIFY(m_world->Run(unsaved, ID_FILE_EXPORT));
        QCOMPARE(testing::TakeProposedSaveNames(), QStringList{QString()});
    }

    void aFailedExportLeavesTheOldFileAndSaysSo() {
        AddItems(m_document, {kFirst, kSecond});
        const QString path = m_world->PathOf("old.txt");
        {
            // The enclosing block closes the file before the export starts, so the old contents
            // are on disk by then.
            QFile old(path);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old contents");
        }
        m_view->List()->SetRowSelected(1, true);
        // Files may not grow beyond 64 bytes: the write fails part way.
        struct rlimit saved {};
        QCOMPARE(::getrlimit(RLIMIT_FSIZE, &saved), 0);
        // Writing past the limit raises SIGXFSZ, which by default ends the process. Ignored, it
        // lets the write return an error that the program can report.
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // Only the soft limit is lowered: an ordinary process may raise it again up to the hard
        // one, but could not restore a lowered hard limit. The first item alone takes 98 bytes and
        // more, so the export cannot fit.
        small.rlim_cur = 64;
        QCOMPARE(::setrlimit(RLIMIT_FSIZE, &small), 0);
        AnswerExport(0, 0, path);
        testing::QueueMessageBoxAnswer(QMessageBox::Ok);
        // The result is kept and checked after the limit and the signal handler are restored.
        // QVERIFY leaves the function when it fails, and the tests after this one would then run
        // under the limit.
        const bool ran = Run(ID_FILE_EXPORT);
        ::setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, oldHandler);
        QVERIFY(ran);
        QCOMPARE(ReadAll(path), QByteArray("old contents"));
        // The one match is old.txt itself. Hidden files are listed too, so a temporary file left
        // behind with "old" in its name would make it two.
        QCOMPARE(QDir(m_world->PathOf(".")).entryList(QDir::Files | QDir::Hidden).filter("old").size(), 1);
        const auto messages = testing::TakeShownMessages();
        QCOMPARE(messages.size(), size_t(1));
        QVERIFY2(messages[0].text.contains("could not be exported") && messages[0].text.contains("old.txt"),
                 qPrintable(messages[0].text));
        QCOMPARE(messages[0].icon, QMessageBox::Critical);
        // Nothing else changed.
        QCOMPARE(SelectedRows(m_view), QList<int>{1});
    }

    void aProfileIsNeverReplacedByAnExport() {
        AddItems(m_document, {kFirst});
        const QString profile = m_world->PathOf("home.KSF");
        QVERIFY(m_world->SaveAs(m_document, profile));
        const QByteArray before = ReadAll(profile);
        // The user picks the profile's own file in the save dialog. The export has to refuse it
        // with one message, or the passwords in clear text would take the place of the encrypted
        // profile.
        AnswerExport(0, 0, profile);
        testing::QueueMessageBoxAnswer(QMessageBox::Ok);
        QVERIFY(Run(ID_FILE_EXPORT));
        // Compared byte for byte: a profile that was rewritten would fail here, even if it could
        // still be opened.
        QCOMPARE(ReadAll(profile), before);
        QCOMPARE(testing::TakeShownMessages().size(), size_t(1));
    }
};

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output is
// included here, after the class it needs to see. Without it the program would not link.
QTEST_MAIN(TestExport)
#include "test_export.moc"
