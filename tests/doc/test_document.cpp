// SPDX-License-Identifier: GPL-3.0-or-later
// A profile's life as a file: New, Open, Save, Save As, Close, the prompt to
// save, failed saves, recent files, already-open profiles and default titles,
// through the application and its main frame.
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QtTest>
#include <memory>

#include "DocFixture.h"
#include "FailingStream.h"
#include "ProfileTestSupport.h"
#include "app/KestrelleApp.h"
#include "app/MainFrame.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "platform/UserStore.h"
#include "res/Resource.h"
#include "store/AtomicFile.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using profile_tests::AnswerOpenPassword;
using profile_tests::Settle;

namespace {
// Drives profiles through New, Open, Save, Close and Exit by way of the application and main frame
// of a DocFixture, then checks titles, files on disk, messages and the recent-file list. Sheets,
// message boxes and file dialogs are answered from queues, so an answer must be queued before the
// call that shows the dialog. Messages and proposed names are taken afterwards, which also clears
// them for the next check. Tests that need a closed file make one with MakeProfileFile and read it
// back through Open; both use this one password.
const QString kPassword = QStringLiteral("Tarn-Quill-93");

// The descriptions of a profile's items in chain order.
QStringList Descriptions(const CKestrelleDoc* document) {
    QStringList texts;
    // The chain ends at a null m_pNext, so a profile without items gives an empty list.
    for (const CPasswordItem* item = document->m_profile.m_pFirstItem; item; item = item->m_pNext)
        texts << QString::fromUtf8(item->m_szDescription.c_str());
    return texts;
}
}  // namespace

class TestDocument : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that a test can end the application early, as
    // documentsAreFreedWhenTheApplicationEnds does; the reset in cleanup then finds null and does
    // nothing.
    std::unique_ptr<DocFixture> m_world;

    // The helpers down to Open go through m_world, so they work only between init and the reset of
    // the fixture.
    CMainFrame* Main() const { return m_world->Frame(); }
    CKestrelleApp* App() const { return m_world->App(); }
    QString FilePath(const QString& name) const { return m_world->PathOf(name); }
    // Counts windows, not documents: one profile shown in two windows counts as 2.
    int OpenWindows() const { return static_cast<int>(Main()->MdiArea()->subWindowList().size()); }
    CKestrelleDoc* Open(const QString& path) { return m_world->OpenProfile(path, kPassword); }

    // A saved profile named name holding items with these descriptions, closed again.
    void MakeProfileFile(const QString& path, const QString& name, const QStringList& items) {
        // A QVERIFY that fails here returns from this helper only; the calling test is marked as
        // failed but runs on.
        CKestrelleDoc* document = m_world->NewProfile(name, kPassword);
        QVERIFY(document);
        // The temporary byte array lives until the end of the statement, so the pointer stays
        // valid during AddItem.
        for (const QString& item : items) AddItem(document, item.toUtf8().constData());
        // The items exist only in memory until this save, so it has to come before the close.
        QVERIFY(m_world->SaveAs(document, path));
        document->OnCloseDocument();
        Settle();
    }

