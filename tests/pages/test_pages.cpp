// SPDX-License-Identifier: GPL-3.0-or-later
// The labels of the pages (fonts, tones, links) and the password and profile-name pages, shown in their
// sheets through the modal seam.
#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QTextDocumentFragment>
#include <QVBoxLayout>

#include "pages/KestrellePWDP.h"
#include "pages/KestrelleSetNameP.h"
#include "pages/KestrelleSetPWDP.h"
#include "pages/PageForm.h"
#include "pages/PasswordMeter.h"
#include "pages/ThemeColours.h"
#include "platform/ByteLimitedEdit.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "res/ResourceData.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using kestrelle::pages::ContrastRatio;
using kestrelle::pages::EmphasisFont;
using kestrelle::pages::LinkLabel;
using kestrelle::pages::ShowInTone;
using kestrelle::pages::TextTone;
using kestrelle::pages::ToneColour;

namespace {
// The blank line between the paragraphs matters: setPasswordPageRows compares the label's text
// with this whole string.
const QString kMasterPasswordDescription =
    "The master password is for protecting the profile itself.\n\nPlease always backup the master password in safe "
    "place, there is no chance to get the password back if you lost it.";

// A parent with a dialog-like font and one label in it.
struct LabelHost {
    // Must stay ahead of label: members are initialised in order of declaration, and the label is
    // created with this widget as its parent. The parent also deletes the label.
    QWidget parent;
    QLabel* label;
    LabelHost() : label(new QLabel(QStringLiteral("text"), &parent)) {
        QFont font(QStringLiteral("DejaVu Sans"));
        // Differs from the 10 points the first label control asks for, so the test can tell
        // whether the size was applied.
        font.setPointSize(8);
        font.setStrikeOut(true);  // an attribute the label must keep
        parent.setFont(font);
        (new QVBoxLayout(&parent))->addWidget(label);
    }
};

QPalette LightPalette() {
    QPalette palette(QColor(239, 239, 239));
    palette.setColor(QPalette::Link, QColor(0, 0, 255));
    palette.setColor(QPalette::Highlight, QColor(48, 140, 198));
    return palette;
}

// A dark theme as desktops set it: light text on dark grey, a mid blue
// highlight, a light blue link.
QPalette DarkPalette() {
    QPalette palette(QColor(53, 53, 53));
    palette.setColor(QPalette::WindowText, QColor(230, 230, 230));
    palette.setColor(QPalette::Text, QColor(230, 230, 230));
    palette.setColor(QPalette::Base, QColor(35, 35, 35));
    palette.setColor(QPalette::Link, QColor(110, 170, 255));
    palette.setColor(QPalette::Highlight, QColor(42, 130, 218));
    palette.setColor(QPalette::HighlightedText, QColor(255, 255, 255));
    return palette;
}

QDialog::DialogCode RunSheet(const QString& caption, std::vector<CPropertyPage*> pages, testing::SheetAnswer answer) {
    testing::QueueSheetAnswer(std::move(answer));
    CPropertySheet sheet(caption);
    for (CPropertyPage* page : pages) sheet.AddPage(page);
    return sheet.DoModal();
}
}  // namespace

