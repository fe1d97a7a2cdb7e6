// SPDX-License-Identifier: GPL-3.0-or-later
// Printing and preview on a profile window: the page arithmetic, the header
// and the shortened name, the print font, and real prints to PDF files read
// back with pdftotext (header, date line, cards, page count, selection).
#include <QtTest>

#include <sys/stat.h>
#include <QLocale>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <cstring>
#include <memory>

#include "DocFixture.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/PrintCommands.h"
#include "platform/DisplayFont.h"
#include "res/Resource.h"
#include "store/PasswordItem.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using namespace kestrelle::doc;

namespace {
// The items buttons of the print dialog, in their order.
constexpr int kAll = 0;
constexpr int kSelected = 1;
// The dialog offers this index only while a search is active; without one its list ends at index
// 1.
constexpr int kShown = 2;

// The length is passed along with the bytes, so it comes from the QByteArray and not from a search
// for a terminating null.
void SetText(kestrelle::CItemText& area, const QByteArray& text) {
    SetItemText(area, text.constData(), static_cast<std::size_t>(text.size()));
}

// Appends one item to the profile; the null position puts it after the existing ones, so cards
// print in the order they are added. Nothing is announced here: a caller emits itemsChanged once
// its items are in, before it works with the rows.
void AddCard(CKestrelleDoc* document, const QByteArray& description, const QByteArray& user = "user",
             const QByteArray& password = "pass", const QByteArray& path = "", const QByteArray& info = "") {
    auto item = std::make_unique<CPasswordItem>(&document->m_profile);
    SetText(item->m_szDescription, description);
    SetText(item->m_szUserName, user);
    SetText(item->m_szPassword, password);
    SetText(item->m_szPathOrUrl, path);
    SetText(item->m_szAdditionalInfo, info);
    document->m_profile.InsertItem(std::move(item), nullptr);
}

// The text of a PDF, page by page (pdftotext separates pages by form feeds).
QStringList PdfPages(const QString& path) {
    // The "-" sends the text to standard output. A missing tool, a timeout of 30 seconds or a
    // non-zero exit code gives a single marker page, which then shows up in the failure messages
    // of the tests.
    QProcess process;
    process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!process.waitForFinished(30000) || process.exitCode() != 0) return {QStringLiteral("<pdftotext failed>")};
    QStringList pages = QString::fromUtf8(process.readAllStandardOutput()).split(QChar('\f'));
    // A form feed also follows the last page, so two pages split into three pieces, the last one
    // empty. That piece is dropped to keep the list size equal to the page count.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty()) pages.removeLast();
    return pages;
}

// The descriptions on a page, in order, of the items AddCards made.
QStringList CardsOn(const QString& page) {
    QStringList cards;
    // Exactly three digits are matched, which fits the zero padding of CardName; the numbers used
    // here must stay below 1000.
    QRegularExpressionMatchIterator it = QRegularExpression(QStringLiteral("Card \\d{3}")).globalMatch(page);
    while (it.hasNext()) cards << it.next().captured();
    return cards;
}

// Pads to three digits, so 7 becomes "Card 007" and no card name is the beginning of another.
QString CardName(int n) { return QStringLiteral("Card %1").arg(n, 3, 10, QChar('0')); }

// Numbers the cards from 1 and signals once after the last, not for each card.
void AddCards(CKestrelleDoc* document, int count) {
    for (int n = 1; n <= count; ++n) AddCard(document, CardName(n).toUtf8());
    emit document->itemsChanged();
}

// Both ends are included, and a first above last gives an empty list.
QStringList CardNames(int first, int last) {
    QStringList names;
    for (int n = first; n <= last; ++n) names << CardName(n);
    return names;
}
}  // namespace

