// SPDX-License-Identifier: GPL-3.0-or-later
// The item editor page and the password generator page, in their sheets
// through the modal seams.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <functional>

#include "pages/KestrelleAddP.h"
#include "pages/KestrelleGenPassP.h"
#include "pages/PasswordMeter.h"
#include "platform/ByteLimitedEdit.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "res/ResourceData.h"
#include "store/PasswordGenerator.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {

// Runs the item editor and the password generator inside property sheets and checks what they
// show, hand back and ask. A test builds a page on its stack; this helper queues a callback, opens
// the modal sheet and returns its result code, and the callback plays the user while the sheet is
// open. Answers for nested sheets, message boxes and file dialogs must be queued before the step
// that opens them. The page outlives the sheet, so its texts and settings can be read afterwards.
// The seams log shown messages and captions until a test takes them.
QDialog::DialogCode RunSheet(const QString& caption, CPropertyPage& page, testing::SheetAnswer answer) {
    testing::QueueSheetAnswer(std::move(answer));
    CPropertySheet sheet(caption);
    sheet.AddPage(&page);
    return sheet.DoModal();
}

QString Text(QLineEdit* edit) { return edit->text(); }
bool Checked(QAbstractButton* button) { return button->isChecked(); }

// A click on the box or button itself (the middle of a wide check box is
// empty space).
void Click(QAbstractButton* button) {
    // Check boxes and radio buttons are clicked 6 pixels from the left edge, at half height, where
    // the indicator sits. For other buttons the null QPoint makes QTest click the centre of the
    // widget.
    const bool box = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, box ? QPoint(6, button->height() / 2) : QPoint());
}

// An item filled the way the file reader leaves one.
struct TestItem {
    CPasswordItem item;
    TestItem(const char* description, const char* password, GeneratorSettings settings = {}) {
        // The field numbers are 0 description, 1 user name, 2 password, 3 path and 4 additional
        // information. Lengths are in bytes, so a text in another encoding can be passed as it is
        // stored.
        item.SetText(0, description, std::strlen(description));
        item.SetText(1, "user", 4);
        item.SetText(2, password, std::strlen(password));
        item.SetText(3, "/usr/bin/env", 12);
        item.SetText(4, "info", 4);
        item.m_genSettings = settings;
    }
};

// The ids of the controls that Tab visits from the focused one, up to the
// sheet's OK button.
QList<QWidget*> TabOrder(CPropertySheet& sheet) {
    QList<QWidget*> stops;
    QWidget* ok = nullptr;
    // The default button is looked up before the walk starts, because in a dialog a focused
    // auto-default button can take over the default role while Tab moves along.
    for (QPushButton* b : sheet.findChildren<QPushButton*>())
        if (b->isDefault()) ok = b;
    // The bound ends the walk if Tab never reaches the default button, for instance when a box
    // swallows Tab and keeps the focus. The list then holds repeated entries and the comparison
    // with the expected order fails.
    for (int step = 0; step < 40; ++step) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == ok) break;
        stops.append(focus);
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return stops;
}

// A box that is not a QLineEdit is cast unchecked to QPlainTextEdit, so callers must pass one of
// the editor's five text boxes and nothing else.
QString TextOf(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box)) return line->text();
    return static_cast<QPlainTextEdit*>(box)->toPlainText();
}

// Gives the text of a box's limit note, or an empty string when there is no note or it is hidden.
// isVisibleTo() asks about the note relative to its window, so the result does not depend on the
// window itself being on screen; tests that care about that check isVisible() as well.
QString NoteOf(QWidget* box) {
    QLabel* note = LimitNote(box);
    return note && note->isVisibleTo(box->window()) ? note->text() : QString();
}

// Typed key by key, whatever the letters (a line break as Enter).
void Type(QWidget* box, const QString& text) {
    for (QChar c : text) {
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(box, Qt::Key_Return);
            continue;
        }
        // The key code says nothing about the letter; the box inserts the text carried by the
        // event. That way accented letters go through the same typing path as plain ones, without
        // a key code for each.
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(box, &key);
    }
}

// True when at least one limit note is visible and each visible one lies inside the page and is
// tall enough for its wrapped text. With no visible note the result is false, so a page that
// failed to show its notes cannot pass. Positions are mapped to the page first, since a note may
// sit in a nested widget.
bool NotesShowWhole(QWidget& page) {
    int shown = 0;
    for (QWidget* box : page.findChildren<QWidget*>()) {
        QLabel* note = LimitNote(box);
        if (!note || !note->isVisible()) continue;
        ++shown;
        const QRect placed(note->mapTo(&page, QPoint(0, 0)), note->size());
        if (!page.rect().contains(placed) || note->height() < note->heightForWidth(note->width())) return false;
    }
    return shown > 0;
}

// Goes through the application clipboard and Ctrl+V, so the box handles it like a user's paste.
// The clipboard keeps the text afterwards, and the next call replaces it.
void Paste(QWidget* box, const QString& text) {
    QApplication::clipboard()->setText(text);
    QTest::keyClick(box, Qt::Key_V, Qt::ControlModifier);
}

// Codes as a site hands them out: 25 characters each, one a line.
QString RecoveryCodes(int count) {
    QStringList codes;
    // A code is one digit followed by 24 fixed characters. With a CR LF between codes, n of them
    // take n * 25 + (n - 1) * 2 bytes: 30 codes make 808, too long for a field of 598, and 20 make
    // 538, which fits.
    for (int i = 0; i < count; ++i) codes << QStringLiteral("%1-abcd-efgh-ijkl-mnop-qrs").arg(i % 10);
    return codes.join(QStringLiteral("\r\n"));
}

bool AllIn(const std::string& text, const char* set) {
    for (char c : text)
        if (!std::strchr(set, c)) return false;
    // An empty text contains no wrong character, yet it must not count as a match, or a generator
    // that made nothing would pass.
    return !text.empty();
}

}  // namespace

