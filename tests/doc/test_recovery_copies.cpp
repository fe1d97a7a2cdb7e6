// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery copies inside the program: what is kept of a modified profile,
// where and how (sealed, owner-only), what the next open offers, and when
// a copy goes (Yes then a save, No, changes discarded). The real program
// ended by signals is tests/x11/xtest_recovery.cpp.
#include <QtTest>

#include <sys/stat.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <string>
#include <vector>

#include "DocFixture.h"
#include "MemoryScan.h"
#include "ProfileTestSupport.h"
#include "app/SessionEnd.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/RecoveryCopies.h"
#include "res/Resource.h"
#include "session/LockedImage.h"
#include "store/ByteStream.h"
#include "store/PasswordProfile.h"
#include "store/SecureMemory.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
namespace recovery = kestrelle::recovery;

namespace {
constexpr char kMaster[] = "Heron-Slate-41";

int ModeOf(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? static_cast<int>(info.st_mode & 07777) : -1;
}

// The descriptions of a profile's items in chain order.
QStringList Descriptions(const CPasswordProfile& profile) {
    QStringList out;
    for (const CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext)
        out << QString::fromUtf8(item->m_szDescription.c_str());
    return out;
}

// The profile in the file at path, read with password (empty list: it did not open).
QStringList DescriptionsInFile(const QString& path, const char* password) {
    std::string error;
    auto stream = kestrelle::CFileStream::OpenForReading(QFile::encodeName(path).toStdString(), error);
    if (!stream) return {};
    CPasswordProfile profile;
    if (!profile.Load(*stream, password)) return {};
    return Descriptions(profile);
}

// The needles found in bytes.
QStringList FoundIn(const QByteArray& bytes, const std::vector<memory_scan::Needle>& needles) {
    QStringList found;
    for (const memory_scan::Needle& needle : needles) {
        const size_t n = needle.masked.size();
        for (qsizetype i = 0; i + static_cast<qsizetype>(n) <= bytes.size(); ++i) {
            size_t k = 0;
            while (k < n && (static_cast<unsigned char>(bytes[i + static_cast<qsizetype>(k)]) ^ memory_scan::kMask) ==
                                needle.masked[k])
                ++k;
            if (k == n) {
                found << QString::fromStdString(needle.what);
                break;
            }
        }
    }
    return found;
}

QString OfferText(const QString& name) {
    return QStringLiteral("Kestrelle ended before the changes to \"%1\" were saved. Restore them?").arg(name);
}
}  // namespace

class TestRecoveryCopies : public QObject {
    Q_OBJECT

    std::unique_ptr<DocFixture> m_world;
    QString m_path;

    // A saved profile "Notes" with one item "kept", open in its window.
    CKestrelleDoc* OpenSavedProfile() {
        CKestrelleDoc* document = m_world->NewProfile(QStringLiteral("Notes"), QString::fromLatin1(kMaster));
        if (!document) return nullptr;
        AddItem(document, "kept", "https://kept.example/");
        if (!m_world->SaveAs(document, m_path)) return nullptr;
        return document;
    }

    CKestrelleDoc* Reopen() {
        m_world->CloseAll();
        return m_world->OpenProfile(m_path, QString::fromLatin1(kMaster));
    }

private slots:
    void init() {
        m_world = std::make_unique<DocFixture>();
        QDir(recovery::Folder()).removeRecursively();
        m_path = m_world->PathOf(QStringLiteral("Notes.KSF"));
        QFile::remove(m_path);
        testing::TakeShownMessages();
    }
    void cleanup() {
        m_world.reset();
        QDir(recovery::Folder()).removeRecursively();
    }

