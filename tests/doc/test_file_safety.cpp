// SPDX-License-Identifier: GPL-3.0-or-later
// The profile window on the worst day: a file another program changed,
// replaced or removed since it was opened; paths that are no files; files and
// folders the user made read-only; a 255-byte file name; a symbolic link; and
// every write (Save, export) failing after each possible number of bytes.
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <atomic>
#include <chrono>
#include <memory>
#include <random>
#include <thread>

#include "../ShortWaitSeconds.h"
#include "DocFixture.h"
#include "FailingStream.h"
#include "ProfileTestSupport.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "pages/KestrelleExportP.h"
#include "platform/FilePaths.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "store/AtomicFile.h"
#include "store/ByteStream.h"
#include "store/FileSafety.h"
#include "store/PasswordItem.h"
#include "store/PasswordProfile.h"
#include "store/ProfileLock.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Everything in the folder but the named files (left-over temporary files).
QStringList Others(const QString& folder, const QStringList& expected) {
    QStringList found = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : expected) found.removeAll(name);
    return found;
}

// A profile saved by "another program": the same profile with one item more,
// written by a second document of its own.
QByteArray OutsideVersion(DocFixture& world, const QString& scratch) {
    CKestrelleDoc* other = world.NewProfile("Outside", "pw");
    AddItem(other, "written elsewhere");
    if (!world.SaveAs(other, scratch)) return {};
    other->OnCloseDocument();
    profile_tests::Settle();
    return ReadAll(scratch);
}

// What the tool's add does: its lock, a load, one item more, an atomic save.
// False when it was refused (the lock stayed busy, the load failed).
bool ToolAdd(const QString& path, const std::string& description) {
    bool added = false;
    const bool saved = profile_tests::ToolChange(path, "pw", [&](CPasswordProfile& profile) {
        auto item = std::make_unique<CPasswordItem>(&profile);
        item->SetText(0, description.data(), description.size());
        added = profile.InsertItem(std::move(item), nullptr) != nullptr;
    });
    return saved && added;
}

// The descriptions of the items in a profile file, read with the store.
QStringList Descriptions(const QString& path) {
    std::string error;
    auto stream = kestrelle::CFileStream::OpenForReading(QFile::encodeName(path).toStdString(), error);
    CPasswordProfile profile;
    if (!stream || !profile.Load(*stream, "pw")) return {"<unreadable>"};
    QStringList texts;
    for (CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext)
        texts << QString::fromStdString(item->Text(0));
    return texts;
}

void AnswerExport(const QString& path) {
    testing::QueueSheetAnswer([](CPropertySheet& sheet) {
        static_cast<CKestrelleExportP*>(sheet.Page(0))->m_radioAll->setChecked(true);
        static_cast<CKestrelleExportP*>(sheet.Page(0))->m_radioNormal->setChecked(true);
        sheet.PressOK();
    });
    testing::QueueFileDialogAnswer(path);
}
}  // namespace

