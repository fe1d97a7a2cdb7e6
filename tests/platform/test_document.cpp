// The document/view layer: New, Open, Save, Save As, Close, the prompt to
// save, failed saves, recent files, already-open documents and default titles.
#include <QFileInfo>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSettings>
#include <QtTest>
#include <memory>

#include "PlatformTestSupport.h"
#include "platform/UserStore.h"

using namespace kestrelle::platform;
using namespace testsupport;

// Each test gets a fresh application and main frame from init(), but m_files lasts for the whole
// run. Files written by one test are still there in the next, so tests use their own names or
// write the file again first.
class TestDocument : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<CApplicationBase> m_app;
    // A raw pointer beside the owning m_app: a test that deletes the frame itself must reset it,
    // since cleanup() hands both to StopApplication.
    CMainFrameBase* m_main = nullptr;
    QTemporaryDir m_files;

    QString FilePath(const QString& name) const { return m_files.filePath(name); }
    // The cast holds only while the registered document type creates CTestDocument objects. A null
    // result stays null through it, which the failure tests rely on.
    CTestDocument* NewDocument() { return static_cast<CTestDocument*>(m_app->OnFileNew()); }
    CTestDocument* Open(const QString& path) { return static_cast<CTestDocument*>(m_app->OpenDocumentFile(path)); }
    // Tests that close a window or have a New refused call FlushDeletes() before counting, so that
    // windows waiting for deferred deletion are gone.
    int OpenWindows() const { return static_cast<int>(m_main->MdiArea()->subWindowList().size()); }