// Each test builds a profile in a fresh fixture, queues the answers its dialogs will need, runs a
// menu command through the frame and then reads the PDF back. Answers have to be queued before
// Run, because the dialogs come up while the command is running.
class TestPrint : public QObject {
    Q_OBJECT

private:
    // Owns the window world. The document and view pointers below point into it and are valid only
    // from init to the reset in cleanup.
    std::unique_ptr<DocFixture> m_world;
    CKestrelleDoc* m_document = nullptr;
    CKestrelleView* m_view = nullptr;
    QString m_pdf;
    // The date text expected on the page, worked out from the same fixed time that the test clock
    // is given.
    QString m_date;

    bool Run(int id) { return m_world->Frame()->OnCommand(id); }

private slots:
    // QtTest calls this before each test function and cleanup after it, so no test sees the items,
    // selection or search text of another.
    void init() {
        m_world = std::make_unique<DocFixture>();
        m_document = m_world->NewProfile("Items", "pw");
        QVERIFY(m_document);
        m_view = m_world->ActiveView();
        QVERIFY(m_view);
        m_pdf = m_world->PathOf("out.pdf");
        // The commands print through this same shared object, so the settings made here decide
        // where and how the real prints come out. A4 is set explicitly because the number of cards
        // on a page depends on the paper.
        QPrinter& printer = SharedPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_pdf);
        printer.setPageSize(QPageSize(QPageSize::A4));
        // A fixed time keeps the printed date and the expected one equal even if the run passes
        // midnight.
        const QDateTime now(QDate(2026, 3, 7), QTime(10, 0));
        testing::SetNow(now);
        // Formatted with the system locale, so the comparison holds whatever language the machine
        // uses.
        m_date = QLocale::system().toString(now.date(), QLocale::LongFormat);
    }
    void cleanup() {
        // The clock setting outlives the fixture, so the fixed time is replaced by a null one
        // here.
        testing::SetNow(QDateTime());
        m_world.reset();
    }

    void pageArithmetic() {
        QCOMPARE(ItemsPerPage(0, 6600, 50), 10);
        // Page counts round up: 25 items at 10 a page need 3 pages, while 20 fill exactly 2 with
        // no blank page after them.
        QCOMPARE(PageCount(25, 10), 3);
        QCOMPARE(PageCount(20, 10), 2);
        QCOMPARE(PageCount(0, 10), 1);  // an empty selection still has its page
        // The height is 749, one unit short of fifteen lines of 50, and not a single item fits.
        QCOMPARE(ItemsPerPage(0, 12 * 50 + 3 * 50 - 1, 50), 0);
        // Zero items per page gives zero pages, and a line height of zero below gives zero items;
        // neither may end in a division by zero.
        QCOMPARE(PageCount(5, 0), 0);
        QCOMPARE(ItemsPerPage(0, 100, 0), 0);
        // The numbers are first item, last item, total, page and page count. For an empty printout
        // the range runs from 1 to 0.
        QVERIFY(PrintHeader("Home", 21, 25, 25, 3, 3).endsWith("Items 21-25/25, Page 3/3."));
        QCOMPARE(PrintHeader("Home", 1, 0, 0, 1, 1), QString("Kestrelle [Home]: Items 1-0/0, Page 1/1."));
    }

    void theNameIsShortenedTo48Characters() {
        const QString sixty = QString("N").repeated(30) + QString("m").repeated(30);
        // 45 characters and three dots make the 48 allowed; a name of exactly 48 stays whole.
        QCOMPARE(CompactName(sixty), sixty.left(45) + "...");
        QCOMPARE(CompactName(sixty.left(48)), sixty.left(48));
        // This path has 62 characters. The dots and "\home.KSF" take 12 of the 48, which leaves 36
        // for the beginning, so the file name survives and the folder is cut.
        const QString path = QString("C:\\") + QString("d").repeated(50) + "\\home.KSF";
        const QString compact = CompactName(path);
        QCOMPARE(compact.size(), 48);
        QVERIFY(compact.startsWith("C:\\ddd") && compact.endsWith("...\\home.KSF"));
    }

    void thePrintFontHasTheDisplayFontsPointSize() {
        kestrelle::LogFontRecord lf{};
        // A negative height means the character height in pixels, without the line's extra
        // leading.
        lf.lfHeight = -12;
        std::strcpy(lf.lfFaceName, "DejaVu Sans");
        const QFont display = FontFromLogFont(lf, 96);
        // A font sized in pixels reports a point size of -1, so PrintFont has to work out a real
        // one; the check below wants it positive.
        QFont pixels(QStringLiteral("DejaVu Sans"));
        pixels.setPixelSize(12);
        const qreal fromPixels = PrintFont(&pixels).pointSizeF();
        // Compared in tenths of a point, so small rounding differences in the conversion do not
        // matter.
        QCOMPARE(qRound(PrintFont(&display).pointSizeF() * 10), qRound(display.pointSizeF() * 10));
        QVERIFY(fromPixels > 0);
        const QFont fallback = PrintFont(nullptr);
        // QFont returns the family that was asked for, so this holds even where Verdana is not
        // installed.
        QCOMPARE(fallback.family(), QString("Verdana"));
        QCOMPARE(fallback.pointSize(), 9);
    }

    void aPrintToPdfHoldsHeaderDateAndCards() {
        AddCard(m_document, "Bank A", "alice", "s3cret", "https://bank.example", "PIN at desk");
        AddCard(m_document, "Home", "bob", "hunter2");
        AddCard(m_document, QByteArray("N").repeated(60));
        emit m_document->itemsChanged();
        // A row is selected beforehand so that the last check can show that printing all items
        // clears it.
        m_view->List()->SetRowSelected(1, true);
        testing::QueuePrintAnswer({.accept = true});
        QVERIFY(Run(ID_FILE_PRINT));
        QCOMPARE(testing::TakePrintDialogCaptions(), QStringList{"Print"});
        const QStringList pages = PdfPages(m_pdf);
        QCOMPARE(pages.size(), 1);
        const QString& text = pages[0];
        QVERIFY2(text.contains("Kestrelle [Items]: Items 1-3/3, Page 1/1."), qPrintable(text));
        QVERIFY2(text.contains("Date: " + m_date + "."), qPrintable(text));
        for (const char* expected : {"Description:", "User Name:", "Password:", "Program/URL:", "Additional Info:",
                                     "Bank A", "alice", "s3cret", "https://bank.example", "PIN at desk", "hunter2"})
            QVERIFY2(text.contains(expected), expected);
        // The label is printed for each of the three cards, although only the first has any
        // additional info.
        QCOMPARE(text.count("Additional Info:"), 3);
        // Label above value: the description follows its label on the next line.
        QVERIFY(text.indexOf("Description:") < text.indexOf("Bank A"));
        // All items: no row stays selected.
        QVERIFY(SelectedRows(m_view).isEmpty());
    }

    void manyItemsSpreadOverPagesAndTheLastHeaderEndsTheRange() {
        for (int i = 1; i <= 25; ++i) AddCard(m_document, "Item " + QByteArray::number(i));
        emit m_document->itemsChanged();
        // Uses the list's font and the shared printer, as the print itself does, so the expected
        // layout follows the fonts of the machine instead of being fixed in the test.
        const PrintPlan plan = PlanPrint(m_view->List()->font(), 25, SharedPrinter());
        const int pages = plan.pages;
        const int perPage = plan.itemsPerPage;
        QVERIFY(perPage >= 1);
        // Rounds up in whole numbers: with 10 a page, (25 + 9) / 10 gives 3.
        QCOMPARE(pages, (25 + perPage - 1) / perPage);
        QVERIFY(pages >= 2);
        testing::QueuePrintAnswer({.accept = true});
        QVERIFY(Run(ID_FILE_PRINT));
        const QStringList texts = PdfPages(m_pdf);
        QCOMPARE(texts.size(), pages);
        // Number of the first card on the last page: with 3 pages of 10 it is 2 * 10 + 1 = 21, so
        // the header reads "Items 21-25/25, Page 3/3."
        const int first = (pages - 1) * perPage + 1;
        QVERIFY2(texts.last().contains(QString("Items %1-25/25, Page %2/%2.").arg(first).arg(pages)),
                 qPrintable(texts.last()));
        QCOMPARE(texts.first().count("Description:"), perPage);
        QVERIFY(texts.last().contains("Item 25"));
    }

    void selectedItemsOnlyAndTheEmptySelection() {
        for (const char* d : {"First", "Second", "Third"}) AddCard(m_document, d);
        emit m_document->itemsChanged();
        m_view->List()->SetRowSelected(2, true);
        testing::QueuePrintAnswer({.accept = true, .itemChoice = kSelected});
        QVERIFY(Run(ID_FILE_PRINT));
        QString text = PdfPages(m_pdf).join("\f");
        // The header counts within the selection, so the third row of three is printed as item 1
        // of 1.
        QVERIFY2(text.contains("Items 1-1/1, Page 1/1.") && text.contains("Third"), qPrintable(text));
        QVERIFY(!text.contains("First"));
        QCOMPARE(SelectedRows(m_view), QList<int>{2});  // the selection is not touched

        // With nothing selected the choice still prints one page, which holds the header but no
        // card.
        m_view->List()->SetAllSelected(false);
        testing::QueuePrintAnswer({.accept = true, .itemChoice = kSelected});
        QVERIFY(Run(ID_FILE_PRINT));
        const QStringList pages = PdfPages(m_pdf);
        QCOMPARE(pages.size(), 1);
        QVERIFY2(pages[0].contains("Items 1-0/0, Page 1/1.") && !pages[0].contains("Description:"),
                 qPrintable(pages[0]));
    }

    // Print Preview opens the preview at once, with every item (no dialog
    // before it) and leaves the chosen row chosen, so the copy commands still
    // act on it; Cancel in the print dialog still prints nothing.
    void previewOpensAtOnceWithEveryItem() {
        AddCard(m_document, "First");
        AddCard(m_document, "Second");
        emit m_document->itemsChanged();
        m_view->List()->SetRowSelected(1, true);
        QVERIFY(Run(ID_FILE_PRINT_PREVIEW));
        QVERIFY(testing::TakePrintDialogCaptions().isEmpty());
        QCOMPARE(testing::TakePrintPreviewCount(), 1);
        QVERIFY(PdfPages(m_pdf).join("").contains("Items 1-2/2, Page 1/1."));
        QCOMPARE(SelectedRows(m_view), QList<int>{1});
        QVERIFY(m_world->Frame()->QueryCommand(ID_ITEM_PASSWORD_TO_CLIPBOARD).IsEnabled());
        // The direct print of every item still ends with no row selected.
        QVERIFY(Run(ID_FILE_PRINT_DIRECT));
        QVERIFY(SelectedRows(m_view).isEmpty());

        // The removal must succeed, which shows the direct print wrote the file, and it makes the
        // later check for a missing file meaningful. The cancelled command still counts as
        // handled, so Run returns true.
        QVERIFY(QFile::remove(m_pdf));
        testing::QueuePrintAnswer({.accept = false});
        QVERIFY(Run(ID_FILE_PRINT));
        QVERIFY(!QFile::exists(m_pdf));
    }

    void theDirectPrintTakesAllItemsWithoutADialog() {
        AddCard(m_document, "A");
        AddCard(m_document, "B");
        emit m_document->itemsChanged();
        m_view->List()->SetRowSelected(1, true);
        QVERIFY(Run(ID_FILE_PRINT_DIRECT));
        QVERIFY(testing::TakePrintDialogCaptions().isEmpty());
        QVERIFY(PdfPages(m_pdf).join("").contains("Items 1-2/2, Page 1/1."));
    }

    // "All" is every item of the profile, in the order the rows take
    // without the search, whatever the search field shows; the third choice
    // is offered only while a search is active and takes the rows shown.
    void underASearchAllIsEveryItemAndTheShownItemsAreAChoice() {
        // Added in an order that differs from the sorted one, so a printout in insertion order
        // would fail.
        for (const char* d : {"Mail work", "Bank", "Shop", "Mail home", "Forum"}) AddCard(m_document, d);
        emit m_document->itemsChanged();
        QVERIFY(Run(ID_VIEW_SORT_AZ));
        m_view->SetFilterText("mail");
        QCOMPARE(m_view->List()->RowCount(), 2);
        const QStringList sorted{"Bank", "Forum", "Mail home", "Mail work", "Shop"};

        struct Case {
            const char* name;
            int choice;
            QString header;
            QStringList printed;  // in order
        };
        const std::vector<Case> cases{
            {"all", kAll, "Items 1-5/5, Page 1/1.", sorted},
            {"shown", kShown, "Items 1-2/2, Page 1/1.", {"Mail home", "Mail work"}},
        };
        for (const Case& c : cases) {
            // Selected anew for each case, because the print before it leaves no row selected.
            m_view->List()->SetRowSelected(0, true);
            testing::QueuePrintAnswer({.accept = true, .itemChoice = c.choice});
            QVERIFY2(Run(ID_FILE_PRINT), c.name);
            const auto dialogs = testing::TakeShownPrintDialogs();
            QCOMPARE(dialogs.size(), size_t(1));
            QCOMPARE(dialogs[0].itemChoices.size(), 3);
            QCOMPARE(dialogs[0].itemChoices[kShown], QString("Items shown by the search (2 of 5)"));
            const QString text = PdfPages(m_pdf).join("\f");
            QVERIFY2(text.contains(c.header), qPrintable(QString(c.name) + ": " + text));
            // Walks the sorted list and remembers the last position found. For the "shown" case
            // Bank, Forum and Shop must be missing and are skipped, and Mail work must come after
            // Mail home.
            int from = 0;
            for (const QString& description : sorted) {
                const qsizetype at = text.indexOf(description);
                QCOMPARE(at >= 0, c.printed.contains(description));
                if (at < 0) continue;
                QVERIFY2(at > from, qPrintable(description));  // in the sort's order
                from = int(at);
            }
            QVERIFY2(SelectedRows(m_view).isEmpty(), c.name);
        }

        // Without a search there is no third choice, and the preview and the
        // direct print take every item as before.
        m_view->SetFilterText("");
        // The queued choice has no entry in the dialog now, and the print takes all five items.
        testing::QueuePrintAnswer({.accept = true, .itemChoice = kShown});
        QVERIFY(Run(ID_FILE_PRINT));
        QCOMPARE(testing::TakeShownPrintDialogs()[0].itemChoices.size(), 2);
        QVERIFY(PdfPages(m_pdf).join("").contains("Items 1-5/5, Page 1/1."));
        m_view->SetFilterText("mail");
        for (const int command : {ID_FILE_PRINT_PREVIEW, ID_FILE_PRINT_DIRECT}) {
            // Removed before each command, so an earlier PDF cannot satisfy the check.
            QVERIFY(QFile::remove(m_pdf));
            QVERIFY(Run(command));
            QVERIFY(PdfPages(m_pdf).join("").contains("Items 1-5/5, Page 1/1."));
        }
    }

    // A page range prints exactly those pages of the printout, numbered as
    // its headers number them, from the print dialog and from the preview's.
    void aPageRangePrintsExactlyThosePages() {
        const int perPage = PlanPrint(m_view->List()->font(), 1, SharedPrinter()).itemsPerPage;
        QVERIFY(perPage >= 1);
        // With 10 a page this is 41 cards: four full pages and a fifth with Card 041 alone.
        const int count = 4 * perPage + 1;  // five pages, the last with one card
        AddCards(m_document, count);
        struct Case {
            const char* name;
            bool fromPreview;
            int from, to;
            QList<int> pages;
        };
        const std::vector<Case> cases{
            {"2-3", false, 2, 3, {2, 3}},
            {"the last", false, 5, 5, {5}},
            {"past the end", false, 4, 9, {4, 5}},
            {"2-3 from the preview", true, 2, 3, {2, 3}},
        };
        for (const Case& c : cases) {
            // The result is ignored, since before the first case there is no file yet.
            QFile::remove(m_pdf);
            if (c.fromPreview) {
                testing::QueuePreviewPrint(c.from, c.to);
                QVERIFY(Run(ID_FILE_PRINT_PREVIEW));
            } else {
                testing::QueuePrintAnswer({.accept = true, .fromPage = c.from, .toPage = c.to});
                QVERIFY(Run(ID_FILE_PRINT));
                QCOMPARE(testing::TakeShownPrintDialogs()[0].maxPages, 5);
            }
            const QStringList pages = PdfPages(m_pdf);
            QCOMPARE(pages.size(), c.pages.size());
            for (qsizetype i = 0; i < pages.size(); ++i) {
                const int page = c.pages[i];
                QVERIFY2(pages[i].contains(QString("Page %1/5.").arg(page)), qPrintable(pages[i]));
                // Page 5 at 10 a page would run from 41 to 50; the minimum cuts it to the 41 cards
                // that exist.
                QCOMPARE(CardsOn(pages[i]), CardNames((page - 1) * perPage + 1, std::min(page * perPage, count)));
            }
            // The next job without a dialog prints every page again.
            QVERIFY(Run(ID_FILE_PRINT_DIRECT));
            // All five pages again, so the range must not stay behind in the shared printer.
            QCOMPARE(PdfPages(m_pdf).size(), 5);
        }
        QCOMPARE(testing::TakePrintPreviewCount(), 1);
    }

    // A range with no page of the printout prints nothing and says so: the
    // page boxes reach page 2 of all items, but the selection fills one page.
    void aRangeBeyondThePrintoutPrintsNothing() {
        const int perPage = PlanPrint(m_view->List()->font(), 1, SharedPrinter()).itemsPerPage;
        // All items fill two pages, which makes page 2 a valid entry in the dialog, while the rows
        // selected below fill only the first.
        AddCards(m_document, 2 * perPage);
        QList<int> selected;
        for (int row = 0; row < perPage; ++row) {
            m_view->List()->SetRowSelected(row, true);
            selected << row;
        }
        QFile::remove(m_pdf);
        testing::QueuePrintAnswer({.accept = true, .itemChoice = kSelected, .fromPage = 2, .toPage = 3});
        // Queued before the command, since the message comes up while it runs.
        testing::QueueMessageBoxAnswer(QMessageBox::Ok);
        QVERIFY(Run(ID_FILE_PRINT));
        QVERIFY(!QFile::exists(m_pdf));
        const auto messages = testing::TakeShownMessages();
        QCOMPARE(messages.size(), size_t(1));
        QVERIFY2(messages[0].text.contains("no page among the pages chosen"), qPrintable(messages[0].text));
        QCOMPARE(SelectedRows(m_view), selected);
    }

    // A PDF is clear text: owner-only, new or over a file others could read.
    void aPdfIsForItsOwnerOnly() {
        AddCard(m_document, "Bank A", "alice", "s3cret");
        emit m_document->itemsChanged();
        for (const bool existed : {true, false}) {
            QFile::remove(m_pdf);
            if (existed) {
                QFile old(m_pdf);
                QVERIFY(old.open(QIODevice::WriteOnly));
                old.write("an older print");
                old.close();
                // Qt's permission flags are hexadecimal digits for owner, user, group and others;
                // this value is mode 0644, readable by everyone.
                QVERIFY(old.setPermissions(QFile::Permissions(0x6644)));
            }
            QVERIFY(Run(ID_FILE_PRINT_DIRECT));
            QVERIFY(PdfPages(m_pdf).join("").contains("s3cret"));
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(m_pdf).constData(), &st), 0);
            // The mask removes the file type bits, leaving read and write for the owner alone.
            QCOMPARE(st.st_mode & 0777, 0600u);
        }
    }
};

QTEST_MAIN(TestPrint)
#include "test_print.moc"
