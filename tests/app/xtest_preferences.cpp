// SPDX-License-Identifier: GPL-3.0-or-later
// Preferences on a real X server: after OK the three hotkeys are grabbed
// again, and a combination another client already holds is named in one
// warning instead of silently not working; the others still work.
#include <X11/keysym.h>
#include <xcb/xcb.h>
#include <xcb/xcb_keysyms.h>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

#include <cstdlib>

#include "../doc/ProfileTestSupport.h"
#include "../x11/OtherXClient.h"
#include "AppTestSupport.h"
#include "app/KestrelleApp.h"
#include "app/MainFrame.h"
#include "pages/HotKeyEdit.h"
#include "pages/KestrelleConfigP.h"
#include "platform/HotKeys.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {

using OtherClient = x11_tests::OtherXClient;

constexpr std::uint16_t kXCtrlAlt = XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1;

// What the user is told of one held hotkey, and of several.
const QString kHeldOne =
    "The hotkey %1 is held by another program and will not work. Choose another one in Preferences.";
const QString kHeldTwo =
    "The hotkeys %1 are held by other programs and will not work. Choose other ones in Preferences.";

// Types keys into the Settings page's hotkey fields, then OK.
using HotKeyField = QPointer<kestrelle::CHotKeyEdit> CKestrelleConfigP::*;
void AnswerHotKeys(std::initializer_list<std::pair<HotKeyField, Qt::Key>> keys) {
    std::vector<std::pair<HotKeyField, Qt::Key>> typed(keys);
    testing::QueueSheetAnswer([typed](CPropertySheet& sheet) {
        auto* page = dynamic_cast<CKestrelleConfigP*>(sheet.Page(0));
        QVERIFY(page);
        for (const auto& [field, key] : typed) QTest::keyClick(page->*field, key);
        QVERIFY(sheet.PressOK());
    });
}

}  // namespace

class XTestPreferences : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        qputenv("HOME", m_dir.path().toUtf8());
        QVERIFY(app_tests::UsePrivateRuntimeFolder(m_dir.path()));
        testing::EnableTestMode(true);
        QVERIFY(CHotKeyService().IsAvailable());
    }

    void heldHotKeysAreNamedOnce() {
        OtherClient other;
        QVERIFY(other.Ok());
        QVERIFY(other.Grab(XK_k, kXCtrlAlt));
        QVERIFY(other.Grab(XK_j, kXCtrlAlt));

        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame* frame = app.MainFrameWindow();

        // K typed alone is Ctrl+Alt+K, which the other client holds.
        AnswerHotKeys({{&CKestrelleConfigP::m_hotKeyCopyPassword, Qt::Key_K}});
        QVERIFY(frame->OnCommand(ID_APP_PREFERENCES));
        auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].text, kHeldOne.arg("Ctrl + Alt + K"));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        // The word is stored all the same; the other two hotkeys work.
        QCOMPARE(app.Settings().m_wHotKeyCopyPassword, std::uint16_t(0x034B));
        CHotKeyService& service = frame->HotKeys();
        QVERIFY(!service.IsRegistered(HOTKEY_COPY_PASSWORD));
        QVERIFY(service.IsRegistered(HOTKEY_COPY_USER_NAME));
        QVERIFY(service.IsRegistered(HOTKEY_SHOW_HIDE));

        // Preferences opened again says, under the boxes, which one does not work.
        QString note;
        testing::QueueSheetAnswer([&note](CPropertySheet& sheet) {
            note = static_cast<CKestrelleConfigP*>(sheet.Page(0))->m_labelHotKeyNote->text();
            sheet.PressCancel();
        });
        QVERIFY(frame->OnCommand(ID_APP_PREFERENCES));
        QCOMPARE(note, kHeldOne.arg("Ctrl + Alt + K"));
        QVERIFY(testing::TakeShownMessages().empty());

        // Two held: one message naming both, in id order.
        AnswerHotKeys({{&CKestrelleConfigP::m_hotKeyShowHide, Qt::Key_J}});
        QVERIFY(frame->OnCommand(ID_APP_PREFERENCES));
        shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].text, kHeldTwo.arg("Ctrl + Alt + K, Ctrl + Alt + J"));

        // Free combinations: no message, every hotkey grabbed.
        AnswerHotKeys(
            {{&CKestrelleConfigP::m_hotKeyShowHide, Qt::Key_Y}, {&CKestrelleConfigP::m_hotKeyCopyPassword, Qt::Key_U}});
        QVERIFY(frame->OnCommand(ID_APP_PREFERENCES));
        QVERIFY(testing::TakeShownMessages().empty());
        for (int id : {HOTKEY_COPY_PASSWORD, HOTKEY_COPY_USER_NAME, HOTKEY_SHOW_HIDE})
            QVERIFY(service.IsRegistered(id));
        QCOMPARE(app.Settings().m_wHotKeyShowHide, std::uint16_t(0x0359));
    }

    // A hotkey another program holds at start-up is named once, in the
    // status bar, without a message box in the way.
    void heldAtStartUpIsSaidInTheStatusBar() {
        // The default hotkeys, not those the test above stored.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("fresh-config").toUtf8());
        OtherClient other;
        QVERIFY(other.Ok());
        QVERIFY(other.Grab(XK_p, kXCtrlAlt));  // Copy Password's default

        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame* frame = app.MainFrameWindow();
        QCOMPARE(frame->PaneText(0), kHeldOne.arg("Ctrl + Alt + P"));
        QVERIFY(testing::TakeShownMessages().empty());
        CHotKeyService& service = frame->HotKeys();
        QVERIFY(!service.IsRegistered(HOTKEY_COPY_PASSWORD));
        QVERIFY(service.IsRegistered(HOTKEY_SHOW_HIDE));
    }
};

QTEST_MAIN(XTestPreferences)
#include "xtest_preferences.moc"
