// SPDX-License-Identifier: GPL-3.0-or-later
// The program's application object and main frame on the offscreen platform:
// start-up with a profile path, the frame's menu and the profile menu switching as profile
// windows come and go, the status-bar panes, toolbar states, dropped files.
#include <QtTest>

#include <QDropEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QTemporaryDir>
#include <QToolButton>

#include <sys/wait.h>
#include <unistd.h>

#include "AppTestSupport.h"
#include "app/KestrelleApp.h"
#include "app/MainFrame.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "store/AtomicFile.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using namespace profile_tests;

namespace {
// The titles keep their "&" mnemonics and the order of the list, so one comparison checks wording,
// shortcut letters and order together.
QStringList PopupTitles(const QList<QMenu*>& popups) {
    QStringList titles;
    for (QMenu* menu : popups) titles << menu->title();
    return titles;
}
}  // namespace

// Each test starts its own CKestrelleApp and drives it through menu commands, events or direct
// calls. Answers to dialogs are prepared before the call that asks for them, and Settle() lets
// pending work finish before the state is checked or the next application starts.
class TestKestrelleApp : public QObject {
    Q_OBJECT

private:
    // The home, configuration and state folders all lie in here, so settings written by one
    // application object are there for the next one, also across tests.
    QTemporaryDir m_dir;

    // A saved profile "Saved" with one item, password "pw".
    QString MakeProfile(CKestrelleApp& app, const QString& fileName) {
        // Both callers check the returned path for being empty before they use it.
        return app_tests::SaveNewProfile(app, m_dir.filePath(fileName), {{"Router"}});
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        // The variables are set before any CKestrelleApp exists, so no start-up in these tests
        // reads or writes the user's own settings.
        qputenv("XDG_CONFIG_HOME", m_dir.filePath("config").toUtf8());
        qputenv("HOME", m_dir.path().toUtf8());
        qputenv("XDG_STATE_HOME", m_dir.filePath("state").toUtf8());
        QVERIFY(app_tests::UsePrivateRuntimeFolder(m_dir.path()));
        testing::EnableTestMode(true);
    }
    // This also runs after a failed test, where an early return from QVERIFY can leave prepared
    // answers unused; the next test must not receive them.
    void cleanup() {
        testing::EnableTestMode(true);  // clears what a test left queued
        Settle();
    }

    // An export killed between naming its finished file and renaming it
    // (played by a child that ends there) leaves a hidden clear-text file;
    // the next start of the program removes it and keeps the old export.
    void startRemovesWhatAKilledExportLeft() {
        // A folder apart from m_dir, because the test counts every file in it.
        QTemporaryDir folder;
        const std::string out = QFile::encodeName(folder.filePath("export.txt")).toStdString();
        {
            // The block closes the file, and so flushes it, before the fork. The child then has no
            // open copy of it.
            QFile old(folder.filePath("export.txt"));
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old export");
        }
        // The child works on its own copy of the memory, so the hook it sets never exists in the
        // parent, whose later start runs normally.
        const pid_t pid = ::fork();
        if (pid == 0) {
            // _exit ends the child at once, without destructors or exit handlers. That leaves the
            // unfinished file in place as a real kill would, and keeps the child's copy of the
            // QTemporaryDir from deleting the folder.
            kestrelle::testing::BeforeRename([] { ::_exit(9); });
            std::string error;
            kestrelle::AtomicWriteFile(out,
                                       [](kestrelle::CByteStream& stream, std::string&) {
                                           stream.Write("secret", 6);
                                           return true;
                                       },
                                       error, {.ownerOnly = true});
            ::_exit(1);
        }
        int status = 0;
        QCOMPARE(::waitpid(pid, &status, 0), pid);
        // Code 9 proves that the child ended in the hook, just before the rename. Code 1 would
        // mean that AtomicWriteFile had returned.
        QVERIFY(WIFEXITED(status) && WEXITSTATUS(status) == 9);
        const QDir::Filters all = QDir::Files | QDir::Hidden | QDir::System;
        // Two entries are expected: the old export.txt and the leftover. QDir::Hidden is needed,
        // or the leftover would not be listed.
        QCOMPARE(QDir(folder.path()).entryList(all).size(), 2);
        CKestrelleApp app;
        // No path is passed, so the start-up has to find the leftover by itself.
        QVERIFY(app.InitInstance({}));
        QCOMPARE(QDir(folder.path()).entryList(all), QStringList{"export.txt"});
    }

