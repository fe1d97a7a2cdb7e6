// Property sheets and pages: data exchange, limits, OK / Cancel / Escape,
// the two-page sheet, and dialog templates turned into widgets.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QtTest>

#include "PlatformTestSupport.h"
#include "platform/DialogBuilder.h"
#include "platform/PropertySheet.h"

using namespace kestrelle::platform;
using namespace testsupport;

namespace {
constexpr int kNameDialog = 901;
constexpr int kPasswordDialog = 902;

const DialogTemplate kName{kNameDialog,
                           "Name",
                           "Verdana",
                           8,
                           212,
                           188,
                           {{1006, ControlKind::GroupBox, "Options", 0, 30, 212, 60, StyleNone},
                            {-1, ControlKind::Static, "&Name:", 5, 6, 100, 8, StyleNone},
                            {1000, ControlKind::Edit, "", 5, 16, 202, 12, TabStop | AutoHScroll},
                            {1001, ControlKind::CheckBox, "&Remember", 5, 40, 100, 10, TabStop | Group},
                            {1002, ControlKind::RadioButton, "&One", 5, 52, 60, 10, TabStop | Group},
                            {1003, ControlKind::RadioButton, "&Two", 5, 64, 60, 10, StyleNone},
                            {1004, ControlKind::RadioButton, "T&hree", 5, 76, 60, 10, StyleNone},
                            {1005, ControlKind::Static, "placeholder", 5, 100, 202, 20, Group},
                            {1007, ControlKind::Static, "hidden note", 5, 130, 202, 8, Hidden}}};

const DialogTemplate kPassword{kPasswordDialog,
                               "Password",
                               "Verdana",
                               8,
                               212,
                               188,
                               {{1000, ControlKind::Edit, "", 5, 20, 202, 12, TabStop | Password},
                                {1001, ControlKind::Edit, "", 5, 40, 202, 12, TabStop | Password}}};

class CNamePage : public CPropertyPage {
public:
    CNamePage() : CPropertyPage(kNameDialog) {}
    QString m_strName;
    QString m_strPrompt;
    int m_bRemember = 0;
    int m_nChoice = 0;
    int applies = 0;
    void DoDataExchange(CDataExchange& dx) override {
        ExchangeText(dx, 1000, m_strName);
        ValidateMaxChars(dx, m_strName, 10);
        ExchangeCheck(dx, 1001, m_bRemember);
        ExchangeRadio(dx, 1002, m_nChoice);
        ExchangeText(dx, 1005, m_strPrompt);
    }
    bool OnApply() override {
        ++applies;
        return CPropertyPage::OnApply();
    }
};

class CBytesPage : public CPropertyPage {
public:
    CBytesPage() : CPropertyPage(kNameDialog) {}
    std::string m_szName;
    void DoDataExchange(CDataExchange& dx) override {
        ExchangeText(dx, 1000, m_szName);
        ValidateMaxChars(dx, m_szName, 12);
    }
};

class CMatchPage : public CPropertyPage {
public:
    CMatchPage() : CPropertyPage(kPasswordDialog) {}
    QString m_strNew;
    QString m_strAgain;
    int applies = 0;
    void DoDataExchange(CDataExchange& dx) override {
        ExchangeText(dx, 1000, m_strNew);
        ExchangeText(dx, 1001, m_strAgain);
    }
    bool OnApply() override {
        ++applies;
        if (!UpdateData(true)) return false;
        if (m_strNew != m_strAgain) {
            ShowMessageBox(QStringLiteral("The new passwords you entered do not match, please try again."),
                           MsgIcon::Error);
            return false;
        }
        return true;
    }
};

QLineEdit* Edit(CPropertyPage& page, int id) { return page.ItemAs<QLineEdit>(id); }
}  // namespace

