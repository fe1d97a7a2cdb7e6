// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: switches, the file name, the printing
// arguments, the normalised shell command, and the file name a second start
// hands over (absolute, against the folder it was started in).
#include <QtTest>

#include <QDir>
#include <QTemporaryDir>

#include "app/CommandLineInfo.h"

using Info = CKestrelleCommandLineInfo;

namespace {
// Joins the names of the set flags in a fixed order, so that one string comparison in parse()
// covers all four booleans. A flag set by mistake appears as an extra word and fails the row; with
// none set the result is empty.
QString Flags(const Info& info) {
    QStringList flags;
    if (info.m_bBoot) flags << "boot";
    if (info.m_bNewInstance) flags << "newinst";
    if (info.m_bRunEmbedded) flags << "embedded";
    if (info.m_bRunAutomated) flags << "automated";
    return flags.join(',');
}
}  // namespace

// Most tests here come in pairs: a _data slot fills a table and the slot of the same name runs
// once for each row. QFETCH finds a column by its name and type, so both halves must be changed
// together. parse() covers the shell command and its arguments, switchesAndPaths() the requests
// and the choice between switch and path, and the rest the steps after parsing.
class TestCommandLine : public QObject {
    Q_OBJECT
private slots:
    // The shell column is the number Parse() stores, normalised the one NormalisedShellCommand()
    // derives from it. They differ in two cases: a start with no command turns 0 into -1, and boot
    // turns even the 1 of a given file into -1.
    void parse_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("shell");
        QTest::addColumn<int>("normalised");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QStringList>("printTo");  // printer, driver, port
        QTest::addColumn<QString>("flags");
        // Three empty strings, not an empty list: parse() builds its list from the printer, driver
        // and port fields, so it has three elements even when nothing was given.
        const QStringList none{"", "", ""};
        QTest::newRow("plain start") << QStringList{} << 0 << -1 << "" << none << "";
        QTest::newRow("absolute path") << QStringList{"/home/ann/My Bank.KSF"} << 1 << 1 << "/home/ann/My Bank.KSF"
                                       << none << "";
        QTest::newRow("relative path") << QStringList{"Bank.KSF"} << 1 << 1 << "Bank.KSF" << none << "";
        // The first plain argument becomes the file name, and a later one neither replaces it nor
        // changes the command.
        QTest::newRow("second plain argument ignored")
            << QStringList{"a.KSF", "b.KSF"} << 1 << 1 << "a.KSF" << none << "";
        QTest::newRow("/boot") << QStringList{"/boot"} << 0 << -1 << "" << none << "boot";
        QTest::newRow("-boot") << QStringList{"-boot"} << 0 << -1 << "" << none << "boot";
        // The spelling of boot and newinst is matched by case, so this start ends up like one
        // without arguments. /Unregister and -UNREGSERVER further down are accepted in mixed and
        // upper case.
        QTest::newRow("/Boot is not boot") << QStringList{"/Boot"} << 0 << -1 << "" << none << "";
        QTest::newRow("-BOOT is not boot") << QStringList{"-BOOT"} << 0 << -1 << "" << none << "";
        // The path is still stored and the raw command is 1, but the normalised command is -1.
        // Code that must respect boot has to read the normalised value; the next row shows that
        // the order of the two arguments makes no difference.
        QTest::newRow("/boot ignores the path")
            << QStringList{"/boot", "/home/ann/Bank.KSF"} << 1 << -1 << "/home/ann/Bank.KSF" << none << "boot";
        QTest::newRow("path before /boot")
            << QStringList{"Bank.KSF", "/boot"} << 1 << -1 << "Bank.KSF" << none << "boot";
        QTest::newRow("/newinst") << QStringList{"/newinst"} << 0 << -1 << "" << none << "newinst";
        QTest::newRow("/newinst with a path")
            << QStringList{"-newinst", "x.KSF"} << 1 << 1 << "x.KSF" << none << "newinst";
        QTest::newRow("/NewInst is not newinst") << QStringList{"/NewInst"} << 0 << -1 << "" << none << "";
        QTest::newRow("-p file") << QStringList{"-p", "Bank.KSF"} << 2 << 2 << "Bank.KSF" << none << "";
        // The print letter is matched by case too. /P has no effect on the command here, so the
        // file alone decides and gives 1 instead of the 2 of the row above.
        QTest::newRow("/P is not print") << QStringList{"/P", "Bank.KSF"} << 1 << 1 << "Bank.KSF" << none << "";
        // Plain arguments after /pt are taken by position: file, printer, driver, port. "Office
        // Laser" stays whole because it is one list element; nothing is split at spaces.
        QTest::newRow("/pt file printer driver port")
            << QStringList{"/pt", "/home/ann/Bank.KSF", "Office Laser", "pcl", "usb:1"} << 3 << 3
            << "/home/ann/Bank.KSF" << QStringList{"Office Laser", "pcl", "usb:1"} << "";
        // Missing trailing arguments leave their fields empty and the command stays 3.
        QTest::newRow("/pt with the printer only")
            << QStringList{"/pt", "b.KSF", "Office"} << 3 << 3 << "b.KSF" << QStringList{"Office", "", ""} << "";
        QTest::newRow("/dde") << QStringList{"/dde"} << 4 << 4 << "" << none << "";
        QTest::newRow("/Unregister") << QStringList{"/Unregister"} << 5 << 5 << "" << none << "";
        QTest::newRow("-UNREGSERVER") << QStringList{"-UNREGSERVER"} << 5 << 5 << "" << none << "";
        QTest::newRow("/Embedding") << QStringList{"/Embedding"} << 0 << -1 << "" << none << "embedded";
        QTest::newRow("-automation") << QStringList{"-automation"} << 0 << -1 << "" << none << "automated";
        QTest::newRow("unknown switches change nothing else") << QStringList{"-x", "/y"} << 0 << -1 << "" << none << "";
        // After "--" the leading dash loses its meaning, so "-odd.KSF" becomes the file name and
        // gives the open command, 1.
        QTest::newRow("after -- a dash is a file")
            << QStringList{"--", "-odd.KSF"} << 1 << 1 << "-odd.KSF" << none << "";
        // The "--" is not a file name itself, and a switch given before it still counts.
        QTest::newRow("-- with nothing after") << QStringList{"/boot", "--"} << 0 << -1 << "" << none << "boot";
    }
    void parse() {
        QFETCH(QStringList, arguments);
        QFETCH(int, shell);
        QFETCH(int, normalised);
        QFETCH(QString, file);
        QFETCH(QStringList, printTo);
        QFETCH(QString, flags);
        Info info;
        // No existence callback is passed here, unlike in switchesAndPaths().
        info.Parse(arguments);
        QCOMPARE(info.m_nShellCommand, shell);
        QCOMPARE(info.NormalisedShellCommand(), normalised);
        QCOMPARE(info.m_strFileName, file);
        // The outer parentheses are needed: the preprocessor does not treat braces as grouping, so
        // the commas in the list would otherwise split it into several macro arguments.
        QCOMPARE((QStringList{info.m_strPrinterName, info.m_strDriverName, info.m_strPortName}), printTo);
        QCOMPARE(Flags(info), flags);
    }

    // The switches of this system, and which argument is a path: existing
    // says which "/word" arguments name an existing file.
    void switchesAndPaths_data() {
        using kestrelle::platform::InstanceAction;
        // The existing column stands in for the disk, so that a row gives the same result on each
        // machine. The unknown column expects the reported switch, or an empty string when there
        // is nothing to report.
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QStringList>("existing");
        QTest::addColumn<QString>("unknown");
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("asked");  // help, version, or the request
        const QStringList none;
        QTest::newRow("--help") << QStringList{"--help"} << none << ""
                                << ""
                                << "help";
        // Two spellings of help in one start give a single "help", since both set the same flag.
        QTest::newRow("-h, /?") << QStringList{"-h", "/?"} << none << ""
                                << ""
                                << "help";
        QTest::newRow("--version") << QStringList{"--version"} << none << ""
                                   << ""
                                   << "version";
        QTest::newRow("--copy-password") << QStringList{"--copy-password"} << none << ""
                                         << ""
                                         << "copy-password";
        QTest::newRow("-copy-user-name") << QStringList{"-copy-user-name"} << none << ""
                                         << ""
                                         << "copy-user-name";
        QTest::newRow("/show-hide") << QStringList{"/show-hide"} << none << ""
                                    << ""
                                    << "show-hide";
        // There is one action field, so a later request replaces an earlier one: show-hide is set
        // first, then lock takes its place.
        QTest::newRow("the last request counts") << QStringList{"--show-hide", "--lock"} << none << ""
                                                 << ""
                                                 << "lock";
        // A different case makes the switch unknown, and it is reported with its dashes and
        // capitals as typed.
        QTest::newRow("--Lock is not lock") << QStringList{"--Lock"} << none << "--Lock"
                                            << ""
                                            << "";
        // The first unknown switch is the one kept: -x is reported, --y is not. The path before
        // them is still opened.
        QTest::newRow("unknown, as written") << QStringList{"a.KSF", "-x", "--y"} << none << "-x"
                                             << "a.KSF"
                                             << "";
        QTest::newRow("unknown /word") << QStringList{"/y"} << none << "/y"
                                       << ""
                                       << "";
        // This row and the next pass the same argument and differ in what exists. The file makes
        // it a path; without the file it is reported as an unknown switch.
        QTest::newRow("existing /Bank.KSF is a path") << QStringList{"/Bank.KSF"} << QStringList{"/Bank.KSF"} << ""
                                                      << "/Bank.KSF"
                                                      << "";
        QTest::newRow("missing /Bank.KSF is a switch") << QStringList{"/Bank.KSF"} << none << "/Bank.KSF"
                                                       << ""
                                                       << "";
        // An existing file wins over a switch of the same name: /p gives the open command, 1, and
        // not the print command.
        QTest::newRow("a file named /p is a path") << QStringList{"/p"} << QStringList{"/p"} << ""
                                                   << "/p"
                                                   << "";
        // For a dash the existing list makes no difference. A file with such a name has to be
        // given after "--".
        QTest::newRow("-x never a path") << QStringList{"-x"} << QStringList{"-x"} << "-x"
                                         << ""
                                         << "";
        // The value must be skipped together with its option. Otherwise "xcb" would be the first
        // plain argument and would take the place of Bank.KSF.
        QTest::newRow("toolkit option with its value") << QStringList{"-platform", "xcb", "Bank.KSF"} << none << ""
                                                       << "Bank.KSF"
                                                       << "";
        // The path is already set here, so what counts is that -session is not reported as
        // unknown.
        QTest::newRow("toolkit option last, with a path before")
            << QStringList{"Bank.KSF", "-session", "1a2b"} << none << ""
            << "Bank.KSF"
            << "";
        // -reverse takes no value. If it swallowed the next argument, x.KSF would be lost and the
        // file name empty.
        QTest::newRow("toolkit option=value, flag") << QStringList{"-style=fusion", "-reverse", "x.KSF"} << none << ""
                                                    << "x.KSF"
                                                    << "";
        QTest::newRow("after -- nothing is a switch") << QStringList{"--", "--help"} << none << ""
                                                      << "--help"
                                                      << "";
    }
    void switchesAndPaths() {
        QFETCH(QStringList, arguments);
        QFETCH(QStringList, existing);
        QFETCH(QString, unknown);
        QFETCH(QString, file);
        QFETCH(QString, asked);
        Info info;
        info.Parse(arguments, [&existing](const QString& path) { return existing.contains(path); });
        QCOMPARE(info.m_strUnknownSwitch, unknown);
        QCOMPARE(info.m_strFileName, file);
        // Gathers help, version and the request into one text, so a row that expects one word also
        // proves that the other two are unset.
        QStringList what;
        if (info.m_bShowHelp) what << "help";
        if (info.m_bShowVersion) what << "version";
        // mid(2) cuts the two leading characters from the switch text, so the table can say "lock"
        // for "--lock".
        if (info.m_action != kestrelle::platform::InstanceAction::None)
            what << Info::ActionSwitch(info.m_action).mid(2);
        QCOMPARE(what.join(','), asked);
        // A file name still turns the start into an open.
        QCOMPARE(info.m_nShellCommand, file.isEmpty() ? 0 : 1);
    }

    // The real file system: /boot is a folder on most systems, and stays the
    // switch; a profile right under the root would be a path.
    void aFolderUnderTheRootStaysASwitch() {
        Info info;
        // Parsed without a callback, so what the machine has under its root comes into play. If
        // the folder counted as a path, the boot flag would stay unset.
        info.Parse({"/boot"});
        QVERIFY(info.m_bBoot);
        QVERIFY(info.m_strUnknownSwitch.isEmpty());
    }

    void fileNameMadeAbsolute_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("expected");
        QTest::newRow("relative") << "Bank.KSF"
                                  << "/home/ann/Bank.KSF";
        QTest::newRow("in a subfolder") << "keys/Bank.KSF"
                                        << "/home/ann/keys/Bank.KSF";
        // Not folded: "sub/.." through a link is not the start folder.
        QTest::newRow("dot-dot kept") << "../bob/b.KSF"
                                      << "/home/ann/../bob/b.KSF";
        QTest::newRow("absolute unchanged") << "/srv/b.KSF"
                                            << "/srv/b.KSF";
        // Completing an empty name would give the start folder itself, and a start without a file
        // would then look like one with a file.
        QTest::newRow("no name stays empty") << ""
                                             << "";
    }
    void fileNameMadeAbsolute() {
        QFETCH(QString, name);
        QFETCH(QString, expected);
        Info info;
        // The field is set directly, so this tests the completion alone, without the rules of
        // Parse().
        info.m_strFileName = name;
        info.MakeFileNameAbsolute("/home/ann");
        QCOMPARE(info.m_strFileName, expected);
    }

    // A second start sends what it was given, completed against the folder
    // it was started in; the record itself is left as parsed.
    void handOverUsesTheCurrentFolder() {
        QTemporaryDir dir;
        // The current folder belongs to the whole process, so it is remembered here and put back
        // below.
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(dir.path()));
        Info info;
        info.Parse({"-p", "sub/Bank.KSF"});
        const kestrelle::platform::InstanceRequest request = info.ToInstanceRequest();
        // Restored before the comparisons, because a failing QCOMPARE leaves the slot at once and
        // later tests would then run in a folder that has been deleted.
        QDir::setCurrent(before);
        QCOMPARE(request.shellCommand, 2);
        QCOMPARE(request.fileName, QDir(dir.path()).absoluteFilePath("sub/Bank.KSF"));
        QCOMPARE(info.m_strFileName, QString("sub/Bank.KSF"));

        Info plain;
        plain.Parse({});
        // A plain start hands over the normalised -1, not the raw 0, and an empty file name that
        // has not been completed to the current folder.
        QCOMPARE(plain.ToInstanceRequest(), (kestrelle::platform::InstanceRequest{-1, QString()}));
    }
};

QTEST_GUILESS_MAIN(TestCommandLine)
#include "test_command_line.moc"
