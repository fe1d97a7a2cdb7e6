// SPDX-License-Identifier: GPL-3.0-or-later
// File > Import on a profile window, and the CSV choice of File > Export:
// what the store's own CSV export holds comes back byte for byte, a KeePass
// XML export keeps its groups and one-time codes in the notes, the whole
// source is one step of the undo history, a source that cannot be read adds
// nothing, and items the profile has are skipped.
#include <QtTest>

#include <QFile>
#include <QRadioButton>
#include <QUndoStack>
#include <memory>
#include <string>
#include <vector>

#include "DocFixture.h"
#include "doc/ImportCommand.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "pages/KestrelleExportP.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "store/ExportLayouts.h"
#include "store/PasswordItem.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {

using Texts = std::vector<QByteArray>;  // the five stored texts of an item

// Walks the chain from the first item and copies the bytes of each text, so a list taken before a
// command can be compared with one taken after it. The outer vector keeps chain order, which means
// that comparing two results checks the order of the items as well as their texts.
std::vector<Texts> ItemsOf(const CKestrelleDoc* document) {
    std::vector<Texts> all;
    for (const CPasswordItem* item = document->m_profile.m_pFirstItem; item; item = item->m_pNext) {
        Texts texts;
        for (int t = 0; t < CPasswordItem::kTextCount; ++t) texts.push_back(QByteArray(item->Text(t)));
        all.push_back(texts);
    }
    return all;
}

// The file closes when the function returns, so an import that follows finds all the bytes on
// disk. A failed check in here returns from this helper only: Qt Test records the failure, but the
// calling test goes on.
void Write(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Texts that a careless writer or reader would change: every cell mark,
// quotes, separators of both tabular layouts, line breaks inside a cell,
// Windows-1252 bytes, empty fields and a text of the greatest length.
const std::vector<ItemTexts>& TrickyItems() {
    // Static and declared ahead of items, whose last row takes a pointer to these characters; the
    // pointer stays good for as long as the list does.
    static const std::string longest(kMaxTextLength, 'x');
    // In the second row four cells begin with a character that the CSV export marks with "'", and
    // the fifth has such a mark as its own text, so a reader must take off exactly one. The fourth
    // row is empty throughout and still counts as an item: the round trips expect five back.
    static const std::vector<ItemTexts> items = {
        {"Bank", "alice", "s3\"cr,et", "https://bank.example/?a=1;b=2", "PIN\r\n1234\r\n"},
        {"=SUM(A1)", "+49 30", "-dash", "@home", "'=already marked"},
        {"Caf\xE9", "tab\there", "", "", "\"quoted\"\r\n\r\n"},
        {"", "", "", "", ""},
        {"'", "''=x", "\r\nstarts with a break", ",", longest.c_str()},
    };
    return items;
}

}  // namespace

// Qt Test calls init() before and cleanup() after each test slot, so no test sees the documents,
// files or history of another. Inside a slot the usual order is NewProfile, then Import, then a
// look at the items and at the one message shown.
class TestImport : public QObject {
    Q_OBJECT

private:
    // Replaced for each slot. The document pointers that the tests hold are plain ones got through
    // this fixture and are not used once the slot has ended.
    std::unique_ptr<DocFixture> m_world;

    // Imports path into document through its window, as the menu would;
    // filter: the entry the dialog reports as chosen. False when the
    // command did not run (greyed).
    bool Import(CKestrelleDoc* document, const QString& path, const QString& filter = QString()) {
        // The answer has to be waiting before the command runs, because the file dialog comes up
        // inside Run.
        testing::QueueFileDialogAnswer(path, filter);
        return m_world->Run(document, ID_FILE_IMPORT);
    }
    // The one message the last command showed.
    testing::ShownMessage OnlyMessage() {
        // Taking the messages also empties the record, which is what lets a loop ask for the only
        // message of each round.
        const std::vector<testing::ShownMessage> shown = testing::TakeShownMessages();
        if (shown.size() != 1)
            return {QStringLiteral("%1 messages").arg(shown.size()),
                    QMessageBox::NoIcon,
                    QMessageBox::Ok,
                    QMessageBox::Ok,
                    {},
                    kestrelle::platform::kChoiceCancel};
        return shown.front();
    }
    // Whatever was shown while the profile was made and filled is dropped at the end, so that
    // OnlyMessage counts from the next command on. The result can be null, which is why the
    // callers verify it before use.
    CKestrelleDoc* NewProfile(const std::vector<ItemTexts>& items = {}) {
        CKestrelleDoc* document = m_world->NewProfile(QStringLiteral("Home"), QStringLiteral("pw"));
        if (document) AddItems(document, items);
        testing::TakeShownMessages();
        return document;
    }

private slots:
    void init() { m_world = std::make_unique<DocFixture>(); }
    void cleanup() { m_world.reset(); }

