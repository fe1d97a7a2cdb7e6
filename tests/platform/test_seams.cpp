// SPDX-License-Identifier: GPL-3.0-or-later
// The answers tests give ahead for modal interactions: nothing modal appears,
// answers are taken in order, and what would have been shown is recorded.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include "PlatformTestSupport.h"
#include "platform/Dialogs.h"
#include "platform/ModalHooks.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;

// Message boxes, file, font and print dialogs, other modal dialogs, program starts and the clock
// are replaced in test mode, and these tests check the replacements themselves. A queued answer is
// used up by the next matching call, and a call that finds none gets a cancelling or harmless
// result. What would have been shown is recorded, and the Take functions hand the records over.
// Two tests set hooks::Hooks().messageBox directly to look at the buttons of the finished box, and
// one leaves test mode to drive Qt's own print dialog. All of this is shared state, so init and
// cleanup switch test mode around each test.
class TestSeams : public QObject {
    Q_OBJECT

private slots:
    void init() { testing::EnableTestMode(true); }
    void cleanup() { testing::EnableTestMode(false); }

    void messageBoxesTakeQueuedAnswersThenDefaults() {
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        QCOMPARE(ShowMessageBox("first?", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No), QMessageBox::Yes);
        // Nothing queued: the harmless answer of each kind.
        QCOMPARE(ShowMessageBox("second?", QMessageBox::Question, QMessageBox::Yes | QMessageBox::No), QMessageBox::No);
        // When a box offers both No and Cancel, Cancel is the harmless answer.
        QCOMPARE(
            ShowMessageBox("third?", QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel),
            QMessageBox::Cancel);
        // No buttons are passed, so this box has its default button, Ok, as the only possible
        // answer.
        QCOMPARE(ShowMessageBox("fourth", QMessageBox::Critical), QMessageBox::Ok);
        const auto shown = testing::TakeShownMessages();
        // All four boxes are recorded, the one with a queued answer as well as the three without.
        QCOMPARE(shown.size(), size_t(4));
        QCOMPARE(shown[3].text, QStringLiteral("fourth"));
        QCOMPARE(shown[3].icon, QMessageBox::Critical);
        // Taking the messages also empties the record, so a second call finds nothing.
        QVERIFY(testing::TakeShownMessages().empty());
    }

    // What Enter and Escape press, read from the box the program builds:
    // Enter the first of Ok and Yes unless another is asked for (a question
    // whose Yes gives something up defaults to No), Escape the harmless one.
    void enterAndEscapePressWhatTheyShould_data() {
        QTest::addColumn<int>("buttons");
        // NoButton in this column means that the caller asks for no particular default.
        QTest::addColumn<int>("wanted");
        QTest::addColumn<int>("enter");
        QTest::addColumn<int>("escape");
        // The table holds plain integers; the lambda converts the button values on the way in and
        // the test converts them back.
        const auto row = [](const char* name, QMessageBox::StandardButtons buttons, QMessageBox::StandardButton wanted,
                            QMessageBox::StandardButton enter, QMessageBox::StandardButton escape) {
            QTest::newRow(name) << int(buttons) << int(wanted) << int(enter) << int(escape);
        };
        row("Ok", QMessageBox::Ok, QMessageBox::NoButton, QMessageBox::Ok, QMessageBox::Ok);
        row("Ok Cancel", QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::NoButton, QMessageBox::Ok,
            QMessageBox::Cancel);
        row("Yes No", QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton, QMessageBox::Yes, QMessageBox::No);
        row("Yes No, No default", QMessageBox::Yes | QMessageBox::No, QMessageBox::No, QMessageBox::No,
            QMessageBox::No);
        row("Yes No Cancel", QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::NoButton,
            QMessageBox::Yes, QMessageBox::Cancel);
    }
    void enterAndEscapePressWhatTheyShould() {
        QFETCH(int, buttons);
        QFETCH(int, wanted);
        QFETCH(int, enter);
        QFETCH(int, escape);
        // The same question is asked three times, each time with a different hook deciding which
        // button counts as pressed.
        const auto ask = [&] {
            return ShowMessageBox("?", QMessageBox::Question, QMessageBox::StandardButtons::fromInt(buttons),
                                  static_cast<QMessageBox::StandardButton>(wanted));
        };
        // The hook receives the finished box and returns the button to press, so returning the
        // box's own default button stands for Enter.
        hooks::Hooks().messageBox = [](const QMessageBox& box, const QList<QAbstractButton*>&) {
            return static_cast<QAbstractButton*>(box.defaultButton());
        };
        QCOMPARE(int(ask()), enter);
        hooks::Hooks().messageBox = [](const QMessageBox& box, const QList<QAbstractButton*>&) {
            return box.escapeButton();
        };
        QCOMPARE(int(ask()), escape);
        // Closed without a button, as the window's close button does.
        hooks::Hooks().messageBox = [](const QMessageBox&, const QList<QAbstractButton*>&) { return nullptr; };
        // A null button has to give the same answer as Escape.
        QCOMPARE(int(ask()), escape);
    }

