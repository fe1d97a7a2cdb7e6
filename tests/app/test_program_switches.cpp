// SPDX-License-Identifier: GPL-3.0-or-later
// The program's starts that end before any window, run as a user would run
// them: with no display at all (no DISPLAY, WAYLAND_DISPLAY or
// QT_QPA_PLATFORM), in a home of their own. --help and --version answer and
// end; a switch not known is refused; a request with nobody running says so;
// -Unregister takes back what Register wrote. The man pages name every
// switch --help names, and both programs and their pages agree on the version.
#include <QtTest>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "app/FileTypeRegistration.h"

namespace {
// The status stays -1 and both texts stay empty when the program could not start, ran out of time
// or crashed. The tests expect 0, 1 or 2, so such a run fails their first comparison.
struct Outcome {
    int status = -1;
    QString out;
    QString err;
};

// A file that cannot be opened gives an empty string, just as an empty file does. A check that
// some text is absent therefore also passes when the file itself is gone.
QString ReadText(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

// The version on a man page's title line (.TH ... "Kestrelle 1.2.3" ...).
QString ManPageVersion(const QString& page) {
    // With MultilineOption the ^ matches at each line start, so .TH is found even when other lines
    // stand before it. The group ends at the closing quote: "Kestrelle 1.2.3" gives 1.2.3.
    const QRegularExpressionMatch match =
        QRegularExpression(QStringLiteral("^\\.TH .*\"Kestrelle ([^\"]+)\""), QRegularExpression::MultilineOption)
            .match(page);
    return match.hasMatch() ? match.captured(1) : QString();
}
}  // namespace

class TestProgramSwitches : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_home;

    // Starts from the caller's environment, so that the search paths for programs and libraries
    // are kept, and then changes just what ties a program to a display or to the user's own files.
    QProcessEnvironment Environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "XDG_SESSION_TYPE"})
            environment.remove(QString::fromLatin1(name));
        const QString home = m_home.path();
        environment.insert(QStringLiteral("HOME"), home);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home + QStringLiteral("/config"));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home + QStringLiteral("/data"));
        // This folder is left empty, so what is installed on the machine that runs the tests
        // cannot change a result.
        environment.insert(QStringLiteral("XDG_DATA_DIRS"), home + QStringLiteral("/system"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home + QStringLiteral("/runtime"));
        return environment;
    }

    // Starts the program and waits for its end. A program that opened a window and stayed would
    // use up the 30 seconds and come back with status -1; QProcess kills it when the local object
    // is destroyed.
    Outcome Run(const QString& program, const QStringList& arguments) {
        QProcess process;
        process.setProcessEnvironment(Environment());
        process.start(program, arguments);
        Outcome outcome;
        // The exit status is meaningful once the process has finished, so the wait has to come
        // first in this condition.
        if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit) return outcome;
        outcome.status = process.exitCode();
        outcome.out = QString::fromLocal8Bit(process.readAllStandardOutput());
        outcome.err = QString::fromLocal8Bit(process.readAllStandardError());
        return outcome;
    }
    Outcome RunProgram(const QStringList& arguments) { return Run(QStringLiteral(KESTRELLE_PROGRAM), arguments); }