    // Calls the store's writer directly, with no export sheet in between, and then reads the file
    // through the menu command. A difference therefore lies in the CSV writer or its reader; the
    // way through the export page has a test of its own below.
    void csvOfTheStoreComesBackByteForByte() {
        CKestrelleDoc* source = NewProfile(TrickyItems());
        QVERIFY(source);
        // Borrowed pointers in chain order; the source profile keeps the items and is not changed
        // while they are in use.
        std::vector<const CPasswordItem*> items;
        for (const CPasswordItem* item = source->m_profile.m_pFirstItem; item; item = item->m_pNext)
            items.push_back(item);
        const QString path = m_world->PathOf(QStringLiteral("items.csv"));
        Write(path,
              QByteArray::fromStdString(kestrelle::ExportDocument(kestrelle::ExportLayout::Csv, "Home", "", 0, items)));

        CKestrelleDoc* target = NewProfile();
        QVERIFY(target);
        QVERIFY(Import(target, path));
        // The target started empty, so the two lists must agree in number and order as well as in
        // every byte.
        QCOMPARE(ItemsOf(target), ItemsOf(source));
        const testing::ShownMessage report = OnlyMessage();
        QCOMPARE(report.icon, QMessageBox::Information);
        QCOMPARE(report.text, QString("5 items added."));
        QVERIFY(target->IsModified());
    }

    // The profile starts with an item of its own, which shows that the imported entries are added
    // after what is there.
    void keePassXmlKeepsGroupsAndCodesInTheNotes() {
        CKestrelleDoc* document = NewProfile({{"Mine", "me"}});
        QVERIFY(document);
        QVERIFY(Import(document, QStringLiteral(KESTRELLE_FIXTURES "/import/database-export.xml")));
        // What has no text of its own becomes a line in the notes: Webmail gets a group, a
        // one-time code and a recovery code, Intranet gets a group, which makes the 4 cells of the
        // report. A nested group is written as a path, "Mail/Work". The password "=cmd|calc"
        // arrives as it is, and the accented letter as its two UTF-8 bytes.
        const std::vector<Texts> expected = {
            {"Mine", "me", "", "", ""},
            {"Bank", "alice", "s3\"cr,et", "https://bank.example", "PIN\r\n1234"},
            {"Webmail", "bob", "new-pass", "https://mail.example:8443/login",
             "Group: Mail\r\notpauth://totp/Mail:bob?secret=JBFHX9CSUMMI2IFV&period=30&digits=6&issuer=Mail\r\n"
             "Recovery code: 1234-5678"},
            {"Intranet", "carol@work.example", "=cmd|calc", "", "Caf\xC3\xA9 door\r\nGroup: Mail/Work"},
        };
        QCOMPARE(ItemsOf(document), expected);
        const testing::ShownMessage report = OnlyMessage();
        QCOMPARE(report.icon, QMessageBox::Information);
        QCOMPARE(report.text, QString("3 items added.\n\n4 cells with no text of their own kept in the notes as lines; "
                                      "2 old versions of entries skipped; 1 entry in the recycle bin skipped; 1 "
                                      "attachment not imported."));
        // The view shows them at once.
        QCOMPARE(m_world->ActiveView()->ProfileItemCount(), 4);
    }