    // Named choices: each button gives its index, Enter the default one.
    void choicesAnswerWithTheirIndex() {
        const QStringList choices{"&Merge", "&Overwrite"};
        // The default is tried as the first choice, as the second and as cancelling, so each of
        // the buttons has its turn as the one Enter presses.
        for (int defaultChoice : {0, 1, kChoiceCancel}) {
            hooks::Hooks().messageBox = [](const QMessageBox& box, const QList<QAbstractButton*>&) {
                return static_cast<QAbstractButton*>(box.defaultButton());
            };
            QCOMPARE(AskWithChoices("?", QMessageBox::Warning, choices, defaultChoice), defaultChoice);
            hooks::Hooks().messageBox = [](const QMessageBox& box, const QList<QAbstractButton*>&) {
                return box.escapeButton();
            };
            // Escape cancels whichever choice is the default.
            QCOMPARE(AskWithChoices("?", QMessageBox::Warning, choices, defaultChoice), kChoiceCancel);
        }
        // The second parameter holds the buttons of the named choices in the order given. Entry 1
        // is "&Overwrite" while the default is 0, so the result 1 can only come from the pressed
        // button.
        hooks::Hooks().messageBox = [](const QMessageBox&, const QList<QAbstractButton*>& named) {
            return named.value(1);
        };
        QCOMPARE(AskWithChoices("?", QMessageBox::Warning, choices, 0), 1);
    }

    // Messages carry names from outside; the box shows them as written.
    void messageBoxesShowPlainText() {
        // QMessageBox guesses the format of its text by default and would render this heading and
        // link.
        const QString text = QStringLiteral("Save changes to <h1>X</h1> <a href=\"https://example.com/\">here</a>?");
        QList<Qt::TextFormat> formats;
        QStringList texts, buttons;
        // The inspector sees each box before it is answered and copies what the checks need, as
        // the box itself is gone after the call.
        testing::SetMessageBoxInspector([&](const QMessageBox& box) {
            formats << box.textFormat();
            texts << box.text();
            for (QAbstractButton* button : box.buttons()) buttons << button->text();
        });
        ShowMessageBox(text, QMessageBox::Question, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        AskWithChoices(text, QMessageBox::Warning, {"&Overwrite", "Save &As..."}, kChoiceCancel);
        // The inspector refers to local variables of this test, so it is removed before they go
        // out of scope.
        testing::SetMessageBoxInspector({});
        QCOMPARE(formats, QList<Qt::TextFormat>({Qt::PlainText, Qt::PlainText}));
        QCOMPARE(texts, QStringList({text, text}));
        // Only the two named choices are looked for, since the texts of the standard buttons
        // depend on platform and translation.
        QVERIFY2(buttons.contains("&Overwrite") && buttons.contains("Save &As..."), qPrintable(buttons.join(",")));
    }

    // A tooltip of outside text renders to that text, whatever it holds.
    void plainTextTipsRenderAsWritten_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("tags") << "/home/u/<h1>X</h1>.KSF";
        // Text that already looks escaped must come out with its "&amp;" intact, and a lone "&"
        // must survive too.
        QTest::newRow("entity") << "Tom &amp; Jerry & co";
        // HTML folds double spaces and line breaks into one space, so both have to be protected in
        // the tip.
        QTest::newRow("two lines") << "first  line\nsecond <b>line</b>";
    }
    void plainTextTipsRenderAsWritten() {
        QFETCH(QString, text);
        const QString tip = PlainTextTip(text);
        // Qt renders a tooltip as rich text only if this function says so. Otherwise the user
        // would see the escapes themselves.
        QVERIFY(Qt::mightBeRichText(tip));
        // The document renders the tip as HTML, and its plain text is what a reader would see.
        QTextDocument rendered;
        rendered.setHtml(tip);
        QCOMPARE(rendered.toPlainText(), text);
    }