private slots:
    void init() {
        // The fixture comes first because it puts the user store in a temporary folder; the
        // settings cleared next are then the test's own.
        m_world = std::make_unique<DocFixture>();
        // A clean recent-file list for every test.
        CUserSettings().Store().remove(QStringLiteral("Recent File List"));
        // Read again after the group was removed, so that the list in memory is empty too. The 5
        // is the length that recentFileListKeepsFiveLatestFirst counts on.
        App()->Profiles().LoadRecentFiles(5);
    }

    void cleanup() {
        // A failed check leaves a test at once and skips the test's own reset, so write failures
        // are switched off here as well; otherwise they would reach the next test.
        kestrelle::testing::FailAtomicWritesAfter(std::nullopt);
        m_world.reset();
        // Runs the deletions that were only posted while the fixture went away, so none is left
        // for the next test.
        Settle();
    }

    void defaultTitlesCountSuccessfulNewDocumentsOnly() {
        CKestrelleDoc* first = m_world->NewProfile(QString(), kPassword);
        QVERIFY(first);
        // An empty name gives a numbered title. The star marks a modified document, which a new
        // profile is until its first save.
        QCOMPARE(first->ShownTitle(), QStringLiteral("Profile1 *"));

        // A cancelled New leaves no window and does not use up a number.
        testing::QueueSheetAnswer([](CPropertySheet& sheet) { sheet.PressCancel(); });
        QVERIFY(!App()->OnFileNew());
        // The count stays at 1 after the cancelled sheet, which is why the next profile below is
        // Profile2 and not Profile3.
        QCOMPARE(App()->Profiles().UntitledCount(), 1);
        QCOMPARE(App()->Documents().size(), size_t(1));
        Settle();
        QCOMPARE(OpenWindows(), 1);

        CKestrelleDoc* second = m_world->NewProfile(QString(), kPassword);
        QCOMPARE(second->ShownTitle(), QStringLiteral("Profile2 *"));
        QCOMPARE(Main()->ActiveDocument(), second);
        QCOMPARE(CKestrelleDoc::ShownWindowTitle(*Main()->MdiArea()->currentSubWindow()), QStringLiteral("Profile2 *"));
    }

    // Create New Profile and Set Master Password give the backup advice in
    // their description, so the page's own note does not repeat it.
    void masterPasswordPagesGiveTheBackupAdviceOnce() {
        CKestrelleDoc* document = m_world->NewProfile(QStringLiteral("Advice"), kPassword);
        QVERIFY(document);
        // Counts the visible labels with the advice on the sheet's last page, then cancels. If the
        // page cannot be activated, the lambda returns before it sets count, and the caller still
        // sees its -1.
        const auto countAdvice = [](CPropertySheet& sheet, int& count) {
            // The password page is the last one in both sheets: index 1 after the name page in
            // Create New Profile, index 0 in Set Master Password. It must be active before the
            // count, as labels on a hidden page are not visible.
            QVERIFY(sheet.SetActivePage(sheet.PageCount() - 1));
            count = 0;
            for (QLabel* label : sheet.findChildren<QLabel*>())
                if (label->isVisible() && label->text().contains(QStringLiteral("backup the master password"))) ++count;
            sheet.PressCancel();
        };
        // Starts at -1 so that a sheet that was never shown is told apart from one that shows the
        // advice 0 times.
        int onNew = -1;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) { countAdvice(sheet, onNew); });
        QVERIFY(!App()->OnFileNew());
        QCOMPARE(onNew, 1);
        int onChange = -1;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) { countAdvice(sheet, onChange); });
        document->OnSetMasterPassword();
        QCOMPARE(onChange, 1);
    }

    void proposedFileNameOfFirstSave_data() {
        // The rows together say that the name is cut at the first space, #, %, ; or slash of
        // either kind, and that .KSF is then added.
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("modified");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("plain") << "Profile1" << false << "Profile1.KSF";
        // The mark of a modified document must not get into the file name.
        QTest::newRow("modified mark") << "Bank" << true << "Bank.KSF";
        QTest::newRow("several words") << "My home accounts" << false << "My.KSF";
        QTest::newRow("hash") << "a#b" << false << "a.KSF";
        QTest::newRow("percent") << "50%off" << false << "50.KSF";
        QTest::newRow("semicolon") << "x;y" << false << "x.KSF";
        QTest::newRow("slash") << "work/home" << false << "work.KSF";
        // The literal holds a single backslash, so the name is c:\docs; the cut falls there and
        // the colon stays.
        QTest::newRow("backslash") << "c:\\docs" << false << "c:.KSF";
        QTest::newRow("unicode kept") << "Zürich" << false << "Zürich.KSF";
    }

    void proposedFileNameOfFirstSave() {
        QFETCH(QString, name);
        QFETCH(bool, modified);
        QFETCH(QString, proposed);
        CKestrelleDoc* doc = m_world->NewProfile(name, kPassword);
        QVERIFY(doc);
        // The flag is set before the title is set again, so the "modified mark" row covers a
        // document that is modified at that moment.
        doc->SetModifiedFlag(modified);
        doc->SetTitle(QString());
        QCOMPARE(doc->ProposedFileName(), proposed);

        // The save dialog opens with that name; cancelling saves nothing.
        testing::QueueFileDialogAnswer(QString());
        QVERIFY(!doc->DoFileSave());
        const QStringList names = testing::TakeProposedSaveNames();
        QCOMPARE(names.size(), 1);
        // Only the file name is compared, so the folder the dialog proposes does not matter here.
        QCOMPARE(QFileInfo(names.first()).fileName(), proposed);
    }

    void saveAsThenReopenRoundTrip() {
        CKestrelleDoc* doc = m_world->NewProfile("Round", kPassword);
        AddItem(doc, "secret items");
        const QString path = FilePath("roundtrip.KSF");
        testing::QueueFileDialogAnswer(FilePath("roundtrip"));  // the extension is added
        // The profile has no path yet, so a plain save has to ask for a file.
        QVERIFY(doc->DoFileSave());
        // Taking the names empties the record, so the check after the second save sees that save
        // alone.
        QCOMPARE(testing::TakeProposedSaveNames().size(), 1);
        QVERIFY(!doc->IsModified());
        // The document keeps the canonical path, which can differ from the plain one if the
        // temporary folder is reached through a link. canonicalFilePath is empty for a file that
        // does not exist, so this works only after the save.
        QCOMPARE(doc->GetPathName(), QFileInfo(path).canonicalFilePath());
        QCOMPARE(doc->ShownTitle(), QStringLiteral("Round"));
        // Keeps just the read bits of group and others and expects none: mode 0600 passes, 0644
        // would leave both bits set and fail.
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        // Save again goes to the same file without asking.
        AddItem(doc, "more");
        QVERIFY(doc->DoFileSave());
        QVERIFY(testing::TakeProposedSaveNames().isEmpty());

        // No answer is queued for a question, as the profile was saved just before and is not
        // modified.
        QVERIFY(Main()->OnCommand(ID_FILE_CLOSE));
        Settle();
        QCOMPARE(OpenWindows(), 0);
        QVERIFY(App()->Documents().empty());

        CKestrelleDoc* again = Open(path);
        QVERIFY(again);
        QCOMPARE(Descriptions(again), QStringList({"secret items", "more"}));
        QVERIFY(!again->IsModified());
        QCOMPARE(App()->RecentFileList()->Paths().first(), QFileInfo(path).canonicalFilePath());
    }

    void openingAnOpenPathActivatesItsWindow() {
        const QString path = FilePath("twice.KSF");
        MakeProfileFile(path, "Twice", {"x"});
        CKestrelleDoc* first = Open(path);
        QVERIFY(first);
        // Takes the activation away from the first profile; without it the last check would hold
        // even if opening did nothing.
        CKestrelleDoc* other = m_world->NewProfile("Other", kPassword);
        QCOMPARE(Main()->ActiveDocument(), other);

        // The same file by another spelling of its path: no password is asked.
        QDir(QFileInfo(path).path()).mkdir("sub");
        // The folder sub has to exist, because the path goes through it and back out before it
        // reaches the same file.
        const QString detour = QFileInfo(path).path() + "/./sub/../twice.KSF";
        // Called on the application and not through Open, since that helper would supply a
        // password that nothing asks for.
        QCOMPARE(App()->OpenDocumentFile(detour), first);
        QCOMPARE(App()->Documents().size(), size_t(2));
        QCOMPARE(Main()->ActiveDocument(), first);
    }

    void openFailuresLeaveNothing() {
        QFile foreign(FilePath("foreign.KSF"));
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        // Six bytes that do not begin a profile, so the open fails before a password is needed and
        // none is queued.
        foreign.write("GIF89a");
        foreign.close();
        QVERIFY(!App()->OpenDocumentFile(FilePath("foreign.KSF")));
        QVERIFY(!App()->OpenDocumentFile(FilePath("missing.KSF")));
        Settle();
        QCOMPARE(OpenWindows(), 0);
        QVERIFY(App()->Documents().empty());
        // Only a successful open may enter the list, which init left empty.
        QVERIFY(App()->RecentFileList()->Paths().isEmpty());
        // Each failure is said, the missing file too.
        const auto messages = testing::TakeShownMessages();
        QCOMPARE(messages.size(), size_t(2));
        QVERIFY(messages[0].text.contains("foreign.KSF"));
        QVERIFY(messages[1].text.contains("missing.KSF"));
        QCOMPARE(messages[1].icon, QMessageBox::Critical);
    }

    void closePromptsToSaveChanges() {
        const QString path = FilePath("prompt.KSF");
        MakeProfileFile(path, "Prompt", {"old"});
        CKestrelleDoc* doc = Open(path);
        AddItem(doc, "new");
        // Good for the Cancel and Yes steps only: the window is deleted after it closes, so the
        // last step closes through the menu command.
        QMdiSubWindow* window = Main()->MdiArea()->subWindowList().first();

        // Cancel: nothing happens.
        testing::QueueMessageBoxAnswer(QMessageBox::Cancel);
        // close returns false when the window refuses, which is how Cancel shows here.
        QVERIFY(!window->close());
        auto messages = testing::TakeShownMessages();
        QCOMPARE(messages.size(), size_t(1));
        QCOMPARE(messages[0].text, QStringLiteral("Save changes to Prompt?"));
        QCOMPARE(messages[0].buttons, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        QCOMPARE(messages[0].defaultButton, QMessageBox::Yes);
        QVERIFY(doc->IsModified());
        QCOMPARE(OpenWindows(), 1);

        // Yes: saved, then closed.
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        QVERIFY(window->close());
        Settle();
        QCOMPARE(OpenWindows(), 0);
        // The earlier document went with its window, so doc must be set anew before it is used
        // again.
        doc = Open(path);
        QCOMPARE(Descriptions(doc), QStringList({"old", "new"}));

        // No: closed, the file untouched.
        AddItem(doc, "dropped");
        testing::QueueMessageBoxAnswer(QMessageBox::No);
        QVERIFY(Main()->OnCommand(ID_FILE_CLOSE));
        Settle();
        QCOMPARE(OpenWindows(), 0);
        QCOMPARE(Descriptions(Open(path)), QStringList({"old", "new"}));
    }

    // The profile name is stored unencrypted: whoever can write the file
    // chooses it, and the question must show it as written, not render it.
    void saveQuestionShowsTheNameAsWritten() {
        const QString name = QStringLiteral("<h1>X</h1><img src=\"/tmp/x.png\">");
        const QString path = FilePath("markup.KSF");
        MakeProfileFile(path, name, {"old"});
        CKestrelleDoc* doc = Open(path);
        QVERIFY(doc);
        AddItem(doc, "new");
        // Starts as the wrong format, so the check below fails if the inspector never runs.
        Qt::TextFormat format = Qt::RichText;
        QString shown;
        testing::SetMessageBoxInspector([&](const QMessageBox& box) {
            format = box.textFormat();
            shown = box.text();
        });
        testing::QueueMessageBoxAnswer(QMessageBox::No);
        QVERIFY(Main()->OnCommand(ID_FILE_CLOSE));
        // The inspector captures the local variables by reference, so it is taken out before they
        // go out of scope.
        testing::SetMessageBoxInspector({});
        Settle();
        QCOMPARE(shown, QStringLiteral("Save changes to %1?").arg(name));
        // With PlainText, Qt shows the tags as characters; the default, AutoText, could have
        // rendered them.
        QCOMPARE(format, Qt::PlainText);
    }

    void secondWindowClosesWithoutPrompt() {
        CKestrelleDoc* doc = m_world->NewProfile("Two", kPassword);
        // Adds a second window on the same document, not a second document, so the titles get :1
        // and :2.
        QVERIFY(Main()->OnCommand(ID_WINDOW_NEW));
        QCOMPARE(OpenWindows(), 2);
        QCOMPARE(doc->Views().size(), size_t(2));
        QStringList titles;
        for (QMdiSubWindow* w : Main()->MdiArea()->subWindowList(QMdiArea::CreationOrder))
            titles << CKestrelleDoc::ShownWindowTitle(*w);
        QCOMPARE(titles, QStringList({"Two *:1", "Two *:2"}));

        QVERIFY(Main()->MdiArea()->subWindowList(QMdiArea::CreationOrder).last()->close());
        Settle();
        // The document is still modified, but another window keeps it open, so nothing would be
        // lost and nothing is asked.
        QVERIFY(testing::TakeShownMessages().empty());
        QCOMPARE(doc->Views().size(), size_t(1));
        QCOMPARE(CKestrelleDoc::ShownWindowTitle(*Main()->MdiArea()->subWindowList().first()), QStringLiteral("Two *"));
    }

    void exitAsksForEveryModifiedDocument() {
        QVERIFY(m_world->NewProfile("Work", kPassword));
        QVERIFY(m_world->NewProfile("Home", kPassword));
        // Answers are used in the order they are queued: No goes to Work, Cancel to Home.
        testing::QueueMessageBoxAnswer(QMessageBox::No);
        testing::QueueMessageBoxAnswer(QMessageBox::Cancel);
        QVERIFY(!Main()->close());
        const auto asked = testing::TakeShownMessages();
        QCOMPARE(asked.size(), size_t(2));
        QCOMPARE(asked[0].text, QStringLiteral("Save changes to Work?"));
        QCOMPARE(asked[1].text, QStringLiteral("Save changes to Home?"));
        // Cancel at the second question calls off the whole exit, so Work stays open too although
        // its answer was No.
        QCOMPARE(App()->Documents().size(), size_t(2));

        testing::QueueMessageBoxAnswer(QMessageBox::No);
        testing::QueueMessageBoxAnswer(QMessageBox::No);
        QVERIFY(Main()->close());
        Settle();
        QVERIFY(App()->Documents().empty());
    }

    // A save that fails part way keeps the old file whole and the profile
    // modified, tells the user which file it was, and closing still asks.
    void failedSaveKeepsOldFile_data() {
        QTest::addColumn<int>("failAfter");
        // 0 fails before a byte is written, 6 after a part of the data; the old file must survive
        // both.
        QTest::newRow("fails after 0 bytes") << 0;
        QTest::newRow("fails after 6 bytes") << 6;
    }

    void failedSaveKeepsOldFile() {
        QFETCH(int, failAfter);
        const QString path = FilePath("keep.KSF");
        MakeProfileFile(path, "Keep", {"original"});
        const QByteArray before = ReadAll(path);
        CKestrelleDoc* doc = Open(path);
        QVERIFY(doc);
        AddItem(doc, "changed");

        kestrelle::testing::FailAtomicWritesAfter(static_cast<std::uint64_t>(failAfter));
        QVERIFY(!doc->DoFileSave());
        QVERIFY(doc->IsModified());
        QCOMPARE(ReadAll(path), before);
        QCOMPARE(doc->GetPathName(), QFileInfo(path).canonicalFilePath());
        // No temporary file is left beside it.
        QCOMPARE(QDir(QFileInfo(path).path()).entryList({"keep.KSF*"}, QDir::Files), QStringList({"keep.KSF"}));
        const auto messages = testing::TakeShownMessages();
        QCOMPARE(messages.size(), size_t(1));
        QCOMPARE(messages[0].icon, QMessageBox::Critical);
        QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(path)), qPrintable(messages[0].text));

        // Closing asks, and a failed save on Yes keeps the window open.
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        QVERIFY(!Main()->MdiArea()->subWindowList().first()->close());
        QCOMPARE(OpenWindows(), 1);
        // Two messages: the question, then the error, because the write failure is still switched
        // on when Yes tries to save.
        QCOMPARE(testing::TakeShownMessages().size(), size_t(2));
        QCOMPARE(ReadAll(path), before);
        kestrelle::testing::FailAtomicWritesAfter(std::nullopt);
    }

    void recentFileListKeepsFiveLatestFirst() {
        const QString model = FilePath("model.KSF");
        MakeProfileFile(model, "Model", {});
        QStringList paths;
        for (int i = 1; i <= 6; ++i) {
            paths << FilePath(QStringLiteral("r%1.KSF").arg(i));
            // Copies of one file under six paths give six separate entries that open with the same
            // password.
            QVERIFY(QFile::copy(model, paths.last()));
            QVERIFY(Open(paths.last()));
        }
        auto canonical = [](const QString& p) { return QFileInfo(p).canonicalFilePath(); };
        QStringList expected;
        // Runs from r6 down to r2; r1, the oldest of the six, has dropped off a list of five.
        for (int i = 6; i >= 2; --i) expected << canonical(paths[i - 1]);
        QCOMPARE(App()->RecentFileList()->Paths(), expected);

        // Opening one again moves it to the top without duplicates.
        App()->Profiles().AddToRecentFileList(canonical(paths[3]));
        expected.removeAll(canonical(paths[3]));
        expected.prepend(canonical(paths[3]));
        QCOMPARE(App()->RecentFileList()->Paths(), expected);

        // The store holds File1..File5 under "Recent File List".
        {
            CUserSettings store;
            store.Store().beginGroup("Recent File List");
            QCOMPARE(store.Store().childKeys().size(), 5);
            for (int i = 0; i < 5; ++i)
                QCOMPARE(store.Store().value(QStringLiteral("File%1").arg(i + 1)).toString(), expected[i]);
        }
        // A new list object that reads only the store, which shows that the order was written out
        // and not just held in memory.
        CRecentFileList reread(5);
        reread.ReadList();
        QCOMPARE(reread.Paths(), expected);
        // The index counts from 0 but the menu number from 1; the & makes that digit the access
        // key.
        QCOMPARE(reread.MenuText(0).left(3), QStringLiteral("&1 "));
    }

    void recentFileCommandsOpenAndForgetVanishedFiles() {
        const QString kept = FilePath("kept.KSF");
        const QString gone = FilePath("gone.KSF");
        MakeProfileFile(kept, "Kept", {"k"});
        QVERIFY(QFile::copy(kept, gone));
        // The order matters: gone is opened last, so it is entry 0 and kept is entry 1.
        QVERIFY(Open(kept));
        QVERIFY(Open(gone));
        App()->CloseAllDocuments();
        Settle();
        QVERIFY(QFile::remove(gone));

        // File1 is gone.KSF: a message, and it leaves the list.
        QVERIFY(!Main()->QueryCommand(RecentFileCommand(2)).IsEnabled());
        QVERIFY(Main()->QueryCommand(RecentFileCommand(1)).IsEnabled());
        // The command counts as handled although the open fails. No password is queued, as the
        // file is gone before one could be asked for.
        QVERIFY(Main()->OnCommand(RecentFileCommand(0)));
        QCOMPARE(testing::TakeShownMessages().size(), size_t(1));
        QCOMPARE(App()->RecentFileList()->Paths(), QStringList({QFileInfo(kept).canonicalFilePath()}));
        AnswerOpenPassword(kPassword);
        // The same command now opens kept.KSF, which moved up to index 0 when the vanished file
        // left the list.
        QVERIFY(Main()->OnCommand(RecentFileCommand(0)));
        QCOMPARE(App()->Documents().size(), size_t(1));
    }

    void documentsAreFreedWhenTheApplicationEnds() {
        // A QPointer turns null when its object is deleted, so it can be tested after the fixture
        // is gone, where a plain pointer would dangle.
        QPointer<CKestrelleDoc> doc = m_world->NewProfile("Freed", kPassword);
        QVERIFY(doc && doc->IsModified());
        m_world.reset();
        QVERIFY(doc.isNull());
    }

    void fileOpenCommandUsesTheDialogFilter() {
        const QString path = FilePath("dialog.KSF");
        MakeProfileFile(path, "Dialog", {"d"});
        QCOMPARE(CKestrelleDoc::FileDialogFilter(), QStringLiteral("Kestrelle Profile (*.KSF *.ksf);;All Files (*)"));
        // The command shows two dialogs in turn, the file dialog and then the password sheet, so
        // both answers must be waiting before it runs.
        testing::QueueFileDialogAnswer(path);
        AnswerOpenPassword(kPassword);
        QVERIFY(Main()->OnCommand(ID_FILE_OPEN));
        QCOMPARE(App()->Documents().size(), size_t(1));
        QCOMPARE(Descriptions(App()->Documents().front()), QStringList({"d"}));
    }
};

// Supplies main with an application object and runs each private slot as a test, apart from init,
// cleanup and the _data slots. The moc file is included below because the Q_OBJECT class is
// declared in a source file.
QTEST_MAIN(TestDocument)
#include "test_document.moc"
