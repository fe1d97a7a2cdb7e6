// SPDX-License-Identifier: GPL-3.0-or-later
// The profile file type on the desktop, in temporary XDG folders: Register
// and Unregister leave others' files and lines alone, a foreign "*.KSF" type
// wins, the databases are refreshed when their tools exist, and the
// Maintenance buttons act at once through the application object.
#include <QtTest>

#include <QDirIterator>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "../TestTools.h"
#include "AppTestSupport.h"
#include "app/FileTypeRegistration.h"
#include "app/KestrelleApp.h"
#include "app/MainFrame.h"
#include "app/PreferencesCommand.h"
#include "pages/KestrelleAboutP.h"
#include "pages/KestrelleMP.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "support/TestSeams.h"

using namespace kestrelle;
using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {

// The type name that the tests look for in the package, the desktop entry, the default list and
// the generated databases. It must match what RegisterFileType() writes.
const QByteArray kType = "application/x-kestrelle-profile";

// Creates the missing parent folders first, because init() only names the XDG folders and the
// tests fill them as needed. An existing file is replaced as a whole.
void WriteAll(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Every file under root whose bytes mention text (generated databases too).
QStringList FilesMentioning(const QString& root, const QByteArray& text) {
    QStringList found;
    // Hidden entries are included so that a leftover in a dot file is found as well. The search
    // compares raw bytes, so binary databases need no special handling.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (ReadAll(path).contains(text)) found << path;
    }
    return found;
}

// Searches the folders in PATH. The checks of generated databases depend on this, so a machine
// without the desktop tools still runs the rest of the test.
bool HasTool(const char* name) { return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty(); }

// A minimal shared-mime-info package in which application/x-foreign claims the given pattern. With
// "*.oth" it is a harmless neighbour, with "*.KSF" a rival for the profile type.
QByteArray ForeignPackage(const QByteArray& glob) {
    return "<?xml version=\"1.0\"?>\n"
           "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
           "  <mime-type type=\"application/x-foreign\"><comment>Foreign</comment><glob pattern=\"" +
           glob + "\"/></mime-type>\n</mime-info>\n";
}

}  // namespace

// Each test gets a fresh set of XDG folders from init(), calls the registration functions on
// m_where and then reads the files back, so the bytes on disk are checked as well as the returned
// flags. The line edits are also tested on plain byte arrays, and the last tests go through the
// application and its sheets. The environment variables are shared by the whole process, so a test
// that changes PATH has to restore it.
class TestFileTypes : public QObject {
    Q_OBJECT

private:
    // Held by pointer so that init() can replace it. The assignment deletes the previous folder
    // with its files, so nothing carries over from one test to the next.
    std::unique_ptr<QTemporaryDir> m_dir;
    // A snapshot of the environment. It has to be read again after a change to the XDG variables,
    // as desktopToolsSeeOurTypeAndEntry() does.
    FileTypeLocations m_where;

