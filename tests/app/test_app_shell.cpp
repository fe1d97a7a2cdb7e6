// SPDX-License-Identifier: GPL-3.0-or-later
// The program as a resident tool, on the offscreen platform: the start-up
// order and its early ends, the admin password at start and at restore, the
// tray, the hotkey actions, a second start's request and the help commands.
#include <QtTest>

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPrinter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QThread>
#include <optional>

#include "AppTestSupport.h"
#include "app/KestrelleApp.h"
#include "app/MainFrame.h"
#include "app/TrayIcon.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/Locking.h"
#include "doc/PrintCommands.h"
#include "platform/Clipboard.h"
#include "platform/DataFiles.h"
#include "platform/PropertySheet.h"
#include "platform/SingleInstance.h"
#include "platform/UserStore.h"
#include "res/Resource.h"
#include "store/Digest.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using namespace profile_tests;

namespace {

// The admin password sheet holds the same page as Open Profile.
void AnswerAdminPassword(const QString& password) { AnswerOpenPassword(password); }
void CancelSheet() {
    testing::QueueSheetAnswer([](CPropertySheet& sheet) { sheet.PressCancel(); });
}

QString ClipboardText() { return QGuiApplication::clipboard()->text(); }

}  // namespace

class TestAppShell : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    // Settings as a previous run left them; only the named fields differ from
    // the defaults.
    struct StoredOptions {
        bool adminProtect = false;
        const char* adminPassword = "";
        bool clearClipboardOnExit = false;
        bool openLastProfile = false;
    };
    static void StoreSettings(const StoredOptions& options) {
        CKestrelleApp app;  // its settings are saved when it goes
        CAppSettings& settings = app.Settings();
        settings.m_bAdminProtect = options.adminProtect ? 1 : 0;
        DigestText(options.adminPassword, settings.m_adminDigest);
        settings.m_bClearClipboardOnExit = options.clearClipboardOnExit ? 1 : 0;
        settings.m_bOpenLastProfile = options.openLastProfile ? 1 : 0;
    }

    // A saved profile with one item (user "alice", password "s3cret"),
    // master password "pw".
    QString MakeProfile(const QString& fileName) {
        CKestrelleApp app;
        if (!app.InitInstance({"/newinst"})) return QString();
        return app_tests::SaveNewProfile(app, m_dir.filePath(fileName), {{"Mail", "alice", "s3cret"}});
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        qputenv("HOME", m_dir.path().toUtf8());
        // Before the first use of the store, which fixes its folder.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        // Never grab keys on whatever display the developer runs.
        qunsetenv("DISPLAY");
        QVERIFY(app_tests::UsePrivateRuntimeFolder(m_dir.path()));
        testing::SetSharedDataFolder(m_dir.filePath("share"));
    }
    void init() {
        // Every test starts from empty settings.
        CUserSettings().Store().clear();
        testing::EnableTestMode(true);
        CTrayIcon::OverrideTrayAvailable(true);
        QGuiApplication::clipboard()->clear();
    }
    void cleanup() {
        testing::EnableTestMode(true);
        CTrayIcon::OverrideTrayAvailable(std::nullopt);
        Settle();
    }

    // Each early end of start-up still empties the clipboard of what this
    // program put there (when asked) and saves the settings: a field changed
    // in memory is found in the store.
    void earlyEndsEmptyTheClipboardAndSaveTheSettings_data() {
        QTest::addColumn<QString>("answer");  // what the admin password sheet gets
        QTest::addColumn<bool>("started");
        QTest::addColumn<QString>("message");
        QTest::newRow("cancelled") << "cancel" << false << QString();
        QTest::newRow("wrong") << "nope" << false << QString("You will not be allowed");
        QTest::newRow("right") << "admin" << true << QString();
    }
    void earlyEndsEmptyTheClipboardAndSaveTheSettings() {
        QFETCH(QString, answer);
        QFETCH(bool, started);
        QFETCH(QString, message);
        StoreSettings({.adminProtect = true, .adminPassword = "admin", .clearClipboardOnExit = true});
        CopyUserNameToClipboard(kestrelle::SecretText("copied by this program"));
        {
            if (answer == "cancel")
                CancelSheet();
            else
                AnswerAdminPassword(answer);
            CKestrelleApp app;
            QCOMPARE(app.InitInstance({}), started);
            QCOMPARE(testing::TakeShownSheetCaptions(), QStringList{"Kestrelle - Enter Admin Password"});
            const auto shown = testing::TakeShownMessages();
            if (message.isEmpty()) {
                QVERIFY(shown.empty());
            } else {
                QCOMPARE(shown.size(), size_t(1));
                QVERIFY2(shown[0].text.contains(message), qPrintable(shown[0].text));
                QCOMPARE(shown[0].icon, QMessageBox::Critical);
            }
            app.Settings().m_bGoToOnCopyPassword = 1;
            QCOMPARE(ClipboardText(), QString("copied by this program"));
        }
        QCOMPARE(ClipboardText(), QString());
        CKestrelleApp reader;
        QVERIFY(reader.Settings().LoadFromRegistry());
        QCOMPARE(reader.Settings().m_bGoToOnCopyPassword, 1);
    }

    // With the option, another program's content stays all the same.
    void anotherProgramsClipboardStays() {
        StoreSettings({.clearClipboardOnExit = true});
        QGuiApplication::clipboard()->setText("left by another program");
        {
            CKestrelleApp app;
            QVERIFY(app.InitInstance({}));
        }
        QCOMPARE(ClipboardText(), QString("left by another program"));
    }

    void withoutTheOptionTheClipboardStays() {
        StoreSettings({.clearClipboardOnExit = false});  // on by default
        QGuiApplication::clipboard()->setText("keep me");
        {
            CKestrelleApp app;
            QVERIFY(app.InitInstance({}));
        }
        QCOMPARE(ClipboardText(), QString("keep me"));
    }

    // /boot: only the tray icon, no admin password, no tip.
    void aStartByTheSystemGoesToTheTray() {
        StoreSettings({.adminProtect = true, .adminPassword = "admin"});
        CKestrelleApp app;
        QVERIFY(app.InitInstance({"/boot"}));
        CMainFrame* frame = app.MainFrameWindow();
        QVERIFY(frame->isHidden());
        QVERIFY(frame->TrayIcon().IsShown());
        QCOMPARE(frame->TrayIcon().ToolTip(), QString("Kestrelle"));
        QVERIFY(frame->IsInTray());
        QVERIFY(testing::TakeShownSheetCaptions().isEmpty());
        QVERIFY(!app.TipWindow());

        // Restoring asks the password now: wrong or cancelled stays in the
        // tray without a word; right brings the window back.
        AnswerAdminPassword("wrong");
        QVERIFY(frame->OnCommand(ID_RESTORE_MAIN_WINDOW));
        QVERIFY(frame->IsInTray());
        QWidget* sheetParent = nullptr;
        testing::QueueSheetAnswer([&sheetParent](CPropertySheet& sheet) {
            sheetParent = sheet.parentWidget();
            sheet.PressCancel();
        });
        frame->TrayIcon().OnTrayNotification(QSystemTrayIcon::DoubleClick);
        QVERIFY(frame->IsInTray());
        QCOMPARE(sheetParent, static_cast<QWidget*>(frame));  // asked over the main window
        QVERIFY(testing::TakeShownMessages().empty());
        QCOMPARE(testing::TakeShownSheetCaptions().size(), 2);

        AnswerAdminPassword("admin");
        frame->TrayIcon().OnTrayNotification(QSystemTrayIcon::DoubleClick);
        QVERIFY(frame->isVisible());
        QVERIFY(frame->TrayIcon().IsShown());  // "Always show the tray icon" is on by default
    }

    void minimisingHidesToTheTrayAndTheMenuRestores() {
        kestrelle::app::WriteAlwaysShowTrayIcon(false);
        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame* frame = app.MainFrameWindow();
        frame->showMaximized();
        frame->setWindowState(frame->windowState() | Qt::WindowMinimized);
        QTRY_VERIFY(frame->IsInTray());

        // The tray menu: Restore Main Window in bold, which works, then Lock
        // All Profiles and, apart, Exit.
        QMenu* menu = frame->TrayIcon().Menu();
        QVERIFY(menu);
        QCOMPARE(menu->actions().size(), 4);
        QCOMPARE(menu->actions().at(1)->data().toInt(), ID_FILE_LOCK);
        QVERIFY(menu->actions().at(2)->isSeparator());
        QCOMPARE(menu->actions().at(3)->data().toInt(), ID_APP_EXIT);
        QCOMPARE(menu->actions().first()->text(), QString("&Restore Main Window"));
        QCOMPARE(menu->defaultAction(), menu->actions().first());
        frame->UpdateCommandStates();
        QVERIFY(menu->actions().first()->isEnabled());
        menu->actions().first()->trigger();
        QVERIFY(frame->isVisible());
        QVERIFY(!frame->isMinimized());
        QVERIFY(frame->isMaximized());  // back as it was
        QVERIFY(!frame->TrayIcon().IsShown());
    }

    // On by default: the icon is there while the window is shown, and stays
    // when it comes back from the tray; turned off it is there only while
    // hidden. Without a tray the option is off whatever was stored.
    void theTrayIconCanAlwaysBeShown() {
        {
            CKestrelleApp app;
            QVERIFY(app.InitInstance({}));
            CMainFrame* frame = app.MainFrameWindow();
            QVERIFY(frame->isVisible());
            QVERIFY(frame->TrayIcon().IsShown());
            QCOMPARE(frame->TrayIcon().ToolTip(), QString("Kestrelle"));
            // The icon beside the shown window hides it, and brings it back.
            frame->TrayIcon().OnTrayNotification(QSystemTrayIcon::DoubleClick);
            QVERIFY(frame->IsInTray());
            frame->TrayIcon().OnTrayNotification(QSystemTrayIcon::DoubleClick);
            QVERIFY(frame->isVisible());
            QVERIFY(frame->TrayIcon().IsShown());

            // Turned off while shown: the icon goes at once.
            kestrelle::app::WriteAlwaysShowTrayIcon(false);
            frame->ApplyTrayOption();
            QVERIFY(!frame->TrayIcon().IsShown());
            frame->MinimizeToTray();
            QVERIFY(frame->IsInTray());
            frame->OnRestoreMainWindow();
            QVERIFY(!frame->TrayIcon().IsShown());
        }
        QVERIFY(!kestrelle::app::ReadAlwaysShowTrayIcon());  // kept
        kestrelle::app::WriteAlwaysShowTrayIcon(true);
        CTrayIcon::OverrideTrayAvailable(false);
        QVERIFY(!kestrelle::app::ReadAlwaysShowTrayIcon());
        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        QVERIFY(!app.MainFrameWindow()->TrayIcon().IsShown());
    }

    // Exit in the tray menu ends the program from the tray.
    void exitFromTheTrayMenuEnds() {
        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame* frame = app.MainFrameWindow();
        QSignalSpy closed(frame, &CMainFrame::frameClosed);
        frame->MinimizeToTray();
        QMenu* menu = frame->TrayIcon().Menu();
        QVERIFY(menu);
        QAction* exit = menu->actions().last();
        QCOMPARE(exit->text(), QString("E&xit"));
        frame->UpdateCommandStates();
        QVERIFY(exit->isEnabled());
        exit->trigger();
        QTRY_COMPARE(closed.size(), 1);
    }

    void withoutATrayMinimisingIsPlain() {
        CTrayIcon::OverrideTrayAvailable(false);
        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame* frame = app.MainFrameWindow();
        frame->MinimizeToTray();
        QVERIFY(!frame->isHidden());
        QVERIFY(frame->isMinimized());
        QVERIFY(!frame->TrayIcon().IsShown());
        // The show/hide hotkey brings it back.
        frame->OnHotKey(HOTKEY_SHOW_HIDE);
        QTRY_VERIFY(!frame->isMinimized());
    }

    void hotKeysCopyFromTheActiveProfileWindowWhileHidden() {
        const QString path = MakeProfile("hotkeys.KSF");
        QVERIFY(!path.isEmpty());
        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame* frame = app.MainFrameWindow();

        // No profile window: nothing happens.
        QGuiApplication::clipboard()->setText("untouched");
        frame->OnHotKey(HOTKEY_COPY_PASSWORD);
        frame->OnHotKey(HOTKEY_COPY_USER_NAME);
        Settle();
        QCOMPARE(ClipboardText(), QString("untouched"));

        AnswerOpenPassword("pw");
        QVERIFY(app.OpenDocumentFile(path));
        auto* view = qobject_cast<CKestrelleView*>(frame->ActiveView());
        QVERIFY(view);
        view->List()->SetRowSelected(0, true);

        frame->OnHotKey(HOTKEY_SHOW_HIDE);
        QTRY_VERIFY(frame->IsInTray());

        frame->OnHotKey(HOTKEY_COPY_PASSWORD);
        QCOMPARE(ClipboardText(), QString("untouched"));  // posted, not run at once
        QTRY_COMPARE(ClipboardText(), QString("s3cret"));
        frame->OnHotKey(HOTKEY_COPY_USER_NAME);
        QTRY_COMPARE(ClipboardText(), QString("alice"));
        frame->OnHotKey(7);  // not ours
        Settle();
        QCOMPARE(ClipboardText(), QString("alice"));

        frame->OnHotKey(HOTKEY_SHOW_HIDE);
        QTRY_VERIFY(frame->isVisible());

        // A locked profile copies nothing: from the tray, its window comes
        // back with the master password field to unlock it.
        QVERIFY(view->GetDocument()->Lock());
        QVERIFY(view->LockPanel());
        frame->OnHotKey(HOTKEY_SHOW_HIDE);
        QTRY_VERIFY(frame->IsInTray());
        for (int hotKey : {HOTKEY_COPY_PASSWORD, HOTKEY_COPY_USER_NAME}) {
            view->LockPanel()->UnlockButton()->setFocus();
            QVERIFY(frame->focusWidget() != view->LockPanel()->PasswordEdit());
            frame->OnHotKey(hotKey);
            // The field the window gives its focus to (the offscreen
            // platform may leave the window itself inactive).
            QTRY_VERIFY(frame->isVisible() && frame->focusWidget() == view->LockPanel()->PasswordEdit());
            QCOMPARE(ClipboardText(), QString("alice"));
            frame->OnHotKey(HOTKEY_SHOW_HIDE);
            QTRY_VERIFY(frame->IsInTray());
        }
        app.CloseAllDocuments();
    }

    // What kestrelle --copy-password and the others ask of the running
    // instance: the hotkeys' work, and locking every profile.
    void requestsFromTheCommandLineAreCarriedOut() {
        using kestrelle::platform::InstanceAction;
        const QString path = MakeProfile("actions.KSF");
        QVERIFY(!path.isEmpty());
        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame* frame = app.MainFrameWindow();
        AnswerOpenPassword("pw");
        CKestrelleDoc* document = app.OpenDocumentFile(path);
        QVERIFY(document);
        auto* view = qobject_cast<CKestrelleView*>(frame->ActiveView());
        QVERIFY(view);
        view->List()->SetRowSelected(0, true);

        frame->OnInstanceAction(InstanceAction::CopyPassword);
        QTRY_COMPARE(ClipboardText(), QString("s3cret"));
        frame->OnInstanceAction(InstanceAction::CopyUserName);
        QTRY_COMPARE(ClipboardText(), QString("alice"));
        frame->OnInstanceAction(InstanceAction::ShowHide);
        QTRY_VERIFY(frame->IsInTray());
        frame->OnInstanceAction(InstanceAction::ShowHide);
        QTRY_VERIFY(frame->isVisible());
        QVERIFY(!document->IsLocked());
        frame->OnInstanceAction(InstanceAction::Lock);
        QTRY_VERIFY(document->IsLocked());
        app.CloseAllDocuments();
    }

    void aRequestOfASecondStartIsCarriedOut() {
        const QString path = MakeProfile("request.KSF");
        QVERIFY(!path.isEmpty());
        StoreSettings({.adminProtect = true, .adminPassword = "admin"});
        AnswerAdminPassword("admin");
        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame* frame = app.MainFrameWindow();

        // An unknown command only brings the window to the front.
        frame->OnInstanceRequest(7, path);
        QCOMPARE(app.Documents().size(), size_t(0));

        // Hidden, and the password refused: the request is dropped.
        frame->MinimizeToTray();
        AnswerAdminPassword("wrong");
        frame->OnInstanceRequest(1, path);
        QVERIFY(frame->IsInTray());
        QCOMPARE(app.Documents().size(), size_t(0));

        // The right password: the window comes back and the profile opens.
        AnswerAdminPassword("admin");
        AnswerOpenPassword("pw");
        frame->OnInstanceRequest(1, path);
        QVERIFY(frame->isVisible());
        QCOMPARE(app.Documents().size(), size_t(1));
        app.CloseAllDocuments();
    }

    void theLastProfileIsReopenedOnlyForAPlainStart() {
        const QString last = MakeProfile("last.KSF");
        const QString other = MakeProfile("other.KSF");
        QVERIFY(!last.isEmpty() && !other.isEmpty());
        StoreSettings({.openLastProfile = true});
        {
            CUserSettings store;
            store.Store().setValue("Recent File List/File1", last);
        }
        const auto openedName = [](CKestrelleApp& app) {
            return app.Documents().size() == 1 ? QFileInfo(app.Documents()[0]->GetPathName()).fileName() : QString();
        };
        {
            AnswerOpenPassword("pw");
            CKestrelleApp app;
            QVERIFY(app.InitInstance({}));
            QCOMPARE(openedName(app), QString("last.KSF"));
            app.CloseAllDocuments();
        }
        Settle();
        {
            AnswerOpenPassword("pw");
            CKestrelleApp app;
            QVERIFY(app.InitInstance({other}));
            QCOMPARE(openedName(app), QString("other.KSF"));
            app.CloseAllDocuments();
        }
        Settle();
        {
            // Also at a start by the system, into the tray.
            {
                CUserSettings store;
                store.Store().setValue("Recent File List/File1", last);
            }
            AnswerOpenPassword("pw");
            CKestrelleApp app;
            QVERIFY(app.InitInstance({"/boot"}));
            QCOMPARE(openedName(app), QString("last.KSF"));
            app.CloseAllDocuments();
        }
    }

    // A second start hands its request to the one running and ends, leaving
    // the clipboard alone even when the option asks to empty it (it is the
    // running program's business); a second start by the system ends
    // without a word.
    void aSecondStartHandsOverAndEnds() {
        StoreSettings({.clearClipboardOnExit = true});
        CInstanceLock running;
        QCOMPARE(running.Acquire(), LockResult::Acquired);

        // The running program's side, on a thread of its own: the sender waits
        // on this one.
        std::optional<InstanceRequest> received;
        QThread* receiver = QThread::create([&] {
            CInstanceServer server;
            if (!server.Listen(running)) return;
            QEventLoop loop;
            QObject::connect(&server, &CInstanceServer::requestReceived, &loop, [&](const InstanceRequest& request) {
                received = request;
                loop.quit();
            });
            QTimer::singleShot(10000, &loop, &QEventLoop::quit);
            loop.exec();
        });
        receiver->start();

        CopyUserNameToClipboard(kestrelle::SecretText("copied before"));
        const QString before = QDir::currentPath();
        QDir::setCurrent(m_dir.path());
        {
            CKestrelleApp app;
            QVERIFY(!app.InitInstance({"relative.KSF"}));
            QVERIFY(app.HandedOver());
            QVERIFY(!app.MainFrameWindow()->isVisible());
        }
        QDir::setCurrent(before);
        QVERIFY(receiver->wait(15000));
        delete receiver;
        QVERIFY(received.has_value());
        QCOMPARE(received->shellCommand, 1);
        QCOMPARE(received->fileName, m_dir.filePath("relative.KSF"));
        QCOMPARE(ClipboardText(), QString("copied before"));

        CKestrelleApp boot;
        QVERIFY(!boot.InitInstance({"/boot"}));
        QVERIFY(boot.HandedOver());
        QVERIFY(!boot.MainFrameWindow()->isVisible());
    }

    // /p: the profile is opened, printed on the printer as set up, and closed.
    void printFromTheCommandLine() {
        const QString path = MakeProfile("print.KSF");
        QVERIFY(!path.isEmpty());
        const QString pdf = m_dir.filePath("printed.pdf");
        QPrinter& printer = kestrelle::doc::SharedPrinter();
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(pdf);
        AnswerOpenPassword("pw");
        CKestrelleApp app;
        QVERIFY(app.InitInstance({"/p", path}));
        Settle();
        QVERIFY(QFileInfo(pdf).size() > 0);
        QCOMPARE(app.Documents().size(), size_t(0));
    }

    void helpOpensTheManualAndTheWebSite() {
        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        testing::TakeOpenedTargets();
        testing::TakeShownMessages();
        CMainFrame* frame = app.MainFrameWindow();
        const QString manual = QDir(m_dir.filePath("share")).filePath("help/index.html");
        QVERIFY(frame->QueryCommand(ID_HELP_INDEX).IsEnabled());
        // A missing manual is named as such.
        QVERIFY(frame->OnCommand(ID_HELP_INDEX));
        auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].text, QStringLiteral("\"%1\" could not be opened: the file does not exist.").arg(manual));

        QVERIFY(QDir().mkpath(QFileInfo(manual).path()));
        QFile file(manual);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<html></html>");
        file.close();
        QVERIFY(frame->OnCommand(ID_HELP_INDEX));
        QVERIFY(frame->OnCommand(ID_HELP_WEB_SITE));
        QCOMPARE(testing::TakeShownMessages().size(), size_t(0));
        const QStringList opened = testing::TakeOpenedTargets();
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened[0], manual);
        QCOMPARE(opened[1], QString::fromLatin1(kMakerWebSite));
        QVERIFY(QFile::remove(manual));
    }

    void closingTheWindowEndsTheProgram() {
        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        QSignalSpy closed(app.MainFrameWindow(), &CMainFrame::frameClosed);
        app.MainFrameWindow()->MinimizeToTray();
        QCOMPARE(closed.size(), 0);  // hidden is not ended
        app.MainFrameWindow()->OnRestoreMainWindow();
        app.MainFrameWindow()->close();
        QCOMPARE(closed.size(), 1);
    }
};

QTEST_MAIN(TestAppShell)
#include "test_app_shell.moc"