class TestPropertySheet : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        UserDirs();
        RegisterDialogTemplate(&kName);
        RegisterDialogTemplate(&kPassword);
        RegisterString(IDS_CREATE_NEW_PROFILE, "Create New Profile");
    }
    void init() { testing::EnableTestMode(true); }
    void cleanup() { testing::EnableTestMode(false); }

    void exchangeMovesMembersBothWays() {
        CNamePage page;
        page.m_strName = "Profile1";
        page.m_strPrompt = "Please enter the name.";
        page.m_bRemember = 1;
        page.m_nChoice = 2;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            QCOMPARE(sheet.windowTitle(), QStringLiteral("Create New Profile"));
            QCOMPARE(Edit(page, 1000)->text(), QStringLiteral("Profile1"));
            QCOMPARE(page.ItemAs<QLabel>(1005)->text(), QStringLiteral("Please enter the name."));
            QVERIFY(page.ItemAs<QCheckBox>(1001)->isChecked());
            QVERIFY(page.ItemAs<QRadioButton>(1004)->isChecked());
            QVERIFY(!page.ItemAs<QRadioButton>(1002)->isChecked());

            Edit(page, 1000)->setText("Bank");
            page.ItemAs<QCheckBox>(1001)->setChecked(false);
            page.ItemAs<QRadioButton>(1003)->click();
            QVERIFY(!page.ItemAs<QRadioButton>(1004)->isChecked());  // one group
            QVERIFY(sheet.PressOK());
        });
        CPropertySheet sheet(IDS_CREATE_NEW_PROFILE);
        sheet.AddPage(&page);
        QCOMPARE(sheet.DoModal(), ids::kIdOk);
        QCOMPARE(page.m_strName, QStringLiteral("Bank"));
        QCOMPARE(page.m_bRemember, 0);
        QCOMPARE(page.m_nChoice, 1);
        QCOMPARE(page.applies, 1);
        QCOMPARE(testing::TakeShownSheetCaptions(), QStringList({"Create New Profile"}));
    }

    void textLimitCountsBytesAndStopsTyping() {
        CNamePage page;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            QLineEdit* edit = Edit(page, 1000);
            QTest::keyClicks(edit, "abcdefghijklmno");
            QCOMPARE(edit->text(), QStringLiteral("abcdefghij"));
            edit->clear();
            for (int i = 0; i < 7; ++i) edit->insert(QString::fromUtf8("é"));  // two bytes each
            QCOMPARE(edit->text(), QString::fromUtf8("ééééé"));
            QVERIFY(sheet.PressOK());
        });
        CPropertySheet sheet(QStringLiteral("Limit"));
        sheet.AddPage(&page);
        QCOMPARE(sheet.DoModal(), ids::kIdOk);
        QCOMPARE(page.m_strName.toUtf8().size(), 10);
    }

    void textOverTheLimitIsRefusedWithAMessage() {
        CNamePage page;
        page.m_strName = "eleven char";
        bool refused = false;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            refused = !sheet.PressOK();
            QVERIFY(sheet.isVisible());
            QCOMPARE(QApplication::focusWidget() == Edit(page, 1000) || !QApplication::focusWidget(), true);
            Edit(page, 1000)->setText("ten chars!");
            QVERIFY(sheet.PressOK());
        });
        CPropertySheet sheet(QStringLiteral("Limit"));
        sheet.AddPage(&page);
        QCOMPARE(sheet.DoModal(), ids::kIdOk);
        QVERIFY(refused);
        const auto messages = testing::TakeShownMessages();
        QCOMPARE(messages.size(), size_t(1));
        QCOMPARE(messages[0].text, QStringLiteral("Please enter no more than 10 characters."));
        QCOMPARE(page.m_strName, QStringLiteral("ten chars!"));
        QCOMPARE(page.applies, 1);
    }

    void storedBytesSurviveWhenUntouched() {
        CBytesPage page;
        page.m_szName = std::string("Caf\xe9 cr\xe8me", 10);  // Windows-1252
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            QCOMPARE(Edit(page, 1000)->text(), QString::fromUtf8("Café crème"));
            QVERIFY(sheet.PressOK());
        });
        {
            CPropertySheet sheet(QStringLiteral("Bytes"));
            sheet.AddPage(&page);
            QCOMPARE(sheet.DoModal(), ids::kIdOk);
        }
        QCOMPARE(page.m_szName, std::string("Caf\xe9 cr\xe8me", 10));

        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            Edit(page, 1000)->setText(QString::fromUtf8("Cafés"));
            QVERIFY(sheet.PressOK());
        });
        CPropertySheet sheet(QStringLiteral("Bytes"));
        sheet.AddPage(&page);
        QCOMPARE(sheet.DoModal(), ids::kIdOk);
        QCOMPARE(page.m_szName, std::string("Caf\xc3\xa9s"));
    }

    void cancelEscapeAndCloseChangeNothing_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("cancel button") << 0;
        QTest::newRow("escape key") << 1;
        QTest::newRow("window closed") << 2;
        QTest::newRow("callback left it open") << 3;
    }

    void cancelEscapeAndCloseChangeNothing() {
        QFETCH(int, how);
        CNamePage page;
        page.m_strName = "before";
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            Edit(page, 1000)->setText("after");
            switch (how) {
            case 0: sheet.PressCancel(); break;
            case 1: QTest::keyClick(&sheet, Qt::Key_Escape); break;
            case 2: sheet.close(); break;
            default: break;
            }
        });
        CPropertySheet sheet(QStringLiteral("Cancel"));
        sheet.AddPage(&page);
        QCOMPARE(sheet.DoModal(), ids::kIdCancel);
        QCOMPARE(page.m_strName, QStringLiteral("before"));
        QCOMPARE(page.applies, 0);
    }

    void sheetWithoutAnAnswerIsCancelled() {
        CNamePage page;
        page.m_strName = "kept";
        CPropertySheet sheet(QStringLiteral("Nobody"));
        sheet.AddPage(&page);
        QCOMPARE(sheet.DoModal(), ids::kIdCancel);
        QCOMPARE(page.m_strName, QStringLiteral("kept"));
    }

    void sheetHasOkAndCancelOnly() {
        CNamePage page;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            const auto buttons = sheet.findChildren<QPushButton*>();
            QStringList texts;
            for (QPushButton* b : buttons)
                if (!b->parentWidget()->inherits("kestrelle::platform::CDialogWidget")) texts << b->text().remove('&');
            texts.sort();
            QCOMPARE(texts, QStringList({"Cancel", "OK"}));
            // The title bar offers closing only, and the size is fixed.
            const Qt::WindowFlags flags = sheet.windowFlags();
            QVERIFY(flags & Qt::WindowCloseButtonHint);
            QVERIFY(!(flags &
                      (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint | Qt::WindowContextHelpButtonHint)));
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
            QVERIFY(!password.Window());
            Edit(name, 1000)->setText("Home");
            QVERIFY(sheet.PressOK());
        });
        CPropertySheet sheet(IDS_CREATE_NEW_PROFILE);
        sheet.AddPage(&name);
        sheet.AddPage(&password);
        QCOMPARE(sheet.DoModal(), ids::kIdOk);
        QCOMPARE(name.m_strName, QStringLiteral("Home"));
        QCOMPARE(password.applies, 0);
        QVERIFY(password.m_strNew.isEmpty());
    }

    void twoPageSheetRefusalKeepsThePageOpen() {
        CNamePage name;
        CMatchPage password;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            QVERIFY(sheet.SetActivePage(1));
            Edit(password, 1000)->setText("Secret");
            Edit(password, 1001)->setText("secret");
            // Refused even from the other page: every shown page is applied.
            QVERIFY(sheet.SetActivePage(0));
            QVERIFY(!sheet.PressOK());
            QCOMPARE(sheet.ActiveIndex(), 1);
            QCOMPARE(testing::TakeShownMessages().size(), size_t(1));
            Edit(password, 1001)->setText("Secret");
            QVERIFY(sheet.PressOK());
        });
        CPropertySheet sheet(IDS_CREATE_NEW_PROFILE);
        sheet.AddPage(&name);
        sheet.AddPage(&password);
        QCOMPARE(sheet.DoModal(), ids::kIdOk);
        QCOMPARE(password.m_strNew, QStringLiteral("Secret"));
        QCOMPARE(password.applies, 2);
    }

    void keyboardMovesBetweenPagesAndButtons() {
        CNamePage name;
        CMatchPage password;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            sheet.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&sheet));
            QCOMPARE(QApplication::focusWidget(), Edit(name, 1000));
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
            QCOMPARE(sheet.ActiveIndex(), 1);
            QCOMPARE(QApplication::focusWidget(), Edit(password, 1000));
            // Tab runs through the page's controls, then OK and Cancel.
            QStringList order;
            for (int i = 0; i < 4; ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* w = QApplication::focusWidget();
                auto* button = qobject_cast<QPushButton*>(w);
                order << (button                      ? button->text().remove('&')
                          : w == Edit(password, 1001) ? "again"
                                                      : w->metaObject()->className());
            }
            QCOMPARE(order.mid(0, 3), QStringList({"again", "OK", "Cancel"}));
            sheet.PressCancel();
        });
        CPropertySheet sheet(IDS_CREATE_NEW_PROFILE);
        sheet.AddPage(&name);
        sheet.AddPage(&password);
        sheet.DoModal();
    }

    void invalidPageCannotBeLeft() {
        CNamePage name;
        CMatchPage password;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            Edit(name, 1000)->setText("twelve chars");
            QVERIFY(!sheet.SetActivePage(1));
            QCOMPARE(sheet.ActiveIndex(), 0);
            QCOMPARE(sheet.findChild<QTabWidget*>()->currentIndex(), 0);
            QVERIFY(!password.Window());
            sheet.PressCancel();
        });
        CPropertySheet sheet(IDS_CREATE_NEW_PROFILE);
        sheet.AddPage(&name);
        sheet.AddPage(&password);
        QCOMPARE(sheet.DoModal(), ids::kIdCancel);
        QCOMPARE(testing::TakeShownMessages().size(), size_t(1));
    }

    void dialogUnitsFollowTheTemplateFont() {
        CDialogWidget dialog(kName);
        const QFontMetrics metrics(DialogFont(kName));
        const int letters =
            metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
        const double cx = letters / 52.0;
        const double cy = metrics.height();
        QVERIFY(std::abs(dialog.BaseUnits().cx - cx) <= 1.0);
        QCOMPARE(dialog.BaseUnits().cy, metrics.height());

        auto near = [](int pixels, double expected) { return std::abs(pixels - expected) <= 1.0; };
        // Horizontal units are a quarter of the average width, vertical ones an
        // eighth of the height.
        QVERIFY(near(dialog.sizeHint().width(), 212 * dialog.BaseUnits().cx / 4.0));
        QVERIFY(near(dialog.sizeHint().height(), 188 * cy / 8.0));
        const QRect edit = dialog.Item(1000)->geometry();
        QVERIFY(near(edit.x(), 5 * dialog.BaseUnits().cx / 4.0));
        QVERIFY(near(edit.y(), 16 * cy / 8.0));
        QVERIFY(near(edit.width(), 202 * dialog.BaseUnits().cx / 4.0));
        QVERIFY(near(edit.height(), 12 * cy / 8.0));
        QVERIFY(edit.width() > edit.height() * 8);  // axes not swapped

        // Controls by id, kinds, flags.
        QVERIFY(qobject_cast<QLineEdit*>(dialog.Item(1000)));
        QVERIFY(qobject_cast<QGroupBox*>(dialog.Item(1006)));
        QVERIFY(dialog.Item(1007)->isHidden());
        QVERIFY(!dialog.Item(1005)->isHidden());
        QCOMPARE(dialog.RadioGroup(1002).size(), 3);
        QVERIFY(!dialog.Item(9999));
        // "&Name:" jumps to the edit after it.
        QLabel* label = nullptr;
        for (QLabel* l : dialog.findChildren<QLabel*>())
            if (l->text() == QStringLiteral("&Name:")) label = l;
        QVERIFY(label);
        QCOMPARE(label->buddy(), dialog.Item(1000));
        // The group box lies behind the controls it frames.
        QVERIFY(dialog.children().indexOf(dialog.Item(1006)) < dialog.children().indexOf(dialog.Item(1001)));
    }

    void passwordEditHidesItsText() {
        CDialogWidget dialog(kPassword);
        QCOMPARE(qobject_cast<QLineEdit*>(dialog.Item(1000))->echoMode(), QLineEdit::Password);
    }
};

QTEST_MAIN(TestPropertySheet)
#include "test_property_sheet.moc"
