// SPDX-License-Identifier: GPL-3.0-or-later
// One opener for Go To, Help and links: addresses and documents to the
// desktop's handler, a program started directly, anything else a message;
// through the seam.
#include <QtTest>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "platform/Dialogs.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using Kind = OpenTarget::Kind;

namespace {
// Writes the content over whatever the path held and returns the path, or an empty string when the
// file can't be opened. The execute bit is set only on request, and several expected results
// depend on it.
QString MakeFile(const QString& path, const QByteArray& content, bool executable) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return {};
    file.write(content);
    file.close();
    // setPermissions() replaces the whole mode, so the result doesn't depend on the umask: 0600
    // for a document, 0700 for a script.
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
        // A failure here makes QtTest skip all the test functions, which need the files made
        // below.
        QVERIFY(m_dir.isValid());
        MakeFile(m_dir.filePath("run me.sh"), "#!/bin/sh\nexit 0\n", true);
        MakeFile(m_dir.filePath("report.pdf"), "%PDF-1.4\n", false);
        // Unlike "run me.sh" this has no "#!" line, so the execute bit alone must not make it a
        // program.
        MakeFile(m_dir.filePath("marked.txt"), "a document with the execute bit\n", true);
        QDir(m_dir.path()).mkdir("folder");
    }
    // QtTest calls this before each data row too, so test mode is switched on anew even after a
    // row that set its own opener.
    void init() { testing::EnableTestMode(true); }

    void decision_data() {
        QTest::addColumn<QString>("text");
        // Stored as an int; decision() casts the resolved kind the same way before comparing.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("where");  // the URL or the program
        // An absolute path, available because initTestCase() runs before the data functions. A
        // bare name such as "notes.txt" is expected to give no target.
        const QString dir = m_dir.path();
        QTest::newRow("web address") << "https://bank.example/login?a=1&b=2" << int(Kind::DefaultHandler)
                                     << "https://bank.example/login?a=1&b=2";
        QTest::newRow("mail address") << "mailto:ann@example.org" << int(Kind::DefaultHandler)
                                      << "mailto:ann@example.org";
        QTest::newRow("www without scheme")
            << "www.example.org/x" << int(Kind::DefaultHandler) << "https://www.example.org/x";
        // The blanks are trimmed, https is put in front, and the host comes out in lower case
        // because QUrl normalises it.
        QTest::newRow("www in capitals, with blanks around")
            << "  WWW.Example.org  " << int(Kind::DefaultHandler) << "https://www.example.org";
        QTest::newRow("plain http kept as typed")
            << "http://intranet.example/" << int(Kind::DefaultHandler) << "http://intranet.example/";
        // absoluteFilePath() doesn't follow symbolic links, so the expected program stays /bin/sh
        // where that is a link to another shell.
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
        // Read as a URL this would have the scheme "c"; it must not reach the desktop's handler as
        // an address.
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
        // QCOMPARE has already returned on a wrong kind, so each branch checks just the member
        // that belongs to the expected kind. For None, "where" is unused and a message must be
        // present.
        switch (target.kind) {
        case Kind::DefaultHandler: QCOMPARE(target.url.toString(), where); break;
        case Kind::Program: QCOMPARE(target.program, where); break;
        case Kind::None: QVERIFY(!target.message.isEmpty()); break;
        }
    }

    void openingThroughTheSeam() {
        QVERIFY(OpenPathOrUrl("https://example.org/"));
        QVERIFY(OpenPathOrUrl(m_dir.filePath("run me.sh")));
        QVERIFY(OpenPathOrUrl(m_dir.filePath("report.pdf")));
        QCOMPARE(testing::TakeShownMessages().size(), size_t(0));
        // A document is recorded as its plain path, not as a file: URL, and the script appears
        // only among the started programs.
        QCOMPARE(testing::TakeOpenedTargets(), QStringList({"https://example.org/", m_dir.filePath("report.pdf")}));
        QCOMPARE(testing::TakeStartedPrograms(), QStringList({m_dir.filePath("run me.sh")}));

        // The checks below that nothing was opened or started rely on the Take calls above having
        // emptied both lists.
        QVERIFY(!OpenPathOrUrl("/no/such/program --flag"));
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));
        QVERIFY2(shown[0].text.contains("\"/no/such/program --flag\"") && shown[0].text.contains("neither"),
                 qPrintable(shown[0].text));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QVERIFY(testing::TakeOpenedTargets().isEmpty());
        QVERIFY(testing::TakeStartedPrograms().isEmpty());
    }

    // A failing opener is reported with the address or file and the reason:
    // at once when it is missing, or when it ends with a failure status. The
    // opener gets the target as its one argument (a file as its path).
    void failingOpenerIsReported_data() {
        QTest::addColumn<QString>("opener");  // a script's exit status, or a missing program
        QTest::addColumn<QString>("target");
        QTest::addColumn<QString>("reason");  // empty: no message at all
        const QString pdf = m_dir.filePath("report.pdf");
        QTest::newRow("no handler") << "3"
                                    << "https://example.org/a?b=1&c=2"
                                    << "no program on this desktop is set to open it (opener-3 ended with status 3)";
        QTest::newRow("handler failed") << "4" << pdf
                                        << "the program that opens it failed (opener-4 ended with status 4)";
        QTest::newRow("other status") << "9"
                                      << "https://example.org/"
                                      << "the desktop's opener failed (opener-9 ended with status 9)";
        QTest::newRow("address opened") << "0"
                                        << "mailto:ann@example.org"
                                        << "";
        QTest::newRow("file opened") << "0" << pdf << "";
        // The message names only the last part of the path, "opener", and there is no exit status
        // because nothing ran.
        QTest::newRow("opener missing") << "/no/such/opener"
                                        << "https://example.org/"
                                        << "opener, which opens addresses and files on this desktop, is not installed";
        QTest::newRow("opener missing for a file")
            << "/no/such/opener" << pdf << "opener, which opens addresses and files on this desktop, is not installed";
    }
    void failingOpenerIsReported() {
        QFETCH(QString, opener);
        QFETCH(QString, target);
        QFETCH(QString, reason);
        QString program = opener;
        // A leading slash marks a program path used as it is; otherwise the text is an exit
        // status, so "3" becomes the script opener-3.
        if (!opener.startsWith('/')) {
            // The script writes its argument count and first argument, one per line, to its own
            // path plus ".args", then exits with the row's status.
            program = MakeFile(
                m_dir.filePath("opener-" + opener),
                "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > \"$0.args\"\nexit " + opener.toLatin1() + "\n", true);
            // Both rows with status 0 share opener-0.args. Without the removal, a script that
            // never ran would leave the earlier row's arguments to be read.
            QFile::remove(program + ".args");
        }
        testing::SetOpener(program);

        const bool started = OpenPathOrUrl(target);
        // For a missing opener the message is already here. An exit status is known only later, so
        // the messages are taken again after the wait.
        std::vector<testing::ShownMessage> shown = testing::TakeShownMessages();
        if (started) {
            // The opener reports when it ends: wait for it to be gone.
            QTRY_VERIFY(QCoreApplication::instance()->findChildren<QProcess*>().isEmpty());
            // The count "1" proves that a target with "?" or "&" arrived as a single argument.
            QCOMPARE(ReadArgs(program),
                     QStringList({"1", target.startsWith('/') ? target : QUrl(target).toString(QUrl::FullyEncoded)}));
            shown = testing::TakeShownMessages();
        }
        if (reason.isEmpty()) {
            QVERIFY(started);
            QCOMPARE(shown.size(), size_t{0});
            return;
        }
        QCOMPARE(shown.size(), size_t{1});
        // The two-argument arg() fills both places in one pass, so a percent sequence in the
        // target isn't taken for a place marker.
        QCOMPARE(shown[0].text, QStringLiteral("\"%1\" could not be opened: %2.").arg(target, reason));
        QCOMPARE(shown[0].icon, QMessageBox::Warning);
        QVERIFY(testing::TakeOpenedTargets().isEmpty());
    }

private:
    // Gives the count and the argument as two entries; the empty part after the last newline is
    // dropped. An unreadable file gives an empty list, which fails the comparison.
    static QStringList ReadArgs(const QString& opener) {
        QFile file(opener + ".args");
        if (!file.open(QIODevice::ReadOnly)) return {};
        return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
    }

    // Holds the sample files, the opener scripts and their .args files, and removes them when the
    // test object is destroyed.
    QTemporaryDir m_dir;
};

// Creates the application object whose QProcess children failingOpenerIsReported() waits for.
QTEST_MAIN(TestOpener)
#include "test_opener.moc"