private slots:
    void initTestCase() {
        QVERIFY(m_home.isValid());
        for (const char* dir : {"config", "data", "system", "runtime"})
            QVERIFY(QDir(m_home.path()).mkpath(QString::fromLatin1(dir)));
        // The XDG rules ask for a runtime folder that its owner alone can use. Other permissions
        // could bring a warning on the error output, which answersWithoutADisplay requires to be
        // empty.
        QVERIFY(QFile::setPermissions(m_home.filePath("runtime"),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner));
    }

    void answersWithoutADisplay_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected");  // a line of the output
        const QString version = QStringLiteral("kestrelle " KESTRELLE_EXPECTED_VERSION);
        const QString usage = QStringLiteral("Usage: kestrelle [switch...] [profile.KSF]");
        QTest::newRow("--version") << QStringList{"--version"} << version;
        QTest::newRow("--help") << QStringList{"--help"} << usage;
        QTest::newRow("-h") << QStringList{"-h"} << usage;
        // The slash spelling must be taken as a switch and not as the path of a file, and the
        // profile after it must not be opened.
        QTest::newRow("/? before a profile") << QStringList{"/?", "Bank.KSF"} << usage;
        QTest::newRow("help before a request") << QStringList{"--help", "--lock"} << usage;
    }
    void answersWithoutADisplay() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        const Outcome outcome = RunProgram(arguments);
        QCOMPARE(outcome.status, 0);
        // Whole lines are compared. If 1.2.3 is expected, a line ending in 1.2.30 does not pass,
        // as it would in a plain search of the text.
        QVERIFY2(outcome.out.split('\n').contains(expected), qPrintable(outcome.out));
        QCOMPARE(outcome.err, QString());
    }

    void refusesWhatItDoesNotKnow_data() {
        QTest::addColumn<QStringList>("arguments");
        // The switch together with the quotes that the message puts round it.
        QTest::addColumn<QString>("named");
        QTest::newRow("-x") << QStringList{"-x"} << "\"-x\"";
        QTest::newRow("long option") << QStringList{"Bank.KSF", "--frobnicate"} << "\"--frobnicate\"";
        // A word with a leading slash could also be an absolute path. As no such file exists, it
        // has to be reported as a switch.
        QTest::newRow("/word that is no file") << QStringList{"/NoSuchProfile.KSF"} << "\"/NoSuchProfile.KSF\"";
        // Here the unknown switch stands before --help and decides the result: status 2 and no
        // usage text.
        QTest::newRow("before --help") << QStringList{"--bogus", "--help"} << "\"--bogus\"";
    }
    void refusesWhatItDoesNotKnow() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, named);
        const Outcome outcome = RunProgram(arguments);
        QCOMPARE(outcome.status, 2);
        // The message must be the very start of the error output, so a warning printed ahead of it
        // fails the test too.
        QVERIFY2(outcome.err.startsWith("kestrelle: unknown switch " + named), qPrintable(outcome.err));
        QVERIFY(outcome.err.contains("kestrelle --help"));
        QCOMPARE(outcome.out, QString());
    }

    // Nobody runs in this home: each request says so and ends, without a
    // window (there is no display to make one on).
    void requestsWithNobodyRunning_data() {
        QTest::addColumn<QString>("request");
        for (const char* request : {"--copy-password", "--copy-user-name", "--show-hide", "--lock"})
            QTest::newRow(request) << QString::fromLatin1(request);
    }
    void requestsWithNobodyRunning() {
        QFETCH(QString, request);
        const Outcome outcome = RunProgram({request});
        // Status 1 tells a request that reached nobody from a switch that is not known, which
        // gives 2.
        QCOMPARE(outcome.status, 1);
        QVERIFY2(outcome.err.contains("Kestrelle is not running") && outcome.err.contains(request),
                 qPrintable(outcome.err));
        // Nothing is left listening.
        QVERIFY(!QFile::exists(m_home.filePath("runtime/KSTL_WM_INSTANCE_MSG")));
    }

    void unregisterTakesBackTheRegistration() {
        // These are the folders that Environment() hands to the program, so the registration made
        // here in the test process is the one the started program finds.
        kestrelle::FileTypeLocations where;
        where.dataHome = m_home.filePath("data");
        where.configHome = m_home.filePath("config");
        where.dataDirs = QStringList{m_home.filePath("system")};
        const kestrelle::FileTypeResult made = kestrelle::RegisterFileType(where, QStringLiteral(KESTRELLE_PROGRAM));
        QVERIFY(made.errors.isEmpty());
        QVERIFY(QFile::exists(where.MimePackagePath()));
        QVERIFY(QFile::exists(where.DesktopEntryPath()));
        // Shows that the type really was listed. Without this, the check after -Unregister would
        // prove nothing, since ReadText gives an empty string for a missing file.
        QVERIFY(ReadText(where.MimeAppsListPath()).contains(kestrelle::kProfileMimeType));

        const Outcome first = RunProgram({"/Unregister"});
        QCOMPARE(first.status, 0);
        QVERIFY2(first.out.contains("no longer registered"), qPrintable(first.out));
        QVERIFY(!QFile::exists(where.MimePackagePath()));
        QVERIFY(!QFile::exists(where.DesktopEntryPath()));
        QVERIFY(!ReadText(where.MimeAppsListPath()).contains(kestrelle::kProfileMimeType));

        // Again: nothing of ours is left, and it says so.
        const Outcome again = RunProgram({"-unregserver"});
        QCOMPARE(again.status, 0);
        QVERIFY2(again.out.contains("was not registered"), qPrintable(again.out));
    }

    // Every switch --help names is on the man page, and the version the
    // programs print is the one on their pages.
    void helpManPagesAndVersionsAgree() {
        const Outcome help = RunProgram({"--help"});
        QCOMPARE(help.status, 0);
        const QString page = ReadText(QStringLiteral(KESTRELLE_MAN_DIR "/kestrelle.1"));
        // Tells a page that was not found from one that lacks a switch.
        QVERIFY(!page.isEmpty());
        // Hyphens are written \- in roff.
        QString plainPage = page;
        plainPage.replace(QStringLiteral("\\-"), QStringLiteral("-"));
        // Takes the first switch of a line indented by exactly two spaces: one or two hyphens, a
        // letter, then letters and hyphens. A line beginning "  -h, --help" would give -h.
        const QRegularExpression switchAtLineStart(QStringLiteral("^  (--?[A-Za-z][-A-Za-z]*)"),
                                                   QRegularExpression::MultilineOption);
        QStringList switches;
        for (const QRegularExpressionMatch& match : switchAtLineStart.globalMatch(help.out))
            switches << match.captured(1);
        // If the layout of the help text changed and the pattern found nothing, the loop below
        // would pass without checking a single switch.
        QVERIFY2(switches.size() >= 10, qPrintable(help.out));
        // Before the name there must be a space, a quote or the start of the page, so -version is
        // not found inside --version. The \b after it keeps -h from being found in -help.
        for (const QString& name : switches)
            QVERIFY2(
                QRegularExpression("(^|[ \"])" + QRegularExpression::escape(name) + "\\b").match(plainPage).hasMatch(),
                qPrintable(name + " is not on kestrelle(1)"));
        // No switch is described only in its other system's spelling.
        QVERIFY(!QRegularExpression(QStringLiteral("^\\.B[IR]* /[a-z]"), QRegularExpression::MultilineOption)
                     .match(page)
                     .hasMatch());

        QCOMPARE(ManPageVersion(page), QStringLiteral(KESTRELLE_EXPECTED_VERSION));
        const QString cliPage = ReadText(QStringLiteral(KESTRELLE_MAN_DIR "/kestrelle-cli.1"));
        QCOMPARE(ManPageVersion(cliPage), QStringLiteral(KESTRELLE_EXPECTED_VERSION));
        // This page is searched as it was read, so the hyphens are in their roff spelling here.
        QVERIFY(cliPage.contains(QStringLiteral(".B \\-\\-version")));
        const Outcome cli = Run(QStringLiteral(KESTRELLE_CLI_PROGRAM), {"--version"});
        QCOMPARE(cli.status, 0);
        // The whole output is compared with its line end, so no further line may be printed.
        QCOMPARE(cli.out, QStringLiteral("kestrelle-cli " KESTRELLE_EXPECTED_VERSION "\n"));
        const Outcome cliHelp = Run(QStringLiteral(KESTRELLE_CLI_PROGRAM), {"--help"});
        QVERIFY(cliHelp.out.contains("--version"));
    }
};

// The guiless main makes a QCoreApplication, so the test itself needs no display either.
QTEST_GUILESS_MAIN(TestProgramSwitches)
#include "test_program_switches.moc"
