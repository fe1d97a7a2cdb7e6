// Opening a profile whose item records are partly damaged: the user is told
// how many were left out and that saving drops them; the file stays as it
// is until then.
#include <QtTest>

#include <QFile>

#include "DocFixture.h"
#include "doc/KestrelleDoc.h"
#include "platform/TestSeams.h"

using namespace kestrelle::platform;

namespace {
QStringList Descriptions(const CKestrelleDoc* document) {
    QStringList out;
    for (const CPasswordItem* item = document->m_profile.m_pFirstItem; item; item = item->m_pNext)
        out << QString::fromUtf8(item->m_szDescription.c_str());
    return out;
}
}  // namespace

class TestDamagedProfile : public QObject {
    Q_OBJECT
private slots:
    void damagedRecordsAreReportedAndKeptUntilASave() {
        DocFixture world;
        const QString path = world.PathOf("damaged.KSF");
        QVERIFY(QFile::copy(KESTRELLE_FIXTURES "/profiles/damaged-item.KSF", path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray original = ReadAll(path);
        testing::TakeShownMessages();

        CKestrelleDoc* document = world.OpenProfile(path, "kestrel");
        QVERIFY(document);
        QCOMPARE(Descriptions(document), QStringList({"First", "Third"}));
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(int(shown.size()), 1);
        QCOMPARE(shown[0].icon, MsgIcon::Warning);
        QVERIFY2(shown[0].text.startsWith("1 item record(s)"), qPrintable(shown[0].text));
        QVERIFY(shown[0].text.contains("damaged"));
        QVERIFY(shown[0].text.contains("save"));
        QVERIFY(!document->IsModified());
        QCOMPARE(ReadAll(path), original);

        // Saving writes what was read: the damaged record is gone, and a
        // second open says nothing.
        QVERIFY(document->DoFileSave());
        QVERIFY(ReadAll(path) != original);
        world.CloseAll();
        CKestrelleDoc* again = world.OpenProfile(path, "kestrel");
        QVERIFY(again);
        QCOMPARE(Descriptions(again), QStringList({"First", "Third"}));
        QVERIFY(testing::TakeShownMessages().empty());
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
