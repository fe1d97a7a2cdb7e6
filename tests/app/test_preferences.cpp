// SPDX-License-Identifier: GPL-3.0-or-later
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
#include "doc/FindHistory.h"
#include "doc/ItemList.h"
#include "doc/KestrelleView.h"
#include "pages/HotKeyEdit.h"
#include "pages/KestrelleConfigP.h"
#include "pages/KestrelleSetPWDP.h"
#include "platform/Clipboard.h"
#include "platform/DisplayFont.h"
#include "platform/PropertySheet.h"
#include "platform/UserStore.h"
#include "res/Resource.h"
#include "res/ResourceData.h"
#include "store/Digest.h"
#include "support/TestSeams.h"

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
                                                   &CKestrelleConfigP::m_checkShowPasswords,
                                                   &CKestrelleConfigP::m_checkAdminProtect};

QByteArray Bytes(const SettingsRecord& record) {
    const auto bytes = record.Serialize();
    return QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
}

QVariant StoredValue(const QString& key) { return CUserSettings().Store().value(key); }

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
        // The note speaks of this password, not of a profile's.
        QVERIFY2(page->m_labelNote->text().contains("admin password"), qPrintable(page->m_labelNote->text()));
        QVERIFY2(!page->m_labelNote->text().contains("master", Qt::CaseInsensitive),
                 qPrintable(page->m_labelNote->text()));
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
        CUserSettings().Store().clear();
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
        QVERIFY(StoredValue("Settings/ShowPasswords").toBool());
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

    // "Remember find history" is on at first; switched off on OK, the texts
    // already kept go from the store and no later search is written; Cancel
    // keeps the choice; on again, searches are kept again.
    void rememberFindHistoryOnlyWhenAsked() {
        const QString file = CUserSettings().Store().fileName();
        const auto ReadAll = [](const QString& path) {
            QFile stored(path);
            return stored.open(QIODevice::ReadOnly) ? stored.readAll() : QByteArray();
        };
        CFindHistory history;
        history.AddToHistory("Zeta");
        QVERIFY(ReadAll(file).contains("Zeta"));
        CAppSettings settings;
        const auto setRemembered = [&](bool remembered, bool ok) {
            return Run(settings, [=](CPropertySheet& sheet) {
                QCheckBox* box = ConfigPage(sheet).m_checkRememberFindHistory;
                QCOMPARE(box->text(), QString("Remember f&ind history"));
                QCOMPARE(box->isChecked(), !remembered);
                box->click();
                if (ok)
                    QVERIFY(sheet.PressOK());
                else
                    sheet.PressCancel();
            });
        };
        QVERIFY(setRemembered(false, true));
        QVERIFY(!CFindHistory::Remembered());
        QCOMPARE(StoredValue("Settings/RememberFindHistory").toInt(), 0);
        QVERIFY(!ReadAll(file).contains("Zeta"));
        QVERIFY(!CUserSettings().Store().childGroups().contains("Find"));

        history.AddToHistory("Omega");  // in memory, for this run only
        QCOMPARE(history.m_strLastText, std::string("Omega"));
        QVERIFY(!ReadAll(file).contains("Omega"));
        QVERIFY(!CUserSettings().Store().childGroups().contains("Find"));

        QVERIFY(!setRemembered(true, false));  // cancelled: still off
        QVERIFY(!CFindHistory::Remembered());
        QVERIFY(setRemembered(true, true));
        QVERIFY(CFindHistory::Remembered());
        history.AddToHistory("Sigma");
        CFindHistory reread;
        QVERIFY(reread.LoadHistory());
        QCOMPARE(reread.m_strLastText, std::string("Sigma"));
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
        CUserSettings().SetInt(kestrelle::kClipboardSecondsKey, 12);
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

    // Two hotkeys on one combination are refused on the page with the
    // combination and its other use, beside the boxes as it is typed and as
    // a message on OK; nothing is stored or grabbed until they differ. An
    // emptied box still stands for the hotkey it keeps.
    void duplicateHotKeysAreRefused_data() {
        QTest::addColumn<int>("box");  // 0 Show/Hide, 1 Copy Password, 2 Copy User name
        QTest::addColumn<int>("key");  // typed with Ctrl+Alt; 0: Backspace (emptied)
        QTest::addColumn<int>("box2");
        QTest::addColumn<int>("key2");
        QTest::addColumn<QString>("refusal");  // empty: accepted
        QTest::newRow("Show/Hide takes Copy Password's")
            << 0 << int(Qt::Key_P) << -1 << 0 << "Ctrl + Alt + P is already used for Copy Password.";
        QTest::newRow("Copy User name takes Show/Hide's")
            << 2 << int(Qt::Key_W) << -1 << 0 << "Ctrl + Alt + W is already used for Show/Hide window.";
        QTest::newRow("an emptied box keeps its hotkey")
            << 1 << 0 << 0 << int(Qt::Key_P) << "Ctrl + Alt + P is already used for Copy Password.";
        QTest::newRow("swapped through each other") << 1 << int(Qt::Key_I) << 2 << int(Qt::Key_P) << QString();
        QTest::newRow("moved to a free one first") << 1 << int(Qt::Key_K) << 0 << int(Qt::Key_P) << QString();
    }
    void duplicateHotKeysAreRefused() {
        QFETCH(int, box);
        QFETCH(int, key);
        QFETCH(int, box2);
        QFETCH(int, key2);
        QFETCH(QString, refusal);
        CAppSettings settings;
        const QByteArray before = Bytes(settings);
        bool accepted = false;
        QString note;
        QWidget* focus = nullptr;
        CHotKeyEdit* edits[3] = {};
        const bool ran = Run(settings, [&](CPropertySheet& sheet) {
            CKestrelleConfigP& page = ConfigPage(sheet);
            edits[0] = page.m_hotKeyShowHide;
            edits[1] = page.m_hotKeyCopyPassword;
            edits[2] = page.m_hotKeyCopyUserName;
            const auto type = [&](int which, int typed) {
                if (typed == 0)
                    QTest::keyClick(edits[which], Qt::Key_Backspace);
                else
                    QTest::keyClick(edits[which], Qt::Key(typed), Qt::ControlModifier | Qt::AltModifier);
            };
            type(box, key);
            if (box2 >= 0) type(box2, key2);
            note = page.m_labelHotKeyNote->text();
            accepted = sheet.PressOK();
            focus = sheet.focusWidget();
            if (!accepted) sheet.PressCancel();
        });
        QCOMPARE(ran, accepted);
        const auto shown = testing::TakeShownMessages();
        if (refusal.isEmpty()) {
            QVERIFY(accepted);
            QCOMPARE(note, QString());
            QVERIFY(shown.empty());
            const std::uint16_t words[] = {settings.m_wHotKeyShowHide, settings.m_wHotKeyCopyPassword,
                                           settings.m_wHotKeyCopyUserName};
            QVERIFY(words[0] != words[1] && words[1] != words[2] && words[0] != words[2]);
            return;
        }
        QVERIFY(!accepted);
        QCOMPARE(note, refusal);
        QCOMPARE(int(shown.size()), 1);
        QCOMPARE(shown.front().text, refusal);
        // The box the user changed last gets the focus.
        QCOMPARE(focus, static_cast<QWidget*>(edits[box2 >= 0 ? box2 : box]));
        QCOMPARE(Bytes(settings), before);
        QVERIFY(!StoredValue("Settings/Settings").isValid());
    }

    // Hotkeys stored on one combination (as an older version let through)
    // are named as such when the page opens, not as held by another program.
    void storedDuplicateIsNamedOnOpening() {
        CAppSettings settings;
        settings.m_wHotKeyShowHide = settings.m_wHotKeyCopyPassword;
        QString note;
        QVERIFY(!Run(settings, [&](CPropertySheet& sheet) {
            note = ConfigPage(sheet).m_labelHotKeyNote->text();
            QVERIFY(!sheet.PressOK());
            // A new combination for the second one settles it.
            QTest::keyClick(ConfigPage(sheet).m_hotKeyCopyPassword, Qt::Key_J, Qt::ControlModifier | Qt::AltModifier);
            QVERIFY(ConfigPage(sheet).m_labelHotKeyNote->text().isEmpty());
            sheet.PressCancel();
        }));
        QCOMPARE(note, QString("Ctrl + Alt + P is already used for Show/Hide window."));
        QCOMPARE(int(testing::TakeShownMessages().size()), 1);
    }

    // What is said of hotkeys that could not be grabbed: another program's
    // only when none of ours took that combination first.
    void heldHotKeysText_data() {
        QTest::addColumn<int>("showHide");  // stored words; copy password stays Ctrl+Alt+P
        QTest::addColumn<int>("userName");
        QTest::addColumn<QList<int>>("failed");
        QTest::addColumn<QString>("text");
        const QString held =
            "The hotkey %1 is held by another program and will not work. Choose another one in "
            "Preferences.";
        const QString heldMany =
            "The hotkeys %1 are held by other programs and will not work. Choose other ones in "
            "Preferences.";
        const QString twice =
            "The hotkey %1 is set for both %2 and %3, so %3 will not work. Choose another one in "
            "Preferences.";
        QTest::newRow("two held elsewhere") << 0x0357 << 0x0349 << QList<int>{HOTKEY_COPY_USER_NAME, HOTKEY_SHOW_HIDE}
                                            << heldMany.arg("Ctrl + Alt + I, Ctrl + Alt + W");
        QTest::newRow("none") << 0x0357 << 0x0349 << QList<int>{} << QString();
        QTest::newRow("held elsewhere") << 0x0357 << 0x0349 << QList<int>{HOTKEY_SHOW_HIDE}
                                        << held.arg("Ctrl + Alt + W");
        QTest::newRow("on ours") << 0x0350 << 0x0349 << QList<int>{HOTKEY_SHOW_HIDE}
                                 << twice.arg("Ctrl + Alt + P", "Copy Password", "Show/Hide window");
        QTest::newRow("both kinds") << 0x0350 << 0x0357 << QList<int>{HOTKEY_COPY_USER_NAME, HOTKEY_SHOW_HIDE}
                                    << held.arg("Ctrl + Alt + W") + " " +
                                           twice.arg("Ctrl + Alt + P", "Copy Password", "Show/Hide window");
        QTest::newRow("all three on one") << 0x0350 << 0x0350 << QList<int>{HOTKEY_COPY_USER_NAME, HOTKEY_SHOW_HIDE}
                                          << twice.arg("Ctrl + Alt + P", "Copy Password", "Copy User name") + " " +
                                                 twice.arg("Ctrl + Alt + P", "Copy Password", "Show/Hide window");
        QTest::newRow("the shared one held elsewhere")
            << 0x0350 << 0x0349 << QList<int>{HOTKEY_COPY_PASSWORD, HOTKEY_SHOW_HIDE} << held.arg("Ctrl + Alt + P");
    }
    void heldHotKeysText() {
        QFETCH(int, showHide);
        QFETCH(int, userName);
        QFETCH(QList<int>, failed);
        QFETCH(QString, text);
        CAppSettings settings;
        settings.m_wHotKeyShowHide = static_cast<std::uint16_t>(showHide);
        settings.m_wHotKeyCopyUserName = static_cast<std::uint16_t>(userName);
        QCOMPARE(kestrelle::HeldHotKeysText(settings, std::vector<int>(failed.begin(), failed.end())), text);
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
                     << page.m_checkClearClipboardOnExit << page.m_checkRememberFindHistory << page.m_checkShowPasswords
                     << page.m_checkAdminProtect << page.m_spinClipboardSeconds << page.m_spinLockIdleMinutes
                     << page.m_checkLockOnScreenLock << page.m_checkLockOnSleep << page.m_checkLockOnHide
                     << page.m_btnSetFont << page.m_hotKeyShowHide << page.m_hotKeyCopyPassword
                     << page.m_hotKeyCopyUserName;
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