    // The copy of a modified profile: beside no profile but in the user's
    // state folder, owner-only, a profile image under the master password,
    // with no item text in the clear.
    void aKeptCopyIsTheSealedProfileOwnerOnly() {
        QVERIFY(recovery::Folder().startsWith(QDir::tempPath()));  // never the user's own
        CKestrelleDoc* document = OpenSavedProfile();
        QVERIFY(document);
        std::vector<memory_scan::Marker> markers;
        for (const char* name : {"description", "user name", "password", "path or URL", "notes"})
            markers.push_back(memory_scan::MakeMarker(name));
        std::vector<memory_scan::Needle> needles;
        for (const auto& m : markers)
            for (auto& n : memory_scan::NeedlesOf(m)) needles.push_back(std::move(n));
        std::string texts[5];
        for (int i = 0; i < 5; ++i) texts[i] = memory_scan::Utf8Of(markers[static_cast<size_t>(i)]);
        AddItems(document,
                 {{texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), texts[4].c_str()}});
        document->SetModifiedFlag(true);

        QString error;
        QVERIFY2(recovery::KeepCopy(*document, &error), qPrintable(error));
        const QString copy = recovery::CopyPathFor(m_path);
        QCOMPARE(QFileInfo(copy).absolutePath(), recovery::Folder());
        QVERIFY(recovery::Folder().endsWith(QStringLiteral("/kestrelle/recovery")));
        QVERIFY(copy.endsWith(QStringLiteral(".KSF")));
        QVERIFY(!QFileInfo(copy).fileName().contains(QStringLiteral("Notes")));
        QCOMPARE(ModeOf(copy), 0600);
        QCOMPARE(ModeOf(recovery::Folder()), 0700);
        QCOMPARE(ModeOf(QFileInfo(recovery::Folder()).absolutePath()), 0700);

        const QByteArray bytes = ReadAll(copy);
        QCOMPARE(bytes.left(6), QByteArray("KSTL01"));
        const QStringList inClear = FoundIn(bytes, needles);
        QVERIFY2(inClear.isEmpty(), qPrintable(inClear.join(QStringLiteral(", "))));
        const QStringList inCopy = DescriptionsInFile(copy, kMaster);
        QCOMPARE(inCopy.size(), 2);
        QCOMPARE(inCopy.first(), QStringLiteral("kept"));
        QCOMPARE(inCopy.last(), QString::fromUtf8(texts[0].c_str()));
        QVERIFY(DescriptionsInFile(copy, "not the password").isEmpty());
        for (std::string& t : texts) kestrelle::SecureClear(t);

