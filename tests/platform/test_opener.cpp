// Go To's decision: addresses and documents to the desktop's handler, a
// program started directly, anything else a message; through the seam.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "platform/Dialogs.h"
#include "platform/TestSeams.h"

using namespace kestrelle::platform;
using Kind = OpenTarget::Kind;

namespace {
QString MakeFile(const QString& path, const QByteArray& content, bool executable) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(content);
    file.close();
    QFile::Permissions permissions = QFile::ReadOwner | QFile::WriteOwner;
    if (executable) permissions |= QFile::ExeOwner;
    file.setPermissions(permissions);
    return path;
}
}  // namespace

class TestOpener : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        MakeFile(m_dir.filePath("run me.sh"), "#!/bin/sh\nexit 0\n", true);
        MakeFile(m_dir.filePath("report.pdf"), "%PDF-1.4\n", false);
        MakeFile(m_dir.filePath("marked.txt"), "a document with the execute bit\n", true);
        QDir(m_dir.path()).mkdir("folder");
    }
    void init() { testing::EnableTestMode(true); }

    void decision_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("where");  // the URL or the program
        const QString dir = m_dir.path();
        QTest::newRow("web address") << "https://bank.example/login?a=1&b=2" << int(Kind::DefaultHandler)
                                     << "https://bank.example/login?a=1&b=2";
        QTest::newRow("mail address") << "mailto:ann@example.org" << int(Kind::DefaultHandler)
                                      << "mailto:ann@example.org";
        QTest::newRow("www without scheme")
            << "www.example.org/x" << int(Kind::DefaultHandler) << "http://www.example.org/x";
        QTest::newRow("binary program") << "/bin/sh" << int(Kind::Program) << QFileInfo("/bin/sh").absoluteFilePath();
        QTest::newRow("script with a blank in its name")
            << dir + "/run me.sh" << int(Kind::Program) << dir + "/run me.sh";
        QTest::newRow("document") << dir + "/report.pdf" << int(Kind::DefaultHandler)
                                  << QUrl::fromLocalFile(dir + "/report.pdf").toString();
        QTest::newRow("document with the execute bit")
            << dir + "/marked.txt" << int(Kind::DefaultHandler) << QUrl::fromLocalFile(dir + "/marked.txt").toString();
        QTest::newRow("folder") << dir + "/folder" << int(Kind::DefaultHandler)
                                << QUrl::fromLocalFile(dir + "/folder").toString();
        // Never split: a program followed by arguments is no file.
        QTest::newRow("program with arguments") << "/bin/sh -c 'touch /tmp/x'" << int(Kind::None) << "";
        QTest::newRow("missing file") << dir + "/gone.exe" << int(Kind::None) << "";
        QTest::newRow("relative name") << "notes.txt" << int(Kind::None) << "";
        QTest::newRow("drive letter path") << "C:\\Program Files\\App\\app.exe" << int(Kind::None) << "";
        QTest::newRow("shell text") << "; rm -rf ~" << int(Kind::None) << "";
        QTest::newRow("blanks only") << "   " << int(Kind::None) << "";
    }
    void decision() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        QFETCH(QString, where);
        const OpenTarget target = ResolveOpenTarget(text);
        QCOMPARE(int(target.kind), kind);
        switch (target.kind) {
        case Kind::DefaultHandler: QCOMPARE(target.url.toString(), where); break;
        case Kind::Program: QCOMPARE(target.program, where); break;
        case Kind::None: QVERIFY(!target.message.isEmpty()); break;
        }
    }

    void goToThroughTheSeam() {
        QString message;
        QVERIFY(GoToPathOrUrl("https://example.org/", &message));
        QVERIFY(GoToPathOrUrl(m_dir.filePath("run me.sh"), &message));
        QVERIFY(GoToPathOrUrl(m_dir.filePath("report.pdf"), &message));
        QVERIFY(message.isEmpty());
        QCOMPARE(testing::TakeOpenedTargets(),
                 QStringList({"https://example.org/", QUrl::fromLocalFile(m_dir.filePath("report.pdf")).toString()}));
        QCOMPARE(testing::TakeStartedPrograms(), QStringList({m_dir.filePath("run me.sh")}));

        QVERIFY(!GoToPathOrUrl("/no/such/program --flag", &message));
        QVERIFY2(message.contains("\"/no/such/program --flag\"") && message.contains("neither"), qPrintable(message));
        QVERIFY(testing::TakeOpenedTargets().isEmpty());
        QVERIFY(testing::TakeStartedPrograms().isEmpty());
    }

private:
    QTemporaryDir m_dir;
};

QTEST_MAIN(TestOpener)
#include "test_opener.moc"