    // Two sizes of import, because the undo text has a plural with a number and a singular without
    // one. Each case makes a profile of its own, so the history it looks at begins empty.
    void undoTakesTheWholeImportBackInOneStep() {
        struct Case {
            const char* name;
            QByteArray csv;
            QString undoText;
        };
        const std::vector<Case> cases = {
            {"three", "title,username\r\na,1\r\nb,2\r\nc,3\r\n", "Import 3 Items"},
            {"one", "title,username\r\na,1\r\n", "Import Item"},
        };
        for (const Case& c : cases) {
            CKestrelleDoc* document = NewProfile({{"Kept"}});
            QVERIFY(document);
            // Makes the state before the import the unmodified one. Undo must lead back to exactly
            // this point, which the check of IsModified after it relies on.
            document->SetModifiedFlag(false);
            const std::vector<Texts> before = ItemsOf(document);
            const QString path = m_world->PathOf(QStringLiteral("%1.csv").arg(c.name));
            Write(path, c.csv);
            QVERIFY2(Import(document, path), c.name);
            QVERIFY2(ItemsOf(document).size() > before.size(), c.name);
            QCOMPARE(document->History().undoText(), c.undoText);
            QVERIFY(m_world->Run(document, ID_EDIT_UNDO));
            QCOMPARE(ItemsOf(document), before);
            QVERIFY2(!document->IsModified(), c.name);
            // Nothing may be left to undo after a single step. With a step for each item, the case
            // of three rows would still have two here.
            QVERIFY2(!document->CanUndo(), c.name);
            QVERIFY(m_world->Run(document, ID_EDIT_REDO));
            // Each row ends in one line feed and the header is no item: "three" has 4 line feeds,
            // so 3 items come on top of the 1 kept, and redo must give 4.
            QCOMPARE(ItemsOf(document).size(), before.size() + static_cast<std::size_t>(c.csv.count('\n') - 1));
        }
    }

    // The cases share one document, so anything that a failed import left behind would also show
    // in the rounds after it. Import still returns true in each round, since it tells whether the
    // command ran and not whether the source could be read.
    void aSourceThatCannotBeReadAddsNothing() {
        struct Case {
            const char* name;
            const char* file;  // made in the folder; nullptr: the folder itself
            QByteArray bytes;
            const char* said;  // a part of the message
        };
        // The header counts as row 1, so the password of 600 characters stands in row 2, the row
        // that the message has to name.
        const QByteArray tooLong = "title,password\r\nBank," + QByteArray(600, 'p') + "\r\n";
        const std::vector<Case> cases = {
            {"a password too long for an item", "long.csv", tooLong, "row 2"},
            {"json cut off", "cut.json", "[{\"title\":\"a\"}", "cut.json"},
            {"xml of another kind", "other.xml", "<?xml version=\"1.0\"?><html><body/></html>", "other.xml"},
            {"a folder", nullptr, {}, "folder"},
            {"a file that is not there", "missing.csv", {}, "missing.csv"},
        };
        CKestrelleDoc* document = NewProfile({{"Kept"}});
        QVERIFY(document);
        document->SetModifiedFlag(false);
        for (const Case& c : cases) {
            // Without a file name the path is that of the fixture's folder itself, which exists
            // but is no file to read.
            QString path = c.file ? m_world->PathOf(QString::fromUtf8(c.file)) : m_world->PathOf(QString());
            // A case with a name but no bytes writes nothing, so "missing.csv" is truly absent
            // when the import looks for it.
            if (c.file && !c.bytes.isEmpty()) Write(path, c.bytes);
            QVERIFY2(Import(document, path), c.name);
            const testing::ShownMessage error = OnlyMessage();
            QVERIFY2(error.icon == QMessageBox::Critical, c.name);
            QVERIFY2(error.text.contains(QString::fromUtf8(c.said)), qPrintable(error.text));
            // The kept item alone remains. A partly read source, such as the JSON whose first
            // object is complete, must not leave that part in the profile, and it must not add a
            // step to the history either.
            QCOMPARE(ItemsOf(document).size(), 1u);
            QVERIFY2(!document->IsModified(), c.name);
            QVERIFY2(!document->CanUndo(), c.name);
        }
    }