class TestFileSafety : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { kestrelle::testing::FailAtomicWritesAfter(std::nullopt); }

    // Saved here, changed there: Save asks, and each answer does what its
    // button says. The outside change comes in every form a file can change;
    // a file that is gone has nothing to merge, so no Merge is offered.
    void saveAfterAnOutsideChangeAsks_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("answer");
        for (const char* change : {"rewritten in place", "replaced by rename", "touched by nanoseconds", "removed"})
            for (const char* answer : {"merge", "overwrite", "save as", "cancel"})
                if (QString(change) != "removed" || QString(answer) != "merge")
                    QTest::addRow("%s, %s", change, answer) << QString(change) << QString(answer);
    }
    void saveAfterAnOutsideChangeAsks() {
        QFETCH(QString, change);
        QFETCH(QString, answer);
        DocFixture world;
        const QString path = world.PathOf("shared.KSF");
        const QString elsewhere = world.PathOf("elsewhere.KSF");
        const QByteArray outside = OutsideVersion(world, world.PathOf("outside.KSF"));
        QVERIFY(!outside.isEmpty());

        CKestrelleDoc* document = world.NewProfile("Mine", "pw");
        QVERIFY(world.SaveAs(document, path));
        AddItem(document, "mine");
        testing::TakeShownMessages();

        QByteArray onDisk = outside;
        if (change == "rewritten in place") {
            WriteAll(path, outside);
        } else if (change == "replaced by rename") {
            QVERIFY(QFile::copy(world.PathOf("outside.KSF"), path + ".new"));
            QCOMPARE(::rename(QFile::encodeName(path + ".new").constData(), QFile::encodeName(path).constData()), 0);
        } else if (change == "touched by nanoseconds") {
            onDisk = ReadAll(path);
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            timespec times[2] = {st.st_atim, st.st_mtim};
            times[1].tv_nsec = (times[1].tv_nsec + 1) % 1000000000;
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        } else {
            QVERIFY(QFile::remove(path));
            onDisk = "<missing>";
        }

        const bool removed = change == "removed";
        // The question of a changed file names its choices in order; the one
        // of a removed file is Save, Save As, Cancel.
        const QStringList choices{"merge", "overwrite", "save as"};
        if (answer == "cancel")
            testing::QueueMessageBoxAnswer(kChoiceCancel);
        else if (removed)
            testing::QueueMessageBoxAnswer(answer == "overwrite" ? 0 : 1);
        else
            testing::QueueMessageBoxAnswer(static_cast<int>(choices.indexOf(answer)));
        if (answer == "save as") testing::QueueFileDialogAnswer(elsewhere);
        const QStringList mineBefore = {"mine"};
        const bool saved = document->DoFileSave();

        const auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));
        QVERIFY2(shown[0].text.contains(path), qPrintable(shown[0].text));
        QCOMPARE(shown[0].buttonTexts, removed ? QStringList({"&Save", "Save &As..."})
                                               : QStringList({"&Merge", "&Overwrite", "Save &As..."}));
        QCOMPARE(shown[0].defaultChoice, removed ? kChoiceCancel : 0);  // Enter merges, or overwrites nothing
        QVERIFY(shown[0].text.contains(removed ? "moved or deleted" : "changed by another program"));

        if (answer == "merge") {
            // Merge: the other version's items and this window's, in one file.
            QVERIFY(saved);
            QVERIFY(!document->IsModified());
            const QStringList expected =
                change == "touched by nanoseconds" ? QStringList{"mine"} : QStringList{"mine", "written elsewhere"};
            QCOMPARE(Descriptions(path), expected);
            QCOMPARE(document->m_profile.GetItemCount(), int(expected.size()));
            QCOMPARE(QByteArray(document->m_profile.m_szName), QByteArray("Mine"));
            QCOMPARE(document->DiskIdentity(), kestrelle::IdentityOf(NativePath(path)));
        } else if (answer == "overwrite") {
            // Overwrite: this window's profile is the file now.
            QVERIFY(saved);
            QVERIFY(!document->IsModified());
            QVERIFY(ReadAll(path) != onDisk);
            QCOMPARE(Descriptions(path), mineBefore);
            world.CloseAll();
            CKestrelleDoc* reopened = world.OpenProfile(path, "pw");
            QVERIFY(reopened);
            QCOMPARE(QByteArray(reopened->m_profile.m_szName), QByteArray("Mine"));
        } else if (answer == "save as") {
            // Save As: the other program's file stays, this one goes elsewhere.
            QVERIFY(saved);
            QCOMPARE(ReadAll(path), onDisk);
            QCOMPARE(document->GetPathName(), QFileInfo(elsewhere).canonicalFilePath());
            QVERIFY(!document->IsModified());
            // The new file is this document's now: its next save asks nothing.
            AddItem(document, "more");
            QVERIFY(document->DoFileSave());
            QCOMPARE(testing::TakeShownMessages().size(), size_t(0));
        } else {
            // Cancel: nothing written, nothing forgotten, and it asks again.
            QVERIFY(!saved);
            QCOMPARE(ReadAll(path), onDisk);
            QVERIFY(document->IsModified());
            QCOMPARE(document->ShownTitle(), QString("Mine *"));
            testing::QueueMessageBoxAnswer(kChoiceCancel);
            QVERIFY(!document->DoFileSave());
            QCOMPARE(testing::TakeShownMessages().size(), size_t(1));
        }
    }

    // The tool holds the profile's lock: Save says who holds it and saves
    // nothing; once it is free, Save works.
    void aSaveWhileTheToolWritesSavesNothing() {
        const kestrelle::test_tools::ShortWaitSeconds quick(100);  // the save's wait for the lock
        DocFixture world;
        const QString path = world.PathOf("busy.KSF");
        CKestrelleDoc* document = world.NewProfile("Busy", "pw");
        QVERIFY(world.SaveAs(document, path));
        AddItem(document, "mine");
        const QByteArray before = ReadAll(path);
        testing::TakeShownMessages();
        {
            const kestrelle::ProfileLock tool(QFile::encodeName(path).toStdString(), kestrelle::LockMode::Exclusive,
                                              std::chrono::milliseconds(0));
            QVERIFY(!document->DoFileSave());
            const auto shown = testing::TakeShownMessages();
            QCOMPARE(shown.size(), size_t(1));
            QVERIFY2(shown[0].text.contains(path), qPrintable(shown[0].text));
            QVERIFY2(shown[0].text.contains("being changed by another program (process " + QString::number(::getpid())),
                     qPrintable(shown[0].text));
            QCOMPARE(ReadAll(path), before);
            QVERIFY(document->IsModified());
        }
        QVERIFY(document->DoFileSave());
        QCOMPARE(testing::TakeShownMessages().size(), size_t(0));
        QVERIFY(Descriptions(path).contains("mine"));
    }

    // A tool write racing the window's save, started at any moment of it:
    // the window holds the tool's lock from its identity check to its
    // rename (and a merge's from its read to its rename), so the tool's item
    // is always kept (it waited, or it came first and the window asked) and
    // the window's item is there exactly when its save said so; answered
    // Merge, every save keeps both. Never is one write lost under the other.
    void aToolWriteRacingASaveIsNeverLost_data() {
        QTest::addColumn<bool>("merge");
        QTest::newRow("asked: cancel") << false;
        QTest::newRow("asked: merge") << true;
    }
    void aToolWriteRacingASaveIsNeverLost() {
        QFETCH(bool, merge);
        DocFixture world;
        const QString path = world.PathOf("race.KSF");
        CKestrelleDoc* first = world.NewProfile("Race", "pw");
        AddItems(first, std::vector<ItemTexts>(2000, ItemTexts{"item", "user", "secret", "https://x.example", "n"}));
        const auto started = std::chrono::steady_clock::now();
        QVERIFY(world.SaveAs(first, path));
        const auto saveTime =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started).count();
        first->OnCloseDocument();
        profile_tests::Settle();
        std::mt19937 random(5);
        std::uniform_int_distribution<long> when(0, saveTime);
        for (int round = 0; round < 12; ++round) {
            CKestrelleDoc* document = world.OpenProfile(path, "pw");
            QVERIFY(document);
            const QString windowItem = QString("window %1").arg(round);
            const QString toolItem = QString("tool %1").arg(round);
            AddItem(document, windowItem.toUtf8().constData());
            testing::TakeShownMessages();
            std::atomic<bool> toolSaved{false};
            const long delay = when(random);
            std::thread tool([&] {
                std::this_thread::sleep_for(std::chrono::microseconds(delay));
                toolSaved = ToolAdd(path, toolItem.toStdString());
            });
            // Merge when asked; an answer not taken waits for the next round,
            // which answers the same.
            if (merge) testing::QueueMessageBoxAnswer(0);
            const bool windowSaved = document->DoFileSave();
            tool.join();
            if (merge) QVERIFY2(windowSaved, qPrintable(QString("round %1: the merge did not save").arg(round)));
            const QStringList items = Descriptions(path);
            QVERIFY2(toolSaved, qPrintable(QString("round %1: the tool was refused").arg(round)));
            QVERIFY2(items.contains(toolItem), qPrintable(QString("round %1: the tool's item was lost").arg(round)));
            QCOMPARE(items.contains(windowItem), windowSaved);
            document->OnCloseDocument();
            profile_tests::Settle();
        }
    }

    // Its own saves, in quick succession, never make the program ask; nor
    // does Save As, then Save; nor a failed save in between.
    void ownSavesDoNotAsk() {
        DocFixture world;
        const QString path = world.PathOf("own.KSF");
        CKestrelleDoc* document = world.NewProfile("Own", "pw");
        QVERIFY(world.SaveAs(document, path));
        for (int i = 0; i < 5; ++i) {
            AddItem(document, "again");
            QVERIFY(document->DoFileSave());
        }
        AddItem(document, "failed once");
        kestrelle::testing::FailAtomicWritesAfter(10);
        QVERIFY(!document->DoFileSave());
        kestrelle::testing::FailAtomicWritesAfter(std::nullopt);
        QCOMPARE(testing::TakeShownMessages().size(), size_t(1));  // the failure only
        QVERIFY(document->DoFileSave());
        world.CloseAll();

        // Opened, then saved: the identity taken at open is the file's.
        CKestrelleDoc* reopened = world.OpenProfile(path, "pw");
        QVERIFY(reopened);
        AddItem(reopened, "after open");
        QVERIFY(reopened->DoFileSave());
        QCOMPARE(testing::TakeShownMessages().size(), size_t(0));
        QCOMPARE(reopened->DiskIdentity(), kestrelle::IdentityOf(NativePath(path)));
    }

    // Not a file: refused at once, with a word, before any password is asked
    // (a pipe with no writer would otherwise block the window for good).
    void pathsThatAreNoFilesAreRefused_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("words");
        QTest::newRow("folder") << "folder"
                                << "a folder";
        QTest::newRow("named pipe") << "pipe"
                                    << "a named pipe";
        QTest::newRow("device") << "device"
                                << "a device";
    }
    void pathsThatAreNoFilesAreRefused() {
        QFETCH(QString, kind);
        QFETCH(QString, words);
        DocFixture world;
        QString path = world.PathOf(kind);
        if (kind == "folder") QVERIFY(QDir().mkpath(path));
        if (kind == "pipe") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (kind == "device") path = "/dev/null";

        testing::TakeShownSheetCaptions();
        QVERIFY(!world.App()->OpenDocumentFile(path));
        QCOMPARE(testing::TakeShownSheetCaptions(), QStringList());  // no password was asked
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));
        QVERIFY2(shown[0].text.contains(path) && shown[0].text.contains(words), qPrintable(shown[0].text));
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QVERIFY(world.Documents().empty());

        // Nor is such a path replaced by a save (a rename over /dev/null
        // would replace the device itself).
        CKestrelleDoc* document = world.NewProfile("Odd", "pw");
        QVERIFY(!document->DoSave(path));
        const auto refused = testing::TakeShownMessages();
        QCOMPARE(refused.size(), size_t(1));
        QVERIFY2(refused[0].text.contains(words), qPrintable(refused[0].text));
        QVERIFY(document->IsModified());
        QCOMPARE(kestrelle::KindOf(NativePath(path)), kind == "folder" ? kestrelle::FileKind::Folder
                                                      : kind == "pipe" ? kestrelle::FileKind::Pipe
                                                                       : kestrelle::FileKind::Device);
    }

    // A profile its owner made read-only, or kept in a read-only folder, is
    // not replaced: the user is told, the file stays byte for byte, the
    // document keeps its changes, and once writable again the save works.
    void readOnlyProfilesAreNotReplaced_data() {
        QTest::addColumn<bool>("folderReadOnly");
        QTest::newRow("file 0444") << false;
        QTest::newRow("folder 0555") << true;
    }
    void readOnlyProfilesAreNotReplaced() {
        QFETCH(bool, folderReadOnly);
        DocFixture world;
        const QString folder = world.PathOf("kept");
        QVERIFY(QDir().mkpath(folder));
        const QString path = folder + "/kept.KSF";
        CKestrelleDoc* document = world.NewProfile("Kept", "pw");
        QVERIFY(world.SaveAs(document, path));
        const QByteArray before = ReadAll(path);
        AddItem(document, "unsaved");

        const QString locked = folderReadOnly ? folder : path;
        const QFile::Permissions old = QFile::permissions(locked);
        QVERIFY(
            QFile::setPermissions(locked, folderReadOnly ? QFile::Permissions(0x5555) : QFile::Permissions(0x4444)));
        const bool saved = document->DoFileSave();
        // Save As onto the read-only file is refused the same way.
        testing::QueueFileDialogAnswer(path);
        const bool savedAs = document->DoSave(QString());
        const auto shown = testing::TakeShownMessages();
        QVERIFY(QFile::setPermissions(locked, old));

        QVERIFY(!saved);
        QVERIFY(!savedAs);
        QCOMPARE(shown.size(), size_t(2));
        for (const auto& message : shown) {
            QVERIFY2(message.text.contains(path), qPrintable(message.text));
            QVERIFY2(message.text.contains(folderReadOnly ? "folder may not be changed" : "read-only"),
                     qPrintable(message.text));
            QCOMPARE(message.icon, QMessageBox::Critical);
        }
        QCOMPARE(ReadAll(path), before);
        QVERIFY(document->IsModified());
        QCOMPARE(Others(folder, {"kept.KSF"}), QStringList());

        QVERIFY(document->DoFileSave());
        QVERIFY(ReadAll(path) != before);
    }

    // Names at the file-name limit save, save again and reopen; a symbolic
    // link to a profile keeps being a link, and its profile is what changes.
    void longNamesAndLinks() {
        DocFixture world;
        const QString name = QString(251, QLatin1Char('p')) + ".KSF";
        QCOMPARE(QFile::encodeName(name).size(), 255);
        const QString path = world.PathOf(name);
        CKestrelleDoc* document = world.NewProfile("Long", "pw");
        QVERIFY(world.SaveAs(document, path));
        AddItem(document, "second save");
        QVERIFY(document->DoFileSave());
        QCOMPARE(Others(world.PathOf(""), {name}), QStringList());
        world.CloseAll();
        QVERIFY(world.OpenProfile(path, "pw"));
        world.CloseAll();

        const QString target = world.PathOf("target.KSF");
        const QString link = world.PathOf("link.KSF");
        QVERIFY(QFile::rename(path, target));
        QVERIFY(QFile::link(target, link));
        CKestrelleDoc* linked = world.OpenProfile(link, "pw");
        QVERIFY(linked);
        const QByteArray before = ReadAll(target);
        AddItem(linked, "through the link");
        QVERIFY(linked->DoFileSave());
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY(ReadAll(target) != before);
        QCOMPARE(ReadAll(link), ReadAll(target));
        QCOMPARE(testing::TakeShownMessages().size(), size_t(0));
    }

    // The write fails after n bytes, for every n short of a whole save: each
    // time the old file is whole, the user is told, the document stays
    // modified and no temporary file is left; then a save succeeds.
    void everyFailedSaveIsSurvived() {
        DocFixture world;
        const QString path = world.PathOf("sweep.KSF");
        CKestrelleDoc* document = world.NewProfile("Sweep", "pw");
        AddItem(document, "one", "https://example.org");
        QVERIFY(world.SaveAs(document, path));
        const QByteArray before = ReadAll(path);
        AddItem(document, "two");

        kestrelle::CMemoryStream whole;
        QVERIFY(document->m_profile.Save(whole));
        const long long size = static_cast<long long>(whole.Data().size());
        QVERIFY(size > static_cast<long long>(before.size()));

        for (long long n = 0; n < size; ++n) {
            kestrelle::testing::FailAtomicWritesAfter(static_cast<std::uint64_t>(n));
            QVERIFY2(!document->DoFileSave(), qPrintable(QString::number(n)));
            const auto shown = testing::TakeShownMessages();
            QCOMPARE(shown.size(), size_t(1));
            QVERIFY2(shown[0].text.contains(path) && shown[0].text.contains("No space left on device"),
                     qPrintable(shown[0].text));
            QCOMPARE(shown[0].icon, QMessageBox::Critical);
            if (ReadAll(path) != before) QFAIL(qPrintable(QString("file changed at n = %1").arg(n)));
            QVERIFY(document->IsModified());
            QCOMPARE(Others(world.PathOf(""), {"sweep.KSF"}), QStringList());
        }
        kestrelle::testing::FailAtomicWritesAfter(static_cast<std::uint64_t>(size));  // exactly enough
        QVERIFY(document->DoFileSave());
        QCOMPARE(ReadAll(path).size(), size);
        QVERIFY(!document->IsModified());
        world.CloseAll();
        CKestrelleDoc* reopened = world.OpenProfile(path, "pw");
        QVERIFY(reopened);
        QCOMPARE(reopened->m_profile.GetItemCount(), 2);
    }

    void everyFailedExportIsSurvived() {
        DocFixture world;
        CKestrelleDoc* document = world.NewProfile("Export", "pw");
        AddItems(document, {{"Bank", "alice", "s3cret", "https://bank.example", "notes"}});
        const QString path = world.PathOf("items.txt");
        const QByteArray old = "an older export\r\n";
        WriteAll(path, old);

        // The size of a whole export, written to a scratch file.
        const QString scratch = world.PathOf("scratch.txt");
        AnswerExport(scratch);
        QVERIFY(world.Frame()->OnCommand(ID_FILE_EXPORT));
        const QByteArray whole = ReadAll(scratch);
        QVERIFY(whole.contains("s3cret"));
        QVERIFY(QFile::remove(scratch));

        for (long long n = 0; n < whole.size(); ++n) {
            kestrelle::testing::FailAtomicWritesAfter(static_cast<std::uint64_t>(n));
            AnswerExport(path);
            QVERIFY(world.Frame()->OnCommand(ID_FILE_EXPORT));
            const auto shown = testing::TakeShownMessages();
            QCOMPARE(shown.size(), size_t(1));
            QVERIFY2(shown[0].text.contains(path), qPrintable(shown[0].text));
            if (ReadAll(path) != old) QFAIL(qPrintable(QString("export file changed at n = %1").arg(n)));
            QCOMPARE(Others(world.PathOf(""), {"items.txt"}), QStringList());
        }
        kestrelle::testing::FailAtomicWritesAfter(std::nullopt);
        AnswerExport(path);
        QVERIFY(world.Frame()->OnCommand(ID_FILE_EXPORT));
        QCOMPARE(testing::TakeShownMessages().size(), size_t(0));
        QCOMPARE(ReadAll(path), whole);
    }

    // An export is clear text: owner-only, also over a file others could read.
    void exportsAreForTheirOwnerOnly() {
        DocFixture world;
        CKestrelleDoc* document = world.NewProfile("Export", "pw");
        AddItems(document, {{"Bank", "alice", "s3cret"}});
        const QString existing = world.PathOf("shared.txt");
        WriteAll(existing, "an older export\n");
        QVERIFY(QFile::setPermissions(existing, QFile::Permissions(0x6644)));
        for (const QString& path : {existing, world.PathOf("new.txt")}) {
            AnswerExport(path);
            QVERIFY(world.Frame()->OnCommand(ID_FILE_EXPORT));
            QCOMPARE(testing::TakeShownMessages().size(), size_t(0));
            QVERIFY(ReadAll(path).contains("s3cret"));
            struct stat st {};
            QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
            QCOMPARE(st.st_mode & 0777, 0600u);
        }
    }

    // An export never replaces a read-only file or a pipe (and never blocks on one).
    void exportRefusesOddTargets() {
        DocFixture world;
        CKestrelleDoc* document = world.NewProfile("Export", "pw");
        AddItems(document, {{"Bank", "alice", "s3cret"}});
        const QString readOnly = world.PathOf("ro.txt");
        WriteAll(readOnly, "kept\n");
        QVERIFY(QFile::setPermissions(readOnly, QFile::Permissions(0x4444)));
        const QString pipe = world.PathOf("pipe.txt");
        QCOMPARE(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        for (const QString& path : {readOnly, pipe}) {
            AnswerExport(path);
            QVERIFY(world.Frame()->OnCommand(ID_FILE_EXPORT));
            const auto shown = testing::TakeShownMessages();
            QCOMPARE(shown.size(), size_t(1));
            QVERIFY2(shown[0].text.contains(path), qPrintable(shown[0].text));
        }
        QCOMPARE(ReadAll(readOnly), QByteArray("kept\n"));
        QCOMPARE(kestrelle::KindOf(NativePath(pipe)), kestrelle::FileKind::Pipe);
    }
};

QTEST_MAIN(TestFileSafety)
#include "test_file_safety.moc"