    void startsWithTheFrameAndItsPanes() {
        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame* frame = app.MainFrameWindow();
        QVERIFY(frame);
        // QCOMPARE wants the same type on both sides, hence the cast to the base class.
        QCOMPARE(app.Profiles().Window(), static_cast<QWidget*>(frame));
        QCOMPARE(frame->windowTitle(), QString("Kestrelle"));
        QCOMPARE(frame->CurrentMenuId(), IDR_MAINFRAME);
        QCOMPARE(PopupTitles(frame->MenuBarPopups()), QStringList({"&File", "&View", "&Help"}));

        // The item count sits in pane 1, which the other tests read by that number. It is blank
        // without a profile window, while an open profile without items shows "0 Items".
        QCOMPARE(frame->PaneIndexOf(ID_INDICATOR_ITEMS), 1);
        QCOMPARE(frame->PaneIndexOf(ID_INDICATOR_CAPS), 2);
        QCOMPARE(frame->PaneIndexOf(ID_INDICATOR_NUM), 3);
        QCOMPARE(frame->PaneIndexOf(ID_INDICATOR_SCRL), 4);
        QCOMPARE(frame->PaneText(1), QString());

        // Profiles: "Profile1"... until named, "Kestrelle Profile" files
        // ending in ".KSF" in the file dialogs and in a first save.
        QCOMPARE(app.Profiles().NextDefaultTitle(), QString("Profile1"));
        QCOMPARE(CKestrelleDoc::Extension(), QString(".KSF"));
        QCOMPARE(CKestrelleDoc::FileDialogFilter(), QString("Kestrelle Profile (*.KSF *.ksf);;All Files (*)"));

        // Without a profile window only the application's commands work.
        QVERIFY(frame->QueryCommand(ID_FILE_NEW).IsEnabled());
        QVERIFY(frame->QueryCommand(ID_FILE_OPEN).IsEnabled());
        QVERIFY(!frame->QueryCommand(ID_FILE_SAVE).IsEnabled());
        QVERIFY(!frame->QueryCommand(ID_ITEM_DELETE).IsEnabled());
        QToolButton* dropDown = frame->ToolbarButton(ID_ITEM_PASSWORD_TO_CLIPBOARD);
        QVERIFY(dropDown);
        // DelayedPopup is the default mode of a QToolButton, so this passes only if the button was
        // given a menu or another popup mode.
        QVERIFY(dropDown->menu() || dropDown->popupMode() != QToolButton::DelayedPopup);
    }

    void menusFollowTheProfileWindows() {
        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame* frame = app.MainFrameWindow();

        // The name and password must be waiting before ID_FILE_NEW, which asks for them.
        AnswerNewProfile("Home Network", "pw");
        QVERIFY(frame->OnCommand(ID_FILE_NEW));
        Settle();
        QCOMPARE(frame->CurrentMenuId(), IDR_KESTRELLE_TYPE);
        QCOMPARE(PopupTitles(frame->MenuBarPopups()), QStringList({"&File", "&Edit", "&View", "&Window", "&Help"}));
        // The trailing star marks a profile with unsaved changes; a new one has it from the start.
        QCOMPARE(CKestrelleDoc::ShownWindowTitle(*frame->ActiveChild()), QString("Home Network *"));
        QCOMPARE(frame->PaneText(1), QString("0 Items"));
        QVERIFY(frame->QueryCommand(ID_FILE_SAVE).IsEnabled());
        QVERIFY(frame->QueryCommand(ID_FILE_SET_PROFILE_NAME).IsEnabled());

        // Window > New Window: a second view of the same profile.
        QVERIFY(frame->OnCommand(ID_WINDOW_NEW));
        Settle();
        QCOMPARE(frame->MdiArea()->subWindowList().size(), 2);
        // The second window shows the same document, so there are two subwindows but still one
        // entry in Documents().
        QCOMPARE(app.Documents().size(), size_t(1));

        // Closing the modified profile asks first; "No" drops it.
        testing::QueueMessageBoxAnswer(QMessageBox::No);
        // One close command takes away both windows of the profile, and the frame falls back to
        // its own menu.
        QVERIFY(frame->OnCommand(ID_FILE_CLOSE));
        Settle();
        QVERIFY(frame->MdiArea()->subWindowList().isEmpty());
        QCOMPARE(frame->CurrentMenuId(), IDR_MAINFRAME);
        const auto asked = testing::TakeShownMessages();
        // A count of one shows that the question was asked once for the profile, not once for each
        // of its two windows.
        QCOMPARE(asked.size(), size_t(1));
        QVERIFY2(asked[0].text.contains("Home Network"), qPrintable(asked[0].text));
    }

    void toolbarFollowsTheSelection() {
        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        CMainFrame* frame = app.MainFrameWindow();
        const QString path = MakeProfile(app, "toolbar.KSF");
        QVERIFY(!path.isEmpty());
        AnswerOpenPassword("pw");
        QVERIFY(app.OpenDocumentFile(path));
        // The cast gives null for any other kind of view, or for none, so it is checked before the
        // list is used.
        auto* view = qobject_cast<CKestrelleView*>(frame->ActiveView());
        QVERIFY(view);
        QCOMPARE(view->List()->RowCount(), 1);
        // The word is not adapted to the number: one item still reads "1 Items".
        QCOMPARE(frame->PaneText(1), QString("1 Items"));

        QToolButton* deleteButton = frame->ToolbarButton(ID_ITEM_DELETE);
        QVERIFY(deleteButton);
        // Opening a profile selects no row, so there is nothing to delete yet.
        QVERIFY(!deleteButton->isEnabled());
        view->List()->SetRowSelected(0, true);
        QCoreApplication::processEvents();  // the selection's burst is over
        QVERIFY(deleteButton->isEnabled());
        QVERIFY(frame->ToolbarButton(ID_ITEM_GOTO)->isEnabled());
    }

