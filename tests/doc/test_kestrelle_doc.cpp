// SPDX-License-Identifier: GPL-3.0-or-later
// The profile document through the modal seams: New with its two-page sheet,
// Save / Save As / reopen, wrong passwords, titles, the Password and Profile
// Name commands, and saves that fail without harming the file on disk.
#include <QtTest>

#include <sys/resource.h>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <csignal>

#include "DocFixture.h"
#include "ProfileTestSupport.h"
#include "doc/KestrelleDoc.h"
#include "pages/KestrellePWDP.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "store/ByteStream.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using profile_tests::AnswerProfileName;
using profile_tests::AnswerSetPassword;

namespace {
// A stream that takes n bytes and then fails, as a full disk does.
class FailingStream : public kestrelle::CByteStream {
public:
    // The limit is the total over all writes, not the size of one.
    explicit FailingStream(std::size_t limit) : m_limit(limit) {}
    std::uint64_t GetLength() override { return m_written; }
    void SeekToBegin() override {}
    // Returning 0 means there is nothing to read; the stream is there for writing.
    std::size_t Read(void*, std::size_t) override { return 0; }
    void Write(const void*, std::size_t n) override {
        // Throws before counting any part of the block. With a limit of 10 and 8 bytes taken, 4
        // more fail and m_written stays 8, while 2 more would still fit.
        if (m_written + n > m_limit) throw kestrelle::StreamError("No space left on device");
        m_written += n;
    }

private:
    std::size_t m_limit;
    std::size_t m_written = 0;
};
}  // namespace