        // Kept again later: the same file, replaced.
        AddItem(document, "later");
        QVERIFY(recovery::KeepCopy(*document));
        QCOMPARE(DescriptionsInFile(copy, kMaster).size(), 3);
        QCOMPARE(QDir(recovery::Folder()).entryList(QDir::Files | QDir::Hidden).size(), 1);
    }

    // A folder others could read is closed to them; each profile file has
    // its own copy.
    void theFolderIsClosedAndEachFileHasItsOwnCopy() {
        QVERIFY(QDir().mkpath(recovery::Folder()));
        QVERIFY(::chmod(QFile::encodeName(recovery::Folder()).constData(), 0755) == 0);
        CKestrelleDoc* document = OpenSavedProfile();
        QVERIFY(document);
        AddItem(document, "changed");
        QVERIFY(recovery::KeepCopy(*document));
        QCOMPARE(ModeOf(recovery::Folder()), 0700);
        QVERIFY(recovery::CopyPathFor(m_path) != recovery::CopyPathFor(m_world->PathOf(QStringLiteral("Other.KSF"))));
        // A folder that is a link to elsewhere is not written through.
        QVERIFY(QDir(recovery::Folder()).removeRecursively());
        const QString elsewhere = m_world->PathOf(QStringLiteral("elsewhere"));
        QVERIFY(QDir().mkpath(elsewhere));
        QVERIFY(QFile::link(elsewhere, recovery::Folder()));
        QString error;
        QVERIFY(!recovery::KeepCopy(*document, &error));
        QVERIFY(error.contains(recovery::Folder()));
        QVERIFY(QDir(elsewhere).isEmpty());
        QVERIFY(QFile::remove(recovery::Folder()));
        // The same file by another spelling of its path.
        QCOMPARE(recovery::CopyPathFor(m_world->PathOf(QStringLiteral("./x/../Notes.KSF"))),
                 recovery::CopyPathFor(m_path));
    }

    // Which profiles have a copy kept: only modified ones; a locked one as
    // its sealed image, one never saved under a name of its own.
    void whatIsKept_data() {
        QTest::addColumn<QString>("state");
        QTest::addColumn<bool>("kept");
        QTest::newRow("modified") << "modified" << true;
        QTest::newRow("unmodified") << "unmodified" << false;
        QTest::newRow("locked, modified") << "locked" << true;
        QTest::newRow("never saved") << "new" << true;
    }
    void whatIsKept() {
        QFETCH(QString, state);
        QFETCH(bool, kept);
        CKestrelleDoc* document = nullptr;
        if (state == QLatin1String("new")) {
            document = m_world->NewProfile(QStringLiteral("Fresh"), QString::fromLatin1(kMaster));
            QVERIFY(document);
            AddItem(document, "unsaved");
            QVERIFY(document->IsModified());
        } else {
            document = OpenSavedProfile();
            QVERIFY(document);
            if (state != QLatin1String("unmodified")) AddItem(document, "changed");
            if (state == QLatin1String("locked")) QVERIFY(document->Lock());
        }
        QCOMPARE(recovery::KeepCopies(m_world->App()->Profiles()), kept ? 1 : 0);
        QCOMPARE(QDir(recovery::Folder()).entryList(QDir::Files | QDir::Hidden).size(), kept ? 1 : 0);
        if (state == QLatin1String("new")) {
            QCOMPARE(recovery::UnsavedCopies(), QStringList{document->m_recoveryCopyPath});
            QVERIFY(QFileInfo(document->m_recoveryCopyPath).fileName().startsWith(QStringLiteral("unsaved-")));
            QCOMPARE(recovery::ProfileNameIn(document->m_recoveryCopyPath), QStringLiteral("Fresh"));
            QCOMPARE(DescriptionsInFile(document->m_recoveryCopyPath, kMaster), QStringList{QStringLiteral("unsaved")});
            // Kept again under the same name; saved, it goes.
            QVERIFY(recovery::KeepCopy(*document));
            QCOMPARE(recovery::UnsavedCopies().size(), 1);
            QVERIFY(m_world->SaveAs(document, m_path));
            QVERIFY(recovery::UnsavedCopies().isEmpty());
            QVERIFY(document->m_recoveryCopyPath.isEmpty());
        }
        if (state == QLatin1String("locked")) {
            const kestrelle::CLockedImage::Bytes& image = document->SealedImage()->ImageBytes();
            QCOMPARE(ReadAll(recovery::CopyPathFor(m_path)),
                     QByteArray(reinterpret_cast<const char*>(image.data()), static_cast<qsizetype>(image.size())));
            QCOMPARE(DescriptionsInFile(recovery::CopyPathFor(m_path), kMaster),
                     QStringList({QStringLiteral("kept"), QStringLiteral("changed")}));
        }
    }

    // The next open offers the copy: Yes shows those changes, modified, and
    // the copy stays until they are saved; No deletes it and shows the file.
    void theNextOpenOffersTheCopy_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(QMessageBox::Yes);
        QTest::newRow("No") << int(QMessageBox::No);
    }
    void theNextOpenOffersTheCopy() {
        QFETCH(int, answer);
        CKestrelleDoc* document = OpenSavedProfile();
        QVERIFY(document);
        AddItem(document, "unsaved change");
        QVERIFY(recovery::KeepCopy(*document));
        const QString copy = recovery::CopyPathFor(m_path);

        testing::TakeShownMessages();
        testing::QueueMessageBoxAnswer(answer);
        CKestrelleDoc* reopened = Reopen();
        QVERIFY(reopened);
        const std::vector<testing::ShownMessage> shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t{1});
        QCOMPARE(shown.front().text, OfferText(QStringLiteral("Notes")));
        QCOMPARE(shown.front().buttons, QMessageBox::Yes | QMessageBox::No);  // Yes is the default
        QCOMPARE(shown.front().defaultButton, QMessageBox::Yes);

        if (answer == QMessageBox::Yes) {
            QCOMPARE(Descriptions(reopened->m_profile),
                     QStringList({QStringLiteral("kept"), QStringLiteral("unsaved change")}));
            QVERIFY(reopened->IsModified());
            QCOMPARE(reopened->ShownTitle(), QStringLiteral("Notes *"));
            QCOMPARE(m_world->ActiveView()->List()->RowCount(), 2);
            QVERIFY(QFileInfo::exists(copy));
            // Saved: the file holds the changes and the copy is gone.
            QVERIFY(reopened->DoFileSave());
            QVERIFY(!QFileInfo::exists(copy));
            QCOMPARE(DescriptionsInFile(m_path, kMaster),
                     QStringList({QStringLiteral("kept"), QStringLiteral("unsaved change")}));
        } else {
            QCOMPARE(Descriptions(reopened->m_profile), QStringList{QStringLiteral("kept")});
            QVERIFY(!reopened->IsModified());
            QVERIFY(!QFileInfo::exists(copy));
        }
        // Nothing is offered a second time.
        QVERIFY(Reopen());
        QVERIFY(testing::TakeShownMessages().empty());
    }

    // Changes given up at "Save changes?" take their copy with them; a
    // cancelled question keeps it.
    void discardingTheChangesDeletesTheCopy() {
        CKestrelleDoc* document = OpenSavedProfile();
        QVERIFY(document);
        AddItem(document, "unsaved change");
        QVERIFY(recovery::KeepCopy(*document));
        const QString copy = recovery::CopyPathFor(m_path);
        testing::QueueMessageBoxAnswer(QMessageBox::Cancel);
        QVERIFY(!document->SaveModified());
        QVERIFY(QFileInfo::exists(copy));
        testing::QueueMessageBoxAnswer(QMessageBox::No);
        QVERIFY(document->SaveModified());
        QVERIFY(!QFileInfo::exists(copy));
    }

    // Changes that include a new master password: the copy opens only under
    // it, which is asked for (a wrong one again); cancelled, the copy stays.
    void changesUnderANewMasterPasswordAskForIt() {
        CKestrelleDoc* document = OpenSavedProfile();
        QVERIFY(document);
        AddItem(document, "unsaved change");
        document->m_profile.SetMasterPassword("Newer-Pass-77");
        QVERIFY(recovery::KeepCopy(*document));
        const QString copy = recovery::CopyPathFor(m_path);

        // Cancelled: the file's profile, the copy kept for the next open.
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        CKestrelleDoc* reopened = Reopen();
        QVERIFY(reopened);
        QCOMPARE(Descriptions(reopened->m_profile), QStringList{QStringLiteral("kept")});
        QVERIFY(!reopened->IsModified());
        QVERIFY(QFileInfo::exists(copy));

        testing::TakeShownMessages();
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        profile_tests::AnswerOpenPassword(QString::fromLatin1(kMaster));  // opens the file
        profile_tests::AnswerOpenPassword(QStringLiteral("wrong"));
        profile_tests::AnswerOpenPassword(QStringLiteral("Newer-Pass-77"));
        m_world->CloseAll();
        reopened = m_world->App()->OpenDocumentFile(m_path);
        QVERIFY(reopened);
        QCOMPARE(testing::PendingSheetAnswers(), 0);
        QCOMPARE(Descriptions(reopened->m_profile),
                 QStringList({QStringLiteral("kept"), QStringLiteral("unsaved change")}));
        QVERIFY(reopened->IsModified());
        QVERIFY(reopened->m_profile.CheckMasterPassword("Newer-Pass-77"));
        const std::vector<testing::ShownMessage> shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t{2});
        QCOMPARE(shown.back().text, QStringLiteral("The master password is wrong."));
    }

    // A profile that never had a file is offered at the next start: Yes
    // opens it (its master password asked) modified and without a file, No
    // deletes its copy.
    void aNeverSavedProfileIsOfferedAtTheNextStart_data() {
        QTest::addColumn<int>("answer");
        QTest::newRow("Yes") << int(QMessageBox::Yes);
        QTest::newRow("No") << int(QMessageBox::No);
    }
    void aNeverSavedProfileIsOfferedAtTheNextStart() {
        QFETCH(int, answer);
        CKestrelleDoc* made = m_world->NewProfile(QStringLiteral("Fresh"), QString::fromLatin1(kMaster));
        QVERIFY(made);
        AddItem(made, "unsaved");
        QCOMPARE(recovery::KeepCopies(m_world->App()->Profiles()), 1);
        const QString copy = recovery::UnsavedCopies().value(0);
        m_world->CloseAll();

        testing::TakeShownMessages();
        testing::QueueMessageBoxAnswer(answer);
        profile_tests::AnswerOpenPassword(QString::fromLatin1(kMaster));
        kestrelle::app::OfferUnsavedCopies(*m_world->App());
        const std::vector<testing::ShownMessage> shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t{1});
        QCOMPARE(shown.front().text,
                 QStringLiteral("Kestrelle ended before the new profile \"Fresh\" was saved. Restore it?"));
        if (answer == QMessageBox::No) {
            QVERIFY(m_world->Documents().empty());
            QVERIFY(!QFileInfo::exists(copy));
            return;
        }
        QCOMPARE(testing::PendingSheetAnswers(), 0);
        QCOMPARE(m_world->Documents().size(), size_t{1});
        CKestrelleDoc* restored = m_world->Documents().front();
        QCOMPARE(Descriptions(restored->m_profile), QStringList{QStringLiteral("unsaved")});
        QVERIFY(restored->IsModified());
        QVERIFY(restored->GetPathName().isEmpty());
        QCOMPARE(restored->ShownTitle(), QStringLiteral("Fresh *"));
        QVERIFY(!m_world->App()->RecentFileList()->Paths().contains(copy));
        QVERIFY(QFileInfo::exists(copy));
        // Given up at "Save changes?": the copy goes with it.
        testing::QueueMessageBoxAnswer(QMessageBox::No);
        QVERIFY(restored->SaveModified());
        QVERIFY(!QFileInfo::exists(copy));
    }

    // The session manager's commit: without asking, copies; asking, the exit's
    // question for each profile, then they close (Cancel keeps them and a copy).
    void theSessionCommit_data() {
        QTest::addColumn<bool>("mayAsk");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<bool>("copyKept");
        QTest::addColumn<int>("itemsInFile");
        QTest::newRow("no asking") << false << 0 << true << true << 1;
        QTest::newRow("asked, saved") << true << int(QMessageBox::Yes) << true << false << 2;
        QTest::newRow("asked, given up") << true << int(QMessageBox::No) << true << false << 1;
        QTest::newRow("asked, cancelled") << true << int(QMessageBox::Cancel) << false << true << 1;
    }
    void theSessionCommit() {
        QFETCH(bool, mayAsk);
        QFETCH(int, answer);
        QFETCH(bool, goesOn);
        QFETCH(bool, copyKept);
        QFETCH(int, itemsInFile);
        CKestrelleDoc* document = OpenSavedProfile();
        QVERIFY(document);
        AddItem(document, "unsaved change");
        testing::TakeShownMessages();
        if (mayAsk) testing::QueueMessageBoxAnswer(answer);
        QCOMPARE(kestrelle::app::CommitSession(*m_world->App(), mayAsk), goesOn);
        const std::vector<testing::ShownMessage> shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t{mayAsk ? 1u : 0u});
        if (mayAsk) QCOMPARE(shown.front().text, QStringLiteral("Save changes to Notes?"));
        profile_tests::Settle();
        QCOMPARE(m_world->Documents().size(), size_t{mayAsk && goesOn ? 0u : 1u});
        QCOMPARE(QFileInfo::exists(recovery::CopyPathFor(m_path)), copyKept);
        QCOMPARE(DescriptionsInFile(m_path, kMaster).size(), itemsInFile);
    }
};

QTEST_MAIN(TestRecoveryCopies)
#include "test_recovery_copies.moc"
