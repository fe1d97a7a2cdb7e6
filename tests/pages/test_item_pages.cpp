// The item editor page and the password generator page, in their sheets
// through the modal seams.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "pages/KestrelleAddP.h"
#include "pages/KestrelleGenPassP.h"
#include "platform/DialogBuilder.h"
#include "platform/FrameworkIds.h"
#include "platform/PropertySheet.h"
#include "platform/Resources.h"
#include "platform/TestSeams.h"
#include "res/Resource.h"
#include "res/ResourceData.h"
#include "store/PasswordGenerator.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {

int RunSheet(int caption, CPropertyPage& page, testing::SheetAnswer answer) {
    testing::QueueSheetAnswer(std::move(answer));
    CPropertySheet sheet(caption);
    sheet.AddPage(&page);
    return sheet.DoModal();
}

QLineEdit* Edit(CPropertyPage& page, int id) { return page.ItemAs<QLineEdit>(id); }
QString Text(CPropertyPage& page, int id) { return Edit(page, id)->text(); }
bool Checked(CPropertyPage& page, int id) { return page.ItemAs<QAbstractButton>(id)->isChecked(); }

// A click on the box or button itself (the middle of a wide check box is
// empty space).
void Click(CPropertyPage& page, int id) {
    auto* button = page.ItemAs<QAbstractButton>(id);
    const bool box = qobject_cast<QCheckBox*>(button) || qobject_cast<QRadioButton*>(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, box ? QPoint(6, button->height() / 2) : QPoint());
}