class TestKestrelleDoc : public QObject {
    Q_OBJECT
private slots:
    void newProfileDefaultsAndEmptyPassword() {
        DocFixture world;
        QString shownName;
        // OK straight away: the password page was never shown; the empty
        // password is taken once the user says Yes to the warning.
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            QCOMPARE(sheet.PageCount(), 2);
            shownName = static_cast<CKestrelleSetNameP*>(sheet.Page(0))->m_editName->text();
            sheet.PressOK();
        });
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        world.App()->OnFileNew();
        QCOMPARE(testing::TakeShownSheetCaptions(), QStringList{"Create New Profile"});
        QCOMPARE(shownName, QString("Profile1"));
        QCOMPARE(world.Documents().size(), size_t(1));
        CKestrelleDoc* first = world.Documents().front();
        QCOMPARE(QByteArray(first->m_profile.m_szName), QByteArray("Profile1"));
        QCOMPARE(testing::TakeShownMessages().size(), size_t(1));
        QVERIFY(first->m_profile.CheckMasterPassword(""));
        QVERIFY(first->IsModified());
        QCOMPARE(first->ShownTitle(), QString("Profile1 *"));
        QCOMPARE(first->m_profile.GetItemCount(), 0);

        // A cleared name box still names the profile after its window.
        CKestrelleDoc* second = world.NewProfile(QString(), "pw");
        QVERIFY(second);
        QCOMPARE(QByteArray(second->m_profile.m_szName), QByteArray("Profile2"));
        QVERIFY(second->m_profile.CheckMasterPassword("pw"));
        QVERIFY(!second->m_profile.CheckMasterPassword(""));
    }

    // A weak master password, new or changed, is asked about: No returns to
    // the password, Yes takes it.
    void weakMasterPasswordIsAskedAbout() {
        DocFixture world;
        std::vector<bool> pressed;
        std::vector<testing::ShownMessage> shown;
        const auto typeWeak = [&](CPropertySheet& sheet, int pageIndex) {
            auto* page = static_cast<CKestrelleSetPWDP*>(sheet.Page(pageIndex));
            sheet.SetActivePage(pageIndex);
            page->m_editNew->setText("pw2");
            page->m_editReenter->setText("pw2");
            testing::QueueMessageBoxAnswer(QMessageBox::No);
            pressed.push_back(sheet.PressOK());
            pressed.push_back(sheet.isVisible());
            testing::QueueMessageBoxAnswer(QMessageBox::Yes);
            pressed.push_back(sheet.PressOK());
            for (testing::ShownMessage& message : testing::TakeShownMessages()) shown.push_back(message);
        };
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) { typeWeak(sheet, 1); });
        world.App()->OnFileNew();
        QCOMPARE(world.Documents().size(), size_t(1));
        CKestrelleDoc* document = world.Documents().front();
        QVERIFY(document->m_profile.CheckMasterPassword("pw2"));

        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            static_cast<CKestrelleSetPWDP*>(sheet.Page(0))->m_editOld->setText("pw2");
            typeWeak(sheet, 0);
        });
        QVERIFY(world.Run(document, ID_FILE_SET_MASTER_PASSWORD));
        QCOMPARE(pressed, std::vector<bool>({false, true, true, false, true, true}));
        QCOMPARE(shown.size(), size_t(4));
        for (const testing::ShownMessage& message : shown)
            QVERIFY2(message.text.startsWith("The master password is weak (") && message.icon == QMessageBox::Warning,
                     qPrintable(message.text));
    }

    void newProfileCancelledOrMismatched() {
        DocFixture world;
        testing::QueueSheetAnswer([](CPropertySheet& sheet) { sheet.PressCancel(); });
        world.App()->OnFileNew();
        QVERIFY(world.Documents().empty());

        testing::QueueSheetAnswer([](CPropertySheet& sheet) {
            sheet.SetActivePage(1);
            static_cast<CKestrelleSetPWDP*>(sheet.Page(1))->m_bAskIfWeak = false;
            static_cast<CKestrelleSetPWDP*>(sheet.Page(1))->m_editNew->setText("Secret");
            static_cast<CKestrelleSetPWDP*>(sheet.Page(1))->m_editReenter->setText("secret");
            QVERIFY(!sheet.PressOK());  // differs in case only: refused, sheet open
            QVERIFY(sheet.isVisible());
            const auto shown = testing::TakeShownMessages();
            QCOMPARE(shown.size(), size_t(1));
            QCOMPARE(shown[0].text, QString("The new passwords you entered do not match, please try again."));
            QCOMPARE(shown[0].icon, QMessageBox::Critical);
            static_cast<CKestrelleSetPWDP*>(sheet.Page(1))->m_editReenter->setText("Secret");
            QVERIFY(sheet.PressOK());
        });
        world.App()->OnFileNew();
        QCOMPARE(world.Documents().size(), size_t(1));
        QVERIFY(world.Documents().front()->m_profile.CheckMasterPassword("Secret"));
    }

    void saveAndReopenRoundTrip() {
        DocFixture world;
        CKestrelleDoc* document = world.NewProfile("Bank Accounts", "master pw");
        QVERIFY(document);
        AddItem(document, "Mail", "https://mail.example");
        AddItem(document, "Shell", "/bin/sh");
        QCOMPARE(document->ShownTitle(), QString("Bank Accounts *"));

        // The first save proposes the title's first word.
        const QString path = world.PathOf("bank.KSF");
        testing::QueueFileDialogAnswer(path);
        QVERIFY(document->DoFileSave());
        const QStringList proposed = testing::TakeProposedSaveNames();
        QCOMPARE(proposed.size(), 1);
        QCOMPARE(QFileInfo(proposed[0]).fileName(), QString("Bank.KSF"));
        QVERIFY(!document->IsModified());
        QCOMPARE(document->ShownTitle(), QString("Bank Accounts"));  // the name, not the file's
        QVERIFY(QFile::exists(path));
        QVERIFY(testing::TakeShownMessages().empty());

        // Save As writes another file and the document follows it.
        const QString copy = world.PathOf("copy.KSF");
        QVERIFY(world.SaveAs(document, copy));
        QCOMPARE(document->GetPathName(), QFileInfo(copy).canonicalFilePath());
        world.CloseAll();
        QVERIFY(world.Documents().empty());

        for (const QString& file : {path, copy}) {
            QString shownName;
            testing::TakeShownSheetCaptions();
            testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
                shownName = static_cast<CKestrellePWDP*>(sheet.Page(0))->m_labelProfileName->text();
                static_cast<CKestrellePWDP*>(sheet.Page(0))->m_editPassword->setText("master pw");
                sheet.PressOK();
            });
            auto* reopened = qobject_cast<CKestrelleDoc*>(world.App()->OpenDocumentFile(file));
            QVERIFY(reopened);
            QCOMPARE(testing::TakeShownSheetCaptions(), QStringList{"Open Profile"});
            QCOMPARE(shownName, QString("Bank Accounts"));
            QCOMPARE(reopened->ShownTitle(), QString("Bank Accounts"));
            QVERIFY(!reopened->IsModified());
            QCOMPARE(reopened->m_profile.GetItemCount(), 2);
            QCOMPARE(QByteArray(reopened->m_profile.m_pFirstItem->m_szDescription), QByteArray("Mail"));
            QCOMPARE(QByteArray(reopened->m_profile.m_pFirstItem->m_pNext->m_szPathOrUrl), QByteArray("/bin/sh"));

            // Opening it again only brings its window forward: nothing is asked.
            QCOMPARE(world.App()->OpenDocumentFile(file), reopened);
            QVERIFY(testing::TakeShownSheetCaptions().isEmpty());
            world.CloseAll();
        }
    }

    // Only the master password opens the profile: anything else is said to
    // be wrong and the page comes back (cancelled here, as no answer waits);
    // Cancel on the password page opens nothing and says nothing.
    void onlyTheMasterPasswordOpens_data() {
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("refused");
        QTest::newRow("set") << QString("right") << QStringList{"wrong", "", "Right"};
        QTest::newRow("empty") << QString("") << QStringList{" "};
    }
    void onlyTheMasterPasswordOpens() {
        QFETCH(QString, password);
        QFETCH(QStringList, refused);
        DocFixture world;
        if (password.isEmpty()) testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        CKestrelleDoc* document = world.NewProfile("Work", password);
        QVERIFY(document);
        const QString path = world.PathOf("work.KSF");
        QVERIFY(world.SaveAs(document, path));
        world.CloseAll();
        testing::TakeShownMessages();

        for (const QString& attempt : refused) {
            QCOMPARE(world.OpenProfile(path, attempt), nullptr);
            QVERIFY(world.Documents().empty());
            const auto shown = testing::TakeShownMessages();
            QCOMPARE(shown.size(), size_t(1));
            QCOMPARE(shown[0].text, QString("The master password is wrong."));
            QCOMPARE(shown[0].icon, QMessageBox::Critical);
        }
        testing::QueueSheetAnswer([](CPropertySheet& sheet) { sheet.PressCancel(); });
        QCOMPARE(world.App()->OpenDocumentFile(path), nullptr);
        QVERIFY(testing::TakeShownMessages().empty());
        QVERIFY(world.OpenProfile(path, password));
    }

    // What the password proved is what opens: a file another program
    // replaces while the password page is up does not slip in after it.
    void openLoadsTheVersionThePasswordProved() {
        DocFixture world;
        const QString path = world.PathOf("shared.KSF");
        const QString later = world.PathOf("later.KSF");
        CKestrelleDoc* first = world.NewProfile("Shared", "pw");
        AddItem(first, "first version");
        QVERIFY(world.SaveAs(first, path));
        CKestrelleDoc* second = world.NewProfile("Shared", "pw");
        AddItem(second, "second version");
        AddItem(second, "more");
        QVERIFY(world.SaveAs(second, later));
        world.CloseAll();
        testing::TakeShownMessages();

        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            QVERIFY(QFile::remove(path));
            QVERIFY(QFile::rename(later, path));
            static_cast<CKestrellePWDP*>(sheet.Page(0))->m_editPassword->setText("pw");
            sheet.PressOK();
        });
        CKestrelleDoc* opened = world.App()->OpenDocumentFile(path);
        QVERIFY(opened);
        QCOMPARE(profile_tests::Chain(opened), QStringList{"first version"});
        // The next look at the file sees the other version as a change.
        QVERIFY(opened->DiskIdentity() != kestrelle::IdentityOf(QFile::encodeName(path).toStdString()));
    }

    // After a wrong password the same page comes back with the text
    // selected, and the right one then opens the profile.
    void wrongPasswordShowsThePageAgain() {
        DocFixture world;
        CKestrelleDoc* document = world.NewProfile("Work", "right");
        const QString path = world.PathOf("work.KSF");
        QVERIFY(world.SaveAs(document, path));
        world.CloseAll();
        testing::TakeShownMessages();
        testing::TakeShownSheetCaptions();

        // Two answers wait for one open: the first types the wrong password, the second runs when
        // the page returns.
        profile_tests::AnswerOpenPassword("typo");
        QString selected;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            auto* edit = static_cast<CKestrellePWDP*>(sheet.Page(0))->m_editPassword;
            // Has to be read before setText(), which replaces the text and drops the selection.
            selected = edit->selectedText();
            edit->setText("right");
            sheet.PressOK();
        });
        QVERIFY(world.App()->OpenDocumentFile(path));
        QCOMPARE(selected, QString("typo"));
        // The caption appears twice, once for each showing of the page, although the file was
        // opened with a single call.
        QCOMPARE(testing::TakeShownSheetCaptions(), QStringList({"Open Profile", "Open Profile"}));
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].text, QString("The master password is wrong."));
        // The same words as the tool's.
        QCOMPARE(shown[0].text, QString::fromUtf8(kestrelle::kWrongMasterPasswordText));
    }

    // A file that cannot be a profile is refused before any password is
    // asked, with a message naming the file and what it is.
    void fileThatIsNoProfile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("what");
        QTest::newRow("text") << QByteArray("just some notes, not a profile at all")
                              << QString("it does not start with the profile mark KSTL01");
        QTest::newRow("empty") << QByteArray() << QString("it is empty");
        QTest::newRow("short") << QByteArray("KSTL") << QString("it is too short (4 bytes)");
        QTest::newRow("name length") << QByteArray("KSTL01\xff\x7f\x00\x00", 10)
                                     << QString("its profile name length (32767 bytes) cannot be");
    }
    void fileThatIsNoProfile() {
        QFETCH(QByteArray, content);
        QFETCH(QString, what);
        DocFixture world;
        const QString path = world.PathOf("notes.KSF");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(content);
        file.close();
        testing::TakeShownSheetCaptions();
        QCOMPARE(world.App()->OpenDocumentFile(path), nullptr);
        QVERIFY(testing::TakeShownSheetCaptions().isEmpty());  // no password asked
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].text, "\"" + path + "\" is not a Kestrelle profile: " + what + ".");
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QCOMPARE(ReadAll(path), content);
    }

    // An empty new master password is asked about; the default goes back to
    // the password page with what was typed, Yes takes it.
    void emptyMasterPasswordAsksFirst() {
        DocFixture world;
        int activePage = -1;
        QString nameShown;
        testing::QueueSheetAnswer([](CPropertySheet& sheet) {
            static_cast<CKestrelleSetNameP*>(sheet.Page(0))->m_editName->setText("Open");
            sheet.PressOK();
        });
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            activePage = sheet.ActiveIndex();
            nameShown = static_cast<CKestrelleSetNameP*>(sheet.Page(0))->m_editName->text();
            profile_tests::TypeNewPassword(sheet, 1, "pw");
            sheet.PressOK();
        });
        world.App()->OnFileNew();  // no answer queued: the warning's default
        QCOMPARE(activePage, 1);
        QCOMPARE(nameShown, QString("Open"));
        auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].text,
                 QString("No master password: anyone who gets this file can read it.\n\nKeep the profile "
                         "without a master password?"));
        QCOMPARE(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(shown[0].defaultButton, QMessageBox::No);
        QCOMPARE(world.Documents().size(), size_t(1));
        CKestrelleDoc* document = world.Documents().front();
        QVERIFY(document->m_profile.CheckMasterPassword("pw"));

        // Setting an empty one: the default shows the sheet again (cancelled
        // here: nothing changes); Yes takes it.
        const QString path = world.PathOf("open.KSF");
        QVERIFY(world.SaveAs(document, path));
        AnswerSetPassword("pw", "");
        QString oldShown;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            oldShown = static_cast<CKestrelleSetPWDP*>(sheet.Page(0))->m_editOld->text();
            sheet.PressCancel();
        });
        world.Run(document, ID_FILE_SET_MASTER_PASSWORD);
        QCOMPARE(oldShown, QString("pw"));
        QCOMPARE(testing::TakeShownMessages().size(), size_t(1));
        QVERIFY(!document->IsModified());
        QVERIFY(document->m_profile.CheckMasterPassword("pw"));

        AnswerSetPassword("pw", "");
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        world.Run(document, ID_FILE_SET_MASTER_PASSWORD);
        QVERIFY(document->IsModified());
        QVERIFY(document->m_profile.CheckMasterPassword(""));
    }

    // "café": a profile made here (UTF-8) and one from the format's home
    // platform (Windows-1252) both open with the text typed; the latter
    // keeps its key through a save, and its old password is accepted when
    // the master password is changed.
    void masterPasswordInEitherEncoding() {
        DocFixture world;
        // The accented letter is the two bytes C3 A9 in UTF-8 and the single byte E9 in
        // Windows-1252. The same typed text therefore gives two different passwords as bytes.
        const QString cafe = QString::fromUtf8("caf\xC3\xA9");
        CKestrelleDoc* here = world.NewProfile("Here", cafe);
        const QString herePath = world.PathOf("here.KSF");
        QVERIFY(world.SaveAs(here, herePath));
        world.CloseAll();
        QVERIFY(world.OpenProfile(herePath, cafe));
        world.CloseAll();

        const QString homePath = world.PathOf("home.KSF");
        // Works on a copy, because the test saves into the file and the fixture has to stay as it
        // is.
        QVERIFY(QFile::copy(KESTRELLE_FIXTURES "/profiles/cafe-1252.KSF", homePath));
        // QFile::copy takes the permissions along, so a copy of a read-only fixture could not be
        // saved without this.
        QFile::setPermissions(homePath, QFile::ReadOwner | QFile::WriteOwner);
        CKestrelleDoc* home = world.OpenProfile(homePath, cafe);
        QVERIFY(home);
        QCOMPARE(home->m_profile.GetItemCount(), 1);
        AddItem(home, "More");
        // The save asks for no password, so the document must go on using the form that opened the
        // file. Switching to UTF-8 here would change the password in the file unasked.
        QVERIFY(home->DoFileSave());
        CPasswordProfile check;
        {
            QFile saved(homePath);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            const QByteArray bytes = saved.readAll();
            kestrelle::CMemoryStream stream(std::vector<std::uint8_t>(bytes.begin(), bytes.end()));
            // Loads the saved bytes straight into a profile with the Windows-1252 form, past the
            // application, which would try both encodings and hide a change.
            QVERIFY(check.Load(stream, "caf\xE9"));  // still the home platform's key
            // One item from the fixture and the one added above.
            QCOMPARE(check.GetItemCount(), 2);
        }
        AnswerSetPassword(cafe, "new");
        world.Run(home, ID_FILE_SET_MASTER_PASSWORD);
        // No message means that the old password, typed as Unicode text, was matched against the
        // Windows-1252 form.
        QVERIFY(testing::TakeShownMessages().empty());
        QVERIFY(home->m_profile.CheckMasterPassword("new"));
    }

    void setMasterPassword() {
        DocFixture world;
        CKestrelleDoc* document = world.NewProfile("Keys", "old");
        const QString path = world.PathOf("keys.KSF");
        QVERIFY(world.SaveAs(document, path));
        QVERIFY(!document->IsModified());

        // Wrong old password: refused with a message, nothing changes.
        testing::TakeShownSheetCaptions();
        AnswerSetPassword("not old", "new");
        QVERIFY(world.Run(document, ID_FILE_SET_MASTER_PASSWORD));
        QCOMPARE(testing::TakeShownSheetCaptions(), QStringList{"Set Master Password"});
        auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].text, QString("Can not change the master password for this profile, the old password you "
                                        "entered is incorrect. "));
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QVERIFY(!document->IsModified());
        QVERIFY(document->m_profile.CheckMasterPassword("old"));

        // Cancelled: nothing changes, nothing said.
        testing::QueueSheetAnswer([](CPropertySheet& sheet) { sheet.PressCancel(); });
        world.Run(document, ID_FILE_SET_MASTER_PASSWORD);
        QVERIFY(testing::TakeShownMessages().empty());
        QVERIFY(!document->IsModified());

        AnswerSetPassword("old", "new");
        world.Run(document, ID_FILE_SET_MASTER_PASSWORD);
        QVERIFY(document->IsModified());
        QCOMPARE(document->ShownTitle(), QString("Keys *"));
        QVERIFY(document->m_profile.CheckMasterPassword("new"));

        // The file takes the new password at the next save.
        QVERIFY(document->DoFileSave());
        world.CloseAll();
        QCOMPARE(world.OpenProfile(path, "old"), nullptr);
        QVERIFY(world.OpenProfile(path, "new"));
    }

    void setProfileName() {
        DocFixture world;
        CKestrelleDoc* document = world.NewProfile("Family", "pw");
        QVERIFY(world.SaveAs(document, world.PathOf("family.KSF")));

        testing::TakeShownSheetCaptions();
        AnswerProfileName("Family");  // the same text: nothing changes
        QVERIFY(world.Run(document, ID_FILE_SET_PROFILE_NAME));
        QCOMPARE(testing::TakeShownSheetCaptions(), QStringList{"Set Profile Name"});
        QVERIFY(!document->IsModified());
        QCOMPARE(document->ShownTitle(), QString("Family"));

        AnswerProfileName("family");  // case alone is a change
        world.Run(document, ID_FILE_SET_PROFILE_NAME);
        QVERIFY(document->IsModified());
        QCOMPARE(document->ShownTitle(), QString("family *"));
        QCOMPARE(QByteArray(document->m_profile.m_szName), QByteArray("family"));

        // Empty: accepted; the window shows a default title instead.
        AnswerProfileName(QString());
        world.Run(document, ID_FILE_SET_PROFILE_NAME);
        QCOMPARE(QByteArray(document->m_profile.m_szName), QByteArray());
        QVERIFY(document->ShownTitle().startsWith("Profile"));
        QVERIFY(document->ShownTitle().endsWith(" *"));
    }

    void failedSaveIntoFolderThatIsAFile() {
        DocFixture world;
        CKestrelleDoc* document = world.NewProfile("Trip", "pw");
        const QString notAFolder = world.PathOf("plain-file");
        QFile blocker(notAFolder);
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        const QString target = notAFolder + "/trip.KSF";
        QVERIFY(!world.SaveAs(document, target));
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));
        QVERIFY2(shown[0].text.contains(target), qPrintable(shown[0].text));
        QCOMPARE(shown[0].icon, QMessageBox::Critical);
        QVERIFY(document->IsModified());
        QCOMPARE(document->ShownTitle(), QString("Trip *"));
        QVERIFY(document->GetPathName().isEmpty());
    }

    void failedSaveLeavesTheOldFileWhole() {
        DocFixture world;
        CKestrelleDoc* document = world.NewProfile("Big", "pw");
        const QString path = world.PathOf("big.KSF");
        QVERIFY(world.SaveAs(document, path));
        const QByteArray before = ReadAll(path);
        QVERIFY(!before.isEmpty());
        for (int i = 0; i < 20; ++i)
            AddItem(document, "an item long enough to make the file grow", "https://example.org/login");

        // The new file may not grow past the old one's size: the write fails
        // part-way, the way a full disk fails it, even for root.
        std::signal(SIGXFSZ, SIG_IGN);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = static_cast<rlim_t>(before.size());
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool saved_ok = document->DoFileSave();
        setrlimit(RLIMIT_FSIZE, &saved);

        QVERIFY(!saved_ok);
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));
        QVERIFY2(shown[0].text.contains("big.KSF"), qPrintable(shown[0].text));
        QCOMPARE(ReadAll(path), before);
        QVERIFY(document->IsModified());
        QCOMPARE(document->ShownTitle(), QString("Big *"));
        QCOMPARE(QDir(world.PathOf("")).entryList(QDir::Files | QDir::Hidden).filter("big"), QStringList{"big.KSF"});

        // With room again the same document saves and reopens whole.
        QVERIFY(document->DoFileSave());
        world.CloseAll();
        CKestrelleDoc* reopened = world.OpenProfile(path, "pw");
        QVERIFY(reopened);
        QCOMPARE(reopened->m_profile.GetItemCount(), 20);
    }

    // The modified mark is the window's own state, never read back from a
    // title: a saved profile whose name ends in " *" shows no mark, and its
    // namesake without the star is not taken for its twin.
    void aNameEndingInAStarIsNoModifiedMark() {
        DocFixture world;
        CKestrelleDoc* plain = world.NewProfile("Bank", "pw");
        CKestrelleDoc* starred = world.NewProfile("Bank *", "pw");
        QVERIFY(plain && starred);
        QVERIFY(world.SaveAs(plain, world.PathOf("plain.KSF")));
        QVERIFY(world.SaveAs(starred, world.PathOf("starred.KSF")));
        for (CKestrelleDoc* document : {plain, starred}) {
            QVERIFY(!document->IsModified());
            QCOMPARE(document->Frames().size(), size_t(1));
            QVERIFY(!document->Frames().front()->isWindowModified());
        }
        QCOMPARE(CKestrelleDoc::ShownWindowTitle(*plain->Frames().front()), QString("Bank"));
        QCOMPARE(CKestrelleDoc::ShownWindowTitle(*starred->Frames().front()), QString("Bank *"));
        QCOMPARE(starred->ShownTitle(), QString("Bank *"));

        // Changed, the starred one carries the mark after its name.
        AddItem(starred, "changed");
        QVERIFY(starred->Frames().front()->isWindowModified());
        QVERIFY(!plain->Frames().front()->isWindowModified());
        QCOMPARE(CKestrelleDoc::ShownWindowTitle(*starred->Frames().front()), QString("Bank * *"));
        QCOMPARE(CKestrelleDoc::ShownWindowTitle(*plain->Frames().front()), QString("Bank"));
    }

    void serializeReportsAStreamThatFails() {
        DocFixture world;
        CKestrelleDoc* document = world.NewProfile("Stream", "pw");
        AddItem(document, "one");
        AddItem(document, "two");
        kestrelle::CMemoryStream whole;
        QVERIFY(document->m_profile.Save(whole));
        const std::size_t size = whole.Data().size();
        // Whatever byte the stream stops at, the failure reaches the caller.
        for (std::size_t limit : {std::size_t(0), std::size_t(10), size / 2, size - 1}) {
            FailingStream failing(limit);
            QVERIFY_THROWS_EXCEPTION(kestrelle::StreamError, document->m_profile.Save(failing));
        }
    }
};

QTEST_MAIN(TestKestrelleDoc)
#include "test_kestrelle_doc.moc"
