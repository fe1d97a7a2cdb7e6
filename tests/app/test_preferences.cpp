// File > Preferences end to end on the offscreen platform: the settings
// copied into the Settings page and, only on OK, back out (saved, the font
// given to every view, the clipboard delay stored); the admin password
// reaching the settings only as its digest; Cancel changing nothing.
#include <QtTest>

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QTemporaryDir>
#include <cstring>

#include "../doc/ProfileTestSupport.h"
#include "AppTestSupport.h"
#include "app/KestrelleApp.h"
#include "app/LockTriggers.h"
#include "app/MainFrame.h"
#include "app/PreferencesCommand.h"
#include "doc/ItemList.h"
#include "doc/KestrelleView.h"
#include "pages/HotKeyEdit.h"
#include "pages/KestrelleConfigP.h"
#include "pages/KestrelleSetPWDP.h"
#include "platform/Clipboard.h"
#include "platform/DisplayFont.h"
#include "platform/PropertySheet.h"
#include "platform/TestSeams.h"
#include "platform/UserStore.h"
#include "res/Resource.h"
#include "res/ResourceData.h"
#include "store/Digest.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using kestrelle::CHotKeyEdit;
using kestrelle::SettingsRecord;

namespace {

CKestrelleConfigP& ConfigPage(CPropertySheet& sheet) { return *dynamic_cast<CKestrelleConfigP*>(sheet.Page(0)); }

QSpinBox* Delay(CPropertySheet& sheet) { return ConfigPage(sheet).m_spinClipboardSeconds; }

QCheckBox* CKestrelleConfigP::*const kOptions[] = {&CKestrelleConfigP::m_checkRunAtBoot,
                                                   &CKestrelleConfigP::m_checkOpenLastProfile,
                                                   &CKestrelleConfigP::m_checkCopyPasswordOnGoTo,
                                                   &CKestrelleConfigP::m_checkGoToOnCopyPassword,
                                                   &CKestrelleConfigP::m_checkClearClipboardOnExit,
                                                   &CKestrelleConfigP::m_checkAdminProtect};

QByteArray Bytes(const SettingsRecord& record) {
    const auto bytes = record.Serialize();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QVariant StoredValue(const QString& key) { return CUserSettings().value(key); }

// Types a new admin password in the sheet that "Set Password" opens.
void AnswerAdminPassword(const QString& password, bool ok) {
    testing::QueueSheetAnswer([=](CPropertySheet& sheet) {
        auto* page = dynamic_cast<CKestrelleSetPWDP*>(sheet.Page(0));
        QVERIFY(page);
        QVERIFY(page->m_bHideOldPassword);
        QVERIFY(page->m_editOld->isHidden());
        auto* description = page->m_labelDescription;
        QCOMPARE(description->text(),
                 QString("Admin password is the password that will protect the software. If you enabled it, users "
                         "will be asked for the correct admin password when run the software, or restore the main "
                         "window of the software."));
        // The whole text shows, above the note, and the boxes stay on the page.
        QVERIFY(description->heightForWidth(description->width()) <= description->height() + 1);
        QVERIFY(description->geometry().bottom() < page->m_labelNote->geometry().top());
        QWidget* last = page->m_editReenter;
        QVERIFY(last->geometry().bottom() < last->parentWidget()->height());
        page->m_editNew->setText(password);
        page->m_editReenter->setText(password);
        if (ok)
            QVERIFY(sheet.PressOK());
        else
            sheet.PressCancel();
    });
}

std::array<std::uint8_t, 16> DigestOf(const char* text) {
    std::array<std::uint8_t, 16> digest{};
    DigestText(text, digest.data());
    return digest;
}

bool DigestIs(const std::uint8_t* digest, const std::array<std::uint8_t, 16>& expected) {
    return std::memcmp(digest, expected.data(), expected.size()) == 0;
}

}  // namespace

class TestPreferences : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    int m_fontApplied = 0;

    bool Run(CAppSettings& settings, testing::SheetAnswer answer) {
        testing::QueueSheetAnswer(std::move(answer));
        return kestrelle::RunPreferences(settings, nullptr, nullptr, [this] { ++m_fontApplied; });
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // No X server: the hotkeys are not grabbed here (see the X test).
        qunsetenv("DISPLAY");
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        qputenv("HOME", m_dir.path().toUtf8());
        QVERIFY(app_tests::UsePrivateRuntimeFolder(m_dir.path()));
        InitResources();
    }
    void init() {
        // Each test starts from an empty store and no autostart entry.
        CUserSettings().clear();
        QFile::remove(CAppSettings::BootEntryPath());
        testing::EnableTestMode(true);
        m_fontApplied = 0;
    }
    void cleanup() {
        testing::EnableTestMode(true);
        profile_tests::Settle();
    }