private slots:
    void initTestCase() {
        UserDirs();
        RegisterTestResources();
        QVERIFY(m_files.isValid());
        // Never the real user's settings.
        QVERIFY(CUserSettings().fileName().startsWith(UserDirs().path()));
    }

    // When this check fails, Qt Test skips the test function, so tests can use m_app and m_main
    // without checking them.
    void init() { QVERIFY(StartApplication(m_app, m_main)); }

    void cleanup() {
        StopApplication(m_app, m_main);
        // A clean recent-file list for the next test.
        CUserSettings().remove(QStringLiteral("Recent File List"));
    }

    void defaultTitlesCountSuccessfulNewDocumentsOnly() {
        CTestDocument* first = NewDocument();
        QVERIFY(first);
        QCOMPARE(first->GetTitle(), QStringLiteral("Profile1"));
        QVERIFY(!first->IsModified());

        // A refused New leaves no window and does not use up a number.
        DocumentType refusing = TestDocumentType();
        // Only the factory is replaced in this copy of the type; the document it returns refuses
        // its own New, and OnFileNew() then gives null.
        refusing.newDocument = [] {
            auto* doc = new CTestDocument;
            doc->refuseNew = true;
            return doc;
        };
        m_app->SetDocumentType(refusing);
        QVERIFY(!m_app->OnFileNew());
        // The count stays at 1 after the refusal, which is why the next successful New is Profile2
        // and not Profile3.
        QCOMPARE(m_app->UntitledCount(), 1);
        QCOMPARE(m_app->Documents().size(), size_t(1));
        FlushDeletes();
        QCOMPARE(OpenWindows(), 1);
        // The normal type must be back before the next New, or that would be refused as well.
        m_app->SetDocumentType(TestDocumentType());

        CTestDocument* second = NewDocument();
        QCOMPARE(second->GetTitle(), QStringLiteral("Profile2"));
        QCOMPARE(m_main->ActiveDocument(), second);
        QCOMPARE(m_main->MdiArea()->currentSubWindow()->windowTitle(), QStringLiteral("Profile2"));
    }

    void proposedFileNameOfFirstSave_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("plain") << "Profile1"
                               << "Profile1.KSF";
        // The name is cut at the first space, #, %, semicolon, slash or backslash. "Bank *" loses
        // its mark through the space rule, just as "My home accounts" shrinks to "My".
        QTest::newRow("modified mark") << "Bank *"
                                       << "Bank.KSF";
        QTest::newRow("several words") << "My home accounts"
                                       << "My.KSF";
        QTest::newRow("hash") << "a#b"
                              << "a.KSF";
        QTest::newRow("percent") << "50%off"
                                 << "50.KSF";
        QTest::newRow("semicolon") << "x;y"
                                   << "x.KSF";
        QTest::newRow("slash") << "work/home"
                               << "work.KSF";
        // The colon does not cut the title, so "c:\docs" keeps "c:" and ends at the backslash.
        QTest::newRow("backslash") << "c:\\docs"
                                   << "c:.KSF";
        QTest::newRow("unicode kept") << "Zürich"
                                      << "Zürich.KSF";
    }

    void proposedFileNameOfFirstSave() {
        QFETCH(QString, title);
        QFETCH(QString, proposed);
        CTestDocument* doc = NewDocument();
        doc->SetTitle(title);
        QCOMPARE(doc->ProposedFileName(), proposed);

        // The save dialog opens with that name; cancelling saves nothing.
        testing::QueueFileDialogAnswer(QString());
        // A new document has no path yet, so Save goes to the dialog; the null answer stands for
        // Cancel and makes the save return false.
        QVERIFY(!doc->DoFileSave());
        // Taking the names also empties the record, so a later call reports only dialogs shown
        // since.
        const QStringList names = testing::TakeProposedSaveNames();
        QCOMPARE(names.size(), 1);
        QCOMPARE(QFileInfo(names.first()).fileName(), proposed);
    }

    void saveAsThenReopenRoundTrip() {
        CTestDocument* doc = NewDocument();
        doc->content = "secret items";
        doc->SetModifiedFlag(true);
        const QString path = FilePath("roundtrip.KSF");
        testing::QueueFileDialogAnswer(FilePath("roundtrip"));  // the extension is added
        QVERIFY(doc->DoFileSave());
        QCOMPARE(testing::TakeProposedSaveNames().size(), 1);
        QVERIFY(!doc->IsModified());
        // The canonical path can be asked for only now: Qt returns an empty string for a file that
        // does not exist. It also resolves links in the temporary folder's path, as the document
        // does.
        QCOMPARE(doc->GetPathName(), QFileInfo(path).canonicalFilePath());
        QCOMPARE(doc->GetTitle(), QStringLiteral("roundtrip.KSF"));
        // The stored form is the mark TDOC followed by the content; Open refuses a file that
        // starts otherwise.
        QCOMPARE(ReadAll(path), QByteArray("TDOCsecret items"));
        // The mask keeps only the read bits of group and others, and both must be clear.
        QCOMPARE(QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::ReadOther), QFile::Permissions());

        // Save again goes to the same file without asking.
        doc->content = "more";
        doc->SetModifiedFlag(true);
        QVERIFY(doc->DoFileSave());
        QVERIFY(testing::TakeProposedSaveNames().isEmpty());
        QCOMPARE(ReadAll(path), QByteArray("TDOCmore"));

        // The save cleared the modified flag, so this close needs no queued answer.
        QVERIFY(m_main->OnCommand(ids::kFileClose));
        FlushDeletes();
        QCOMPARE(OpenWindows(), 0);
        QCOMPARE(m_app->Documents().size(), size_t(0));

        CTestDocument* again = Open(path);
        QVERIFY(again);
        QCOMPARE(again->content, QByteArray("more"));
        QVERIFY(!again->IsModified());
        // The count belongs to the new document object: one load for one open.
        QCOMPARE(again->serializeLoads, 1);
        QCOMPARE(m_app->RecentFileList()->Paths().first(), QFileInfo(path).canonicalFilePath());
    }

    void openingAnOpenPathActivatesItsWindow() {
        const QString path = FilePath("twice.KSF");
        QVERIFY(WriteAll(path, "TDOCx"));
        CTestDocument* first = Open(path);
        QVERIFY(first);
        // Takes the activation away from the first document, so the later check proves that Open
        // gave it back.
        CTestDocument* other = NewDocument();
        QCOMPARE(m_main->ActiveDocument(), other);

        // The same file by another spelling of its path.
        const QString detour = m_files.path() + "/./sub/../twice.KSF";
        // The folder must exist, because the system resolves "sub/.." only through a real
        // directory. Without it the detour would name no file.
        QDir(m_files.path()).mkdir("sub");
        CTestDocument* again = Open(detour);
        QCOMPARE(again, first);
        // Still one load: the second Open returned the document in memory and did not read the
        // file over it.
        QCOMPARE(first->serializeLoads, 1);
        QCOMPARE(m_app->Documents().size(), size_t(2));
        QCOMPARE(m_main->ActiveDocument(), first);
    }

    void openFailuresLeaveNothing() {
        // This file exists but lacks the TDOC mark, while the next one does not exist at all; both
        // ways must fail alike.
        QVERIFY(WriteAll(FilePath("foreign.KSF"), "GIF89a"));
        QVERIFY(!Open(FilePath("foreign.KSF")));
        QVERIFY(!Open(FilePath("missing.KSF")));
        FlushDeletes();
        QCOMPARE(OpenWindows(), 0);
        QVERIFY(m_app->Documents().empty());
        QVERIFY(m_app->RecentFileList()->Paths().isEmpty());
        const auto messages = testing::TakeShownMessages();
        // One message per failed Open, in the order of the calls, so the first is about
        // foreign.KSF.
        QCOMPARE(messages.size(), size_t(2));
        QVERIFY(messages[0].text.contains("foreign.KSF"));
        QCOMPARE(messages[0].icon, MsgIcon::Error);
    }

    void closePromptsToSaveChanges() {
        const QString path = FilePath("prompt.KSF");
        QVERIFY(WriteAll(path, "TDOCold"));
        CTestDocument* doc = Open(path);
        doc->content = "new";
        doc->SetModifiedFlag(true);
        // Used for the first two closes only. After the Yes answer the window is deleted, so the
        // last part goes through the Close command instead.
        QMdiSubWindow* window = m_main->MdiArea()->subWindowList().first();

        // Cancel: nothing happens.
        testing::QueueMessageBoxAnswer(ids::kIdCancel);
        // close() returns false when the window refuses its close event, which is how Cancel shows
        // here.
        QVERIFY(!window->close());
        auto messages = testing::TakeShownMessages();
        QCOMPARE(messages.size(), size_t(1));
        QCOMPARE(messages[0].text, QStringLiteral("Save changes to prompt.KSF?"));
        QCOMPARE(messages[0].buttons, MsgButtons::YesNoCancel);
        QVERIFY(doc->IsModified());
        QCOMPARE(OpenWindows(), 1);

        // Yes: saved, then closed.
        testing::QueueMessageBoxAnswer(ids::kIdYes);
        // The document already has a path, so Yes writes straight to it with no file dialog.
        QVERIFY(window->close());
        FlushDeletes();
        QCOMPARE(OpenWindows(), 0);
        QCOMPARE(ReadAll(path), QByteArray("TDOCnew"));

        // No: closed, the file untouched.
        doc = Open(path);
        doc->content = "dropped";
        doc->SetModifiedFlag(true);
        testing::QueueMessageBoxAnswer(ids::kIdNo);
        // The menu command must reach the same prompt as closing the window does.
        QVERIFY(m_main->OnCommand(ids::kFileClose));
        FlushDeletes();
        QCOMPARE(OpenWindows(), 0);
        QCOMPARE(ReadAll(path), QByteArray("TDOCnew"));
    }

    void secondWindowClosesWithoutPrompt() {
        CTestDocument* doc = NewDocument();
        // Modified on purpose: if closing one of two windows counted as closing the document, a
        // prompt would appear.
        doc->SetModifiedFlag(true);
        QVERIFY(m_main->OnCommand(ids::kWindowNew));
        QCOMPARE(OpenWindows(), 2);
        QCOMPARE(doc->Views().size(), size_t(2));
        QStringList titles;
        for (QMdiSubWindow* w : m_main->MdiArea()->subWindowList(QMdiArea::CreationOrder)) titles << w->windowTitle();
        // The number after the colon is there only while a document has more than one window; the
        // last check sees it go again.
        QCOMPARE(titles, QStringList({"Profile1:1", "Profile1:2"}));

        QVERIFY(m_main->MdiArea()->subWindowList(QMdiArea::CreationOrder).last()->close());
        FlushDeletes();
        QVERIFY(testing::TakeShownMessages().empty());
        QCOMPARE(doc->Views().size(), size_t(1));
        QCOMPARE(m_main->MdiArea()->subWindowList().first()->windowTitle(), QStringLiteral("Profile1"));
    }

    void exitAsksForEveryModifiedDocument() {
        CTestDocument* a = NewDocument();
        CTestDocument* b = NewDocument();
        a->SetModifiedFlag(true);
        b->SetModifiedFlag(true);
        // The mark at the end of the title must not reach the question, which asks about "Home".
        b->SetTitle("Home *");
        testing::QueueMessageBoxAnswer(ids::kIdNo);
        // Cancel on the second document stops the whole exit. The first one, already answered with
        // No, must stay open too, so two documents remain.
        testing::QueueMessageBoxAnswer(ids::kIdCancel);
        QVERIFY(!m_main->close());
        const auto asked = testing::TakeShownMessages();
        QCOMPARE(asked.size(), size_t(2));
        QCOMPARE(asked[0].text, QStringLiteral("Save changes to Profile1?"));
        QCOMPARE(asked[1].text, QStringLiteral("Save changes to Home?"));
        QCOMPARE(m_app->Documents().size(), size_t(2));

        // Both documents are still there, so each gets an answer for the second attempt.
        testing::QueueMessageBoxAnswer(ids::kIdNo);
        testing::QueueMessageBoxAnswer(ids::kIdNo);
        QVERIFY(m_main->close());
        FlushDeletes();
        QVERIFY(m_app->Documents().empty());
    }

    // A save that fails keeps the old file whole and the document modified,
    // and tells the user which file it was.
    void failedSaveKeepsOldFile_data() {
        QTest::addColumn<int>("failAfter");
        QTest::addColumn<bool>("folderIsFile");
        QTest::newRow("seal fails after 0 bytes") << 0 << false;
        // 6 falls short of both the 7 bytes of "changed" and the 11 with its mark, so this row
        // fails part way through the write.
        QTest::newRow("seal fails after 6 bytes") << 6 << false;
        // With -1 the store step itself does not fail; the target folder causes the error.
        QTest::newRow("folder is a regular file") << -1 << true;
    }

    void failedSaveKeepsOldFile() {
        QFETCH(int, failAfter);
        QFETCH(bool, folderIsFile);
        const QString path = FilePath("keep.KSF");
        // Written again for every row, because the folder outlives the rows.
        QVERIFY(WriteAll(path, "TDOCoriginal contents"));
        CTestDocument* doc = Open(path);
        QVERIFY(doc);
        doc->content = "changed";
        doc->SetModifiedFlag(true);
        doc->SetTitle(doc->GetTitle());
        doc->failStoreAfter = failAfter;

        QString target = path;
        if (folderIsFile) {
            QVERIFY(WriteAll(FilePath("plainfile"), "x"));
            // A regular file cannot hold other files, so creating this path fails whatever rights
            // the user running the test has.
            target = FilePath("plainfile/keep.KSF");
            testing::QueueFileDialogAnswer(target);
            // The null path makes DoSave ask for a name, and the queued target answers it.
            QVERIFY(!doc->DoSave(QString()));
        } else {
            QVERIFY(!doc->DoFileSave());
        }
        QVERIFY(doc->IsModified());
        QCOMPARE(ReadAll(path), QByteArray("TDOCoriginal contents"));
        // A failed Save As must not move the document to the new path; the next Save still goes to
        // the old file.
        QCOMPARE(doc->GetPathName(), QFileInfo(path).canonicalFilePath());
        // No temporary file is left beside it.
        QCOMPARE(QDir(m_files.path()).entryList({"keep.KSF*"}, QDir::Files), QStringList({"keep.KSF"}));

        const auto messages = testing::TakeShownMessages();
        QCOMPARE(messages.size(), size_t(1));
        QCOMPARE(messages[0].icon, MsgIcon::Error);
        // The message names the file that was being written. In the folder row that is the new
        // target, not the document's own path.
        QVERIFY2(messages[0].text.contains(QDir::toNativeSeparators(target)), qPrintable(messages[0].text));
        if (!folderIsFile) QVERIFY(messages[0].text.contains("could not be sealed"));

        // Closing still asks, and a failed save on Yes keeps the window open.
        if (!folderIsFile) {
            testing::QueueMessageBoxAnswer(ids::kIdYes);
            QVERIFY(!m_main->MdiArea()->subWindowList().first()->close());
            QCOMPARE(OpenWindows(), 1);
            // The question to save comes first, then the error from the save that failed again.
            QCOMPARE(testing::TakeShownMessages().size(), size_t(2));
            QCOMPARE(ReadAll(path), QByteArray("TDOCoriginal contents"));
        }
    }

    void recentFileListKeepsFiveLatestFirst() {
        QStringList paths;
        for (int i = 1; i <= 6; ++i) {
            paths << FilePath(QStringLiteral("r%1.KSF").arg(i));
            QVERIFY(WriteAll(paths.last(), "TDOC"));
            // Each successful Open puts its path at the front, so the sixth pushes r1 off the end.
            QVERIFY(Open(paths.last()));
        }
        auto canonical = [](const QString& p) { return QFileInfo(p).canonicalFilePath(); };
        QStringList expected;
        // paths counts from 0, so paths[i - 1] is file r<i>; the loop gives r6, r5, r4, r3, r2.
        for (int i = 6; i >= 2; --i) expected << canonical(paths[i - 1]);
        QCOMPARE(m_app->RecentFileList()->Paths(), expected);

        // Opening one again moves it to the top without duplicates.
        m_app->AddToRecentFileList(canonical(paths[3]));
        expected.removeAll(canonical(paths[3]));
        // paths[3] is r4, so the expected order is now r4, r6, r5, r3, r2.
        expected.prepend(canonical(paths[3]));
        QCOMPARE(m_app->RecentFileList()->Paths(), expected);

        // The store holds File1..File5 under "Recent File List".
        {
            CUserSettings store;
            store.beginGroup("Recent File List");
            // Exactly five keys: neither the dropped file nor the reordering may leave an extra
            // entry.
            QCOMPARE(store.childKeys().size(), 5);
            for (int i = 0; i < 5; ++i)
                QCOMPARE(store.value(QStringLiteral("File%1").arg(i + 1)).toString(), expected[i]);
        }
        // A new list has no paths of its own, so equality here proves that the stored keys alone
        // restore the order.
        CRecentFileList reread(5);
        reread.ReadList();
        QCOMPARE(reread.Paths(), expected);
        // Entry 0 is shown as number 1, and the ampersand makes that digit its menu shortcut.
        QCOMPARE(reread.MenuText(0).left(3), QStringLiteral("&1 "));
    }

    void recentFileCommandsOpenAndForgetVanishedFiles() {
        const QString kept = FilePath("kept.KSF");
        const QString gone = FilePath("gone.KSF");
        QVERIFY(WriteAll(kept, "TDOCk"));
        QVERIFY(WriteAll(gone, "TDOCg"));
        QVERIFY(Open(kept));
        QVERIFY(Open(gone));
        // Both documents must be closed first: a recent-file command for an open path would only
        // activate its window and never notice the missing file.
        m_app->CloseAllDocuments();
        FlushDeletes();
        QVERIFY(QFile::remove(gone));

        // File1 is gone.kSF: a message, and it leaves the list.
        QVERIFY(!m_main->QueryCommand(ids::kFileMru1 + 2).IsEnabled());
        // gone.KSF was opened last and is entry 1, kept.KSF is entry 2; the third command has no
        // file and is disabled.
        QVERIFY(m_main->QueryCommand(ids::kFileMru1 + 1).IsEnabled());
        // True means that the command was handled, not that the file opened; the failure shows in
        // the message.
        QVERIFY(m_main->OnCommand(ids::kFileMru1));
        QCOMPARE(testing::TakeShownMessages().size(), size_t(1));
        QCOMPARE(m_app->RecentFileList()->Paths(), QStringList({QFileInfo(kept).canonicalFilePath()}));
        // The same command now opens kept.KSF, which moved up when the vanished file left the
        // list.
        QVERIFY(m_main->OnCommand(ids::kFileMru1));
        QCOMPARE(m_app->Documents().size(), size_t(1));
    }

    void documentsAreFreedWhenTheApplicationEnds() {
        // QPointer turns null when the object it watches is destroyed, so it can be tested after
        // the document is gone.
        QPointer<CDocumentBase> doc = NewDocument();
        doc->SetModifiedFlag(true);
        delete m_main;
        m_main = nullptr;
        // The check follows only after both frame and application are gone, so it does not depend
        // on which of them frees the document.
        m_app.reset();
        QVERIFY(doc.isNull());
        // For cleanup().
        m_app = std::make_unique<CApplicationBase>();
        m_main = new CMainFrameBase;
    }

    void fileOpenCommandUsesTheDialogFilter() {
        const QString path = FilePath("dialog.KSF");
        QVERIFY(WriteAll(path, "TDOCd"));
        QCOMPARE(m_app->FileDialogFilter(), QStringLiteral("Kestrelle Profile (*.KSF *.ksf);;All Files (*)"));
        // Open takes its answer from the same queue as the save dialogs.
        testing::QueueFileDialogAnswer(path);
        QVERIFY(m_main->OnCommand(ids::kFileOpen));
        QCOMPARE(m_app->Documents().size(), size_t(1));
        // The content is what follows the TDOC mark in the file.
        QCOMPARE(static_cast<CTestDocument*>(m_app->Documents().front())->content, QByteArray("d"));
    }
};

// One QApplication serves the whole run, while the CApplicationBase objects are made and destroyed
// inside it.
QTEST_MAIN(TestDocument)
#include "test_document.moc"
