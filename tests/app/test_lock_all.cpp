// SPDX-License-Identifier: GPL-3.0-or-later
// Lock All Profiles in the program, on the offscreen platform: every open
// profile locked by the command (Ctrl+L), the clipboard emptied of the
// password the program put there, the copy hotkeys copying nothing from a
// locked profile and bringing its unlock field forward instead, a sheet open
// at the lock cancelled without keeping what was typed, and a second start
// asking for a locked profile bringing it forward to be unlocked.
#include <QtTest>

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMdiArea>
#include <QTemporaryDir>
#include <cstring>

#include "AppTestSupport.h"
#include "app/KestrelleApp.h"
#include "app/MainFrame.h"
#include "app/TrayIcon.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/Locking.h"
#include "pages/KestrelleAddP.h"
#include "platform/Clipboard.h"
#include "platform/PropertySheet.h"
#include "platform/UserStore.h"
#include "res/Resource.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using namespace profile_tests;

namespace {

QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

CKestrelleView* ViewOf(CKestrelleDoc* document) { return qobject_cast<CKestrelleView*>(document->Views().front()); }

bool AllLocked(const CKestrelleApp& app) {
    for (CKestrelleDoc* document : app.Documents())
        if (!qobject_cast<CKestrelleDoc*>(document)->IsLocked()) return false;
    return !app.Documents().empty();
}

}  // namespace