    // Fresh settings: only "Clear clipboard on exit" on, Set Password greyed,
    // the hotkeys Ctrl+Alt+W / P / I, a copied password cleared after 30 s.
    void defaultsAreShown() {
        CAppSettings settings;
        const QByteArray before = Bytes(settings);
        QVERIFY(!Run(settings, [](CPropertySheet& sheet) {
            QCOMPARE(sheet.windowTitle(), QString("Kestrelle Settings"));
            QCOMPARE(sheet.ActiveIndex(), 0);
            for (auto option : kOptions)
                QCOMPARE((ConfigPage(sheet).*option)->isChecked(),
                         option == &CKestrelleConfigP::m_checkClearClipboardOnExit);
            QVERIFY(!ConfigPage(sheet).m_btnSetPassword->isEnabled());
            QVERIFY(ConfigPage(sheet).m_btnSetFont->isEnabled());
            QCOMPARE(ConfigPage(sheet).m_hotKeyShowHide->text(), QString("Ctrl + Alt + W"));
            QCOMPARE(ConfigPage(sheet).m_hotKeyCopyPassword->text(), QString("Ctrl + Alt + P"));
            QCOMPARE(ConfigPage(sheet).m_hotKeyCopyUserName->text(), QString("Ctrl + Alt + I"));
            QCOMPARE(Delay(sheet)->value(), 30);
            QCOMPARE(Delay(sheet)->text(), QString("30 seconds"));
#ifdef KESTRELLE_ARTIFACTS_DIR
            QDir().mkpath(KESTRELLE_ARTIFACTS_DIR);
            sheet.grab().save(KESTRELLE_ARTIFACTS_DIR "/preferences.png");
#endif
            sheet.PressCancel();
        }));
        QCOMPARE(Bytes(settings), before);
        QCOMPARE(m_fontApplied, 0);
        QVERIFY(!StoredValue("Settings/Settings").isValid());
    }

