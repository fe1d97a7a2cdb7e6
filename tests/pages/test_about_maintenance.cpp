// SPDX-License-Identifier: GPL-3.0-or-later
// The About page (version from the shipped file or the default, the link, the
// product label, Close only) and the Maintenance page's buttons reaching the
// application object at once, shown in their sheets through the modal seam.
#include <QtTest>

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "pages/KestrelleAboutP.h"
#include "pages/KestrelleMP.h"
#include "platform/DataFiles.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "res/ResourceData.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {

// A copy of what the About sheet showed, so that tests can check it after the sheet and page are
// gone. cancelEnabled starts as true, the opposite of what is expected, so a sheet answer that
// never ran fails the check instead of passing it.
struct AboutShown {
    QString version;
    QString okText;
    bool cancelEnabled = true;
    QFont productFont;
    QString linkText;
    QStringList notices;  // every label's text inside the page's notice frame
    bool noticesPlain = true;
};

// Shows the About page in a sheet and returns what was read from it. The answer has to be queued
// before DoModal, which runs it while the sheet is up; it fills the result by reference, lets the
// caller's extra step act on the live sheet, and then presses OK so that DoModal returns.
AboutShown ShowAbout(const std::function<void(CPropertySheet&)>& more = {}) {
    AboutShown shown;
    testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
        auto* page = static_cast<CKestrelleAboutP*>(sheet.Page(0));
        shown.version = page->m_labelVersion->text();
        shown.okText = sheet.OkButton()->text();
        shown.cancelEnabled = sheet.CancelButton()->isEnabled();
        shown.productFont = page->m_labelProductName->font();
        shown.linkText = page->m_labelWebSite->text();
        for (const QFrame* frame : page->findChildren<QFrame*>(Qt::FindDirectChildrenOnly)) {
            // QLabel derives from QFrame, so the search for frames also finds the page's own
            // labels; only real frames hold the notices.
            if (qobject_cast<const QLabel*>(frame) != nullptr) continue;
            for (const QLabel* label : frame->findChildren<QLabel*>()) {
                shown.notices << label->text();
                // One label that is not plain text turns this false for good. With no labels at
                // all it stays true, so a test must also check how many notices were found.
                shown.noticesPlain = shown.noticesPlain && label->textFormat() == Qt::PlainText;
            }
        }
        if (more) more(sheet);
        sheet.PressOK();
    });
    // Declared before the sheet, so the page is destroyed after it.
    CKestrelleAboutP page;
    CPropertySheet sheet("About");
    sheet.AddPage(&page);
    sheet.DoModal();
    return shown;
}

}  // namespace

// The tests share one temporary folder as the program's shared data folder, and QtTest calls init
// before each test and each data row, so a version file never carries over.
class TestAboutMaintenance : public QObject {
    Q_OBJECT
    QTemporaryDir m_shared;

