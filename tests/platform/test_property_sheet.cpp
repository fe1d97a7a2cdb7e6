// SPDX-License-Identifier: GPL-3.0-or-later
// Property sheets and pages: loading and saving, limits, OK / Cancel / Escape,
// the two-page sheet.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "PlatformTestSupport.h"
#include "platform/ByteLimitedEdit.h"
#include "platform/PropertySheet.h"

using namespace kestrelle::platform;
using namespace testsupport;

namespace {
// Each test builds one or two of the page classes below, queues a callback that plays the user,
// and runs the sheet with DoModal. The callback runs inside DoModal, when the first page's
// controls exist and are filled, so it can type, press keys and call the sheet's own methods.
// After DoModal returns, the test compares the result code, the page members and the counters the
// pages keep. The answer has to be queued before DoModal, since a sheet without one is cancelled.
// Test mode surrounds each test, and the records of captions and messages are read through the
// testing functions.
class CNamePage : public CPropertyPage {
public:
    QString m_strName;
    QString m_strPrompt;
    bool m_bRemember = false;
    // Counts the calls of Accept, which lets a test tell a page that was accepted once from one
    // that was never reached or was asked twice.
    int applies = 0;
    // The control pointers stay null until CreateControls has run, so tests use them only inside
    // the queued callback.
    QLineEdit* m_editName = nullptr;
    QCheckBox* m_checkRemember = nullptr;
    QLabel* m_labelPrompt = nullptr;
    QString Caption() const override { return QStringLiteral("Name"); }
    void CreateControls() override {
        auto* layout = new QVBoxLayout(this);
        auto* label = new QLabel(QStringLiteral("&Name:"));
        // The maximum length of a plain QLineEdit counts UTF-16 units, so seven "é" would pass a
        // limit of 10. The typing test below needs this class to have them counted as bytes.
        m_editName = new CByteLimitedLineEdit;
        // The buddy makes Alt+N in the label move the focus to the edit.
        label->setBuddy(m_editName);
        layout->addWidget(label);
        layout->addWidget(m_editName);
        m_checkRemember = new QCheckBox(QStringLiteral("&Remember"));
        layout->addWidget(m_checkRemember);
        // Load replaces this text with m_strPrompt, so a test that reads the prompt here knows
        // that Load ran after the controls were made.
        layout->addWidget(m_labelPrompt = new QLabel(QStringLiteral("placeholder")));
    }
    void Load() override {
        // The limit is the same 10 bytes in Load and Save; change both together, and the tests
        // that count on 10 with them.
        LoadText(m_editName, m_strName, 10);
        m_checkRemember->setChecked(m_bRemember);
        m_labelPrompt->setText(m_strPrompt);
    }
    bool Save() override {
        // The check box is stored first, so m_bRemember already has its new value when SaveText
        // refuses the text and Save returns false.
        m_bRemember = m_checkRemember->isChecked();
        return SaveText(m_editName, m_strName, 10);
    }
    bool Accept() override {
        ++applies;
        return true;
    }
    int cancelsAsked = 0;
    // The answer MayCancel gives; false makes the page hold the sheet open when the user cancels.
    bool allowCancel = true;
    bool MayCancel() override {
        // Counted before the answer is given, so a refusal counts as well.
        ++cancelsAsked;
        return allowCancel;
    }
};

// A page whose member is a byte string instead of a QString, used to check what happens to bytes
// that are not UTF-8. The limit of 12 is just enough for "Café crème", which takes 10 bytes in
// Windows-1252 and 12 in UTF-8.
class CBytesPage : public CPropertyPage {
public:
    std::string m_szName;
    QLineEdit* m_editName = nullptr;
    QString Caption() const override { return QStringLiteral("Bytes"); }
    void CreateControls() override { (new QVBoxLayout(this))->addWidget(m_editName = new QLineEdit); }
    void Load() override { LoadText(m_editName, m_szName, 12); }
    bool Save() override { return SaveText(m_editName, m_szName, 12); }
};

// A page whose check spans two fields. Save copies both edits without judging them and Accept
// compares the copies, so a mismatch comes up on OK and not when the user changes pages.
class CMatchPage : public CPropertyPage {
public:
    QString m_strNew;
    QString m_strAgain;
    int applies = 0;
    QLineEdit* m_editNew = nullptr;
    QLineEdit* m_editAgain = nullptr;
    QString Caption() const override { return QStringLiteral("Password"); }
    void CreateControls() override {
        auto* layout = new QVBoxLayout(this);
        // The loop runs over the addresses of the members, so each new edit is stored in its
        // member in the same step that adds it to the layout.
        for (QLineEdit** edit : {&m_editNew, &m_editAgain}) {
            layout->addWidget(*edit = new QLineEdit);
            (*edit)->setEchoMode(QLineEdit::Password);
        }
    }
    bool Save() override {
        m_strNew = m_editNew->text();
        m_strAgain = m_editAgain->text();
        // Saving succeeds even with two different passwords, which is why the page can be left in
        // that state.
        return true;
    }
    bool Accept() override {
        // Counted before the comparison, so a refused OK counts too: one refusal and one success
        // make 2.
        ++applies;
        // The comparison respects case, so "Secret" and "secret" do not match.
        if (m_strNew != m_strAgain) {
            ShowMessageBox(QStringLiteral("The new passwords you entered do not match, please try again."),
                           QMessageBox::Critical);
            return false;
        }
        return true;
    }
};

}  // namespace