    void commandLineAndDroppedFilesOpenProfiles() {
        QString path;
        {
            // The block ends this application before the next one is built, so the profile is
            // later opened from its file and not from a document still in memory.
            CKestrelleApp app;
            QVERIFY(app.InitInstance({}));
            path = MakeProfile(app, "dropped.KSF");
            QVERIFY(!path.isEmpty());
        }
        Settle();
        {
            // A path on the command line opens at start-up.
            AnswerOpenPassword("pw");
            CKestrelleApp app;
            QVERIFY(app.InitInstance({path}));
            QCOMPARE(app.Documents().size(), size_t(1));
            // The title is the name stored in the profile, not the file name dropped.KSF, and has
            // no star because nothing was changed.
            QCOMPARE(CKestrelleDoc::ShownWindowTitle(*app.MainFrameWindow()->ActiveChild()), QString("Saved"));
        }
        Settle();
        {
            CKestrelleApp app;
            QVERIFY(app.InitInstance({}));
            CMainFrame* frame = app.MainFrameWindow();
            AnswerOpenPassword("pw");
            QMimeData data;
            data.setUrls({QUrl::fromLocalFile(path)});
            const QPointF at = QRectF(frame->rect()).center();
            QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            // The frame gets the drag first, as in a real drop, and has to accept it before the
            // drop itself is sent.
            QCoreApplication::sendEvent(frame, &enter);
            QVERIFY(enter.isAccepted());
            QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QCoreApplication::sendEvent(frame, &drop);
            // The document may open only after the drop event has returned, so the count is
            // polled.
            QTRY_COMPARE(app.Documents().size(), size_t(1));
            QCOMPARE(frame->CurrentMenuId(), IDR_KESTRELLE_TYPE);
        }
    }

    // View > Font: every open profile window changes at once, the settings
    // keep the font (read back by a new application object), and a new
    // window starts with it.
    void aChosenFontReachesEveryOpenViewAndIsSaved() {
        QFont chosen(QStringLiteral("DejaVu Serif"));
        // A size in pixels does not depend on the screen's resolution, so the same 19 can be
        // expected in the views and in the settings.
        chosen.setPixelSize(19);
        chosen.setItalic(true);
        {
            CKestrelleApp app;
            QVERIFY(app.InitInstance({}));
            QVector<CKestrelleView*> views;
            for (const char* name : {"One", "Two"}) {
                AnswerNewProfile(name, "pw");
                app.OnFileNew();
                // The view is taken right after OnFileNew, while the new window is the active one;
                // the next round activates another.
                views << qobject_cast<CKestrelleView*>(app.MainFrameWindow()->ActiveView());
                QVERIFY(views.back());
            }
            // Cancelled: nothing changes.
            const QFont before = views[0]->List()->font();
            // False plays the Cancel button. The font is compared with the one read just before,
            // so the test does not depend on the default.
            testing::QueueFontAnswer(false);
            QVERIFY(app.MainFrameWindow()->OnCommand(ID_VIEW_FONT));
            QCOMPARE(views[0]->List()->font(), before);

            testing::QueueFontAnswer(true, chosen);
            QVERIFY(app.MainFrameWindow()->OnCommand(ID_VIEW_FONT));
            for (CKestrelleView* view : views) {
                // family() returns the name that was asked for, so this holds even where the font
                // is not installed. QFontInfo on the next line reports the size of the font really
                // used.
                QCOMPARE(view->List()->font().family(), chosen.family());
                QCOMPARE(QFontInfo(view->List()->font()).pixelSize(), 19);
                QVERIFY(view->List()->font().italic());
            }
            // The height follows the LOGFONT convention, where a negative value is the character
            // height in pixels: 19 pixels are kept as -19.
            QCOMPARE(app.Settings().m_lfDisplay.lfHeight, -19);
            QCOMPARE(app.Settings().m_lfDisplay.lfItalic, 1);
            app.CloseAllDocuments();
            Settle();
        }
        CKestrelleApp again;
        QVERIFY(again.InitInstance({}));
        // This is read before any profile window exists, so the value can only come from the saved
        // settings.
        QCOMPARE(again.Settings().m_lfDisplay.lfHeight, -19);
        AnswerNewProfile("Three", "pw");
        again.OnFileNew();
        auto* view = qobject_cast<CKestrelleView*>(again.MainFrameWindow()->ActiveView());
        QVERIFY(view);
        // This view was made after the restart and no font was chosen here, so it must have
        // started with the saved one.
        QCOMPARE(view->List()->font().family(), chosen.family());
        QCOMPARE(QFontInfo(view->List()->font()).pixelSize(), 19);
        again.CloseAllDocuments();
        Settle();
    }
};

QTEST_MAIN(TestKestrelleApp)
#include "test_kestrelle_app.moc"