    QString Path(const QString& relative) const { return m_dir->filePath(relative); }

private slots:
    // QtTest calls this before each test function and each data row. The variables must be set
    // before FromEnvironment() reads them.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        qputenv("XDG_DATA_HOME", Path("data").toUtf8());
        qputenv("XDG_CONFIG_HOME", Path("config").toUtf8());
        // The variable is a list separated by colons. Two system folders let the rows of
        // foreignGlobWins() place a rival type in either one.
        qputenv("XDG_DATA_DIRS", (Path("sys1") + ":" + Path("sys2")).toUtf8());
        qputenv("HOME", Path("home").toUtf8());
        QVERIFY(app_tests::UsePrivateRuntimeFolder(m_dir->path()));
        m_where = FileTypeLocations::FromEnvironment();
        // Guards the real desktop: if the temporary folders were not picked up, the tests would
        // edit the user's own files. A failure in init() makes QtTest skip the test function.
        QCOMPARE(m_where.dataHome, Path("data"));
        QCOMPARE(m_where.dataDirs, QStringList({Path("sys1"), Path("sys2")}));
        testing::EnableTestMode(true);
    }

    void registerThenUnregisterKeepsOnlyOthers() {
        const QByteArray otherPackage = ForeignPackage("*.oth");
        const QByteArray otherEntry = "[Desktop Entry]\nType=Application\nName=Other\nExec=other %f\n";
        // The list has a comment, blank lines, three sections and an entry without a final
        // semicolon, so an edit that tidied up other lines would show in the comparisons below.
        const QByteArray list =
            "# mine\n[Added Associations]\ntext/plain=other.desktop;\n\n"
            "[Default Applications]\ntext/plain=other.desktop;\nimage/png=viewer.desktop\n\n"
            "[Removed Associations]\nimage/gif=other.desktop;\n";
        WriteAll(Path("data/mime/packages/other.xml"), otherPackage);
        WriteAll(Path("data/applications/other.desktop"), otherEntry);
        WriteAll(m_where.MimeAppsListPath(), list);

        // The space in the program path is deliberate: it makes quotes necessary in the Exec line
        // checked below.
        const FileTypeResult registered = RegisterFileType(m_where, "/opt/My Apps/kestrelle");
        QVERIFY2(registered.errors.isEmpty(), qPrintable(registered.errors.join("; ")));
        QVERIFY(registered.claimedBy.isEmpty());
        QVERIFY(registered.typeChanged && registered.entryChanged && registered.defaultChanged);
        QVERIFY(ReadAll(m_where.MimePackagePath()).contains("type=\"" + kType + "\""));
        // Split into lines so that contains() compares whole lines. An extra character in the Exec
        // line would fail here, where a search in the full text could still match.
        const QList<QByteArray> entry = ReadAll(m_where.DesktopEntryPath()).split('\n');
        QVERIFY(entry.contains("Exec=\"/opt/My Apps/kestrelle\" %f"));
        QVERIFY(entry.contains("MimeType=" + kType + ";"));
        QVERIFY(entry.contains("X-Kestrelle-Registered=true"));
        // The new line goes to the end of its section, before the blank line that separates the
        // next one. The image/png line keeps its missing semicolon.
        QCOMPARE(ReadAll(m_where.MimeAppsListPath()),
                 QByteArray("# mine\n[Added Associations]\ntext/plain=other.desktop;\n\n"
                            "[Default Applications]\ntext/plain=other.desktop;\nimage/png=viewer.desktop\n"
                            "application/x-kestrelle-profile=kestrelle.desktop;\n\n"
                            "[Removed Associations]\nimage/gif=other.desktop;\n"));

        if (HasTool("update-mime-database")) {
            QVERIFY(registered.mimeDatabaseRefreshed);
            // Lowered because the pattern may be stored in either case. The type names are in
            // lower case already, so they still match.
            const QByteArray globs = ReadAll(Path("data/mime/globs2")).toLower();
            QVERIFY2(globs.contains(kType + ":*.ksf"), globs.constData());
            // The neighbour's pattern must be in the refreshed database too, not just the new one.
            QVERIFY(globs.contains("application/x-foreign:*.oth"));
        }
        if (HasTool("update-desktop-database")) {
            QVERIFY(registered.desktopDatabaseRefreshed);
            QVERIFY(ReadAll(Path("data/applications/mimeinfo.cache")).contains(kType + "=kestrelle.desktop;"));
        }
        if (HasTool("desktop-file-validate")) {
            QProcess validate;
            validate.start(QStandardPaths::findExecutable("desktop-file-validate"), {m_where.DesktopEntryPath()});
            QVERIFY(validate.waitForFinished());
            QVERIFY2(validate.exitCode() == 0, validate.readAllStandardOutput().constData());
        }

        // Unregister gets the locations and no program path, so it has to work from what it finds
        // on disk.
        const FileTypeResult unregistered = UnregisterFileType(m_where);
        QVERIFY2(unregistered.errors.isEmpty(), qPrintable(unregistered.errors.join("; ")));
        QVERIFY(!QFileInfo::exists(m_where.MimePackagePath()));
        QVERIFY(!QFileInfo::exists(m_where.DesktopEntryPath()));
        // Byte for byte the list from before, including its blank lines.
        QCOMPARE(ReadAll(m_where.MimeAppsListPath()), list);
        QCOMPARE(ReadAll(Path("data/mime/packages/other.xml")), otherPackage);
        QCOMPARE(ReadAll(Path("data/applications/other.desktop")), otherEntry);
        // Refreshed databases forget the type as well.
        if (HasTool("update-mime-database") && HasTool("update-desktop-database"))
            QCOMPARE(FilesMentioning(m_dir->path(), kType), QStringList());
    }

    void registerTwiceIsHarmless() {
        RegisterFileType(m_where, "/usr/bin/kestrelle");
        const QByteArray entry = ReadAll(m_where.DesktopEntryPath());
        const QByteArray list = ReadAll(m_where.MimeAppsListPath());
        const FileTypeResult again = RegisterFileType(m_where, "/usr/bin/kestrelle");
        QVERIFY(again.errors.isEmpty());
        // The default already stands where it should, so the second run reports no change to it.
        QVERIFY(!again.defaultChanged);
        QCOMPARE(ReadAll(m_where.DesktopEntryPath()), entry);
        QCOMPARE(ReadAll(m_where.MimeAppsListPath()), list);
        // A second run that simply appended its line would give 2 here.
        QCOMPARE(list.count(kType), 1);

        // Without a list before, none is left after.
        UnregisterFileType(m_where);
        // Register created this list, and removing its one default leaves nothing worth keeping,
        // so the file goes too instead of staying behind empty.
        QVERIFY(!QFileInfo::exists(m_where.MimeAppsListPath()));
        QVERIFY(!QFileInfo::exists(m_where.MimePackagePath()));
    }

    void foreignGlobWins_data() {
        // The owner column is the type expected in claimedBy. An empty owner means that nobody
        // else claims the pattern and the registration goes ahead.
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("owner");
        // The rival sits in the second system folder and behind an unrelated line, so the search
        // must go past the first folder and the first entry. A globs2 line holds weight, type and
        // pattern, separated by colons.
        QTest::newRow("system globs2") << "sys2/mime/globs2"
                                       << QByteArray(
                                              "# generated\n50:text/plain:*.txt\n50:application/x-foreign:*.ksf\n")
                                       << "application/x-foreign";
        // This row and the next differ in the case of the pattern, and both count as a claim on
        // the profile extension.
        QTest::newRow("user package, upper case")
            << "data/mime/packages/foreign.xml" << ForeignPackage("*.KSF") << "application/x-foreign";
        QTest::newRow("system package, lower case")
            << "sys1/mime/packages/foreign.xml" << ForeignPackage("*.ksf") << "application/x-foreign";
        // The program's own type in a system database is not a rival; otherwise an installed copy
        // would block its own registration.
        QTest::newRow("our own type installed")
            << "sys2/mime/globs2" << QByteArray("50:application/x-kestrelle-profile:*.ksf\n") << "";
        // The whole pattern has to match: "*.ksfx" begins with "*.ksf" but is another extension.
        QTest::newRow("another extension") << "sys1/mime/packages/foreign.xml" << ForeignPackage("*.ksfx") << "";
    }
    void foreignGlobWins() {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, owner);
        WriteAll(Path(file), content);

        const FileTypeResult result = RegisterFileType(m_where, "/usr/bin/kestrelle");
        QCOMPARE(result.claimedBy, owner);
        // All or nothing: with a foreign owner none of the three files is written, without one all
        // three are.
        QCOMPARE(QFileInfo::exists(m_where.MimePackagePath()), owner.isEmpty());
        QCOMPARE(QFileInfo::exists(m_where.DesktopEntryPath()), owner.isEmpty());
        QCOMPARE(QFileInfo::exists(m_where.MimeAppsListPath()), owner.isEmpty());
        // Unregister also runs after a refused registration and must leave the rival's file as it
        // was.
        UnregisterFileType(m_where);
        QCOMPARE(ReadAll(Path(file)), content);
    }

    void usersOwnEntryIsNeverTouched() {
        // This entry has the same path as the one Register writes, but it lacks the
        // X-Kestrelle-Registered line.
        const QByteArray own = "[Desktop Entry]\nType=Application\nName=My Kestrelle\nExec=kestrelle --mine %f\n";
        WriteAll(m_where.DesktopEntryPath(), own);
        const FileTypeResult registered = RegisterFileType(m_where, "/usr/bin/kestrelle");
        QVERIFY(!registered.entryChanged);
        QCOMPARE(ReadAll(m_where.DesktopEntryPath()), own);
        // The default is still set. It names kestrelle.desktop, which here is the user's own
        // entry.
        QVERIFY(ReadAll(m_where.MimeAppsListPath()).contains(kType + "=kestrelle.desktop;"));
        UnregisterFileType(m_where);
        QCOMPARE(ReadAll(m_where.DesktopEntryPath()), own);
        // The default goes again, and the list with it, while the entry it pointed to stays.
        QVERIFY(!QFileInfo::exists(m_where.MimeAppsListPath()));
    }

    // Register's edit, then Unregister's edit of its result.
    void defaultLineEdits_data() {
        // Each row holds a list before, after Register's edit, and after Unregister's edit. The
        // last need not equal the first, as the rows with a missing line end and with an existing
        // default show.
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("registered");
        QTest::addColumn<QByteArray>("unregistered");
        const QByteArray ours = kType + "=kestrelle.desktop;\n";
        // Without a list the section is created, and removing the default takes its empty heading
        // away again.
        QTest::newRow("no list") << QByteArray() << "[Default Applications]\n" + ours << QByteArray();
        QTest::newRow("other section") << QByteArray("[Added Associations]\na/b=x.desktop;\n")
                                       << "[Added Associations]\na/b=x.desktop;\n\n[Default Applications]\n" + ours
                                       << QByteArray("[Added Associations]\na/b=x.desktop;\n");
        // Register has to end the last line before it can add its section. That line end stays
        // after Unregister, so the list comes back one byte longer.
        QTest::newRow("no final line end") << QByteArray("[Added Associations]\na/b=x.desktop;")
                                           << "[Added Associations]\na/b=x.desktop;\n\n[Default Applications]\n" + ours
                                           << QByteArray("[Added Associations]\na/b=x.desktop;\n");
        // The line joins the existing section above the blank line. Added after it, the line would
        // stand apart from its section.
        QTest::newRow("into the section, before blanks")
            << QByteArray("[Default Applications]\na/b=x.desktop;\n\n[Added Associations]\n")
            << "[Default Applications]\na/b=x.desktop;\n" + ours + "\n[Added Associations]\n"
            << QByteArray("[Default Applications]\na/b=x.desktop;\n\n[Added Associations]\n");
        // The other program moves to second place and returns to first after Unregister. The
        // spaces around the equals sign are dropped when the line is rewritten and do not come
        // back.
        QTest::newRow("another default for our type kept behind ours")
            << QByteArray("[Default Applications]\n" + kType + " = other.desktop;\n")
            << QByteArray("[Default Applications]\n" + kType + "=kestrelle.desktop;other.desktop;\n")
            << QByteArray("[Default Applications]\n" + kType + "=other.desktop;\n");
        // The entry is there but second, so it is moved and not added twice. The rewritten line
        // keeps the CRLF ending of the file.
        QTest::newRow("ours moved first, CRLF kept")
            << QByteArray("[Default Applications]\r\n" + kType + "=a.desktop;kestrelle.desktop;\r\nx/y=z\r\n")
            << QByteArray("[Default Applications]\r\n" + kType + "=kestrelle.desktop;a.desktop;\r\nx/y=z\r\n")
            << QByteArray("[Default Applications]\r\n" + kType + "=a.desktop;\r\nx/y=z\r\n");
        // The same line under another heading neither counts as the default nor is removed: the
        // edits act on the [Default Applications] section.
        QTest::newRow("our type elsewhere is not a default")
            << QByteArray("[Added Associations]\n" + ours)
            << "[Added Associations]\n" + ours + "\n[Default Applications]\n" + ours
            << QByteArray("[Added Associations]\n" + ours);
    }
    void defaultLineEdits() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, registered);
        QFETCH(QByteArray, unregistered);
        QCOMPARE(WithProfileDefault(before), registered);
        // A second edit of an edited list must change nothing, which is what makes repeated
        // registration harmless.
        QCOMPARE(WithProfileDefault(registered), registered);
        QCOMPARE(WithoutProfileDefault(registered), unregistered);
    }

    // The default names another program and not kestrelle.desktop, so there is nothing to take
    // out. Checked first on the bytes, then through the file.
    void anotherProgramsDefaultStays() {
        const QByteArray list = "[Default Applications]\n" + kType + "=other.desktop;\n";
        QCOMPARE(WithoutProfileDefault(list), list);
        WriteAll(m_where.MimeAppsListPath(), list);
        UnregisterFileType(m_where);
        QCOMPARE(ReadAll(m_where.MimeAppsListPath()), list);
    }

    void linkedListIsEditedWhereItLives() {
        WriteAll(Path("dotfiles/mimeapps.list"), "[Added Associations]\n");
        // The folder must exist before a link can be created in it; WriteAll() above made the
        // dotfiles folder only.
        QDir().mkpath(m_where.configHome);
        QVERIFY(QFile::link(Path("dotfiles/mimeapps.list"), m_where.MimeAppsListPath()));
        RegisterFileType(m_where, "/usr/bin/kestrelle");
        // Writing a new file and renaming it over the list would replace the link with a plain
        // file. The link must survive and its target must hold the new default.
        QVERIFY(QFileInfo(m_where.MimeAppsListPath()).isSymLink());
        QVERIFY(ReadAll(Path("dotfiles/mimeapps.list")).contains(kType));
    }

    void missingToolsAreTolerated() {
        const QByteArray path = qgetenv("PATH");
        // Points PATH at a folder that is not there, so no refresh tool can be found.
        qputenv("PATH", Path("no-tools").toUtf8());
        const FileTypeResult registered = RegisterFileType(m_where, "/usr/bin/kestrelle");
        const FileTypeResult unregistered = UnregisterFileType(m_where);
        // Restored before the checks, because a failing QVERIFY leaves the slot and later tests
        // would then find no tools.
        qputenv("PATH", path);
        QVERIFY(registered.errors.isEmpty() && registered.typeChanged && registered.entryChanged);
        // A missing tool shows in these flags and not in errors; the files themselves are written
        // all the same.
        QVERIFY(!registered.mimeDatabaseRefreshed && !registered.desktopDatabaseRefreshed);
        QVERIFY(unregistered.typeChanged && unregistered.entryChanged);
    }

    void desktopToolsSeeOurTypeAndEntry() {
        KESTRELLE_REQUIRE_TOOL("xdg-mime");
        KESTRELLE_REQUIRE_TOOL("gio");
        KESTRELLE_REQUIRE_TOOL("update-mime-database");
        KESTRELLE_REQUIRE_TOOL("update-desktop-database");
        // The system's own data too, so that a real type could be found.
        qputenv("XDG_DATA_DIRS", "/usr/local/share:/usr/share");
        // Read again because init() took its snapshot before the change. The data and config homes
        // are still the temporary ones, so the system folders are just read.
        m_where = FileTypeLocations::FromEnvironment();
        // The test's own program is registered because it surely exists; GIO passes over a desktop
        // entry whose program cannot be found.
        const FileTypeResult result = RegisterFileType(m_where, QCoreApplication::applicationFilePath());
        if (!result.claimedBy.isEmpty()) QSKIP("this system has another type for *.KSF");
        WriteAll(Path("Bank.KSF"), QByteArray("KSTL01") + QByteArray(40, '\x01'));

        // Runs xdg-mime and returns its answer without the line end. The desktop name is set in
        // the child's environment alone; xdg-mime uses it to choose the way it looks up the
        // answer.
        const auto query = [](const QStringList& arguments, const QByteArray& desktop) {
            QProcess process;
            QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
            environment.insert("XDG_CURRENT_DESKTOP", QString::fromLatin1(desktop));
            process.setProcessEnvironment(environment);
            process.start(QStandardPaths::findExecutable("xdg-mime"), arguments);
            process.waitForFinished();
            return process.readAllStandardOutput().trimmed();
        };
        // The generic form asks file(1), which knows no installed types; the
        // GNOME form asks GIO, which reads the shared-mime-info data.
        QCOMPARE(query({"query", "filetype", Path("Bank.KSF")}, "GNOME"), kType);
        QCOMPARE(query({"query", "default", QString::fromLatin1(kType)}, "GNOME"), QByteArray("kestrelle.desktop"));
        QCOMPARE(query({"query", "default", QString::fromLatin1(kType)}, "X-Generic"), QByteArray("kestrelle.desktop"));

        UnregisterFileType(m_where);
        // Which type the file has now depends on the system, so the check is just that it is no
        // longer the profile type.
        QVERIFY(query({"query", "filetype", Path("Bank.KSF")}, "GNOME") != kType);
        QCOMPARE(query({"query", "default", QString::fromLatin1(kType)}, "GNOME"), QByteArray());
    }

    void maintenanceButtonsActAtOnce() {
        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        const QString entry = m_where.DesktopEntryPath();
        bool seenDuring = false;
        // The answer is queued before DoModal(), which does not return until the sheet is closed.
        // The lambda works on the open sheet and refers to local variables, so these must live
        // until it has run.
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            auto* page = static_cast<CKestrelleMP*>(sheet.Page(0));
            QVERIFY(page->Loaded());
            QTest::mouseClick(page->m_btnRegister, Qt::LeftButton);
            // Looked up while the sheet is still open, which proves that the click itself did the
            // work and not the closing of the sheet.
            seenDuring = QFileInfo::exists(entry) && QFileInfo::exists(m_where.MimePackagePath());
            sheet.PressCancel();
        });
        {
            // The inner block ends the page and sheet before the second round builds new ones. The
            // sheet is declared last and so is destroyed first, while the page it refers to still
            // exists.
            CKestrelleMP page;
            // Connects the buttons to the registration; the page is built without it.
            kestrelle::ConnectMaintenance(page);
            CPropertySheet sheet("Kestrelle Settings");
            sheet.AddPage(&page);
            QCOMPARE(sheet.DoModal(), QDialog::Rejected);
        }
        QVERIFY(seenDuring);
        QVERIFY(QFileInfo::exists(entry));  // Cancel does not undo it
        QVERIFY(ReadAll(entry).contains(QCoreApplication::applicationFilePath().toUtf8()));

        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            auto* page = static_cast<CKestrelleMP*>(sheet.Page(0));
            QTest::mouseClick(page->m_btnUnregister, Qt::LeftButton);
            // The flag now has the opposite meaning: the entry is gone while the sheet is still
            // open.
            seenDuring = !QFileInfo::exists(entry);
            sheet.PressCancel();
        });
        {
            CKestrelleMP page;
            kestrelle::ConnectMaintenance(page);
            CPropertySheet sheet("Kestrelle Settings");
            sheet.AddPage(&page);
            sheet.DoModal();
        }
        QVERIFY(seenDuring);
        QVERIFY(!QFileInfo::exists(m_where.MimePackagePath()));
        QVERIFY(!QFileInfo::exists(m_where.MimeAppsListPath()));
    }

    void aboutCommandShowsTheAboutSheet() {
        CKestrelleApp app;
        QVERIFY(app.InitInstance({}));
        // Empties the captions collected so far, so that the comparison below sees just the sheet
        // opened by this command.
        testing::TakeShownSheetCaptions();
        QString version, okText;
        // Starts as true, the wrong answer, so the check below also fails if the queued answer
        // never runs.
        bool cancelEnabled = true;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            // The texts are copied out while the sheet is open, because its labels and buttons may
            // be gone once the command returns.
            version = static_cast<CKestrelleAboutP*>(sheet.Page(0))->m_labelVersion->text();
            okText = sheet.OkButton()->text();
            cancelEnabled = sheet.CancelButton()->isEnabled();
            sheet.PressOK();
        });
        // Sent as a command to the main frame, so the path from the command to the sheet is tested
        // and not just the page.
        QVERIFY(app.MainFrameWindow()->OnCommand(ID_APP_ABOUT));
        QCOMPARE(testing::TakeShownSheetCaptions(), QStringList{"About"});
        // The sheet has nothing to cancel: its OK button reads Close and its Cancel button is
        // disabled.
        QCOMPARE(okText, QString("Close"));
        QVERIFY(!cancelEnabled);
        QVERIFY(!version.isEmpty());
        QVERIFY(app.MainFrameWindow()->QueryCommand(ID_APP_ABOUT).IsEnabled());
    }
};

// The full main is used, unlike in the command line test, because the last two tests open sheets
// and one clicks buttons, which needs a widget application.
QTEST_MAIN(TestFileTypes)
#include "test_file_types.moc"
