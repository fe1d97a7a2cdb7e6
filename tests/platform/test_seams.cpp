// The answers tests give ahead for modal interactions: nothing modal appears,
// answers are taken in order, and what would have been shown is recorded.
#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPrinter>
#include <QTextDocument>
#include <QtTest>

#include "PlatformTestSupport.h"
#include "platform/Dialogs.h"
#include "platform/TestSeams.h"

using namespace kestrelle::platform;

class TestSeams : public QObject {
    Q_OBJECT

private slots:
    void init() { testing::EnableTestMode(true); }
    void cleanup() { testing::EnableTestMode(false); }

    void messageBoxesTakeQueuedAnswersThenDefaults() {
        testing::QueueMessageBoxAnswer(ids::kIdYes);
        QCOMPARE(ShowMessageBox("first?", MsgIcon::Question, MsgButtons::YesNo), ids::kIdYes);
        // Nothing queued: the harmless answer of each kind.
        QCOMPARE(ShowMessageBox("second?", MsgIcon::Question, MsgButtons::YesNo), ids::kIdNo);
        QCOMPARE(ShowMessageBox("third?", MsgIcon::Warning, MsgButtons::YesNoCancel), ids::kIdCancel);
        QCOMPARE(ShowMessageBox("fourth", MsgIcon::Error), ids::kIdOk);
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(4));
        QCOMPARE(shown[3].text, QStringLiteral("fourth"));
        QCOMPARE(shown[3].icon, MsgIcon::Error);
        QVERIFY(testing::TakeShownMessages().empty());
    }

    // Messages carry names from outside; the box shows them as written.
    void messageBoxesShowPlainText() {
        const QString text = QStringLiteral("Save changes to <h1>X</h1> <a href=\"https://example.com/\">here</a>?");
        QList<Qt::TextFormat> formats;
        QStringList texts, buttons;
        testing::SetMessageBoxInspector([&](const QMessageBox& box) {
            formats << box.textFormat();
            texts << box.text();
            for (QAbstractButton* button : box.buttons()) buttons << button->text();
        });
        ShowMessageBox(text, MsgIcon::Question, MsgButtons::YesNoCancel);
        AskWithButtons(text, MsgIcon::Warning, "&Overwrite", "Save &As...");
        testing::SetMessageBoxInspector({});
        QCOMPARE(formats, QList<Qt::TextFormat>({Qt::PlainText, Qt::PlainText}));
        QCOMPARE(texts, QStringList({text, text}));
        QVERIFY2(buttons.contains("&Overwrite") && buttons.contains("Save &As..."), qPrintable(buttons.join(",")));
    }

    // A tooltip of outside text renders to that text, whatever it holds.
    void plainTextTipsRenderAsWritten_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("tags") << "/home/u/<h1>X</h1>.KSF";
        QTest::newRow("entity") << "Tom &amp; Jerry & co";
        QTest::newRow("two lines") << "first  line\nsecond <b>line</b>";
    }
    void plainTextTipsRenderAsWritten() {
        QFETCH(QString, text);
        const QString tip = PlainTextTip(text);
        QVERIFY(Qt::mightBeRichText(tip));
        QTextDocument rendered;
        rendered.setHtml(tip);
        QCOMPARE(rendered.toPlainText(), text);
    }

    void fileDialogsAddTheDefaultExtension() {
        testing::QueueFileDialogAnswer("/tmp/a");
        testing::QueueFileDialogAnswer("/tmp/b.txt");
        testing::QueueFileDialogAnswer("/tmp/c");
        QCOMPARE(GetSaveFileName("Save As", "/home/x/Bank.KSF", "", "KSF"), QStringLiteral("/tmp/a.KSF"));
        QCOMPARE(GetSaveFileName("Save As", "/home/x/Bank.KSF", "", "KSF"), QStringLiteral("/tmp/b.txt"));
        QCOMPARE(GetOpenFileName("Open", ""), QStringLiteral("/tmp/c"));
        QCOMPARE(GetOpenFileName("Open", ""), QString());  // cancelled
        QCOMPARE(testing::TakeProposedSaveNames(), QStringList({"/home/x/Bank.KSF", "/home/x/Bank.KSF"}));
    }

    void fontAndPrintDialogs() {
        QFont font("Sans", 9);
        testing::QueueFontAnswer(false);
        testing::QueueFontAnswer(true, QFont("Serif", 14));
        QVERIFY(!ChooseFont(font));
        QCOMPARE(font.pointSize(), 9);
        QVERIFY(ChooseFont(font));
        QCOMPARE(font.pointSize(), 14);

        QPrinter printer(QPrinter::ScreenResolution);
        bool selectionOnly = false;
        testing::QueuePrintAnswer(true, true);
        QVERIFY(RunPrintDialog(printer, true, selectionOnly));
        QVERIFY(selectionOnly);
        testing::QueuePrintAnswer(true, true);
        QVERIFY(RunPrintDialog(printer, false, selectionOnly));  // no selection to print
        QVERIFY(!selectionOnly);
        QVERIFY(!RunPrintDialog(printer, true, selectionOnly));
    }

    void dialogsGoToQueuedCallbacksThenAreRejected() {
        QDialog dialog;
        dialog.setWindowTitle("Report");
        bool shownWhenAnswered = false;
        testing::QueueDialogAnswer([&](QDialog& shown) {
            shownWhenAnswered = shown.isVisible();
            shown.accept();
        });
        testing::QueueDialogAnswer([](QDialog&) {});  // left open
        QCOMPARE(RunModalDialog(dialog), int(QDialog::Accepted));
        QVERIFY(shownWhenAnswered);
        QCOMPARE(RunModalDialog(dialog), int(QDialog::Rejected));
        QVERIFY(!dialog.isVisible());
        QCOMPARE(RunModalDialog(dialog), int(QDialog::Rejected));  // nothing queued
        QCOMPARE(testing::TakeShownDialogCaptions(), QStringList({"Report", "Report", "Report"}));
    }

    void pathsAndUrlsAreRecordedNotLaunched() {
        QVERIFY(OpenPathOrUrl("https://example.org/login"));
        QVERIFY(OpenPathOrUrl("/usr/bin/true"));
        QVERIFY(!OpenPathOrUrl(""));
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
        testing::SetNow(QDateTime());
        QVERIFY(std::abs(Now().secsTo(QDateTime::currentDateTime())) < 5);
    }
};

QTEST_MAIN(TestSeams)
#include "test_seams.moc"