    void fileDialogsAddTheDefaultExtension() {
        // Open and save dialogs draw from one queue, in the order of the calls: the first two
        // answers go to the saves, the third to the open.
        testing::QueueFileDialogAnswer("/tmp/a");
        testing::QueueFileDialogAnswer("/tmp/b.txt");
        testing::QueueFileDialogAnswer("/tmp/c");
        QCOMPARE(GetSaveFileName("Save As", "/home/x/Bank.KSF", "", "KSF"), QStringLiteral("/tmp/a.KSF"));
        // A name that already has an extension keeps it, even though it is not the default one.
        QCOMPARE(GetSaveFileName("Save As", "/home/x/Bank.KSF", "", "KSF"), QStringLiteral("/tmp/b.txt"));
        // Opening takes the name as it is and adds no extension.
        QCOMPARE(GetOpenFileName("Open", ""), QStringLiteral("/tmp/c"));
        QCOMPARE(GetOpenFileName("Open", ""), QString());  // cancelled
        QCOMPARE(testing::TakeProposedSaveNames(), QStringList({"/home/x/Bank.KSF", "/home/x/Bank.KSF"}));
    }

    void fontAndPrintDialogs() {
        QFont font("Sans", 9);
        // The first answer cancels, so the font must still have its 9 points; the second accepts
        // and brings 14.
        testing::QueueFontAnswer(false);
        testing::QueueFontAnswer(true, QFont("Serif", 14));
        QVERIFY(!ChooseFont(font));
        QCOMPARE(font.pointSize(), 9);
        QVERIFY(ChooseFont(font));
        QCOMPARE(font.pointSize(), 14);

        QPrinter printer(QPrinter::ScreenResolution);
        const QStringList two{"All", "Selected"};
        int choice = 0;
        // Item 1 of the two choices is "Selected". The range asked for is 2 to 9 in a document of
        // 5 pages, so 2 stays and 9 becomes 5.
        testing::QueuePrintAnswer({.accept = true, .itemChoice = 1, .fromPage = 2, .toPage = 9});
        QVERIFY(RunPrintDialog(printer, two, choice, 5));
        QCOMPARE(choice, 1);
        // The pages stop at the last one there is.
        QCOMPARE(printer.printRange(), QPrinter::PageRange);
        QCOMPARE(printer.fromPage(), 2);
        QCOMPARE(printer.toPage(), 5);
        // A choice that was not offered leaves the one that was on; the next
        // dialog opens on every page again.
        choice = 0;
        // The valid items are 0 and 1, so 2 is one past the end, and no pages are given.
        testing::QueuePrintAnswer({.accept = true, .itemChoice = 2});
        QVERIFY(RunPrintDialog(printer, two, choice, 5));
        QCOMPARE(choice, 0);
        QCOMPARE(printer.printRange(), QPrinter::AllPages);
        // Nothing is queued any more, so this dialog counts as cancelled, yet it is recorded as
        // the third one shown.
        QVERIFY(!RunPrintDialog(printer, two, choice, 5));
        const auto shown = testing::TakeShownPrintDialogs();
        QCOMPARE(shown.size(), size_t(3));
        QCOMPARE(shown[0].itemChoices, two);
        QCOMPARE(shown[0].maxPages, 5);
    }