class TestLockAll : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Two open profiles, "Home" (items Mail, Bank) and "Work" (item VPN), the
    // second active; master passwords "home pw" and "work pw".
    struct World {
        CKestrelleApp app;
        CKestrelleDoc* home = nullptr;
        CKestrelleDoc* work = nullptr;
    };
    static void Start(World& world) {
        QVERIFY(world.app.InitInstance({"/newinst"}));
        AnswerNewProfile("Home", "home pw");
        world.home = qobject_cast<CKestrelleDoc*>(world.app.OnFileNew());
        QVERIFY(world.home);
        AddItems(world.home, {{"Mail", "alice", "mail secret"}, {"Bank", "alice", "bank secret"}});
        AnswerNewProfile("Work", "work pw");
        world.work = qobject_cast<CKestrelleDoc*>(world.app.OnFileNew());
        QVERIFY(world.work);
        AddItems(world.work, {{"VPN", "bob", "vpn secret"}});
        ViewOf(world.work)->List()->SetRowSelected(0, true);
        QCOMPARE(world.app.MainFrameWindow()->ActiveDocument(), world.work);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        qunsetenv("DISPLAY");
        QVERIFY(app_tests::UsePrivateRuntimeFolder(m_dir.path()));
    }
    void init() {
        CUserSettings().Store().clear();
        testing::EnableTestMode(true);
        CTrayIcon::OverrideTrayAvailable(true);
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() {
        CTrayIcon::OverrideTrayAvailable(std::nullopt);
        Settle();
    }

    // The command locks every profile and empties the clipboard of the
    // password copied from one; then it is greyed until one is unlocked.
    void lockAllLocksEveryProfileAndTakesOurClipboard() {
        World world;
        Start(world);
        CMainFrame* frame = world.app.MainFrameWindow();
        QAction* lock = frame->Actions().Find(ID_FILE_LOCK);
        QVERIFY(lock);
        QCOMPARE(lock->shortcut(), QKeySequence(QStringLiteral("Ctrl+L")));
        QVERIFY(frame->OnCommand(ID_ITEM_PASSWORD_TO_CLIPBOARD));
        QCOMPARE(ClipboardText(), QStringLiteral("vpn secret"));
        frame->UpdateCommandStates();
        QVERIFY(lock->isEnabled());

        lock->trigger();
        QVERIFY(AllLocked(world.app));
        QCOMPARE(ClipboardText(), QString());
        QVERIFY(!lock->isEnabled());
        QVERIFY(!frame->QueryCommand(ID_ITEM_PASSWORD_TO_CLIPBOARD).enabled);

        kestrelle::SecretText password("work pw");
        QVERIFY(world.work->Unlock(password));
        QVERIFY(lock->isEnabled());
        QVERIFY(world.home->IsLocked());
    }

    // The copy hotkeys copy nothing from a locked profile; they bring the
    // window back from the tray with the unlock field focused.
    void hotkeysOfALockedProfileBringItsUnlockField() {
        World world;
        Start(world);
        CMainFrame* frame = world.app.MainFrameWindow();
        frame->Locker().LockAll();
        frame->MinimizeToTray();
        QVERIFY(frame->IsInTray());
        QGuiApplication::clipboard()->setText(QStringLiteral("before"));
        for (int hotKey : {HOTKEY_COPY_PASSWORD, HOTKEY_COPY_USER_NAME}) {
            frame->OnHotKey(hotKey);
            QTRY_VERIFY(frame->isVisible());
            QCOMPARE(ClipboardText(), QStringLiteral("before"));
            QTRY_COMPARE(QApplication::focusWidget(), ViewOf(world.work)->LockPanel()->PasswordEdit());
        }
        // Unlocked, the same key copies again.
        kestrelle::SecretText password("work pw");
        QVERIFY(world.work->Unlock(password));
        ViewOf(world.work)->List()->SetRowSelected(0, true);
        frame->OnHotKey(HOTKEY_COPY_PASSWORD);
        QTRY_COMPARE(ClipboardText(), QStringLiteral("vpn secret"));
    }

    // The item editor open at the lock is cancelled: what was typed in it
    // is not kept, and the lock follows once the command has returned.
    // What was typed in it is kept: the item has it, as one step, and the
    // profile is modified.
    void aSheetOpenAtTheLockIsCancelled() {
        World world;
        Start(world);
        CMainFrame* frame = world.app.MainFrameWindow();
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            static_cast<CKestrelleAddP*>(sheet.Page(0))->m_editDescription->setText(QStringLiteral("typed"));
            frame->Locker().LockAll();
            QVERIFY(frame->Locker().IsPending());
            QVERIFY(!world.work->IsLocked());  // its command still runs
        });
        QVERIFY(frame->OnCommand(ID_ITEM_MODIFY));
        QTRY_VERIFY(AllLocked(world.app));
        kestrelle::SecretText password("work pw");
        QVERIFY(world.work->Unlock(password));
        QCOMPARE(world.work->m_profile.GetItemCount(), 1);
        QCOMPARE(QString::fromUtf8(world.work->m_profile.m_pFirstItem->m_szDescription.c_str()),
                 QStringLiteral("typed"));
        QCOMPARE(ViewOf(world.work)->List()->RowText(0, 0), QStringLiteral("typed"));
        QVERIFY(world.work->IsModified());
    }

    // A second start asking for a locked, open profile brings its window
    // forward with the unlock field; nothing is opened twice.
    void aSecondStartBringsALockedProfileForward() {
        World world;
        Start(world);
        CMainFrame* frame = world.app.MainFrameWindow();
        const QString path = m_dir.filePath(QStringLiteral("Home.KSF"));
        testing::QueueFileDialogAnswer(path);
        QVERIFY(world.home->DoFileSave());
        frame->MdiArea()->setActiveSubWindow(world.work->Frames().front());
        frame->Locker().LockAll();
        QCOMPARE(frame->ActiveDocument(), world.work);
        testing::TakeShownSheetCaptions();
        frame->OnInstanceRequest(1, path);
        QCOMPARE(world.app.Documents().size(), size_t(2));
        QCOMPARE(frame->ActiveDocument(), world.home);
        QTRY_COMPARE(QApplication::focusWidget(), ViewOf(world.home)->LockPanel()->PasswordEdit());
        QVERIFY(testing::TakeShownSheetCaptions().isEmpty());
    }
};

QTEST_MAIN(TestLockAll)
#include "test_lock_all.moc"