// An item filled the way the file reader leaves one.
struct TestItem {
    CPasswordItem item;
    TestItem(const char* description, const char* password, GeneratorSettings settings = {}) {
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
QList<int> TabOrder(CPropertySheet& sheet) {
    QList<int> ids;
    QWidget* ok = nullptr;
    for (QPushButton* b : sheet.findChildren<QPushButton*>())
        if (b->isDefault()) ok = b;
    for (int step = 0; step < 40; ++step) {
        QWidget* focus = QApplication::focusWidget();
        if (!focus || focus == ok) break;
        ids.append(focus->property("kestrelleControlId").toInt());
        QTest::keyClick(focus, Qt::Key_Tab);
    }
    return ids;
}

bool AllIn(const std::string& text, const char* set) {
    for (char c : text)
        if (!std::strchr(set, c)) return false;
    return !text.empty();
}

}  // namespace

class TestItemPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        testing::EnableTestMode(true);
        RegisterAll();
    }
    void init() { testing::EnableTestMode(true); }

    // ------------------------------------------------------------ generator

    void generatorDefaults() {
        GeneratorSettings none;  // an item that never had a password generated
        CKestrelleGenPassP page;
        page.m_pSettings = &none;
        bool okAccepted = true, stillOpen = false;
        const int result = RunSheet(IDS_GENERATE_PASSWORD, page, [&](CPropertySheet& sheet) {
            QCOMPARE(Text(page, IDC_GEN_MIN_LENGTH), QString("12"));
            QCOMPARE(Text(page, IDC_GEN_MAX_LENGTH), QString("20"));
            QVERIFY(Checked(page, IDC_GEN_NUMERALS));
            QVERIFY(Checked(page, IDC_GEN_LETTERS));
            QVERIFY(Checked(page, IDC_GEN_OTHER_CHARS));
            QVERIFY(Checked(page, IDC_GEN_DONT_CARE));
            QVERIFY(!Checked(page, IDC_GEN_UPPERCASE));
            QCOMPARE(Text(page, IDC_GEN_RESULT), QString());
            QVERIFY(!Edit(page, IDC_GEN_RESULT)->isEnabled());
            QCOMPARE(page.ItemAs<QLabel>(IDC_GEN_RESULT_LABEL)->text(), QString("Result: (Length=0)"));
            okAccepted = sheet.PressOK();  // no result yet: the sheet stays
            stillOpen = sheet.isVisible();
            sheet.PressCancel();
        });
        QCOMPARE(result, ids::kIdCancel);
        QVERIFY(!okAccepted);
        QVERIFY(stillOpen);
        QVERIFY(testing::TakeShownMessages().empty());  // refused silently
        QCOMPARE(page.m_strResult.View(), std::string_view());
    }

    void generatorStartingOptions_data() {
        QTest::addColumn<int>("minimum");
        QTest::addColumn<int>("maximum");
        QTest::addColumn<bool>("stored");
        QTest::newRow("8 to 8") << 8 << 8 << true;
        QTest::newRow("1 to 598") << 1 << 598 << true;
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
        RunSheet(IDS_GENERATE_PASSWORD, page, [&](CPropertySheet& sheet) {
            QCOMPARE(Text(page, IDC_GEN_MIN_LENGTH), stored ? QString::number(minimum) : QString("12"));
            QCOMPARE(Text(page, IDC_GEN_MAX_LENGTH), stored ? QString::number(maximum) : QString("20"));
            QCOMPARE(Checked(page, IDC_GEN_NUMERALS), !stored);
            QVERIFY(Checked(page, IDC_GEN_LETTERS));
            QCOMPARE(Checked(page, IDC_GEN_OTHER_CHARS), !stored);
            QCOMPARE(Checked(page, IDC_GEN_UPPERCASE), stored);
            QCOMPARE(Checked(page, IDC_GEN_DONT_CARE), !stored);
            sheet.PressCancel();
        });
    }

    void generatorLengthRuleAndRefusals_data() {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<QString>("maximum");
        QTest::addColumn<int>("shortest");  // -1: refused, empty result
        QTest::addColumn<int>("longest");
        QTest::newRow("8 and 8") << "8"
                                 << "8" << 8 << 8;
        QTest::newRow("8 and 9: the maximum is never reached") << "8"
                                                               << "9" << 8 << 8;
        QTest::newRow("8 and 12") << "8"
                                  << "12" << 8 << 11;
        QTest::newRow("598 and 598") << "598"
                                     << "598" << 598 << 598;
        QTest::newRow("maximum 599") << "8"
                                     << "599" << -1 << -1;
        QTest::newRow("minimum 0") << "0"
                                   << "8" << -1 << -1;
        QTest::newRow("empty minimum") << ""
                                       << "8" << -1 << -1;
        QTest::newRow("maximum below minimum") << "9"
                                               << "8" << -1 << -1;
    }
    void generatorLengthRuleAndRefusals() {
        QFETCH(QString, minimum);
        QFETCH(QString, maximum);
        QFETCH(int, shortest);
        QFETCH(int, longest);
        CKestrelleGenPassP page;
        int seenShortest = 1000, seenLongest = -1;
        QString label;
        RunSheet(IDS_GENERATE_PASSWORD, page, [&](CPropertySheet& sheet) {
            Edit(page, IDC_GEN_MIN_LENGTH)->setText(minimum);
            Edit(page, IDC_GEN_MAX_LENGTH)->setText(maximum);
            for (int i = 0; i < 40; ++i) {
                Click(page, IDC_GEN_CREATE);
                const int length = static_cast<int>(Text(page, IDC_GEN_RESULT).size());
                seenShortest = std::min(seenShortest, length);
                seenLongest = std::max(seenLongest, length);
            }
            label = page.ItemAs<QLabel>(IDC_GEN_RESULT_LABEL)->text();
            const bool accepted = sheet.PressOK();
            QCOMPARE(accepted, shortest > 0);
            if (!accepted) sheet.PressCancel();
        });
        if (shortest < 0) {
            QCOMPARE(seenLongest, 0);
            QCOMPARE(label, QString("Result: (Length=0)"));
            QVERIFY(testing::TakeShownMessages().empty());
        } else {
            QCOMPARE(seenShortest, shortest);
            QCOMPARE(seenLongest, longest);
            QCOMPARE(label, QString("Result: (Length=%1)").arg(page.m_strResult.Size()));
            QVERIFY(page.m_strResult.Size() >= static_cast<size_t>(shortest));
        }
    }

    void generatorClasses_data() {
        QTest::addColumn<int>("clicked");  // which boxes to clear, and the case button
        QTest::addColumn<int>("caseButton");
        QTest::addColumn<QString>("allowed");
        QTest::newRow("numerals only, uppercase")
            << (IDC_GEN_LETTERS * 0 + 1) << IDC_GEN_UPPERCASE << QString("0123456789");
        QTest::newRow("letters only, uppercase") << 2 << IDC_GEN_UPPERCASE << QString("ABCDEFGHIJKLMNOPQRSTUVWXYZ");
        QTest::newRow("letters only, lowercase") << 2 << IDC_GEN_LOWERCASE << QString("abcdefghijklmnopqrstuvwxyz");
        QTest::newRow("other characters only") << 3 << IDC_GEN_DONT_CARE << QString(kestrelle::kOtherCharacters);
    }
    void generatorClasses() {
        QFETCH(int, clicked);
        QFETCH(int, caseButton);
        QFETCH(QString, allowed);
        const int keep = clicked == 1 ? IDC_GEN_NUMERALS : clicked == 2 ? IDC_GEN_LETTERS : IDC_GEN_OTHER_CHARS;
        CKestrelleGenPassP page;
        RunSheet(IDS_GENERATE_PASSWORD, page, [&](CPropertySheet& sheet) {
            for (int id : {IDC_GEN_NUMERALS, IDC_GEN_LETTERS, IDC_GEN_OTHER_CHARS})
                if (id != keep) Click(page, id);
            Click(page, caseButton);
            Edit(page, IDC_GEN_MIN_LENGTH)->setText("40");
            Edit(page, IDC_GEN_MAX_LENGTH)->setText("40");
            Click(page, IDC_GEN_CREATE);
            QVERIFY(sheet.PressOK());
        });
        const std::string result(page.m_strResult.View());
        QCOMPARE(result.size(), size_t(40));
        QVERIFY2(AllIn(result, allowed.toLatin1().constData()), result.c_str());
        const GeneratorSettings options = page.Options();
        QCOMPARE(options.nMinLength, 40);
        QCOMPARE(options.nMaxLength, 40);
        QCOMPARE(options.bNumerals, keep == IDC_GEN_NUMERALS ? 1 : 0);
        QCOMPARE(options.bLetters, keep == IDC_GEN_LETTERS ? 1 : 0);
        QCOMPARE(options.nMatchCase, caseButton - IDC_GEN_DONT_CARE);

        // With no class at all nothing is made.
        CKestrelleGenPassP none;
        RunSheet(IDS_GENERATE_PASSWORD, none, [&](CPropertySheet& sheet) {
            for (int id : {IDC_GEN_NUMERALS, IDC_GEN_LETTERS, IDC_GEN_OTHER_CHARS}) Click(none, id);
            Click(none, IDC_GEN_CREATE);
            QCOMPARE(Text(none, IDC_GEN_RESULT), QString());
            sheet.PressCancel();
        });
    }

    void generatorLengthBoxesTakeThreeDigits() {
        CKestrelleGenPassP page;
        RunSheet(IDS_GENERATE_PASSWORD, page, [&](CPropertySheet& sheet) {
            for (int id : {IDC_GEN_MIN_LENGTH, IDC_GEN_MAX_LENGTH}) {
                QLineEdit* edit = Edit(page, id);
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
        const int result = RunSheet(IDS_ADD_ITEM, page, [&](CPropertySheet& sheet) {
            accepted = sheet.PressOK();  // no description, no password
        });
        QCOMPARE(result, ids::kIdCancel);
        QVERIFY(!accepted);
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(int(shown.size()), 1);
        QCOMPARE(shown[0].text, LoadResString(IDS_NO_DESCRIPTION));
        QCOMPARE(shown[0].icon, MsgIcon::Error);
        QCOMPARE(shown[0].buttons, MsgButtons::Ok);
    }

    void editorAsksAboutAnEmptyPassword() {
        CKestrelleAddP page;
        bool firstAccepted = true;
        testing::QueueMessageBoxAnswer(ids::kIdNo);
        testing::QueueMessageBoxAnswer(ids::kIdYes);
        const int result = RunSheet(IDS_ADD_ITEM, page, [&](CPropertySheet& sheet) {
            Edit(page, IDC_ADD_DESCRIPTION)->setText("Only a description");
            firstAccepted = sheet.PressOK();  // No: the sheet stays
            QVERIFY(sheet.isVisible());
            sheet.PressOK();  // Yes
        });
        QVERIFY(!firstAccepted);
        QCOMPARE(result, ids::kIdOk);
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(int(shown.size()), 2);
        for (const auto& message : shown) {
            QCOMPARE(message.text, LoadResString(IDS_NO_PASSWORD_CONFIRM));
            QCOMPARE(message.icon, MsgIcon::Warning);
            QCOMPARE(message.buttons, MsgButtons::YesNo);
        }
        QCOMPARE(page.m_strDescription, std::string("Only a description"));
        QVERIFY(page.m_strPassword.Empty());
        QCOMPARE(page.m_genSettings.nMaxLength, 0);
        QCOMPARE(page.m_genSettings.bLetters, 0);
    }

    void editorFilledFromAnItem() {
        TestItem stored("Bank", "s3cret", {1, 1, 0, 0, 8, 12});
        CKestrelleAddP page;
        page.m_pItem = &stored.item;
        const int result = RunSheet(IDS_EDIT_ITEM, page, [&](CPropertySheet& sheet) {
            QCOMPARE(Text(page, IDC_ADD_DESCRIPTION), QString("Bank"));
            QCOMPARE(Text(page, IDC_ADD_USER_NAME), QString("user"));
            QCOMPARE(Text(page, IDC_ADD_PASSWORD), QString("s3cret"));
            QCOMPARE(Edit(page, IDC_ADD_PASSWORD)->echoMode(), QLineEdit::Normal);
            QCOMPARE(Text(page, IDC_ADD_PATH_OR_URL), QString("/usr/bin/env"));
            QCOMPARE(page.ItemAs<QPlainTextEdit>(IDC_ADD_ADDITIONAL_INFO)->toPlainText(), QString("info"));
            Edit(page, IDC_ADD_USER_NAME)->setText("someone else");
            QVERIFY(sheet.PressOK());
        });
        QCOMPARE(result, ids::kIdOk);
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
        RunSheet(IDS_EDIT_ITEM, page, [&](CPropertySheet& sheet) {
            QVERIFY(Checked(page, IDC_ADD_PROTECTED));
            QVERIFY(!Edit(page, IDC_ADD_PASSWORD)->isEnabled());
            QVERIFY(!page.GetDlgItem(IDC_ADD_GENERATE)->isEnabled());
            Click(page, IDC_ADD_PROTECTED);
            QVERIFY(Edit(page, IDC_ADD_PASSWORD)->isEnabled());
            QVERIFY(page.GetDlgItem(IDC_ADD_GENERATE)->isEnabled());
            Click(page, IDC_ADD_PROTECTED);
            QVERIFY(!Edit(page, IDC_ADD_PASSWORD)->isEnabled());
            QVERIFY(!page.GetDlgItem(IDC_ADD_GENERATE)->isEnabled());
            sheet.PressCancel();
        });

        TestItem open("No password", "");
        CKestrelleAddP empty;
        empty.m_pItem = &open.item;
        RunSheet(IDS_EDIT_ITEM, empty, [&](CPropertySheet& sheet) {
            QVERIFY(!Checked(empty, IDC_ADD_PROTECTED));
            QVERIFY(Edit(empty, IDC_ADD_PASSWORD)->isEnabled());
            QVERIFY(empty.GetDlgItem(IDC_ADD_GENERATE)->isEnabled());
            sheet.PressCancel();
        });
    }

    void generateThenCancelKeepsPasswordAndSettings() {
        TestItem stored("Bank", "", {1, 0, 0, 0, 5, 6});
        CKestrelleAddP page;
        page.m_pItem = &stored.item;
        QString shownAfter;
        const int result = RunSheet(IDS_EDIT_ITEM, page, [&](CPropertySheet& sheet) {
            Edit(page, IDC_ADD_PASSWORD)->setText("typed");
            testing::QueueSheetAnswer([](CPropertySheet& generator) {
                auto* gen = static_cast<CKestrelleGenPassP*>(generator.Page(0));
                gen->OnCreate();
                generator.PressCancel();
            });
            Click(page, IDC_ADD_GENERATE);
            shownAfter = Text(page, IDC_ADD_PASSWORD);
            sheet.PressCancel();
        });
        QCOMPARE(result, ids::kIdCancel);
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
        const int result = RunSheet(IDS_ADD_ITEM, page, [&](CPropertySheet& sheet) {
            Edit(page, IDC_ADD_DESCRIPTION)->setText("typed first");
            testing::QueueSheetAnswer([](CPropertySheet& generator) {
                auto& gen = *static_cast<CKestrelleGenPassP*>(generator.Page(0));
                Edit(gen, IDC_GEN_MIN_LENGTH)->setText("9");
                Edit(gen, IDC_GEN_MAX_LENGTH)->setText("9");
                Click(gen, IDC_GEN_OTHER_CHARS);
                Click(gen, IDC_GEN_LOWERCASE);
                Click(gen, IDC_GEN_CREATE);
                generator.PressOK();
            });
            Click(page, IDC_ADD_GENERATE);
            firstPassword = Text(page, IDC_ADD_PASSWORD);
            description = Text(page, IDC_ADD_DESCRIPTION);
            testing::QueueSheetAnswer([&](CPropertySheet& generator) {
                auto& gen = *static_cast<CKestrelleGenPassP*>(generator.Page(0));
                secondStartMin = Text(gen, IDC_GEN_MIN_LENGTH);
                QVERIFY(!Checked(gen, IDC_GEN_OTHER_CHARS));
                QVERIFY(Checked(gen, IDC_GEN_LOWERCASE));
                Edit(gen, IDC_GEN_MIN_LENGTH)->setText("30");
                Edit(gen, IDC_GEN_MAX_LENGTH)->setText("30");
                Click(gen, IDC_GEN_CREATE);
                generator.PressOK();
            });
            Click(page, IDC_ADD_GENERATE);
            QVERIFY(sheet.PressOK());
        });
        QCOMPARE(result, ids::kIdOk);
        QCOMPARE(firstPassword.size(), 9);
        QCOMPARE(description, QString("typed first"));
        QCOMPARE(secondStartMin, QString("9"));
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
        RunSheet(IDS_ADD_ITEM, page, [&](CPropertySheet& sheet) {
            Edit(page, IDC_ADD_DESCRIPTION)->setText("kept");
            Edit(page, IDC_ADD_PATH_OR_URL)->setText("old path");
            testing::QueueFileDialogAnswer(QString());  // cancelled
            Click(page, IDC_ADD_BROWSE);
            afterCancel = Text(page, IDC_ADD_PATH_OR_URL);
            testing::QueueFileDialogAnswer("/opt/some tool/run me");
            Click(page, IDC_ADD_BROWSE);
            afterChoice = Text(page, IDC_ADD_PATH_OR_URL);
            description = Text(page, IDC_ADD_DESCRIPTION);
            sheet.PressCancel();
        });
        QCOMPARE(afterCancel, QString("old path"));
        QCOMPARE(afterChoice, QString("/opt/some tool/run me"));
        QCOMPARE(description, QString("kept"));
    }

    void editorTextLimits() {
        CKestrelleAddP page;
        RunSheet(IDS_ADD_ITEM, page, [&](CPropertySheet& sheet) {
            for (int id : {IDC_ADD_DESCRIPTION, IDC_ADD_USER_NAME, IDC_ADD_PASSWORD, IDC_ADD_PATH_OR_URL}) {
                QLineEdit* edit = Edit(page, id);
                edit->setFocus();
                QTest::keyClicks(edit, QString(599, QLatin1Char('x')));
                QCOMPARE(edit->text().size(), 598);
            }
            auto* info = page.ItemAs<QPlainTextEdit>(IDC_ADD_ADDITIONAL_INFO);
            info->setPlainText(QString(700, QLatin1Char('y')));
            QCOMPARE(info->toPlainText().size(), 598);
            QVERIFY(sheet.PressOK());
        });
        QCOMPARE(page.m_strDescription.size(), size_t(598));
        QCOMPARE(page.m_strPassword.Size(), size_t(598));
        QCOMPARE(page.m_strAdditionalInfo.size(), size_t(598));
    }

    // Typed line breaks take two stored bytes each: a note that fits the
    // box but not the file is refused with the limit, never cut.
    void aNoteLongerWithItsLineBreaksIsRefused() {
        CKestrelleAddP page;
        bool firstOk = true;
        RunSheet(IDS_ADD_ITEM, page, [&](CPropertySheet& sheet) {
            Edit(page, IDC_ADD_DESCRIPTION)->setText("d");
            Edit(page, IDC_ADD_PASSWORD)->setText("p");
            auto* info = page.ItemAs<QPlainTextEdit>(IDC_ADD_ADDITIONAL_INFO);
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
        const int result = RunSheet(IDS_ADD_ITEM, page, [&](CPropertySheet& sheet) {
            Edit(page, IDC_ADD_DESCRIPTION)->setText("d");
            Edit(page, IDC_ADD_PASSWORD)->setText("p");
            auto* edit = page.ItemAs<QPlainTextEdit>(IDC_ADD_ADDITIONAL_INFO);
            edit->setFocus();
            QTest::keyClicks(edit, "a");
            QTest::keyClick(edit, Qt::Key_Return);
            QTest::keyClicks(edit, "b");
            info = edit->toPlainText();
            openAfterInfoEnter = sheet.isVisible();
            QLineEdit* user = Edit(page, IDC_ADD_USER_NAME);
            user->setFocus();
            QTest::keyClick(user, Qt::Key_Return);  // presses OK
        });
        QVERIFY(openAfterInfoEnter);
        QCOMPARE(info, QString("a\nb"));
        QCOMPARE(result, ids::kIdOk);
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
        const int result = RunSheet(IDS_ADD_ITEM, page, [&](CPropertySheet& sheet) {
            Edit(page, IDC_ADD_DESCRIPTION)->setText("d");
            Edit(page, IDC_ADD_PASSWORD)->setText("p");
            testing::QueueSheetAnswer([](CPropertySheet& generator) { generator.PressCancel(); });
            auto* generate = page.ItemAs<QPushButton>(IDC_ADD_GENERATE);
            generate->setFocus(Qt::TabFocusReason);
            QTest::keyClick(generate, Qt::Key_Return);
            openAfterButtonEnter = sheet.isVisible();
            shownAfterEnter = testing::TakeShownSheetCaptions();
            QLineEdit* user = Edit(page, IDC_ADD_USER_NAME);
            user->setFocus(Qt::TabFocusReason);
            QTest::keyClick(user, Qt::Key_Return);  // presses OK
        });
        QVERIFY(openAfterButtonEnter);
        QCOMPARE(shownAfterEnter, QStringList({"Add Item", "Generate A Password"}));
        QCOMPARE(result, ids::kIdOk);
    }

    void tabOrder() {
        CKestrelleAddP editor;
        QList<int> editorOrder;
        RunSheet(IDS_ADD_ITEM, editor, [&](CPropertySheet& sheet) {
            sheet.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&sheet));
            editor.GetDlgItem(IDC_ADD_DESCRIPTION)->setFocus();
            editorOrder = TabOrder(sheet);
            sheet.PressCancel();
        });
        QCOMPARE(editorOrder,
                 QList<int>({IDC_ADD_DESCRIPTION, IDC_ADD_USER_NAME, IDC_ADD_PASSWORD, IDC_ADD_PROTECTED,
                             IDC_ADD_GENERATE, IDC_ADD_PATH_OR_URL, IDC_ADD_BROWSE, IDC_ADD_ADDITIONAL_INFO}));

        CKestrelleGenPassP generator;
        QList<int> generatorOrder;
        RunSheet(IDS_GENERATE_PASSWORD, generator, [&](CPropertySheet& sheet) {
            sheet.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&sheet));
            generator.GetDlgItem(IDC_GEN_MIN_LENGTH)->setFocus();
            generatorOrder = TabOrder(sheet);
            sheet.PressCancel();
        });
        // The radio group takes one stop (its checked button); the result box is disabled.
        QCOMPARE(generatorOrder, QList<int>({IDC_GEN_MIN_LENGTH, IDC_GEN_MAX_LENGTH, IDC_GEN_NUMERALS, IDC_GEN_LETTERS,
                                             IDC_GEN_OTHER_CHARS, IDC_GEN_DONT_CARE, IDC_GEN_CREATE}));
    }

    void controlsFitTheirPages() {
        for (int dialogId : {IDD_ADD_ITEM, IDD_GENERATE_PASSWORD}) {
            CKestrelleAddP editor;
            CKestrelleGenPassP generator;
            CPropertyPage& page = dialogId == IDD_ADD_ITEM ? static_cast<CPropertyPage&>(editor) : generator;
            RunSheet(IDS_ADD_ITEM, page, [&](CPropertySheet& sheet) {
                const QRect area = page.Window()->rect();
                for (QWidget* control : page.Window()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
                    if (!control->property("kestrelleControlId").isValid()) continue;
                    QVERIFY2(area.contains(control->geometry()), qPrintable(control->objectName()));
                    // Buttons, boxes and labels show their whole text.
                    if (auto* button = qobject_cast<QAbstractButton*>(control)) {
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

QTEST_MAIN(TestItemPages)
#include "test_item_pages.moc"