    // Replaces the version file. The QFile closes when this returns, so the bytes are written out
    // before a page reads them. A failed QVERIFY leaves only this helper; the calling test goes
    // on.
    void WriteVersion(const QByteArray& bytes) {
        QFile file(m_shared.filePath("InternalVersion"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

private slots:
    void initTestCase() {
        QVERIFY(m_shared.isValid());
        testing::EnableTestMode(true);
        InitResources();
        kestrelle::platform::testing::SetSharedDataFolder(m_shared.path());
    }
    void init() {
        QFile::remove(m_shared.filePath("InternalVersion"));
        // Drops targets left by an earlier test, so that the link tests compare only what they
        // opened themselves.
        testing::TakeOpenedTargets();
    }

    void aboutWithoutVersionFile() {
        const AboutShown shown = ShowAbout();
        QCOMPARE(shown.version, QString("Version 1.1"));
        QCOMPARE(shown.okText, QString("Close"));
        QVERIFY(!shown.cancelEnabled);
        QCOMPARE(shown.productFont.pointSizeF(), 10.0);
        QCOMPARE(shown.productFont.weight(), QFont::Bold);
        QVERIFY(!shown.linkText.isEmpty());
        // init does not empty the list of captions, so only the newest one is compared.
        QCOMPARE(testing::TakeShownSheetCaptions().last(), QString("About"));
    }

    // The page carries the free-software licence, not a ban on copying.
    void aboutShowsTheLicenceNotice() {
        const AboutShown shown = ShowAbout();
        const QString all = shown.notices.join(QLatin1Char(' '));
        // Guards the next check, which would pass with no notices at all.
        QVERIFY2(shown.notices.size() >= 2, qPrintable(all));
        QVERIFY(shown.noticesPlain);
        for (const char* needed : {"free software", "GNU General Public License", "version 3", "any later version",
                                   "WITHOUT ANY WARRANTY", "GPL-3.0-or-later"})
            QVERIFY2(all.contains(QLatin1String(needed)), needed);
        for (const char* gone : {"penalties", "permission", "not allowed"})
            QVERIFY2(!all.contains(QLatin1String(gone)), gone);
    }

    // Each row gives the file's bytes and the version text expected on the page. Only the first
    // line counts, trimmed: " \n5.0\n" gives the default, not 5.0. The length limit lies between
    // 199 bytes, shown whole, and 200, which give the default rather than a cut text.
    void versionFromTheShippedFile_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("shown");
        QTest::newRow("one line") << QByteArray("1.4.2 (build 77)\n") << "1.4.2 (build 77)";
        QTest::newRow("first line, blanks trimmed") << QByteArray("  2.0 beta \r\nsecond\n") << "2.0 beta";
        QTest::newRow("no line end") << QByteArray("3.1") << "3.1";
        QTest::newRow("UTF-8") << QByteArray("Versi\xc3\xb3n 4") << QString::fromUtf8("Versi\xc3\xb3n 4");
        QTest::newRow("199 bytes fit") << QByteArray(199, 'v') << QString(199, 'v');
        QTest::newRow("200 bytes are too many") << QByteArray(200, 'v') << "Version 1.1";
        QTest::newRow("a very long line") << QByteArray(100000, 'v') + "\nshort\n"
                                          << "Version 1.1";
        QTest::newRow("empty file") << QByteArray() << "Version 1.1";
        QTest::newRow("blank first line") << QByteArray(" \n5.0\n") << "Version 1.1";
        // The length 9 is needed: without it QByteArray would stop at the NUL, and the bytes after
        // it would never reach the file.
        QTest::newRow("text up to a NUL") << QByteArray("6.0\0junk\n", 9) << "6.0";
    }
    void versionFromTheShippedFile() {
        QFETCH(QByteArray, content);
        QFETCH(QString, shown);
        WriteVersion(content);
        QCOMPARE(ShowAbout().version, shown);
    }

    // A directory takes the file's place. The lookup gives an empty string, and the page turns
    // that into its default text.
    void versionFileThatIsNoFile() {
        QVERIFY(QDir(m_shared.path()).mkdir("InternalVersion"));
        QCOMPARE(kestrelle::GetInternalVersion(), QString());
        QCOMPARE(ShowAbout().version, QString("Version 1.1"));
        // The QFile::remove in init does not delete a directory, so the test takes it away itself.
        QDir(m_shared.path()).rmdir("InternalVersion");
    }

    void linkOpensTheMakersSite() {
        ShowAbout([](CPropertySheet& sheet) {
            auto* link = static_cast<CKestrelleAboutP*>(sheet.Page(0))->m_labelWebSite;
            QTest::mouseClick(link, Qt::LeftButton, {}, link->rect().center());
        });
        QCOMPARE(testing::TakeOpenedTargets(), QStringList{QString::fromUtf8(kMakerWebSite)});
    }

    // From the keyboard: Close has the focus at first (Enter closes, it does
    // not open the site); the link is one Shift+Tab away and opens with Enter.
    void linkIsReachedByTheKeyboard() {
        bool closeFirst = false;
        bool linkReached = false;
        // A failed check in here leaves only the lambda, and ShowAbout still closes the sheet. The
        // two flags carry the result out, to be checked again in the test itself.
        ShowAbout([&](CPropertySheet& sheet) {
            auto* link = static_cast<CKestrelleAboutP*>(sheet.Page(0))->m_labelWebSite;
            sheet.activateWindow();
            QTRY_VERIFY(sheet.OkButton()->hasFocus());
            closeFirst = true;
            QTest::keyClick(sheet.OkButton(), Qt::Key_Backtab, Qt::ShiftModifier);
            linkReached = link->hasFocus();
            // Reaching the link must not open it. This also empties the list, so the target found
            // at the end can only come from the Return key.
            QVERIFY(testing::TakeOpenedTargets().isEmpty());
            QTest::keyClick(link, Qt::Key_Return);
        });
        QVERIFY(closeFirst);
        QVERIFY(linkReached);
        QCOMPARE(testing::TakeOpenedTargets(), QStringList{QString::fromUtf8(kMakerWebSite)});
    }

    void maintenanceButtonsActAtOnce() {
        QStringList calls;
        QStringList duringSheet;
        // Queued before the page exists, but run only inside DoModal, when both handlers below are
        // set.
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            auto* page = static_cast<CKestrelleMP*>(sheet.Page(0));
            QCOMPARE(page->Caption(), QString("Maintenance"));
            QTest::mouseClick(page->m_btnRegister, Qt::LeftButton);
            QTest::mouseClick(page->m_btnUnregister, Qt::LeftButton);
            // Copied before Cancel is pressed, to show that the buttons acted while the sheet was
            // still open.
            duringSheet = calls;
            sheet.PressCancel();
        });
        CKestrelleMP page;
        page.m_register = [&calls] { calls << "register"; };
        page.m_unregister = [&calls] { calls << "unregister"; };
        CPropertySheet sheet("Kestrelle Settings");
        sheet.AddPage(&page);
        QCOMPARE(sheet.DoModal(), QDialog::Rejected);
        QCOMPARE(duringSheet, QStringList({"register", "unregister"}));
        QCOMPARE(calls, duringSheet);  // Cancel undoes nothing, adds nothing
    }
};

// The class is declared in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestAboutMaintenance)
#include "test_about_maintenance.moc"