    // Every option, the hotkeys, the digest and the delay go out on OK and
    // are saved. A stored option of another non-zero value counts as on.
    void okCopiesEverythingOutAndSaves() {
        CAppSettings settings;
        settings.m_bAdminProtect = 2;
        settings.m_bClearClipboardOnExit = 0;
        std::memset(settings.m_adminDigest, 0x5A, sizeof settings.m_adminDigest);
        QVERIFY(Run(settings, [](CPropertySheet& sheet) {
            QVERIFY(ConfigPage(sheet).m_checkAdminProtect->isChecked());
            QVERIFY(ConfigPage(sheet).m_btnSetPassword->isEnabled());
            for (auto option : kOptions) (ConfigPage(sheet).*option)->click();  // each switched over
            // F5 alone would be Ctrl+Alt+F5, which the system keeps: refused,
            // with the reason under the boxes; G is taken and clears it.
            CHotKeyEdit* showHide = ConfigPage(sheet).m_hotKeyShowHide;
            auto* note = ConfigPage(sheet).m_labelHotKeyNote;
            QVERIFY(note && note->text().isEmpty());
            QTest::keyClick(showHide, Qt::Key_F5);
            QCOMPARE(showHide->text(), QString("Ctrl + Alt + W"));
            QCOMPARE(note->text(), QString("Ctrl + Alt + F5 is kept by the system: it switches to a text console. "
                                           "Choose another combination."));
            // The longest note fits its place.
            note->setText(QString("The hotkeys %1 are held by other programs and will not work. Choose other ones "
                                  "in Preferences.")
                              .arg("Ctrl + Shift + Alt + F12, Ctrl + Shift + Alt + F11, Ctrl + Shift + Alt + F10"));
            QVERIFY2(note->heightForWidth(note->width()) <= note->height() + 1, qPrintable(note->text()));
            QTest::keyClick(showHide, Qt::Key_G);
            QVERIFY(note->text().isEmpty());
            QTest::keyClick(ConfigPage(sheet).m_hotKeyCopyPassword, Qt::Key_Backspace);
            QTest::keyClick(ConfigPage(sheet).m_hotKeyCopyUserName, Qt::Key_F1,
                            Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
            QCOMPARE(ConfigPage(sheet).m_hotKeyCopyPassword->text(), QString("None"));
            // Shown whole, or without spaces when too long for the field; whole in the tooltip.
            CHotKeyEdit* userName = ConfigPage(sheet).m_hotKeyCopyUserName;
            QVERIFY(QString("Ctrl+Shift+Alt+F1").endsWith(userName->text().remove(' ').remove(QChar(0x2026))));
            QVERIFY(userName->text().remove(' ').endsWith("+F1"));
            QVERIFY(userName->fontMetrics().horizontalAdvance(userName->text()) < userName->width());
            QVERIFY(userName->toolTip().startsWith("Ctrl + Shift + Alt + F1\n"));
            Delay(sheet)->setValue(45);
            QVERIFY(sheet.PressOK());
        }));
        QCOMPARE(settings.m_bRunAtBoot, 1);
        QCOMPARE(settings.m_bOpenLastProfile, 1);
        QCOMPARE(settings.m_bCopyPasswordOnGoTo, 1);
        QCOMPARE(settings.m_bGoToOnCopyPassword, 1);
        QCOMPARE(settings.m_bClearClipboardOnExit, 1);
        QCOMPARE(settings.m_bAdminProtect, 0);
        QCOMPARE(settings.m_wHotKeyShowHide, std::uint16_t(0x0347));      // G typed alone
        QCOMPARE(settings.m_wHotKeyCopyPassword, std::uint16_t(0x0350));  // cleared: kept
        QCOMPARE(settings.m_wHotKeyCopyUserName, std::uint16_t(0x0770));
        QVERIFY(DigestIs(settings.m_adminDigest,
                         std::array<std::uint8_t, 16>{0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A, 0x5A,
                                                      0x5A, 0x5A, 0x5A, 0x5A, 0x5A}));
        QCOMPARE(m_fontApplied, 1);
        QCOMPARE(StoredValue("Settings/Settings").toByteArray(), Bytes(settings));
        QCOMPARE(ClipboardClearSeconds(), 45);
        QVERIFY(QFile::exists(CAppSettings::BootEntryPath()));  // run at boot, written by the save

        // 0 is "Never", and reaches the clipboard as "never clear".
        QVERIFY(Run(settings, [](CPropertySheet& sheet) {
            QCOMPARE(Delay(sheet)->value(), 45);
            Delay(sheet)->setValue(0);
            QCOMPARE(Delay(sheet)->text(), QString("Never"));
            QVERIFY(sheet.PressOK());
        }));
        QCOMPARE(ClipboardClearSeconds(), 0);
    }

    // When the profiles lock: shown from the store (the defaults at first),
    // stored on OK, left alone on Cancel.
    void lockOptionsGoToTheStoreOnOk() {
        CAppSettings settings;
        QVERIFY(Run(settings, [](CPropertySheet& sheet) {
            CKestrelleConfigP& page = ConfigPage(sheet);
            QCOMPARE(page.m_spinLockIdleMinutes->value(), 0);
            QCOMPARE(page.m_spinLockIdleMinutes->text(), QString("Never"));
            QVERIFY(page.m_checkLockOnScreenLock->isChecked());
            QVERIFY(page.m_checkLockOnSleep->isChecked());
            QVERIFY(!page.m_checkLockOnHide->isChecked());
            page.m_spinLockIdleMinutes->setValue(7);
            QCOMPARE(page.m_spinLockIdleMinutes->text(), QString("7 minutes"));
            page.m_checkLockOnScreenLock->click();
            page.m_checkLockOnHide->click();
            QVERIFY(sheet.PressOK());
        }));
        kestrelle::app::LockOptions stored = kestrelle::app::LockOptions::Read();
        QCOMPARE(stored.idleMinutes, 7);
        QVERIFY(!stored.onScreenLock);
        QVERIFY(stored.onSleep);
        QVERIFY(stored.onHide);
        QCOMPARE(StoredValue("Settings/LockIdleMinutes").toInt(), 7);

        QVERIFY(!Run(settings, [](CPropertySheet& sheet) {
            CKestrelleConfigP& page = ConfigPage(sheet);
            QCOMPARE(page.m_spinLockIdleMinutes->value(), 7);
            QVERIFY(!page.m_checkLockOnScreenLock->isChecked());
            page.m_spinLockIdleMinutes->setValue(0);
            page.m_checkLockOnSleep->click();
            sheet.PressCancel();
        }));
        stored = kestrelle::app::LockOptions::Read();
        QCOMPARE(stored.idleMinutes, 7);
        QVERIFY(stored.onSleep);
    }

    // The protection box drives the button at once; switching protection on
    // without ever setting a password keeps the old digest (zeros when new).
    void protectionWithoutPasswordKeepsTheDigest() {
        CAppSettings settings;
        QVERIFY(Run(settings, [](CPropertySheet& sheet) {
            QPushButton* setPassword = ConfigPage(sheet).m_btnSetPassword;
            QCheckBox* protect = ConfigPage(sheet).m_checkAdminProtect;
            protect->click();
            QVERIFY(setPassword->isEnabled());
            protect->click();
            QVERIFY(!setPassword->isEnabled());
            QTest::mouseClick(protect, Qt::LeftButton);
            QVERIFY(setPassword->isEnabled());
            QCOMPARE(ConfigPage(sheet).m_bAdminProtect, 1);
            QVERIFY(sheet.PressOK());
        }));
        QCOMPARE(settings.m_bAdminProtect, 1);
        QVERIFY(DigestIs(settings.m_adminDigest, DigestOf("")));
        QVERIFY(DigestIs(settings.m_adminDigest, std::array<std::uint8_t, 16>{}));
    }

    // A new admin password reaches the settings as its digest, and only when
    // Preferences closes with OK; a cancelled password sheet changes nothing.
    void adminPasswordIsStoredAsItsDigestOnOk() {
        CAppSettings settings;
        settings.m_bAdminProtect = 1;
        QVERIFY(Run(settings, [&settings](CPropertySheet& sheet) {
            AnswerAdminPassword("first", false);
            ConfigPage(sheet).m_btnSetPassword->click();
            QVERIFY(DigestIs(ConfigPage(sheet).m_adminDigest, DigestOf("")));
            AnswerAdminPassword("s3cret", true);
            ConfigPage(sheet).m_btnSetPassword->click();
            QVERIFY(DigestIs(ConfigPage(sheet).m_adminDigest, DigestOf("s3cret")));
            QVERIFY(DigestIs(settings.m_adminDigest, DigestOf("")));  // not yet
            QVERIFY(sheet.PressOK());
        }));
        QCOMPARE(testing::TakeShownSheetCaptions(),
                 QStringList({"Kestrelle Settings", "Set Admin Password", "Set Admin Password"}));
        QVERIFY(DigestIs(settings.m_adminDigest, DigestOf("s3cret")));
        const QByteArray stored = StoredValue("Settings/Settings").toByteArray();
        QVERIFY(!stored.contains("s3cret"));
        QCOMPARE(stored.mid(80, 16), QByteArray(reinterpret_cast<const char*>(DigestOf("s3cret").data()), 16));
    }

    // Cancel after changing everything, a new admin password and a new font
    // included: the settings, the store and the font stay as they were.
    void cancelChangesNothing() {
        CUserSettings().setValue("Settings/ClipboardSeconds", 12);
        CAppSettings settings;
        const QByteArray before = Bytes(settings);
        QFont serif(QStringLiteral("DejaVu Serif"));
        serif.setPixelSize(21);
        QVERIFY(!Run(settings, [&](CPropertySheet& sheet) {
            QCOMPARE(Delay(sheet)->value(), 12);
            for (auto option : kOptions) (ConfigPage(sheet).*option)->click();
            AnswerAdminPassword("s3cret", true);
            ConfigPage(sheet).m_btnSetPassword->click();
            testing::QueueFontAnswer(true, serif);
            ConfigPage(sheet).m_btnSetFont->click();
            QCOMPARE(ConfigPage(sheet).m_lfDisplay.lfHeight, -21);
            QTest::keyClick(ConfigPage(sheet).m_hotKeyShowHide, Qt::Key_G);
            Delay(sheet)->setValue(99);
            sheet.PressCancel();
        }));
        QCOMPARE(Bytes(settings), before);
        QCOMPARE(m_fontApplied, 0);
        QCOMPARE(ClipboardClearSeconds(), 12);
        QVERIFY(!StoredValue("Settings/Settings").isValid());
        QVERIFY(!QFile::exists(CAppSettings::BootEntryPath()));
    }

    // Through the menu command: a font chosen and cancelled leaves every view
    // as it was; chosen and confirmed, it reaches every open view and is saved.
    void fontReachesTheViewsOnlyOnOk() {
        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame* frame = app.MainFrameWindow();
        QVERIFY(frame->QueryCommand(ID_APP_PREFERENCES).IsEnabled());
        QVector<CKestrelleView*> views;
        for (const char* name : {"One", "Two"}) {
            profile_tests::AnswerNewProfile(name, "pw");
            app.OnFileNew();
            views << qobject_cast<CKestrelleView*>(frame->ActiveView());
            QVERIFY(views.back());
        }
        QFont serif(QStringLiteral("DejaVu Serif"));
        serif.setPixelSize(21);
        serif.setItalic(true);
        const QFont before = views[0]->List()->font();
        for (bool ok : {false, true}) {
            testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
                testing::QueueFontAnswer(true, serif);
                ConfigPage(sheet).m_btnSetFont->click();
                if (ok)
                    QVERIFY(sheet.PressOK());
                else
                    sheet.PressCancel();
            });
            QVERIFY(frame->OnCommand(ID_APP_PREFERENCES));
            QCOMPARE(testing::PendingSheetAnswers(), 0);
            if (!ok) {
                for (CKestrelleView* view : views) QCOMPARE(view->List()->font(), before);
                QVERIFY(app.Settings().m_lfDisplay.lfHeight != -21);
            }
        }
        for (CKestrelleView* view : views) {
            QCOMPARE(view->List()->font().family(), serif.family());
            QCOMPARE(QFontInfo(view->List()->font()).pixelSize(), 21);
            QVERIFY(view->List()->font().italic());
        }
        QCOMPARE(app.Settings().m_lfDisplay.lfHeight, -21);
        SettingsRecord stored;
        const QByteArray bytes = StoredValue("Settings/Settings").toByteArray();
        QVERIFY(stored.Parse(reinterpret_cast<const std::uint8_t*>(bytes.constData()), std::size_t(bytes.size())));
        QCOMPARE(stored.m_lfDisplay, app.Settings().m_lfDisplay);
        QVERIFY(testing::TakeShownMessages().empty());  // no X server: no hotkey report
        app.CloseAllDocuments();
        profile_tests::Settle();
    }

    // The sheet tabs through the page in its own order and ends at OK.
    void tabOrderFollowsThePage() {
        CAppSettings settings;
        Run(settings, [](CPropertySheet& sheet) {
            sheet.activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(&sheet));
            QCOMPARE(QApplication::focusWidget(), ConfigPage(sheet).m_checkRunAtBoot);
            // The delay's label leads to the spin box that took its placeholder's place.
            QLabel* delayLabel = nullptr;
            for (QLabel* label : ConfigPage(sheet).findChildren<QLabel*>())
                if (label->text() == "Cl&ear a copied password after:") delayLabel = label;
            QVERIFY(delayLabel);
            QCOMPARE(delayLabel->buddy(), static_cast<QWidget*>(Delay(sheet)));
            QList<QWidget*> expected;
            const CKestrelleConfigP& page = ConfigPage(sheet);
            expected << page.m_checkOpenLastProfile << page.m_checkCopyPasswordOnGoTo << page.m_checkGoToOnCopyPassword
                     << page.m_checkClearClipboardOnExit << page.m_checkAdminProtect << page.m_spinClipboardSeconds
                     << page.m_spinLockIdleMinutes << page.m_checkLockOnScreenLock << page.m_checkLockOnSleep
                     << page.m_checkLockOnHide << page.m_btnSetFont << page.m_hotKeyShowHide
                     << page.m_hotKeyCopyPassword << page.m_hotKeyCopyUserName;
            QList<QWidget*> seen;
            for (int i = 0; i < expected.size(); ++i) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
                QWidget* focus = QApplication::focusWidget();
                // A spin box's focus is in its line edit.
                seen << (qobject_cast<QSpinBox*>(focus->parentWidget()) ? focus->parentWidget() : focus);
            }
            QCOMPARE(seen, expected);
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            auto* ok = qobject_cast<QPushButton*>(QApplication::focusWidget());
            QVERIFY(ok);
            QCOMPARE(ok->text(), QString("OK"));
            sheet.PressCancel();
        });
    }
};

QTEST_MAIN(TestPreferences)
#include "test_preferences.moc"
