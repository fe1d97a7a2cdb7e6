// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a profile whose item records are partly damaged, or that holds
// more than its header declares: the user is told what was found, naming how
// many; records past the declared count are kept; a save that would leave
// anything out asks first (No saves nothing), and asks once per document.
#include <QtTest>

#include <QFile>

#include "DocFixture.h"
#include "doc/KestrelleDoc.h"
#include "res/Resource.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
// The closing notes of what an open found, and the question before a save
// that would leave something out ("%1" records, "%2" bytes).
const QString kSaveWillAsk =
    "The file has not been changed. If you save the profile, what could not be read will be "
    "left out of the file for good; you will be asked first.";
const QString kSaveLeavesOut =
    "Saving this profile leaves out what could not be read when it was opened: %1 damaged "
    "item record(s) and %2 unreadable bytes. They will be gone from the file for "
    "good.\n\nSave anyway?";

QStringList Descriptions(const CKestrelleDoc* document) {
    QStringList out;
    for (const CPasswordItem* item = document->m_profile.m_pFirstItem; item; item = item->m_pNext)
        out << QString::fromUtf8(item->m_szDescription.c_str());
    return out;
}

QString CopyFixture(DocFixture& world, const char* name, const QByteArray& appended = {}) {
    const QString path = world.PathOf(QString::fromLatin1(name));
    QFile::remove(path);
    const QByteArray bytes = ReadAll(QStringLiteral(KESTRELLE_FIXTURES "/profiles/") + name) + appended;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return {};
    file.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return path;
}
}  // namespace

class TestDamagedProfile : public QObject {
    Q_OBJECT
private slots:
    void damagedRecordsAreReportedAndKeptUntilASaveIsAgreed() {
        DocFixture world;
        const QString path = CopyFixture(world, "damaged-item.KSF");
        QVERIFY(!path.isEmpty());
        const QByteArray original = ReadAll(path);
        testing::TakeShownMessages();

        CKestrelleDoc* document = world.OpenProfile(path, "kestrel");
        QVERIFY(document);
        QCOMPARE(Descriptions(document), QStringList({"First", "Third"}));
        auto shown = testing::TakeShownMessages();
        QCOMPARE(int(shown.size()), 1);
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QVERIFY2(shown[0].text.startsWith(
                     "1 item record(s) of this profile are damaged and could not be read, so they are not shown."),
                 qPrintable(shown[0].text));
        QVERIFY(shown[0].text.endsWith(kSaveWillAsk));
        QVERIFY(!document->IsModified());
        QCOMPARE(ReadAll(path), original);

        // The question's default (No) saves nothing.
        AddItem(document, "Fourth");
        QVERIFY(!document->DoFileSave());
        shown = testing::TakeShownMessages();
        QCOMPARE(int(shown.size()), 1);
        QCOMPARE(shown[0].text, kSaveLeavesOut.arg(1).arg(0));
        QCOMPARE(shown[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(shown[0].defaultButton, QMessageBox::No);
        QCOMPARE(ReadAll(path), original);
        QVERIFY(document->IsModified());

        // Yes saves without the damaged record; later saves do not ask again.
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        QVERIFY(document->DoFileSave());
        QVERIFY(ReadAll(path) != original);
        QCOMPARE(int(testing::TakeShownMessages().size()), 1);
        AddItem(document, "Fifth");
        QVERIFY(document->DoFileSave());
        QVERIFY(testing::TakeShownMessages().empty());

        world.CloseAll();
        CKestrelleDoc* again = world.OpenProfile(path, "kestrel");
        QVERIFY(again);
        QCOMPARE(Descriptions(again), QStringList({"First", "Third", "Fourth", "Fifth"}));
        QVERIFY(testing::TakeShownMessages().empty());
    }

    // The header declares one item, the file holds three: all three are
    // shown, the user is told, and a save keeps them without asking.
    void recordsPastTheDeclaredCountAreKept() {
        DocFixture world;
        const QString path = CopyFixture(world, "trailing-records.KSF");
        testing::TakeShownMessages();
        CKestrelleDoc* document = world.OpenProfile(path, "kestrel");
        QVERIFY(document);
        QCOMPARE(Descriptions(document), QStringList({"First", "Second", "Third"}));
        auto shown = testing::TakeShownMessages();
        QCOMPARE(int(shown.size()), 1);
        QCOMPARE(shown[0].text, QString("2 item record(s) follow the 1 that the profile's header declares. They were "
                                        "read and are shown, and saving keeps them.\n\nThe file has not been "
                                        "changed."));

        AddItem(document, "Fourth");
        QVERIFY(document->DoFileSave());
        QVERIFY(testing::TakeShownMessages().empty());
        QVERIFY(ReadAll(path).size() > 258);
        world.CloseAll();
        CKestrelleDoc* again = world.OpenProfile(path, "kestrel");
        QVERIFY(again);
        QCOMPARE(Descriptions(again), QStringList({"First", "Second", "Third", "Fourth"}));
        QVERIFY(testing::TakeShownMessages().empty());
    }

    // Bytes after the records that are no record are named in bytes, and the
    // save asks before it leaves them out.
    void aTailThatIsNoRecordIsNamedAndAskedAbout() {
        DocFixture world;
        const QString path = CopyFixture(world, "two-items.KSF", QByteArray(300, '\xff'));
        const QByteArray original = ReadAll(path);
        testing::TakeShownMessages();
        CKestrelleDoc* document = world.OpenProfile(path, "kestrel");
        QVERIFY(document);
        QCOMPARE(document->m_profile.GetItemCount(), 2);
        auto shown = testing::TakeShownMessages();
        QCOMPARE(int(shown.size()), 1);
        QCOMPARE(shown[0].text,
                 "300 bytes after the item records are no item record and could not be read.\n\n" + kSaveWillAsk);

        QVERIFY(!document->DoFileSave());
        shown = testing::TakeShownMessages();
        QCOMPARE(int(shown.size()), 1);
        QCOMPARE(shown[0].text, kSaveLeavesOut.arg(0).arg(300));
        QCOMPARE(ReadAll(path), original);
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        QVERIFY(document->DoFileSave());
        QCOMPARE(ReadAll(path).size(), original.size() - 300);
    }

    void aWholeProfileSaysNothing() {
        DocFixture world;
        const QString path = world.PathOf("two.KSF");
        QVERIFY(QFile::copy(KESTRELLE_FIXTURES "/profiles/two-items.KSF", path));
        testing::TakeShownMessages();
        QVERIFY(world.OpenProfile(path, "kestrel"));
        QVERIFY(testing::TakeShownMessages().empty());
    }
};

QTEST_MAIN(TestDamagedProfile)
#include "test_damaged_profile.moc"