    // Description, user name and URL decide whether an item is there already; password and notes
    // do not count. A match is left as it stands and is not updated from the source.
    void itemsTheProfileHasAreSkipped() {
        CKestrelleDoc* document = NewProfile({{"Bank", "alice", "old", "https://bank.example", "mine"}});
        QVERIFY(document);
        document->SetModifiedFlag(false);
        const QString path = m_world->PathOf(QStringLiteral("again.csv"));
        // The same login with a new password, a new one, and that new one twice.
        Write(path,
              "title,username,password,url\r\nBank,alice,new,https://bank.example\r\nMail,bob,x,\r\nMail,bob,y,\r\n");
        // The Bank row matches the stored item and is skipped, the first Mail row is added, and
        // the second Mail row matches the one just taken although its password differs. That makes
        // 1 added and 2 skipped.
        QVERIFY(Import(document, path));
        // The stored Bank keeps its old password, and of the two Mail rows the first wins with
        // "x". The parentheses around the vector are needed because the preprocessor would split
        // the macro's arguments at the commas inside the braces.
        QCOMPARE(ItemsOf(document), (std::vector<Texts>{{"Bank", "alice", "old", "https://bank.example", "mine"},
                                                        {"Mail", "bob", "x", "", ""}}));
        QCOMPARE(OnlyMessage().text,
                 QString("1 item added, 2 duplicates skipped (same description, user name and URL)."));
        // All of them there already: nothing changes, and the report says so.
        document->SetModifiedFlag(false);
        QVERIFY(Import(document, path));
        QCOMPARE(ItemsOf(document).size(), 2u);
        QVERIFY(!document->IsModified());
        // Still the step of the first import, whose one item gave the singular text. An import
        // that adds nothing puts no step of its own on top.
        QCOMPARE(document->History().undoText(), QString("Import Item"));
        const testing::ShownMessage report = OnlyMessage();
        QCOMPARE(report.icon, QMessageBox::Information);
        QCOMPARE(report.text, QString("0 items added, 3 duplicates skipped (same description, user name and URL)."));
    }

    // Each source holds one item whose description names its format, so the description found in
    // the profile tells which reader ran.
    void theReaderFollowsExtensionThenFilterThenContents() {
        // The cases pick entries by index, so their order matters: 0 is CSV, 1 JSON, 2 XML and 3
        // all files.
        const QStringList filters = kestrelle::ImportFileFilter().split(QStringLiteral(";;"));
        QCOMPARE(filters.size(), 4);
        const QByteArray csv = "title,username\r\nfrom csv,u\r\n";
        const QByteArray json = "[{\"description\":\"from json\"}]";
        const QByteArray xml =
            "<?xml version=\"1.0\"?><KeePassFile><Root><Group><Name>G</Name><Entry><String><Key>Title</Key>"
            "<Value>from xml</Value></String></Entry></Group></Root></KeePassFile>";
        struct Case {
            const char* name;
            QByteArray bytes;
            int filter;  // the index of the chosen entry; -1 none
            const char* description;
        };
        // The capitals in "data.JSON" show that the case of an extension does not matter. In the
        // row with "[id]" the contents alone would suggest a JSON array, so the chosen filter has
        // to be asked before them.
        const std::vector<Case> cases = {
            {"data.JSON", json, 0, "from json"},                        // the extension wins over the filter
            {"data.xml", xml, -1, "from xml"},                          // and needs none
            {"export", json, 1, "from json"},                           // no extension: the filter
            {"export", xml, 2, "from xml"},                             // the same
            {"export", "[id],title\r\n1,from csv\r\n", 0, "from csv"},  // though it starts as JSON would
            {"export.txt", xml, 3, "from xml"},                         // all files: the first bytes
            {"export.txt", json, -1, "from json"},                      // none chosen: the same
            {"export.txt", "\xEF\xBB\xBF" + csv, -1, "from csv"},       // after a byte-order mark
        };
        int n = 0;
        for (const Case& c : cases) {
            CKestrelleDoc* document = NewProfile();
            QVERIFY(document);
            // Several cases use the same file name, so each gets a numbered folder of its own.
            const QString folder = m_world->PathOf(QString::number(n++));
            QVERIFY(QDir().mkpath(folder));
            const QString path = folder + QLatin1Char('/') + QString::fromUtf8(c.name);
            Write(path, c.bytes);
            // For -1 an empty string is queued, as when the dialog reports no chosen entry.
            QVERIFY2(Import(document, path, c.filter >= 0 ? filters[c.filter] : QString()), c.name);
            const std::vector<Texts> items = ItemsOf(document);
            QVERIFY2(items.size() == 1, c.name);
            QCOMPARE(items[0][0], QByteArray(c.description));
            testing::TakeShownMessages();
        }
    }