class TestPropertySheet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { UserDirs(); }
    // Qt Test calls init and cleanup around each test function and around each data row, so every
    // row starts with test mode freshly enabled.
    void init() { testing::EnableTestMode(true); }
    void cleanup() { testing::EnableTestMode(false); }

    void pagesLoadAndSaveTheirMembers() {
        CNamePage page;
        page.m_strName = "Profile1";
        page.m_strPrompt = "Please enter the name.";
        page.m_bRemember = true;
        // A failed check inside the callback returns from the callback only. The sheet is then
        // still open, gets cancelled, and the comparison with Accepted after DoModal fails as
        // well.
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            QCOMPARE(sheet.windowTitle(), QStringLiteral("Create New Profile"));
            QCOMPARE(page.m_editName->text(), QStringLiteral("Profile1"));
            QCOMPARE(page.m_labelPrompt->text(), QStringLiteral("Please enter the name."));
            QVERIFY(page.m_checkRemember->isChecked());

            page.m_editName->setText("Bank");
            page.m_checkRemember->setChecked(false);
            QVERIFY(sheet.PressOK());
        });
        CPropertySheet sheet("Create New Profile");
        sheet.AddPage(&page);
        QCOMPARE(sheet.DoModal(), QDialog::Accepted);
        // The members are compared only after DoModal, because the OK in the callback is what
        // copies the controls back into them.
        QCOMPARE(page.m_strName, QStringLiteral("Bank"));
        QVERIFY(!page.m_bRemember);
        QCOMPARE(page.applies, 1);
        QCOMPARE(testing::TakeShownSheetCaptions(), QStringList({"Create New Profile"}));
    }

    void textLimitCountsBytesAndStopsTyping() {
        CNamePage page;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            QLineEdit* edit = page.m_editName;
            // Fifteen letters of one byte each are typed, and the first ten stay.
            QTest::keyClicks(edit, "abcdefghijklmno");
            QCOMPARE(edit->text(), QStringLiteral("abcdefghij"));
            edit->clear();
            // The key event is built by hand so that it carries the text "é" itself. Seven of them
            // offer 14 bytes; five fill the 10 bytes and the last two are refused.
            for (int i = 0; i < 7; ++i) {  // two bytes each, typed
                QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8("é"));
                QApplication::sendEvent(edit, &key);
            }
            QCOMPARE(edit->text(), QString::fromUtf8("ééééé"));
            QVERIFY(sheet.PressOK());
        });
        CPropertySheet sheet(QStringLiteral("Limit"));
        sheet.AddPage(&page);
        QCOMPARE(sheet.DoModal(), QDialog::Accepted);
        // Measured as UTF-8, the five stored characters come to exactly the limit.
        QCOMPARE(page.m_strName.toUtf8().size(), 10);
    }

    void textOverTheLimitIsRefusedWithAMessage() {
        CNamePage page;
        // This is 11 bytes, one over the limit. It comes from the member and not from typing, so
        // the edit holds it and only the save refuses it.
        page.m_strName = "eleven char";
        bool refused = false;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            refused = !sheet.PressOK();
            QVERIFY(sheet.isVisible());
            // Without an active window the application has no focus widget, which depends on where
            // the test runs. Both that and the focus on the refused edit are accepted.
            QCOMPARE(QApplication::focusWidget() == page.m_editName || !QApplication::focusWidget(), true);
            // Exactly 10 bytes, so the second OK also checks that the limit itself is allowed.
            page.m_editName->setText("ten chars!");
            QVERIFY(sheet.PressOK());
        });
        CPropertySheet sheet(QStringLiteral("Limit"));
        sheet.AddPage(&page);
        QCOMPARE(sheet.DoModal(), QDialog::Accepted);
        QVERIFY(refused);
        const auto messages = testing::TakeShownMessages();
        // One message for two presses of OK: the accepted one adds none.
        QCOMPARE(messages.size(), size_t(1));
        QCOMPARE(messages[0].text, QStringLiteral("Please enter no more than 10 characters."));
        QCOMPARE(page.m_strName, QStringLiteral("ten chars!"));
        // The refused press failed in Save and never got as far as Accept, so the count is 1 and
        // not 2.
        QCOMPARE(page.applies, 1);
    }

    void storedBytesSurviveWhenUntouched() {
        CBytesPage page;
        // Here é and è are the single bytes 0xE9 and 0xE8. The length is given explicitly and
        // counts 10 bytes.
        page.m_szName = std::string("Caf\xe9 cr\xe8me", 10);  // Windows-1252
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            QCOMPARE(page.m_editName->text(), QString::fromUtf8("Café crème"));
            QVERIFY(sheet.PressOK());
        });
        {
            // The block destroys this sheet before the same page is added to a second one further
            // down.
            CPropertySheet sheet(QStringLiteral("Bytes"));
            sheet.AddPage(&page);
            QCOMPARE(sheet.DoModal(), QDialog::Accepted);
        }
        // Saving text nobody edited leaves the 10 original bytes, not the 12 bytes a conversion to
        // UTF-8 would give.
        QCOMPARE(page.m_szName, std::string("Caf\xe9 cr\xe8me", 10));

        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            page.m_editName->setText(QString::fromUtf8("Cafés"));
            QVERIFY(sheet.PressOK());
        });
        CPropertySheet sheet(QStringLiteral("Bytes"));
        sheet.AddPage(&page);
        QCOMPARE(sheet.DoModal(), QDialog::Accepted);
        // Edited text is stored as UTF-8: the five characters of "Cafés" become six bytes, with é
        // as 0xC3 0xA9.
        QCOMPARE(page.m_szName, std::string("Caf\xc3\xa9s"));
    }

    void cancelEscapeAndCloseChangeNothing_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("cancel button") << 0;
        QTest::newRow("escape key") << 1;
        QTest::newRow("window closed") << 2;
        // This row ends in the default branch, so the callback returns with the sheet still open;
        // DoModal must then report Rejected like the others.
        QTest::newRow("callback left it open") << 3;
    }

    void cancelEscapeAndCloseChangeNothing() {
        QFETCH(int, how);
        CNamePage page;
        page.m_strName = "before";
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            // The edit is changed before cancelling, so a save by mistake would show up as "after"
            // in the member.
            page.m_editName->setText("after");
            switch (how) {
            case 0: sheet.PressCancel(); break;
            case 1: QTest::keyClick(&sheet, Qt::Key_Escape); break;
            case 2: sheet.close(); break;
            default: break;
            }
        });
        CPropertySheet sheet(QStringLiteral("Cancel"));
        sheet.AddPage(&page);
        QCOMPARE(sheet.DoModal(), QDialog::Rejected);
        QCOMPARE(page.m_strName, QStringLiteral("before"));
        QCOMPARE(page.applies, 0);
    }

    // What the user does to cancel asks the page first, and the page may keep
    // the sheet open; what the program does (a lock) asks nothing.
    void userCancelAsksThePageProgramCancelDoesNot_data() {
        QTest::addColumn<int>("how");
        QTest::addColumn<bool>("allow");
        QTest::addColumn<int>("asked");
        QTest::addColumn<bool>("open");  // right after the action
        // Five ways of closing times two answers of the page make ten rows. For the three user
        // actions the page is asked once and the sheet stays open exactly when it refuses; for the
        // two program calls it is asked 0 times and the sheet closes either way.
        for (bool allow : {true, false}) {
            const char* answer = allow ? ", page agrees" : ", page refuses";
            QTest::addRow("cancel button%s", answer) << 0 << allow << 1 << !allow;
            QTest::addRow("escape key%s", answer) << 1 << allow << 1 << !allow;
            QTest::addRow("window closed%s", answer) << 2 << allow << 1 << !allow;
            QTest::addRow("cancel without asking%s", answer) << 3 << allow << 0 << false;
            QTest::addRow("reject%s", answer) << 4 << allow << 0 << false;
        }
    }
    void userCancelAsksThePageProgramCancelDoesNot() {
        QFETCH(int, how);
        QFETCH(bool, allow);
        QFETCH(int, asked);
        QFETCH(bool, open);
        CNamePage page;
        page.allowCancel = allow;
        bool openAfter = true;
        // No row expects -1, so a callback that never ran is noticed.
        int askedAfter = -1;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            switch (how) {
            case 0: QTest::mouseClick(sheet.CancelButton(), Qt::LeftButton); break;
            // Escape goes to the edit and not to the sheet, so it has to travel up from a child
            // control as it does for a user.
            case 1: QTest::keyClick(page.m_editName, Qt::Key_Escape); break;
            case 2: sheet.close(); break;
            case 3: sheet.CancelWithoutAsking(); break;
            default: sheet.reject(); break;
            }
            // Both values are taken inside the callback, because by the time DoModal returns the
            // sheet is closed in every row.
            openAfter = sheet.isVisible();
            askedAfter = page.cancelsAsked;
        });
        CPropertySheet sheet(QStringLiteral("Cancel"));
        sheet.AddPage(&page);
        // Rejected holds even for the rows where the page refused, since a sheet left open by the
        // callback is cancelled afterwards.
        QCOMPARE(sheet.DoModal(), QDialog::Rejected);
        QCOMPARE(openAfter, open);
        QCOMPARE(askedAfter, asked);
        QCOMPARE(page.cancelsAsked, asked);  // the seam's own cancel of an open sheet asks nothing
        // OK never asks.
        CNamePage accepted;
        // A page that would refuse every cancel must not stand in the way of OK.
        accepted.allowCancel = false;
        testing::QueueSheetAnswer([&](CPropertySheet& okSheet) { QVERIFY(okSheet.PressOK()); });
        CPropertySheet okSheet(QStringLiteral("OK"));
        okSheet.AddPage(&accepted);
        QCOMPARE(okSheet.DoModal(), QDialog::Accepted);
        QCOMPARE(accepted.cancelsAsked, 0);
    }

    // With nothing queued, DoModal returns Rejected at once instead of waiting for a user.
    void sheetWithoutAnAnswerIsCancelled() {
        CNamePage page;
        page.m_strName = "kept";
        CPropertySheet sheet(QStringLiteral("Nobody"));
        sheet.AddPage(&page);
        QCOMPARE(sheet.DoModal(), QDialog::Rejected);
        QCOMPARE(page.m_strName, QStringLiteral("kept"));
    }

    void sheetHasOkAndCancelOnly() {
        CNamePage page;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            // The search covers all descendants, so a push button added to the page itself would
            // fail this test too.
            const auto buttons = sheet.findChildren<QPushButton*>();
            QStringList texts;
            // The mnemonic marks are removed and the list is sorted, so neither the marks nor the
            // order of the buttons matters.
            for (QPushButton* b : buttons) texts << b->text().remove('&');
            texts.sort();
            QCOMPARE(texts, QStringList({"Cancel", "OK"}));
            // The title bar offers closing only, and the size is fixed.
            const Qt::WindowFlags flags = sheet.windowFlags();
            QVERIFY(flags & Qt::WindowCloseButtonHint);
            QVERIFY(!(flags &
                      (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint)));
            // Equal minimum and maximum sizes are what makes a Qt window impossible to resize.
            QCOMPARE(sheet.minimumSize(), sheet.maximumSize());
            sheet.PressCancel();
        });
        CPropertySheet sheet(QStringLiteral("Buttons"));
        sheet.AddPage(&page);
        sheet.DoModal();
    }

    // OK before the second page was ever shown: that page is neither read nor
    // applied, its members keep their initial values.
    void twoPageSheetAppliesOnlyShownPages() {
        CNamePage name;
        CMatchPage password;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            QVERIFY(!password.Loaded());
            name.m_editName->setText("Home");
            QVERIFY(sheet.PressOK());
        });
        CPropertySheet sheet("Create New Profile");
        sheet.AddPage(&name);
        sheet.AddPage(&password);
        QCOMPARE(sheet.DoModal(), QDialog::Accepted);
        QCOMPARE(name.m_strName, QStringLiteral("Home"));
        // Two empty passwords would match and pass Accept, so only the counter shows that Accept
        // was not called.
        QCOMPARE(password.applies, 0);
        QVERIFY(password.m_strNew.isEmpty());
    }

    void twoPageSheetRefusalKeepsThePageOpen() {
        CNamePage name;
        CMatchPage password;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            // Showing the second page creates and loads its controls; before this call the two
            // edits may not be touched.
            QVERIFY(sheet.SetActivePage(1));
            password.m_editNew->setText("Secret");
            password.m_editAgain->setText("secret");
            // Refused even from the other page: every shown page is applied.
            QVERIFY(sheet.SetActivePage(0));
            QVERIFY(!sheet.PressOK());
            // The refusing page is brought to the front: the OK was pressed on page 0 and the
            // sheet is now on page 1.
            QCOMPARE(sheet.ActiveIndex(), 1);
            QCOMPARE(testing::TakeShownMessages().size(), size_t(1));
            password.m_editAgain->setText("Secret");
            QVERIFY(sheet.PressOK());
        });
        CPropertySheet sheet("Create New Profile");
        sheet.AddPage(&name);
        sheet.AddPage(&password);
        QCOMPARE(sheet.DoModal(), QDialog::Accepted);
        QCOMPARE(password.m_strNew, QStringLiteral("Secret"));
        // Accept ran once for the refused OK and once for the successful one.
        QCOMPARE(password.applies, 2);
    }

    void keyboardMovesBetweenPagesAndButtons() {
        CNamePage name;
        CMatchPage password;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            sheet.activateWindow();
            // Key focus exists only in an active window, so the focus checks below have to wait
            // for activation.
            QVERIFY(QTest::qWaitForWindowActive(&sheet));
            QCOMPARE(QApplication::focusWidget(), name.m_editName);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(sheet.ActiveIndex(), 1);
            QCOMPARE(QApplication::focusWidget(), password.m_editNew);
            // Tab runs through the page's controls, then OK and Cancel.
            QStringList order;
            for (int i = 0; i < 4; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* w = QApplication::focusWidget();
                auto* button = qobject_cast<QPushButton*>(w);
                // A button is recorded by its text and the second edit as "again". Anything else
                // gives its class name, which makes a wrong order readable in the failure message.
                order << (button                      ? button->text().remove('&')
                          : w == password.m_editAgain ? "again"
                                                      : w->metaObject()->className());
            }
            // Four stops are recorded but only three compared, because where Tab goes after Cancel
            // is left open.
            QCOMPARE(order.mid(0, 3), QStringList({"again", "OK", "Cancel"}));
            sheet.PressCancel();
        });
        CPropertySheet sheet("Create New Profile");
        sheet.AddPage(&name);
        sheet.AddPage(&password);
        sheet.DoModal();
    }

    void invalidPageCannotBeLeft() {
        CNamePage name;
        CMatchPage password;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            // Setting the text from the program puts 12 bytes into the edit, two more than the
            // limit.
            name.m_editName->setText("twelve chars");
            // Changing pages saves the current one first, and a Save that returns false stops the
            // change.
            QVERIFY(!sheet.SetActivePage(1));
            QCOMPARE(sheet.ActiveIndex(), 0);
            // The tab widget is checked apart from ActiveIndex, so the tab the user sees cannot
            // drift from the page the sheet believes is active.
            QCOMPARE(sheet.findChild<QTabWidget*>()->currentIndex(), 0);
            QVERIFY(!password.Loaded());
            sheet.PressCancel();
        });
        CPropertySheet sheet("Create New Profile");
        sheet.AddPage(&name);
        sheet.AddPage(&password);
        QCOMPARE(sheet.DoModal(), QDialog::Rejected);
        // The single message comes from the refused page change; cancelling saves nothing and so
        // complains about nothing.
        QCOMPARE(testing::TakeShownMessages().size(), size_t(1));
    }
};

// Widgets need a QApplication, which QTEST_MAIN creates here. The moc include below is needed
// because a Q_OBJECT class is defined in a source file.
QTEST_MAIN(TestPropertySheet)
#include "test_property_sheet.moc"