class TestItemPages : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this once before the first test. Test mode comes first and the resources next,
    // so both are in place before any page or sheet is built.
    void initTestCase() {
        testing::EnableTestMode(true);
        InitResources();
    }
    // Runs before each test function and before each row of a table, so a test does not depend on
    // the mode an earlier one left behind.
    void init() { testing::EnableTestMode(true); }

    // ------------------------------------------------------------ generator

    // The defaults; OK before any "&Create" makes a password from them, as
    // "&Create" would, and closes with it.
    void generatorDefaults() {
        GeneratorSettings none;  // an item that never had a password generated
        CKestrelleGenPassP page;
        page.m_pSettings = &none;
        bool okAccepted = false;
        const QDialog::DialogCode result = RunSheet("Generate A Password", page, [&](CPropertySheet& sheet) {
            QCOMPARE(Text(page.m_editMinLength), QString("12"));
            QCOMPARE(Text(page.m_editMaxLength), QString("20"));
            QVERIFY(Checked(page.m_checkNumerals));
            QVERIFY(Checked(page.m_checkLetters));
            QVERIFY(Checked(page.m_checkOtherChars));
            QVERIFY(Checked(page.m_radioDontCare));
            QVERIFY(!Checked(page.m_radioUppercase));
            QCOMPARE(Text(page.m_editResult), QString());
            QVERIFY(!page.m_editResult->isEnabled());
            QCOMPARE(page.m_labelResult->text(), QString("Result: (Length=0)"));
            // OK is expected to succeed here. If it is refused, Cancel closes the sheet, and the
            // failure is reported by the checks after RunSheet() instead of leaving an open sheet
            // behind.
            okAccepted = sheet.PressOK();
            if (!okAccepted) sheet.PressCancel();
        });
        QCOMPARE(result, QDialog::Accepted);
        QVERIFY(okAccepted);
        QVERIFY(testing::TakeShownMessages().empty());
        // The upper length is exclusive when it differs from the lower one: 12 and 20 give 12 to
        // 19 characters, hence the strict comparison.
        QVERIFY(page.m_strResult.Size() >= 12 && page.m_strResult.Size() < 20);
        QCOMPARE(page.m_labelResult->text(), QString("Result: (Length=%1)").arg(page.m_strResult.Size()));
    }

    void generatorStartingOptions_data() {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<bool>("stored");
        QTest::newRow("8 to 8") << 8 << 8 << true;
        QTest::newRow("1 to 598") << 1 << 598 << true;
        // From here on the lengths are unusable: a minimum above the maximum, or a minimum below
        // 1. The page must then ignore the settings it was given.
        QTest::newRow("minimum above maximum") << 10 << 5 << false;
        QTest::newRow("minimum 0") << 0 << 5 << false;
        QTest::newRow("maximum 0") << 0 << 0 << false;
        QTest::newRow("negative minimum") << -3 << 5 << false;
    }
    void generatorStartingOptions() {
        QFETCH(int, minimum);
        QFETCH(int, maximum);
        QFETCH(bool, stored);
        GeneratorSettings settings{0, 1, 0, 1, minimum, maximum};  // letters only, uppercase
        CKestrelleGenPassP page;
        page.m_pSettings = &settings;
        RunSheet("Generate A Password", page, [&](CPropertySheet& sheet) {
            // Bad lengths discard the whole set, not just the two numbers. With 10 and 5 the page
            // shows 12 and 20, and numerals and other characters are checked again although the
            // settings switch them off.
            QCOMPARE(Text(page.m_editMinLength), stored ? QString::number(minimum) : QString("12"));
            QCOMPARE(Text(page.m_editMaxLength), stored ? QString::number(maximum) : QString("20"));
            QCOMPARE(Checked(page.m_checkNumerals), !stored);
            QVERIFY(Checked(page.m_checkLetters));
            QCOMPARE(Checked(page.m_checkOtherChars), !stored);
            QCOMPARE(Checked(page.m_radioUppercase), stored);
            QCOMPARE(Checked(page.m_radioDontCare), !stored);
            sheet.PressCancel();
        });
    }

    void generatorLengthRuleAndRefusals_data() {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<int>("shortest");  // -1: refused, empty result
        QTest::addColumn<int>("longest");
        QTest::addColumn<QString>("reason");  // said by "&Create" and by OK when refused
        QTest::newRow("8 and 8") << "8"
                                 << "8" << 8 << 8 << QString();
        // With 8 and 9 the range 8 up to but not including 9 holds a single length. Equal bounds
        // are the exception to that rule: 8 and 8 would otherwise be an empty range, and they give
        // exactly 8.
        QTest::newRow("8 and 9: the maximum is never reached") << "8"
                                                               << "9" << 8 << 8 << QString();
        QTest::newRow("8 and 12") << "8"
                                  << "12" << 8 << 11 << QString();
        QTest::newRow("598 and 598") << "598"
                                     << "598" << 598 << 598 << QString();
        QTest::newRow("maximum 599") << "8"
                                     << "599" << -1 << -1 << "The maximum length cannot be above 598.";
        QTest::newRow("minimum 0") << "0"
                                   << "8" << -1 << -1 << "The minimum length must be at least 1.";
        QTest::newRow("empty minimum") << ""
                                       << "8" << -1 << -1 << "The minimum length must be at least 1.";
        QTest::newRow("maximum below minimum") << "9"
                                               << "8" << -1 << -1 << "The minimum length is above the maximum length.";
    }
    void generatorLengthRuleAndRefusals() {
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(int, shortest);
        QFETCH(int, longest);
        QFETCH(QString, reason);
        // Enough presses to meet both ends of a range. With 8 and 12 four lengths are possible; if
        // they are equally likely, 40 presses miss the 8 or the 11 about once in 50,000 runs. Far
        // fewer presses would make the test fail at random.
        constexpr int kPresses = 40;
        CKestrelleGenPassP page;
        // The starting values lie outside what a press can yield, so the first press replaces
        // both. A refused press leaves the result box empty and counts as length 0, which is what
        // seenLongest shows for the refused rows.
        int seenShortest = 1000, seenLongest = -1;
        QString label;
        bool accepted = false;
        RunSheet("Generate A Password", page, [&](CPropertySheet& sheet) {
            page.m_editMinLength->setText(minimum);
            page.m_editMaxLength->setText(maximum);
            for (int i = 0; i < kPresses; ++i) {
                Click(page.m_btnCreate);
                const int length = static_cast<int>(Text(page.m_editResult).size());
                seenShortest = std::min(seenShortest, length);
                seenLongest = std::max(seenLongest, length);
            }
            // Read before OK is pressed, so the later comparison with m_strResult also shows that
            // OK hands back the last password created and does not make another.
            label = page.m_labelResult->text();
            accepted = sheet.PressOK();
            if (!accepted) sheet.PressCancel();
        });
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(accepted, shortest > 0);
        if (shortest < 0) {
            QCOMPARE(seenLongest, 0);
            QCOMPARE(label, QString("Result: (Length=0)"));
            // Each press of "&Create" and the refused OK say why.
            QCOMPARE(int(shown.size()), kPresses + 1);
            for (const auto& message : shown) QCOMPARE(message.text, reason);
        } else {
            QVERIFY(shown.empty());
            QCOMPARE(seenShortest, shortest);
            QCOMPARE(seenLongest, longest);
            QCOMPARE(label, QString("Result: (Length=%1)").arg(page.m_strResult.Size()));
            QVERIFY(page.m_strResult.Size() >= static_cast<size_t>(shortest));
        }
    }

    void generatorClasses_data() {
        QTest::addColumn<int>("clicked");     // which box to keep (1 numerals, 2 letters, 3 others)
        QTest::addColumn<int>("caseButton");  // don't care, uppercase, lowercase
        QTest::addColumn<QString>("allowed");
        // The case choice has no effect on digits: with uppercase selected, a password of numerals
        // must still consist of 0 to 9.
        QTest::newRow("numerals only, uppercase") << 1 << 1 << QString("0123456789");
        QTest::newRow("letters only, uppercase") << 2 << 1 << QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        QTest::newRow("letters only, lowercase") << 2 << 2 << QString("abcdefghijklmnopqrstuvwxyz");
        QTest::newRow("other characters only") << 3 << 0 << QString(kestrelle::kOtherCharacters);
    }
    void generatorClasses() {
        QFETCH(int, clicked);
        QFETCH(int, caseButton);
        QFETCH(QString, allowed);
        CKestrelleGenPassP page;
        RunSheet("Generate A Password", page, [&](CPropertySheet& sheet) {
            QAbstractButton* const boxes[] = {page.m_checkNumerals, page.m_checkLetters, page.m_checkOtherChars};
            // No settings are given to this page, so the three boxes start checked. Clicking the
            // two that are not wanted leaves the one under test.
            for (int i = 0; i < 3; ++i)
                if (i + 1 != clicked) Click(boxes[i]);
            QAbstractButton* const cases[] = {page.m_radioDontCare, page.m_radioUppercase, page.m_radioLowercase};
            Click(cases[caseButton]);
            page.m_editMinLength->setText("40");
            page.m_editMaxLength->setText("40");
            Click(page.m_btnCreate);
            QVERIFY(sheet.PressOK());
        });
        const std::string result(page.m_strResult.View());
        QCOMPARE(result.size(), size_t(40));
        QVERIFY2(AllIn(result, allowed.toLatin1().constData()), result.c_str());
        // Options() is asked after the sheet has closed and must still return what the user chose.
        // The case number equals the index in the cases array: 0 don't care, 1 uppercase, 2
        // lowercase.
        const GeneratorSettings options = page.Options();
        QCOMPARE(options.nMinLength, 40);
        QCOMPARE(options.nMaxLength, 40);
        QCOMPARE(options.bNumerals, clicked == 1 ? 1 : 0);
        QCOMPARE(options.bLetters, clicked == 2 ? 1 : 0);
        QCOMPARE(options.nMatchCase, caseButton);

        // With no class at all nothing is made, and both "&Create" and OK say why.
        CKestrelleGenPassP none;
        bool accepted = true;
        RunSheet("Generate A Password", none, [&](CPropertySheet& sheet) {
            // One click on each of the three checked boxes leaves no kind of character to draw
            // from. The press of "&Create" and the press of OK then account for the two messages
            // counted below.
            for (QAbstractButton* box : {none.m_checkNumerals, none.m_checkLetters, none.m_checkOtherChars}) Click(box);
            Click(none.m_btnCreate);
            QCOMPARE(Text(none.m_editResult), QString());
            accepted = sheet.PressOK();
            if (!accepted) sheet.PressCancel();
        });
        QVERIFY(!accepted);
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(int(shown.size()), 2);
        for (const auto& message : shown) QCOMPARE(message.text, QString("Choose at least one kind of character."));
    }

    void generatorLengthBoxesTakeThreeDigits() {
        CKestrelleGenPassP page;
        RunSheet("Generate A Password", page, [&](CPropertySheet& sheet) {
            for (QLineEdit* edit : {page.m_editMinLength, page.m_editMaxLength}) {
                // The box starts with the default, which would already use up two of the three
                // places. Once it is empty, "1a2-34" goes in as 1, 2, 3: the letter and the minus
                // are rejected, and the 4 would be a fourth digit.
                edit->clear();
                edit->setFocus();
                QTest::keyClicks(edit, "1a2-34");
                QCOMPARE(edit->text(), QString("123"));
            }
            sheet.PressCancel();
        });
    }

    void parseLeadingInt_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("plain") << "12" << 12;
        QTest::newRow("blanks and sign") << "  +7x" << 7;
        QTest::newRow("negative") << "-5" << -5;
        QTest::newRow("no digits") << "abc" << 0;
        QTest::newRow("empty") << "" << 0;
        // A number that does not fit an int gives 0 instead of the nearest limit, the same result
        // as a text without digits. Text behind the digits is ignored, as the x in "  +7x" shows.
        QTest::newRow("too large") << "99999999999" << 0;
    }
    void parseLeadingInt() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(ParseLeadingInt(text), value);
    }

    // ------------------------------------------------------------ editor

    void editorRefusesAnEmptyDescriptionFirst() {
        CKestrelleAddP page;
        bool accepted = true;
        const QDialog::DialogCode result = RunSheet("Add Item", page, [&](CPropertySheet& sheet) {
            // Both the description and the password are missing, but just one message may appear:
            // the description is checked first, and its refusal ends the attempt before the
            // password question. The callback then returns with the sheet still open, which
            // DoModal() reports as Rejected.
            accepted = sheet.PressOK();  // no description, no password
        });
        QCOMPARE(result, QDialog::Rejected);
        QVERIFY(!accepted);
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(int(shown.size()), 1);
        QCOMPARE(shown[0].text, QString("You have not specify the description of the item."));
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(shown[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }

    void editorAsksAboutAnEmptyPassword() {
        CKestrelleAddP page;
        bool firstAccepted = true;
        // Answers are used in the order they were queued: the first press of OK gets No and leaves
        // the sheet open, the second gets Yes and closes it.
        testing::QueueMessageBoxAnswer(QMessageBox::No);
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        const QDialog::DialogCode result = RunSheet("Add Item", page, [&](CPropertySheet& sheet) {
            page.m_editDescription->setText("Only a description");
            firstAccepted = sheet.PressOK();  // No: the sheet stays
            QVERIFY(sheet.isVisible());
            sheet.PressOK();  // Yes
        });
        QVERIFY(!firstAccepted);
        QCOMPARE(result, QDialog::Accepted);
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(int(shown.size()), 2);
        for (const auto& message : shown) {
            QCOMPARE(message.text,
                     QString("You have not create password for this item, are you sure you want to save this "
                             "item and return?"));
            QCOMPARE(message.icon, QMessageBox::Warning);
            QCOMPARE(message.buttons, QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(message.defaultButton, QMessageBox::Yes);
        }
        QCOMPARE(page.m_strDescription, std::string("Only a description"));
        QVERIFY(page.m_strPassword.Empty());
        // No item was loaded and the generator was not opened, so the settings handed back stay at
        // zero, which marks an item without a generated password.
        QCOMPARE(page.m_genSettings.nMaxLength, 0);
        QCOMPARE(page.m_genSettings.bLetters, 0);
    }

    void editorFilledFromAnItem() {
        // The last two numbers of the settings are the minimum and maximum length. They must come
        // back unchanged when the user edits a text without opening the generator, which the check
        // for 12 below confirms.
        TestItem stored("Bank", "s3cret", {1, 1, 0, 0, 8, 12});
        CKestrelleAddP page;
        page.m_pItem = &stored.item;
        const QDialog::DialogCode result = RunSheet("Edit Item", page, [&](CPropertySheet& sheet) {
            QCOMPARE(Text(page.m_editDescription), QString("Bank"));
            QCOMPARE(Text(page.m_editUserName), QString("user"));
            QCOMPARE(Text(page.m_editPassword), QString("s3cret"));
            QCOMPARE(page.m_editPassword->echoMode(), QLineEdit::Password);  // until the eye is pressed
            QCOMPARE(Text(page.m_editPathOrUrl), QString("/usr/bin/env"));
            QCOMPARE(page.m_editAdditionalInfo->toPlainText(), QString("info"));
            page.m_editUserName->setText("someone else");
            QVERIFY(sheet.PressOK());
        });
        QCOMPARE(result, QDialog::Accepted);
        QVERIFY(testing::TakeShownMessages().empty());
        QCOMPARE(page.m_strUserName, std::string("someone else"));
        QCOMPARE(page.m_strPassword.View(), std::string_view("s3cret"));  // locked, unchanged
        QCOMPARE(page.m_genSettings.nMaxLength, 12);
        QCOMPARE(std::string(stored.item.m_szUserName), std::string("user"));  // the page never writes the item
    }

    void editorLockEnablesAndDisables() {
        TestItem stored("Bank", "s3cret");
        CKestrelleAddP page;
        page.m_pItem = &stored.item;
        RunSheet("Edit Item", page, [&](CPropertySheet& sheet) {
            // A stored password arrives locked: the box is checked, and both the password field
            // and the generate button are disabled. Two clicks then go through unlocked and back
            // to locked, so the controls must follow the box in both directions.
            QVERIFY(Checked(page.m_checkProtected));
            QVERIFY(!page.m_editPassword->isEnabled());
            QVERIFY(!page.m_btnGenerate->isEnabled());
            Click(page.m_checkProtected);
            QVERIFY(page.m_editPassword->isEnabled());
            QVERIFY(page.m_btnGenerate->isEnabled());
            Click(page.m_checkProtected);
            QVERIFY(!page.m_editPassword->isEnabled());
            QVERIFY(!page.m_btnGenerate->isEnabled());
            sheet.PressCancel();
        });

        // With an empty password there is nothing to protect, so the lock starts open and the user
        // can type or generate at once.
        TestItem open("No password", "");
        CKestrelleAddP empty;
        empty.m_pItem = &open.item;
        RunSheet("Edit Item", empty, [&](CPropertySheet& sheet) {
            QVERIFY(!Checked(empty.m_checkProtected));
            QVERIFY(empty.m_editPassword->isEnabled());
            QVERIFY(empty.m_btnGenerate->isEnabled());
            sheet.PressCancel();
        });
    }

    void generateThenCancelKeepsPasswordAndSettings() {
        // The empty password keeps the lock open. With a stored one the generate button would be
        // disabled, and the click below would do nothing.
        TestItem stored("Bank", "", {1, 0, 0, 0, 5, 6});
        CKestrelleAddP page;
        page.m_pItem = &stored.item;
        QString shownAfter;
        const QDialog::DialogCode result = RunSheet("Edit Item", page, [&](CPropertySheet& sheet) {
            page.m_editPassword->setText("typed");
            // The nested sheet opens inside the editor's own callback, so its answer has to be
            // queued right before the click that opens it. The click returns when the generator
            // has closed, which is why the password can be read on the next line.
            testing::QueueSheetAnswer([](CPropertySheet& generator) {
                auto* gen = static_cast<CKestrelleGenPassP*>(generator.Page(0));
                gen->OnCreate();
                generator.PressCancel();
            });
            Click(page.m_btnGenerate);
            shownAfter = Text(page.m_editPassword);
            sheet.PressCancel();
        });
        QCOMPARE(result, QDialog::Rejected);
        // Captions are logged in the order the sheets open. The list shows that the generator
        // really ran and that the unchanged password is not due to a click without effect.
        QCOMPARE(testing::TakeShownSheetCaptions(), QStringList({"Edit Item", "Generate A Password"}));
        QCOMPARE(shownAfter, QString("typed"));
        QCOMPARE(page.m_genSettings.nMinLength, 5);
        QCOMPARE(page.m_genSettings.nMaxLength, 6);
        QCOMPARE(stored.item.m_genSettings.nMaxLength, 6);
        QCOMPARE(std::string(stored.item.m_szPassword), std::string());
    }

    void generateTwiceReplacesPasswordAndSettings() {
        CKestrelleAddP page;
        QString firstPassword, secondStartMin, description;
        const QDialog::DialogCode result = RunSheet("Add Item", page, [&](CPropertySheet& sheet) {
            page.m_editDescription->setText("typed first");
            testing::QueueSheetAnswer([](CPropertySheet& generator) {
                auto& gen = *static_cast<CKestrelleGenPassP*>(generator.Page(0));
                gen.m_editMinLength->setText("9");
                gen.m_editMaxLength->setText("9");
                Click(gen.m_checkOtherChars);
                Click(gen.m_radioLowercase);
                Click(gen.m_btnCreate);
                generator.PressOK();
            });
            Click(page.m_btnGenerate);
            firstPassword = Text(page.m_editPassword);
            description = Text(page.m_editDescription);
            testing::QueueSheetAnswer([&](CPropertySheet& generator) {
                auto& gen = *static_cast<CKestrelleGenPassP*>(generator.Page(0));
                // The second generator must start from what the first one handed back, although
                // nothing has been saved yet: length 9, other characters off, lowercase on. The
                // page therefore keeps the accepted settings itself between the two calls.
                secondStartMin = Text(gen.m_editMinLength);
                QVERIFY(!Checked(gen.m_checkOtherChars));
                QVERIFY(Checked(gen.m_radioLowercase));
                gen.m_editMinLength->setText("30");
                gen.m_editMaxLength->setText("30");
                Click(gen.m_btnCreate);
                generator.PressOK();
            });
            Click(page.m_btnGenerate);
            QVERIFY(sheet.PressOK());
        });
        QCOMPARE(result, QDialog::Accepted);
        QCOMPARE(firstPassword.size(), 9);
        QCOMPARE(description, QString("typed first"));
        QCOMPARE(secondStartMin, QString("9"));
        // The length of 30 comes from the second run, while the character kinds and the case were
        // set in the first run and only carried over.
        QCOMPARE(page.m_strPassword.Size(), size_t(30));
        QCOMPARE(page.m_genSettings.nMinLength, 30);
        QCOMPARE(page.m_genSettings.nMaxLength, 30);
        QCOMPARE(page.m_genSettings.bOtherChars, 0);
        QCOMPARE(page.m_genSettings.bNumerals, 1);
        QCOMPARE(page.m_genSettings.nMatchCase, 2);
        QVERIFY(testing::TakeShownMessages().empty());
    }

    void browseFillsOnlyThePath() {
        CKestrelleAddP page;
        QString afterCancel, afterChoice, description;
        RunSheet("Add Item", page, [&](CPropertySheet& sheet) {
            page.m_editDescription->setText("kept");
            page.m_editPathOrUrl->setText("old path");
            // An empty answer stands for a cancelled file dialog and must leave the old path
            // alone. The later choice contains spaces and has to arrive as it is, without quotes
            // or escapes.
            testing::QueueFileDialogAnswer(QString());  // cancelled
            Click(page.m_btnBrowse);
            afterCancel = Text(page.m_editPathOrUrl);
            testing::QueueFileDialogAnswer("/opt/some tool/run me");
            Click(page.m_btnBrowse);
            afterChoice = Text(page.m_editPathOrUrl);
            description = Text(page.m_editDescription);
            sheet.PressCancel();
        });
        QCOMPARE(afterCancel, QString("old path"));
        QCOMPARE(afterChoice, QString("/opt/some tool/run me"));
        QCOMPARE(description, QString("kept"));
    }

    // Typing stops at the limit with a note under the box; nothing typed
    // before is lost, and OK stores the full texts.
    void typingStopsAtTheLimitWithANote() {
        CKestrelleAddP page;
        QStringList notes;
        RunSheet("Add Item", page, [&](CPropertySheet& sheet) {
            for (QLineEdit* edit :
                 {page.m_editDescription, page.m_editUserName, page.m_editPassword, page.m_editPathOrUrl}) {
                edit->setFocus();
                // One letter more than fits: the 599th key press is refused, the box stays at 598,
                // and the note explains why.
                QTest::keyClicks(edit, QString(599, QLatin1Char('x')));
                QCOMPARE(edit->text().size(), 598);
                notes << NoteOf(edit);
            }
            // A line break is two stored bytes: at 597 it no longer fits.
            auto* info = page.m_editAdditionalInfo;
            info->setFocus();
            // Filled to 597, the box has one byte left. Enter would need two, for CR and LF, and
            // so is refused although the text on screen would grow by a single character.
            QTest::keyClicks(info, QString(597, QLatin1Char('y')));
            QTest::keyClick(info, Qt::Key_Return);
            QCOMPARE(info->toPlainText(), QString(597, QLatin1Char('y')));
            notes << NoteOf(info);
            // The sheet makes room for the notes: each shows whole, inside the page.
            QTRY_VERIFY(NotesShowWhole(page));
            // A letter takes the last free byte, 597 + 1 = 598. It is accepted, so the refusal
            // text must give way to the plain count.
            QTest::keyClicks(info, "y");
            QCOMPARE(NoteOf(info), QString("598 of 598 bytes"));  // an accepted change shows the count again
            QVERIFY(sheet.PressOK());
        });
        // Four single-line fields and the additional information each add one note, and the
        // wording must be the same for all five.
        QCOMPARE(notes, QStringList(5, "Nothing more fits: this field holds at most 598 bytes."));
        QCOMPARE(page.m_strDescription.size(), size_t(598));
        QCOMPARE(page.m_strPassword.Size(), size_t(598));
        QCOMPARE(page.m_strAdditionalInfo.size(), size_t(598));
        QVERIFY(testing::TakeShownMessages().empty());
    }

    // A paste that does not fit is refused whole, the box unchanged and its
    // history intact; one that fits goes in whole.
    void aPasteThatDoesNotFitIsRefusedWhole_data() {
        QTest::addColumn<int>("box");  // description, user name, password, path, additional information
        QTest::addColumn<QString>("tooLong");
        QTest::addColumn<int>("tooLongBytes");
        QTest::addColumn<QString>("fits");
        const QString x599(599, QLatin1Char('x'));
        const QString accents = QString::fromUtf8("\xC3\xA9").repeated(300);  // 300 characters, 600 bytes
        QTest::newRow("description, 599 bytes") << 0 << x599 << 599 << QString("short");
        // The limit counts UTF-8 bytes, not letters: 300 accented letters are 600 bytes and too
        // long, while 290 of them are 580 and fit.
        QTest::newRow("user name, 300 accented letters") << 1 << accents << 600 << accents.left(290);
        QTest::newRow("password, 599 bytes") << 2 << x599 << 599 << QString(590, QLatin1Char('p'));
        QTest::newRow("path, 599 bytes") << 3 << x599 << 599 << QString("/usr/bin/env");
        // The pasted size is counted with CR LF line ends: 30 * 25 characters plus 29 * 2 bytes of
        // line breaks is 808. Counted with single line feeds it would be 779, and the note would
        // name the wrong number.
        QTest::newRow("additional information, 30 recovery codes")
            << 4 << RecoveryCodes(30) << 30 * 25 + 29 * 2 << RecoveryCodes(20);  // 538 bytes
    }
    void aPasteThatDoesNotFitIsRefusedWhole() {
        QFETCH(int, box);
        QFETCH(QString, tooLong);
        QFETCH(int, tooLongBytes);
        QFETCH(QString, fits);
        CKestrelleAddP page;
        QString afterRefusal, note, afterUndo, afterFit;
        bool noteVisible = false;
        RunSheet("Add Item", page, [&](CPropertySheet& sheet) {
            QWidget* const boxes[] = {page.m_editDescription, page.m_editUserName, page.m_editPassword,
                                      page.m_editPathOrUrl, page.m_editAdditionalInfo};
            QWidget* edit = boxes[box];
            edit->setFocus();
            QTest::keyClicks(edit, "kept");
            Paste(edit, tooLong);
            afterRefusal = TextOf(edit);
            note = NoteOf(edit);
            // Read while the sheet is still open, because a note inside a closed window is no
            // longer visible.
            noteVisible = LimitNote(edit)->isVisible();
            // A single undo must take back the typed "kept" and leave the box empty. If the
            // refused paste had been inserted and then removed, it would have left its own steps
            // in the history, and undo would reach those first.
            QTest::keyClick(edit, Qt::Key_Z, Qt::ControlModifier);  // undoes the typing
            afterUndo = TextOf(edit);
            Paste(edit, fits);
            afterFit = TextOf(edit);
            sheet.PressCancel();
        });
        QCOMPARE(afterRefusal, QString("kept"));
        QCOMPARE(
            note,
            QString("The pasted text (%1 bytes) does not fit: this field holds at most 598 bytes.").arg(tooLongBytes));
        QVERIFY(noteVisible);
        QCOMPARE(afterUndo, QString());
        QString expected = fits;
        // The text box holds line breaks as a single line feed, so the expected text is converted
        // before the two are compared.
        expected.replace("\r\n", "\n");
        QCOMPARE(afterFit, expected);
    }

    // Drops and the context menu's Paste are refused the same way.
    void dropAndMenuPasteAreRefusedToo() {
        CKestrelleAddP page;
        QString droppedInfo, droppedLine, menuPasted, dropNote, menuNote;
        RunSheet("Add Item", page, [&](CPropertySheet& sheet) {
            QMimeData data;
            data.setText(RecoveryCodes(30));
            // A text area receives its drops on the viewport, a line edit on the widget itself.
            // Sending the events to the wrong one would leave the text empty for the wrong reason.
            for (QWidget* target : {static_cast<QWidget*>(page.m_editAdditionalInfo->viewport()),
                                    static_cast<QWidget*>(page.m_editDescription)}) {
                const QPoint at(5, 5);
                // A drop is preceded by a drag enter, as in a real drag, so that the widget can
                // prepare for it and decide whether to accept the data.
                QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(target, &enter);
                QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
                QApplication::sendEvent(target, &drop);
            }
            droppedInfo = page.m_editAdditionalInfo->toPlainText();
            droppedLine = page.m_editDescription->text();
            dropNote = NoteOf(page.m_editDescription);

            QApplication::clipboard()->setText(QString(700, QLatin1Char('m')));
            QLineEdit* user = page.m_editUserName;
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(5, 5), user->mapToGlobal(QPoint(5, 5)));
            QApplication::sendEvent(user, &menuEvent);
            QMenu* menu = nullptr;
            // The context menu opens as a popup of its own, so it is found among the visible
            // top-level widgets and not among the children of the line edit.
            for (QWidget* top : QApplication::topLevelWidgets())
                if (auto* m = qobject_cast<QMenu*>(top); m && m->isVisible()) menu = m;
            QVERIFY(menu);
            QAction* paste = nullptr;
            // Qt names the standard paste action "edit-paste". Searching by that name keeps the
            // test independent of the translated menu text and of the action's position.
            for (QAction* action : menu->actions())
                if (action->objectName() == "edit-paste") paste = action;
            QVERIFY(paste);
            paste->trigger();
            menu->close();
            menuPasted = user->text();
            menuNote = NoteOf(user);
            sheet.PressCancel();
        });
        QCOMPARE(droppedInfo, QString());
        QCOMPARE(droppedLine, QString());
        QCOMPARE(dropNote, QString("The dropped text (808 bytes) does not fit: this field holds at most 598 bytes."));
        QCOMPARE(menuPasted, QString());
        QCOMPARE(menuNote, QString("The pasted text (700 bytes) does not fit: this field holds at most 598 bytes."));
    }

    // From 80 % of the limit each box shows its stored size: line breaks as
    // two bytes, other letters as their UTF-8, an untouched text as stored.
    void byteCountShowsNearTheLimit_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("note");
        // 80 % of 598 is 478.4, so 478 bytes are still below the mark and 479 are the first size
        // that shows the count.
        QTest::newRow("description, 478 bytes: hidden") << 0 << QString(478, QLatin1Char('d')) << QString();
        QTest::newRow("description, 479 bytes") << 0 << QString(479, QLatin1Char('d')) << "479 of 598 bytes";
        QTest::newRow("password, 480 bytes") << 2 << QString(480, QLatin1Char('p')) << "480 of 598 bytes";
        // A line "ab" with its break is 3 characters in the box but 4 stored bytes: 119 lines make
        // 476 and stay hidden, 120 make 480 and show.
        QTest::newRow("notes, 119 lines of 2 letters: hidden") << 4 << QString("ab\n").repeated(119) << QString();
        QTest::newRow("notes, 120 lines of 2 letters") << 4 << QString("ab\n").repeated(120) << "480 of 598 bytes";
        QTest::newRow("user name, 245 accented letters")
            << 1 << QString::fromUtf8("\xC3\xA9").repeated(245) << "490 of 598 bytes";
    }
    void byteCountShowsNearTheLimit() {
        QFETCH(int, box);
        QFETCH(QString, typed);
        QFETCH(QString, note);
        CKestrelleAddP page;
        QString shown;
        bool visible = true;
        RunSheet("Add Item", page, [&](CPropertySheet& sheet) {
            QWidget* const boxes[] = {page.m_editDescription, page.m_editUserName, page.m_editPassword,
                                      page.m_editPathOrUrl, page.m_editAdditionalInfo};
            boxes[box]->setFocus();
            // Type() sends a line feed as Enter and accented letters as event text, so the count
            // follows real key presses and not a text set in one go.
            Type(boxes[box], typed);
            shown = NoteOf(boxes[box]);
            visible = LimitNote(boxes[box])->isVisible();
            sheet.PressCancel();
        });
        QCOMPARE(shown, note);
        QCOMPARE(visible, !note.isEmpty());
    }

    // A text stored in Windows-1252 counts its stored bytes while untouched;
    // once changed it is stored as UTF-8, which no longer fits.
    void anUntouchedTextCountsItsStoredBytes() {
        const std::string stored(480, '\xE9');  // "é" in Windows-1252: 480 bytes, 960 as UTF-8
        TestItem item(stored.c_str(), "");
        CKestrelleAddP page;
        page.m_pItem = &item.item;
        QString before, after;
        int length = 0;
        RunSheet("Edit Item", page, [&](CPropertySheet& sheet) {
            // The note is read before anything is typed: an opened item shows its count at once,
            // because its 480 stored bytes are already past the 80 % mark.
            before = NoteOf(page.m_editDescription);
            page.m_editDescription->setFocus();
            // Puts the cursor behind the last letter with nothing selected, so the next key adds
            // to the text and does not replace any of it.
            page.m_editDescription->end(false);
            // With the x the text would have to be stored as UTF-8: 480 letters of two bytes plus
            // one make 961, above 598. The key is refused, so the text counts as untouched and OK
            // returns the original bytes.
            QTest::keyClicks(page.m_editDescription, "x");
            after = NoteOf(page.m_editDescription);
            length = static_cast<int>(page.m_editDescription->text().size());
            testing::QueueMessageBoxAnswer(QMessageBox::Yes);  // no password: save anyway
            QVERIFY(sheet.PressOK());
        });
        QCOMPARE(before, QString("480 of 598 bytes"));
        QCOMPARE(after, QString("Nothing more fits: this field holds at most 598 bytes."));
        QCOMPARE(length, 480);
        QCOMPARE(page.m_strDescription, stored);  // untouched: the stored bytes as they were
    }

    // The user's Cancel, Escape and the window's close button ask before
    // changes are dropped; without changes the editor closes at once. The
    // program's own cancel never asks, and the page still tells its texts.
    void cancellingChangesAsks_data() {
        QTest::addColumn<int>("how");     // 0 Cancel button, 1 Escape, 2 close button
        QTest::addColumn<int>("change");  // 0 none, 1 typed, 2 typed and taken back, 3 generated, 4 browsed
        QTest::addColumn<int>("answer");  // to the question, when asked
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        const char* const hows[] = {"cancel", "escape", "close button"};
        for (int how = 0; how < 3; ++how) {
            // The answer prepared here is No although no question is expected. Should the editor
            // ask anyway, the sheet would stay open and both the message count and the closed
            // check would fail.
            QTest::addRow("%s, no change", hows[how]) << how << 0 << int(QMessageBox::No) << false << true;
            QTest::addRow("%s, typed, no", hows[how]) << how << 1 << int(QMessageBox::No) << true << false;
            QTest::addRow("%s, typed, yes", hows[how]) << how << 1 << int(QMessageBox::Yes) << true << true;
        }
        // Typing a letter and deleting it leaves the text as it was. The editor must compare
        // contents, since a mere "was edited" mark would ask about nothing.
        QTest::newRow("cancel, typed and taken back") << 0 << 2 << int(QMessageBox::No) << false << true;
        QTest::newRow("cancel, generated password, no") << 0 << 3 << int(QMessageBox::No) << true << false;
        QTest::newRow("cancel, browsed path, no") << 0 << 4 << int(QMessageBox::No) << true << false;
    }
    void cancellingChangesAsks() {
        QFETCH(int, how);
        QFETCH(int, change);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        TestItem stored("Bank", "");
        CKestrelleAddP page;
        page.m_pItem = &stored.item;
        bool openAfter = false;
        const QDialog::DialogCode result = RunSheet("Edit Item", page, [&](CPropertySheet& sheet) {
            QLineEdit* user = page.m_editUserName;
            user->setFocus();
            if (change == 1 || change == 2) QTest::keyClicks(user, "x");
            if (change == 2) QTest::keyClick(user, Qt::Key_Backspace);
            if (change == 3) {
                testing::QueueSheetAnswer([](CPropertySheet& generator) {
                    static_cast<CKestrelleGenPassP*>(generator.Page(0))->OnCreate();
                    generator.PressOK();
                });
                Click(page.m_btnGenerate);
            }
            if (change == 4) {
                testing::QueueFileDialogAnswer("/bin/true");
                Click(page.m_btnBrowse);
            }
            // Empties the message log, so that the count after the sheet contains nothing but what
            // the cancelling itself brings up.
            testing::TakeShownMessages();
            testing::QueueMessageBoxAnswer(answer);
            switch (how) {
            case 0: Click(sheet.CancelButton()); break;
            // Escape is sent to the focused line edit and not to the sheet, so the test also
            // covers the way it travels from the box up to the dialog.
            case 1: QTest::keyClick(user, Qt::Key_Escape); break;
            default: sheet.close(); break;
            }
            openAfter = sheet.isVisible();
        });
        // Rejected is expected even in the rows where the sheet stays open, since the callback
        // ends without an accepted OK. Whether the sheet really closed is told by openAfter, taken
        // inside the callback.
        QCOMPARE(result, QDialog::Rejected);
        QCOMPARE(openAfter, !closed);
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(asked ? 1 : 0));
        if (asked) {
            QCOMPARE(shown[0].text, QString("Discard the changes to this item?"));
            QCOMPARE(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(shown[0].defaultButton, QMessageBox::No);
        }
        QCOMPARE(std::string(stored.item.m_szUserName), std::string("user"));
    }

    void theProgramsCancelDoesNotAsk() {
        TestItem stored("Bank", "s3cret");
        CKestrelleAddP page;
        page.m_pItem = &stored.item;
        bool changedBefore = true, changedAfter = false, saved = false, openAfter = true;
        const QDialog::DialogCode result = RunSheet("Edit Item", page, [&](CPropertySheet& sheet) {
            // Asked right after opening: filling the boxes from the item must not count as a
            // change, or cancelling an untouched item would bring up the question.
            changedBefore = page.HasChanges();
            page.m_editDescription->setFocus();
            page.m_editDescription->end(false);
            QTest::keyClicks(page.m_editDescription, " account");
            changedAfter = page.HasChanges();
            // Save() copies the boxes into the page's texts and reports success without closing
            // the sheet. It must come before the cancel, so that the caller can still pick up
            // "Bank account" from a sheet that ends as Rejected.
            saved = page.Save();
            sheet.CancelWithoutAsking();
            openAfter = sheet.isVisible();
        });
        QCOMPARE(result, QDialog::Rejected);
        QVERIFY(!openAfter);
        QVERIFY(!changedBefore);
        QVERIFY(changedAfter);
        QVERIFY(saved);
        QCOMPARE(page.m_strDescription, std::string("Bank account"));
        QCOMPARE(page.m_strPassword.View(), std::string_view("s3cret"));
        QVERIFY(testing::TakeShownMessages().empty());
    }

    // Typed line breaks take two stored bytes each: a note that fits the
    // box but not the file is refused with the limit, never cut.
    void aNoteLongerWithItsLineBreaksIsRefused() {
        CKestrelleAddP page;
        bool firstOk = true;
        RunSheet("Add Item", page, [&](CPropertySheet& sheet) {
            // Description and password are filled so that neither the missing-description error
            // nor the empty-password question gets in the way; the single message counted below
            // must be the one about the length.
            page.m_editDescription->setText("d");
            page.m_editPassword->setText("p");
            auto* info = page.m_editAdditionalInfo;
            // setPlainText() gets past the limit that holds for typing and pasting, so the check
            // made by OK is the one under test. Of the 199 lines, each takes 3 bytes in the box
            // and 4 when stored: 597 against 796.
            info->setPlainText(QString("ab\n").repeated(199));  // 597 bytes shown, 796 stored
            firstOk = sheet.PressOK();
            info->setPlainText(QString("ab\n").repeated(149));  // 596 stored
            QVERIFY(sheet.PressOK());
        });
        QVERIFY(!firstOk);
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].text, QString("Please enter no more than 598 characters."));
        QCOMPARE(page.m_strAdditionalInfo, QString("ab\r\n").repeated(149).toStdString());
    }

    void enterStartsALineOnlyInTheAdditionalInformation() {
        CKestrelleAddP page;
        QString info;
        bool openAfterInfoEnter = false;
        const QDialog::DialogCode result = RunSheet("Add Item", page, [&](CPropertySheet& sheet) {
            page.m_editDescription->setText("d");
            page.m_editPassword->setText("p");
            auto* edit = page.m_editAdditionalInfo;
            edit->setFocus();
            QTest::keyClicks(edit, "a");
            // In this box Enter belongs to the text. The sheet must still be open afterwards,
            // which openAfterInfoEnter records before the second Enter is sent from a single-line
            // field.
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, "b");
            info = edit->toPlainText();
            openAfterInfoEnter = sheet.isVisible();
            QLineEdit* user = page.m_editUserName;
            user->setFocus();
            QTest::keyClick(user, Qt::Key_Return);  // presses OK
        });
        QVERIFY(openAfterInfoEnter);
        QCOMPARE(info, QString("a\nb"));
        QCOMPARE(result, QDialog::Accepted);
        // A typed line break is stored as CR LF, as on the format's home platform.
        QCOMPARE(page.m_strAdditionalInfo, std::string("a\r\nb"));
    }

    // Enter on a focused push button presses that button (here the
    // generator opens and the sheet stays); once the focus has left it, Enter
    // is the sheet's OK again.
    void enterPressesTheFocusedButton() {
        CKestrelleAddP page;
        QStringList shownAfterEnter;
        bool openAfterButtonEnter = false;
        const QDialog::DialogCode result = RunSheet("Add Item", page, [&](CPropertySheet& sheet) {
            page.m_editDescription->setText("d");
            page.m_editPassword->setText("p");
            // The generator opened by Enter needs an answer of its own, and a plain Cancel is
            // enough. Its caption in the log proves that the button was pressed and that Enter did
            // not go to OK.
            testing::QueueSheetAnswer([](CPropertySheet& generator) { generator.PressCancel(); });
            auto* generate = page.m_btnGenerate;
            generate->setFocus(Qt::TabFocusReason);
            QTest::keyClick(generate, Qt::Key_Return);
            openAfterButtonEnter = sheet.isVisible();
            shownAfterEnter = testing::TakeShownSheetCaptions();
            QLineEdit* user = page.m_editUserName;
            user->setFocus(Qt::TabFocusReason);
            QTest::keyClick(user, Qt::Key_Return);  // presses OK
        });
        QVERIFY(openAfterButtonEnter);
        QCOMPARE(shownAfterEnter, QStringList({"Add Item", "Generate A Password"}));
        QCOMPARE(result, QDialog::Accepted);
    }

    // The eye button shows and hides the password; the choice goes back to
    // the caller, which hands it to the next editor.
    void eyeButtonShowsThePasswordAndTheChoiceIsKept() {
        TestItem stored("Bank", "s3cret");
        CKestrelleAddP first;
        first.m_pItem = &stored.item;
        QList<QLineEdit::EchoMode> modes;
        RunSheet("Edit Item", first, [&](CPropertySheet& sheet) {
            QVERIFY(!first.m_btnShowPassword->isChecked());
            QCOMPARE(first.m_btnShowPassword->accessibleName(), QString("Show password"));
            modes << first.m_editPassword->echoMode();
            // The item has a password, so the field is locked and disabled at this point. The eye
            // button must work all the same, and switching the echo mode must not alter the text.
            Click(first.m_btnShowPassword);
            modes << first.m_editPassword->echoMode();
            QCOMPARE(Text(first.m_editPassword), QString("s3cret"));
            sheet.PressCancel();  // the choice is kept also when the item is not
        });
        QCOMPARE(modes, QList<QLineEdit::EchoMode>({QLineEdit::Password, QLineEdit::Normal}));
        QVERIFY(first.m_bShowPassword);

        CKestrelleAddP next;
        // This copy is the caller's part: a page does not know about earlier ones, so the choice
        // has to be carried from one to the next by hand.
        next.m_bShowPassword = first.m_bShowPassword;
        modes.clear();
        RunSheet("Add Item", next, [&](CPropertySheet& sheet) {
            QVERIFY(next.m_btnShowPassword->isChecked());
            modes << next.m_editPassword->echoMode();
            Click(next.m_btnShowPassword);
            modes << next.m_editPassword->echoMode();
            sheet.PressCancel();
        });
        QCOMPARE(modes, QList<QLineEdit::EchoMode>({QLineEdit::Normal, QLineEdit::Password}));
        QVERIFY(!next.m_bShowPassword);
    }

    // The editor's meter follows typing, counts the description and the user
    // name as known words, and takes the generator's password; the
    // generator shows its password in clear, with its own meter.
    void metersRateWhatIsTypedAndGenerated() {
        CKestrelleAddP page;
        QStringList seen;
        double unrelated = 0, named = 0;
        QString generatedShown, generatorMeter;
        // Starts as Password, the opposite of what is expected, so the check for Normal can pass
        // only if the callback has really read the result box.
        QLineEdit::EchoMode generatorEcho = QLineEdit::Password;
        RunSheet("Add Item", page, [&](CPropertySheet& sheet) {
            seen << page.m_meter->text();
            page.m_editPassword->setFocus();
            QTest::keyClicks(page.m_editPassword, "password");
            seen << page.m_meter->text();
            // The same password is rated twice. While description and user name are empty its
            // words are unrelated; once "Velmora banking" and "Velmorabanking" are filled in, most
            // of it can be guessed from the item. The bits must then drop although the password
            // box was not touched.
            page.m_editPassword->setText("Velmorabanking1");
            unrelated = page.m_meter->Bits();
            page.m_editDescription->setText("Velmora banking");
            page.m_editUserName->setText("Velmorabanking");
            named = page.m_meter->Bits();
            testing::QueueSheetAnswer([&](CPropertySheet& generator) {
                auto* gen = static_cast<CKestrelleGenPassP*>(generator.Page(0));
                gen->m_editMinLength->setText("20");
                gen->m_editMaxLength->setText("20");
                Click(gen->m_btnCreate);
                generatedShown = Text(gen->m_editResult);
                generatorEcho = gen->m_editResult->echoMode();
                generatorMeter = gen->m_meter->text();
                QVERIFY(generator.PressOK());
            });
            Click(page.m_btnGenerate);
            // Taken after the generator closed with OK: the editor's meter must rate the password
            // it was handed without any typing in the box.
            seen << page.m_meter->text();
            sheet.PressCancel();
        });
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[0], QString("No password"));
        QVERIFY2(seen[1].endsWith(" bits: poor"), qPrintable(seen[1]));
        QVERIFY2(named < unrelated, qPrintable(QString("%1 vs %2").arg(named).arg(unrelated)));
        QCOMPARE(generatedShown.size(), 20);
        QCOMPARE(generatorEcho, QLineEdit::Normal);
        QVERIFY2(generatorMeter.endsWith(" bits: excellent"), qPrintable(generatorMeter));
        QVERIFY2(seen[2].endsWith(" bits: excellent"), qPrintable(seen[2]));
    }

    void tabOrder() {
        CKestrelleAddP editor;
        QList<QWidget*> editorOrder;
        RunSheet("Add Item", editor, [&](CPropertySheet& sheet) {
            // Tab moves the focus only within an active window, and focusWidget() returns null
            // when no window of the application has it. TabOrder() would then stop at once with an
            // empty list.
            sheet.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&sheet));
            editor.m_editDescription->setFocus();
            editorOrder = TabOrder(sheet);
            sheet.PressCancel();
        });
        // No item is loaded, so the lock is open and the password box and generate button are
        // enabled. With a stored password Tab would skip both. That the additional information
        // comes last shows that Tab leaves this box and inserts nothing.
        QCOMPARE(editorOrder,
                 QList<QWidget*>({editor.m_editDescription, editor.m_editUserName, editor.m_editPassword,
                                  editor.m_btnShowPassword, editor.m_checkProtected, editor.m_btnGenerate,
                                  editor.m_editPathOrUrl, editor.m_btnBrowse, editor.m_editAdditionalInfo}));

        CKestrelleGenPassP generator;
        QList<QWidget*> generatorOrder;
        RunSheet("Generate A Password", generator, [&](CPropertySheet& sheet) {
            sheet.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&sheet));
            generator.m_editMinLength->setFocus();
            generatorOrder = TabOrder(sheet);
            sheet.PressCancel();
        });
        // The radio group takes one stop (its checked button); the result box is disabled.
        QCOMPARE(generatorOrder,
                 QList<QWidget*>({generator.m_editMinLength, generator.m_editMaxLength, generator.m_checkNumerals,
                                  generator.m_checkLetters, generator.m_checkOtherChars, generator.m_radioDontCare,
                                  generator.m_btnCreate}));
    }

    void controlsFitTheirPages() {
        for (bool editorPage : {true, false}) {
            CKestrelleAddP editor;
            CKestrelleGenPassP generator;
            // The cast gives both branches the common base type; the two page classes are
            // unrelated to each other, so the conditional would not compile without it. Both pages
            // are built in each pass, but just one is put into the sheet.
            CPropertyPage& page = editorPage ? static_cast<CPropertyPage&>(editor) : generator;
            RunSheet("Add Item", page, [&](CPropertySheet& sheet) {
                const QRect area = page.rect();
                for (QWidget* control : page.findChildren<QWidget*>()) {
                    // A hidden control takes up no room in the layout, so its leftover position
                    // must not fail the check.
                    if (!control->isVisibleTo(&page)) continue;
                    const QRect placed(control->mapTo(&page, QPoint(0, 0)), control->size());
                    QVERIFY2(area.contains(placed), control->metaObject()->className());
                    // Buttons, boxes and labels show their whole text.
                    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
                        // The ampersand marks the mnemonic and is not drawn, so it must not count
                        // towards the width. On top of the text a push button needs 8 pixels to
                        // spare and any other button 20.
                        QString text = button->text();
                        text.remove(QLatin1Char('&'));
                        const int needed = button->fontMetrics().horizontalAdvance(text) +
                                           (qobject_cast<QPushButton*>(button) ? 8 : 20);
                        QVERIFY2(needed <= button->width(), qPrintable(text));
                    }
                }
                sheet.PressCancel();
            });
        }
    }
};

// The application object created here must exist before any page, since widgets cannot be built
// without it. The generated .moc is included because the test class lives in this source file.
QTEST_MAIN(TestItemPages)
#include "test_item_pages.moc"