    // The toolkit's print dialog itself: which items on a tab of ours, shown
    // first, and which pages in the dialog's own range, both read back.
    void theRealPrintDialogAsksForItemsAndPages() {
        // Test mode goes off so that RunPrintDialog opens the toolkit's dialog instead of taking a
        // queued answer.
        testing::EnableTestMode(false);
        QPrinter printer(QPrinter::ScreenResolution);
        // Output to a PDF file keeps the test from depending on an installed printer.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QDir::temp().filePath("kestrelle-seams.pdf"));
        QStringList offered;
        bool itemsTabShown = false;
        bool pagesOffered = false;
        // RunPrintDialog blocks in the dialog's own event loop. A timer still fires there, which
        // is how the test gets to act while the dialog is open.
        QTimer driver;
        driver.setInterval(10);
        // Waits for the dialog to be up, then answers it once.
        QObject::connect(&driver, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget());
            // The dialog is not up yet; the next tick, 10 ms later, tries again.
            if (!dialog) return;
            // Stopped before anything else, so no further tick can answer a second time.
            driver.stop();
            auto* tabs = dialog->findChild<QTabWidget*>();
            // Missing widgets are tolerated in this callback. The flags then keep their false
            // values and the checks after the dialog report the failure, with no null pointer
            // used.
            itemsTabShown = tabs && tabs->tabText(tabs->currentIndex()) == "Items";
            const QList<QRadioButton*> radios =
                tabs ? tabs->currentWidget()->findChildren<QRadioButton*>() : QList<QRadioButton*>();
            // A star marks the button that is on, so "All*" confirms that choice 0 was
            // preselected.
            for (QRadioButton* radio : radios) offered << radio->text() + (radio->isChecked() ? "*" : "");
            // The third button is "Shown", which has to come back as choice 2.
            if (radios.size() == 3) radios[2]->setChecked(true);
            // The names "printRange", "from" and "to" belong to widgets inside Qt's own dialog, so
            // this part depends on Qt keeping them.
            if (auto* range = dialog->findChild<QRadioButton*>("printRange")) {
                pagesOffered = range->isEnabled();
                range->setChecked(true);
            }
            if (auto* from = dialog->findChild<QSpinBox*>("from")) from->setValue(2);
            if (auto* to = dialog->findChild<QSpinBox*>("to")) to->setValue(3);
            dialog->accept();
        });
        driver.start();
        int choice = 0;
        QVERIFY(RunPrintDialog(printer, {"All", "Selected", "Shown"}, choice, 5));
        QCOMPARE(offered, (QStringList{"All*", "Selected", "Shown"}));
        QVERIFY(itemsTabShown);
        QVERIFY(pagesOffered);
        QCOMPARE(choice, 2);
        QCOMPARE(printer.printRange(), QPrinter::PageRange);
        QCOMPARE(printer.fromPage(), 2);
        QCOMPARE(printer.toPage(), 3);
    }

    void dialogsGoToQueuedCallbacksThenAreRejected() {
        QDialog dialog;
        dialog.setWindowTitle("Report");
        bool shownWhenAnswered = false;
        // The dialog is visible while the callback runs, so visibility is recorded here before
        // accept hides it.
        testing::QueueDialogAnswer([&](QDialog& shown) {
            shownWhenAnswered = shown.isVisible();
            shown.accept();
        });
        testing::QueueDialogAnswer([](QDialog&) {});  // left open
        QCOMPARE(RunModalDialog(dialog), QDialog::Accepted);
        QVERIFY(shownWhenAnswered);
        // The second callback left the dialog open, so it is closed and counts as rejected.
        QCOMPARE(RunModalDialog(dialog), QDialog::Rejected);
        QVERIFY(!dialog.isVisible());
        QCOMPARE(RunModalDialog(dialog), QDialog::Rejected);  // nothing queued
        QCOMPARE(testing::TakeShownDialogCaptions(), QStringList({"Report", "Report", "Report"}));
    }

    void pathsAndUrlsAreRecordedNotLaunched() {
        QVERIFY(OpenPathOrUrl("https://example.org/login"));
        QVERIFY(OpenPathOrUrl("/usr/bin/true"));
        QVERIFY(!OpenPathOrUrl(""));
        // The same function sorts its targets: the URL lands in the opened list and the program
        // path in the started list.
        QCOMPARE(testing::TakeOpenedTargets(), QStringList({"https://example.org/login"}));
        QCOMPARE(testing::TakeStartedPrograms(), QStringList({"/usr/bin/true"}));
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));  // nothing to open
        QCOMPARE(shown[0].text, QStringLiteral("There is no program path or URL to open."));
    }

    void theClockCanBeFixed() {
        const QDateTime fixed(QDate(2024, 2, 29), QTime(13, 5));
        testing::SetNow(fixed);
        QCOMPARE(Now(), fixed);
        // An invalid date and time releases the fixed clock and brings the real one back.
        testing::SetNow(QDateTime());
        // The two readings are taken one after the other, so a few seconds of difference are
        // allowed.
        QVERIFY(std::abs(Now().secsTo(QDateTime::currentDateTime())) < 5);
    }
};

// The dialogs and message boxes need a full QApplication, which this macro provides.
QTEST_MAIN(TestSeams)
#include "test_seams.moc"