    void greyedWhileLockedAndItsDialogCancelled() {
        CKestrelleDoc* document = NewProfile({{"Kept"}});
        QVERIFY(document);
        QVERIFY(m_world->Frame()->QueryCommand(ID_FILE_IMPORT).IsEnabled());
        // Cancelled: nothing shown, nothing changed.
        QVERIFY(Import(document, QString()));
        // An empty path is how the queued answer says "cancelled". The command did run, so Import
        // returned true; only the lack of messages, items and undo steps shows that nothing came
        // of it.
        QVERIFY(testing::TakeShownMessages().empty());
        QCOMPARE(ItemsOf(document).size(), 1u);
        QVERIFY(!document->CanUndo());
        QVERIFY(document->Lock());
        QVERIFY(!m_world->Frame()->QueryCommand(ID_FILE_IMPORT).IsEnabled());
        const QString path = m_world->PathOf(QStringLiteral("locked.csv"));
        Write(path, "title\r\nnew\r\n");
        // The file exists and is valid, so the lock alone is what keeps the command from running.
        QVERIFY(!Import(document, path));
        // Opened again with the password that NewProfile gave, so that the count below is taken
        // from the unlocked profile.
        QVERIFY(document->Unlock(kestrelle::SecretText("pw")));
        QCOMPARE(ItemsOf(document).size(), 1u);
    }

    void csvChoiceOfTheExportPageReadsBackWhole() {
        CKestrelleDoc* source = NewProfile(TrickyItems());
        QVERIFY(source);
        struct Case {
            int format;
            const char* written;  // the name the dialog's answer "out" becomes
        };
        // The first two choices give a text file and the third a CSV file, although the dialog
        // answers with the same bare name each time.
        for (const Case& c : {Case{0, "out.txt"}, Case{1, "out.txt"}, Case{2, "out.csv"}}) {
            // Both text formats write "out.txt". Without the removal, the file of the first round
            // would satisfy the check of the second.
            QFile::remove(m_world->PathOf(QString::fromUtf8(c.written)));
            bool offered = false;
            // The answer runs while the sheet is up, inside the Run below, so the references to
            // locals of this round are still good. What it finds goes out through offered and is
            // verified after Run; if the sheet never appears, offered stays false and the test
            // fails.
            testing::QueueSheetAnswer([&offered, format = c.format](CPropertySheet& sheet) {
                auto* page = static_cast<CKestrelleExportP*>(sheet.Page(0));
                offered = page->m_radioCsv && page->m_radioCsv->text() == "CSV (spreadsheet programs)" &&
                          !page->m_radioCsv->isChecked();
                // The order has to match the format numbers of the cases: 2 must pick the CSV
                // button.
                QRadioButton* const formats[] = {page->m_radioNormal, page->m_radioSpreadsheet, page->m_radioCsv};
                formats[format]->setChecked(true);
                sheet.PressOK();
            });
            testing::QueueFileDialogAnswer(m_world->PathOf(QStringLiteral("out")));
            QVERIFY(m_world->Run(source, ID_FILE_EXPORT));
            QVERIFY(offered);
            QVERIFY2(QFile::exists(m_world->PathOf(QString::fromUtf8(c.written))), c.written);
        }

        // Comes from the last round, the only one that writes this name.
        const QByteArray csv = ReadAll(m_world->PathOf(QStringLiteral("out.csv")));
        // RFC 4180: a header row, CR LF after every row, a cell with a quote,
        // a separator or a line break quoted with its quotes doubled.
        QVERIFY(csv.startsWith("Description,User Name,Password,Program/URL,Additional Info\r\n"));
        // A cell a spreadsheet would take for a formula starts with "'".
        QVERIFY(
            csv.contains("\r\nBank,alice,\"s3\"\"cr,et\",https://bank.example/?a=1;b=2,\"PIN\r\n1234\r\n\"\r\n"
                         "'=SUM(A1),'+49 30,'-dash,'@home,''=already marked\r\n"));
        QVERIFY(csv.endsWith("\r\n"));

        CKestrelleDoc* target = NewProfile();
        QVERIFY(target);
        // Goes in through the menu command, where the extension ".csv" selects the reader. The
        // marks and quotes checked above must all be gone again for the items to match.
        QVERIFY(Import(target, m_world->PathOf(QStringLiteral("out.csv"))));
        QCOMPARE(ItemsOf(target), ItemsOf(source));
    }
};

// The test class is declared in a source file, so the output of moc has to be included here as
// well.
QTEST_MAIN(TestImport)
#include "test_import.moc"