class TestPages : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        testing::EnableTestMode(true);
        InitResources();
    }
    // Taking the lists empties them, so messages or opened targets left by an earlier test or data
    // row are not counted in the next one.
    void init() {
        testing::TakeShownMessages();
        testing::TakeOpenedTargets();
    }

    // The emphasis font sets its size and weight and keeps the rest of the
    // dialog's font; a tone colours the text, and a second one replaces it.
    void labelFontAndToneChangeOnlyTheirOwn() {
        LabelHost host;
        host.label->setFont(EmphasisFont(10, QFont::Bold));
        ShowInTone(host.label, TextTone::Warning);
        host.parent.show();
        const QFont font = host.label->font();
        QCOMPARE(font.family(), QString("DejaVu Sans"));
        QCOMPARE(font.pointSizeF(), 10.0);
        QCOMPARE(font.weight(), QFont::Bold);
        QVERIFY(font.strikeOut());
        QCOMPARE(host.label->palette().color(QPalette::WindowText),
                 ToneColour(host.parent.palette(), TextTone::Warning));
        ShowInTone(host.label, TextTone::Accent);
        QCOMPARE(host.label->palette().color(QPalette::WindowText),
                 ToneColour(host.parent.palette(), TextTone::Accent));
        // Without a size the dialog's stays.
        host.label->setFont(EmphasisFont(0, QFont::Normal));
        QCOMPARE(host.label->font().pointSizeF(), 8.0);
    }

    // A link opens its own target, from the mouse or, once Tab reached it,
    // from Enter; its text is text, whatever markup characters it holds.
    void linkOpensItsTarget() {
        QWidget parent;
        auto* layout = new QVBoxLayout(&parent);
        auto* before = new QLineEdit;
        const QString target = QStringLiteral("https://target.example/?a=1&b=2");
        QLabel* link = LinkLabel(QStringLiteral("<b>bold</b> & co"), target);
        layout->addWidget(before);
        layout->addWidget(link, 0, Qt::AlignLeft);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        QCOMPARE(QTextDocumentFragment::fromHtml(link->text()).toPlainText(), QString("<b>bold</b> & co"));

        QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        QCOMPARE(testing::TakeOpenedTargets(), QStringList{target});
        QTest::mouseClick(link, Qt::RightButton, {}, link->rect().center());
        QVERIFY(testing::TakeOpenedTargets().isEmpty());

        parent.activateWindow();
        before->setFocus();
        QTRY_VERIFY(before->hasFocus());
        QTest::keyClick(before, Qt::Key_Tab);
        QTRY_VERIFY(link->hasFocus());
        QVERIFY(testing::TakeOpenedTargets().isEmpty());
        QTest::keyClick(link, Qt::Key_Return);
        QCOMPARE(testing::TakeOpenedTargets(), QStringList{target});
    }

    // In a light and a dark theme, and when the theme changes while shown,
    // the coloured labels stay readable on their window and the link takes
    // the theme's link colour.
    void colouredTextsReadInEveryTheme_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::addRow("light") << LightPalette();
        QTest::addRow("dark") << DarkPalette();
    }
    void colouredTextsReadInEveryTheme() {
        QFETCH(QPalette, palette);
        LabelHost host;
        QLabel* second = new QLabel(QStringLiteral("second"), &host.parent);
        QLabel* link = LinkLabel(QStringLiteral("www.link.example"), QStringLiteral("https://link.example/"));
        host.parent.layout()->addWidget(second);
        host.parent.layout()->addWidget(link);
        ShowInTone(host.label, TextTone::Accent);
        ShowInTone(second, TextTone::Warning);
        // Shown in the other theme first: a change of theme must reach them.
        const QPalette other = palette.color(QPalette::Window).lightness() > 128 ? DarkPalette() : LightPalette();
        host.parent.setPalette(other);
        host.parent.show();
        host.parent.setPalette(palette);
        const QColor window = palette.color(QPalette::Window);
        for (QLabel* label : {host.label, second}) {
            const QColor text = label->palette().color(QPalette::WindowText);
            QVERIFY2(ContrastRatio(text, window) >= 3.0,
                     qPrintable(QStringLiteral("%1: %2 on %3").arg(label->text(), text.name(), window.name())));
        }
        // The warning keeps its meaning: it is red, whatever its lightness.
        const QColor red = second->palette().color(QPalette::WindowText);
        QVERIFY(red.hslHue() <= 10 || red.hslHue() >= 350);
        QVERIFY(red.hslSaturation() > 100);
        // The link is painted in this theme's link colour (its underline is
        // a line of it), not in the one it was first shown in.
        const QImage painted = link->grab().toImage();
        const auto paints = [&](const QColor& colour) {
            for (int y = 0; y < painted.height(); ++y)
                for (int x = 0; x < painted.width(); ++x)
                    if (painted.pixelColor(x, y).rgb() == colour.rgb()) return true;
            return false;
        };
        QVERIFY(paints(palette.color(QPalette::Link)));
        QVERIFY(!paints(other.color(QPalette::Link)));
        QVERIFY(ContrastRatio(palette.color(QPalette::Link), window) >= 3.0);

        // The meter's bar stands out from its groove at every rating, each
        // rating in a hue of its own.
        QLineEdit typed;
        auto* meter = new kestrelle::pages::CPasswordMeter(&host.parent);
        host.parent.layout()->addWidget(meter);
        meter->Follow(&typed);
        QSet<int> hues;
        for (const char* password : {"a", "abcdefgh1", "Tr0ub4dor&3x", "correct horse battery staple zebra 91!"}) {
            typed.setText(QString::fromLatin1(password));
            const QColor bar = meter->BarColour();
            QVERIFY2(ContrastRatio(bar, palette.color(QPalette::Base)) >= 3.0, password);
            hues.insert(bar.hslHue());
        }
        QVERIFY(hues.size() >= 3);
    }

    void passwordPageForAProfile() {
        CKestrellePWDP page;
        page.m_strPrompt = "Please enter the correct master password to open the profile.";
        page.m_strProfileName = "Caf\xE9 & Co";  // stored bytes, not UTF-8
        QString name, prompt;
        bool groupVisible = false;
        const QDialog::DialogCode result = RunSheet("Open Profile", {&page}, [&](CPropertySheet& sheet) {
            name = page.m_labelProfileName->text();
            prompt = page.m_labelPrompt->text();
            groupVisible = page.m_groupProfileName->isVisible();
            QCOMPARE(page.m_editPassword->echoMode(), QLineEdit::Password);
            page.m_editPassword->setText(QString::fromUtf8("p\xC3\xA4ss"));
            sheet.PressOK();
        });
        QCOMPARE(result, QDialog::Accepted);
        QCOMPARE(name, QString::fromUtf8("Caf\xC3\xA9 & Co"));
        QCOMPARE(prompt, QString("Please enter the correct master password to open the profile."));
        QVERIFY(groupVisible);
        QCOMPARE(std::string(page.m_strPassword.View()), std::string("p\xC3\xA4ss"));
    }

    void passwordPageForTheAdministrator() {
        CKestrellePWDP page;
        page.m_bHideProfileName = true;
        // A name left in the page must not reach the label when the name is hidden; the label is
        // checked to be empty as well as its group invisible.
        page.m_strProfileName = "left over";
        page.m_strPrompt = "Please enter the correct admin password to continue.";
        QString name;
        bool groupVisible = true;
        RunSheet("Kestrelle - Enter Admin Password", {&page}, [&](CPropertySheet& sheet) {
            name = page.m_labelProfileName->text();
            groupVisible = page.m_groupProfileName->isVisible();
            sheet.PressOK();
        });
        QCOMPARE(name, QString());
        QVERIFY(!groupVisible);
        QCOMPARE(std::string(page.m_strPassword.View()), std::string());  // the empty text is accepted
    }

    // A password travels as a secret: the box keeps no copy of it beside its
    // text, a stored password that is not UTF-8 shows as Windows-1252 and comes
    // back byte for byte when untouched, and an edited one comes back as UTF-8.
    void passwordBoxesKeepNoCopyAndTheStoredBytes() {
        struct Case {
            const char* stored;
            // The pointer is what counts: nullptr leaves the box untouched, while "" clears it and
            // so stores an empty password.
            const char* typed;  // nullptr: left as shown
            const char* expectedShown;
            const char* expectedStored;
        };
        // In the first row E9 is shown as C3 A9 and stored as E9 again, because nothing was
        // edited. In the second an added "!" turns the whole password into UTF-8, so é is now
        // stored as C3 A9.
        const Case cases[] = {
            {"Caf\xE9", nullptr, "Caf\xC3\xA9", "Caf\xE9"},
            {"Caf\xE9", "Caf\xC3\xA9!", "Caf\xC3\xA9", "Caf\xC3\xA9!"},
            {"plain", nullptr, "plain", "plain"},
            {"plain", "", "plain", ""},
        };
        for (const Case& c : cases) {
            CKestrellePWDP page;
            page.m_strPassword.Assign(c.stored);
            QString shown;
            bool keepsCopy = false;
            RunSheet("Open Profile", {&page}, [&](CPropertySheet& sheet) {
                auto* edit = page.m_editPassword;
                shown = edit->text();
                // A copy kept on the widget would be a dynamic property. The test looks for one
                // with "Original" in its name, which any code holding the widget could read.
                for (const QByteArray& property : edit->dynamicPropertyNames())
                    keepsCopy = keepsCopy || property.contains("Original");
                if (c.typed) edit->setText(QString::fromUtf8(c.typed));
                sheet.PressOK();
            });
            QCOMPARE(shown, QString::fromUtf8(c.expectedShown));
            QVERIFY2(!keepsCopy, c.stored);
            // Compared as bytes, not as QString, because the two encodings of é would look the
            // same once decoded.
            QCOMPARE(std::string(page.m_strPassword.View()), std::string(c.expectedStored));
        }
    }

    void textLimits_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<int>("limit");
        QTest::newRow("password") << 0 << 400;
        QTest::newRow("new password") << 1 << 400;
        QTest::newRow("profile name") << 2 << 200;
    }
    void textLimits() {
        QFETCH(int, which);
        QFETCH(int, limit);
        CKestrellePWDP passwordPage;
        CKestrelleSetPWDP setPage;
        CKestrelleSetNameP namePage;
        CPropertyPage* page = which == 0   ? static_cast<CPropertyPage*>(&passwordPage)
                              : which == 1 ? static_cast<CPropertyPage*>(&setPage)
                                           : static_cast<CPropertyPage*>(&namePage);
        int typed = -1;
        QString typedNote, afterPaste, pasteNote;
        RunSheet("Open Profile", {page}, [&](CPropertySheet& sheet) {
            QLineEdit* edit = which == 0   ? passwordPage.m_editPassword
                              : which == 1 ? setPage.m_editNew
                                           : namePage.m_editName;
            edit->setFocus();
            QTest::keyClicks(edit, QString(limit + 1, QLatin1Char('x')));
            typed = static_cast<int>(edit->text().size());
            typedNote = LimitNote(edit)->text();
            // A paste that does not fit goes nowhere, whole.
            edit->clear();
            QApplication::clipboard()->setText(QString(limit + 1, QLatin1Char('v')));
            QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
            afterPaste = edit->text();
            pasteNote = LimitNote(edit)->isVisible() ? LimitNote(edit)->text() : QString();
            sheet.PressCancel();
        });
        QCOMPARE(typed, limit);
        QCOMPARE(typedNote, QString("Nothing more fits: this field holds at most %1 bytes.").arg(limit));
        QCOMPARE(afterPaste, QString());
        QCOMPARE(pasteNote, QString("The pasted text (%1 bytes) does not fit: this field holds at most %2 bytes.")
                                .arg(limit + 1)
                                .arg(limit));
    }

    // Names and texts the callers pass in show as written, never as markup.
    void labelsShowOutsideTextAsWritten_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("profile name to open") << 0;
        QTest::newRow("prompt to open") << 1;
        QTest::newRow("master password description") << 2;
    }
    void labelsShowOutsideTextAsWritten() {
        QFETCH(int, which);
        const QString markup = QStringLiteral("<h1>X</h1><a href=\"https://example.com/\">link</a>");
        CKestrellePWDP openPage;
        CKestrelleSetPWDP setPage;
        openPage.m_strProfileName = markup.toStdString();
        openPage.m_strPrompt = markup;
        setPage.m_strDescription = markup;
        CPropertyPage* page = which == 2 ? static_cast<CPropertyPage*>(&setPage) : &openPage;
        QString text;
        Qt::TextFormat format = Qt::AutoText;
        RunSheet("Open Profile", {page}, [&](CPropertySheet& sheet) {
            QLabel* label = which == 0   ? openPage.m_labelProfileName
                            : which == 1 ? openPage.m_labelPrompt
                                         : setPage.m_labelDescription;
            text = label->text();
            format = label->textFormat();
            sheet.PressCancel();
        });
        // Zero-width breaks in a long word (see BreakableText) do not show.
        QCOMPARE(text.remove(QChar(0x200B)), markup);
        QCOMPARE(format, Qt::PlainText);
    }

    // A word too long for a line may break between any two characters, never
    // inside one; shorter words and the spacing stay as they were.
    void longWordsBecomeBreakable_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("breaks");
        QTest::newRow("short words") << QStringLiteral("My  bank\taccounts") << 0;
        QTest::newRow("one long word") << QString(30, QLatin1Char('W')) << 29;
        QTest::newRow("long word among short") << QStringLiteral("a ") + QString(25, QLatin1Char('x')) + " b" << 24;
        // 26 characters of two UTF-16 units each, then 25 of a letter and a combining accent.
        QTest::newRow("pairs") << QString::fromUtf8(
                                      QByteArray(26 * 4, '\0').replace(QByteArray(4, '\0'), "\xF0\x9F\x94\x91"))
                               << 25;
        QTest::newRow("combining") << QString::fromUtf8(
                                          QByteArray(25 * 3, '\0').replace(QByteArray(3, '\0'), "e\xCC\x81"))
                                   << 24;
    }
    void longWordsBecomeBreakable() {
        QFETCH(QString, text);
        QFETCH(int, breaks);
        const QString broken = kestrelle::pages::BreakableText(text);
        QCOMPARE(int(broken.count(QChar(0x200B))), breaks);
        QString back = broken;
        QCOMPARE(back.remove(QChar(0x200B)), text);
        for (qsizetype i = 0; i < broken.size(); ++i) {
            if (broken.at(i) != QChar(0x200B)) continue;
            QVERIFY(!broken.at(i - 1).isHighSurrogate());
            QVERIFY(i + 1 < broken.size() && !broken.at(i + 1).isMark());
        }
    }

    void setPasswordPageRows() {
        CKestrelleSetPWDP page;
        page.m_bHideOldPassword = true;
        page.m_strDescription = kMasterPasswordDescription;
        bool oldVisible = true, oldLabelVisible = true;
        QString description;
        const QDialog::DialogCode result = RunSheet("Create New Profile", {&page}, [&](CPropertySheet& sheet) {
            oldVisible = page.m_editOld->isVisible();
            oldLabelVisible = page.m_labelOld->isVisible();
            description = page.m_labelDescription->text();
            page.m_editNew->setText("Tarn-Quill-Obelisk-93");
            page.m_editReenter->setText("Tarn-Quill-Obelisk-93");
            sheet.PressOK();
        });
        QCOMPARE(result, QDialog::Accepted);
        QVERIFY(!oldVisible);
        QVERIFY(!oldLabelVisible);
        QCOMPARE(description, kMasterPasswordDescription);
        QCOMPARE(std::string(page.m_strNewPassword.View()), std::string("Tarn-Quill-Obelisk-93"));
        QCOMPARE(std::string(page.m_strOldPassword.View()), std::string());
        QVERIFY(testing::TakeShownMessages().empty());

        // Shown with the old row: it is there to be typed in.
        CKestrelleSetPWDP change;
        RunSheet("Set Master Password", {&change}, [&](CPropertySheet& sheet) {
            QVERIFY(change.m_editOld->isVisible());
            change.m_editOld->setText("old");
            sheet.PressOK();  // both new boxes empty: accepted
        });
        QCOMPARE(std::string(change.m_strOldPassword.View()), std::string("old"));
        QCOMPARE(std::string(change.m_strNewPassword.View()), std::string());
    }

    // A weak new master password is asked about, not refused: No keeps the
    // sheet open on the password, Yes takes it. A strong one and an empty one
    // (the caller asks about that) pass without a question.
    void weakMasterPasswordIsAskedAbout_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("weak, No") << "password1" << int(QMessageBox::No) << true << false;
        QTest::newRow("weak, Yes") << "password1" << int(QMessageBox::Yes) << true << true;
        QTest::newRow("strong") << "Tarn-Quill-Obelisk-93" << 0 << false << true;
        QTest::newRow("empty") << "" << 0 << false << true;
        QTest::newRow("not a master password") << "password1" << 0 << false << true;
    }
    void weakMasterPasswordIsAskedAbout() {
        QFETCH(QString, password);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, accepted);
        CKestrelleSetPWDP page;
        page.m_bHideOldPassword = true;
        page.m_bAskIfWeak = QByteArray(QTest::currentDataTag()) != "not a master password";
        bool pressed = false, openAfter = false, focusOnNew = false;
        std::vector<testing::ShownMessage> shown;
        RunSheet("Create New Profile", {&page}, [&](CPropertySheet& sheet) {
            page.m_editNew->setText(password);
            page.m_editReenter->setText(password);
            if (asked) testing::QueueMessageBoxAnswer(answer);
            pressed = sheet.PressOK();
            shown = testing::TakeShownMessages();
            openAfter = sheet.isVisible();
            focusOnNew = page.m_editNew->hasFocus() || sheet.focusWidget() == page.m_editNew;
            sheet.PressCancel();
        });
        QCOMPARE(pressed, accepted);
        QCOMPARE(openAfter, !accepted);
        QCOMPARE(shown.size(), std::size_t(asked ? 1 : 0));
        if (asked) {
            QVERIFY2(shown[0].text.startsWith("The master password is weak ("), qPrintable(shown[0].text));
            QVERIFY(shown[0].text.endsWith(" bits). Use it anyway?"));
            QCOMPARE(shown[0].icon, QMessageBox::Warning);
            QCOMPARE(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
            QCOMPARE(shown[0].defaultButton, QMessageBox::No);
        }
        if (!accepted) QVERIFY(focusOnNew);
    }

    // The meter under the new password follows what is typed.
    void masterPasswordMeterFollowsTyping() {
        CKestrelleSetPWDP page;
        QStringList seen;
        RunSheet("Set Master Password", {&page}, [&](CPropertySheet& sheet) {
            QVERIFY(page.m_meter->isVisible());
            QCOMPARE(page.m_meter->accessibleName(), QString("Password quality"));
            seen << page.m_meter->text();
            page.m_editNew->setFocus();
            // Sent as key presses with the box focused, the way a user types. The reading before
            // it is taken with the box still empty.
            QTest::keyClicks(page.m_editNew, "password");
            seen << page.m_meter->text();
            // Typed on at the end of what is there, so the third reading is for
            // "password-Tarn-Quill-Obelisk-93".
            QTest::keyClicks(page.m_editNew, "-Tarn-Quill-Obelisk-93");
            seen << page.m_meter->text();
            sheet.PressCancel();
        });
        // Checked first, because the lines below index the list and it stays short if the answer
        // stopped early.
        QCOMPARE(seen.size(), 3);
        QCOMPARE(seen[0], QString("No password"));
        // Only the verdict at the end is compared, so the text in front of it may change.
        QVERIFY2(seen[1].endsWith(": poor"), qPrintable(seen[1]));
        QVERIFY2(seen[2].endsWith(": excellent"), qPrintable(seen[2]));
    }

    void escapeIsCancel() {
        CKestrelleSetNameP page;
        page.m_strName = "Before";
        QString shown;
        const QDialog::DialogCode result = RunSheet("Set Profile Name", {&page}, [&](CPropertySheet& sheet) {
            auto* edit = page.m_editName;
            shown = edit->text();
            edit->setText("After");
            QTest::keyClick(&sheet, Qt::Key_Escape);
        });
        QCOMPARE(result, QDialog::Rejected);
        QCOMPARE(shown, QString("Before"));
        QCOMPARE(page.m_strName, std::string("Before"));
    }

    void unchangedNameKeepsItsBytes() {
        CKestrelleSetNameP page;
        page.m_strName = "Caf\xE9";  // Windows-1252, as files from elsewhere hold
        // OK with the box untouched. Writing the shown text back would store é as C3 A9 and turn
        // four bytes into five, so the profile name would change without the user having edited
        // it.
        RunSheet("Set Profile Name", {&page}, [&](CPropertySheet& sheet) { sheet.PressOK(); });
        QCOMPARE(page.m_strName, std::string("Caf\xE9"));
    }
};

QTEST_MAIN(TestPages)
#include "test_pages.moc"
