// SPDX-License-Identifier: GPL-3.0-or-later
// No secret left behind: a profile is made, saved, closed and opened again,
// its password and its items are copied to the clipboard, the items pasted,
// the password report shown, its first item edited and OKed, its items
// filtered through the search field's index (which holds their texts in
// upper case), the profile is saved and closed and
// another owner takes the clipboard. Then the process's whole memory is read
// and no marker text of the profile (item texts, master password) may be
// anywhere in it, in any encoding (MemoryScan.h).
#include <fcntl.h>
#include <unistd.h>
#include <QtTest>

#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QImage>
#include <QLineEdit>
#include <QSet>
#include <QTableView>
#include <cstring>
#include <string>
#include <vector>

#include "DocFixture.h"
#include "MemoryScan.h"
#include "ProfileTestSupport.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/PasswordReport.h"
#include "pages/KestrelleAddP.h"
#include "platform/PropertySheet.h"
#include "platform/UserStore.h"
#include "res/Resource.h"
#include "store/FindMatch.h"
#include "store/SecureMemory.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

using namespace memory_scan;

namespace {
// A file of the test's own: written straight from bytes it then wipes.
bool WriteFile(const QString& path, std::string& bytes) {
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    const bool written = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
    if (fd >= 0) ::close(fd);
    kestrelle::SecureClear(bytes);
    return written;
}
}  // namespace

class TestSecretsAfterClose : public QObject {
    Q_OBJECT

private slots:
    // The scanner itself: a marker that is alive is found in every
    // encoding, and one that was wiped is not.
    void scanFindsALiveMarkerInEveryEncoding() {
        const Marker marker = MakeMarker("probe");
        const std::vector<Needle> needles = NeedlesOf(marker);
        QString text = QStringOf(marker);  // UTF-16
        std::string utf8 = Utf8Of(marker);
        std::u32string utf32;
        std::string latin1;
        for (char32_t masked : marker.maskedPoints) {
            utf32.push_back(masked ^ kMask);
            latin1.push_back(static_cast<char>(masked ^ kMask));
        }
        const QStringList found = MemoryScan(needles).Run();
        for (const Needle& needle : needles)
            QVERIFY2(found.filter(QString::fromStdString(needle.what)).size() > 0, needle.what.c_str());
        Wipe(text);
        kestrelle::SecureClear(utf8);
        kestrelle::SecureZero(utf32.data(), utf32.size() * sizeof(char32_t));
        kestrelle::SecureClear(latin1);
        const QStringList after = MemoryScan(needles).Run();
        QVERIFY2(after.isEmpty(), qPrintable(after.join('\n')));
    }

    void nothingOfAClosedProfileStaysInMemory() {
        const std::vector<Marker> markers = ItemFieldMarkers();
        std::vector<Needle> needles = NeedlesOfAll(markers);
        // The four texts the search field searches.
        for (std::size_t searched : {0, 1, 3, 4})
            for (Needle& n : NeedlesOf(UpperCaseOf(markers[searched]))) needles.push_back(std::move(n));
        {
            DocFixture world;
            CUserSettings().SetInt(kestrelle::kClipboardSecondsKey, 0);
            const QString path = world.PathOf(QStringLiteral("Secrets.KSF"));

            // Made, filled and saved, then closed.
            QString master = QStringOf(markers[5]);
            CKestrelleDoc* made = world.NewProfile(QStringLiteral("Secrets"), master);
            QVERIFY(made);
            std::string texts[5];
            for (int i = 0; i < 5; ++i) texts[i] = Utf8Of(markers[static_cast<size_t>(i)]);
            std::string notes = texts[4] + "\r\nsecond line";
            AddItems(made, {{texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), notes.c_str()},
                            {"plain", "someone", "pw"}});
            for (std::string& t : texts) kestrelle::SecureClear(t);
            kestrelle::SecureClear(notes);
            QVERIFY(world.SaveAs(made, path));
            world.CloseAll();
            QVERIFY(world.Documents().empty());

            // Opened again and used: the password and the items copied, the
            // first item edited and OKed, saved and closed.
            CKestrelleDoc* document = world.OpenProfile(path, master);
            Wipe(master);
            QVERIFY(document);
            CKestrelleView* view = world.ActiveView();
            QVERIFY(view);
            QCOMPARE(view->List()->RowCount(), 2);
            // The search field's index of the texts, made and used.
            view->SetFilterText(QStringLiteral("plain"));
            QCOMPARE(view->List()->RowCount(), 1);
            view->SetFilterText(QString());
            QCOMPARE(view->List()->RowCount(), 2);
            for (int row = 0; row < 2; ++row) {
                view->List()->SetAllSelected(false);
                view->List()->SetRowSelected(row, true);
                if (std::strcmp(view->List()->ItemOfRow(row)->m_szDescription, "plain") != 0) break;
            }
            QVERIFY(world.Frame()->OnCommand(ID_ITEM_PASSWORD_TO_CLIPBOARD));
            QVERIFY(QApplication::clipboard()->mimeData()->hasText());
            QVERIFY(world.Frame()->OnCommand(ID_ITEM_USERNAME_TO_CLIPBOARD));
            QVERIFY(world.Frame()->OnCommand(ID_EDIT_SELECT_ALL));
            QVERIFY(world.Frame()->OnCommand(ID_EDIT_COPY));
            QVERIFY(QApplication::clipboard()->mimeData()->hasFormat(QStringLiteral("KestrelleData")));
            QVERIFY(world.Frame()->OnCommand(ID_EDIT_PASTE));
            QCOMPARE(view->List()->RowCount(), 4);
            // The password report lists them all (each password is now reused),
            // with the descriptions and user names, and is closed.
            int reported = -1;
            testing::QueueDialogAnswer([&reported](QDialog& dialog) {
                auto* report = qobject_cast<kestrelle::CPasswordReportDlg*>(&dialog);
                if (!report) return;
                reported = report->Table()->model()->rowCount();
                QTest::keyClick(report->Table(), Qt::Key_Escape);
            });
            QVERIFY(world.Frame()->OnCommand(ID_VIEW_REPORT));
            QCOMPARE(reported, 4);
            view->List()->SetAllSelected(false);
            for (int row = 0; row < 2; ++row)
                if (std::strcmp(view->List()->ItemOfRow(row)->m_szDescription, "plain") != 0)
                    view->List()->SetRowSelected(row, true);
            bool edited = false;
            testing::QueueSheetAnswer([&edited](CPropertySheet& sheet) {
                edited = !static_cast<CKestrelleAddP*>(sheet.Page(0))->m_editDescription->text().isEmpty();
                sheet.PressOK();
            });
            QVERIFY(world.Frame()->OnCommand(ID_ITEM_MODIFY));
            QVERIFY(edited);
            // Deleted, undone and deleted again: the history holds the texts
            // until the close.
            testing::QueueMessageBoxAnswer(QMessageBox::Yes);
            QVERIFY(world.Frame()->OnCommand(ID_ITEM_DELETE));
            // The question named the item; the seam's record of it is the test's own.
            for (auto& shown : testing::TakeShownMessages()) Wipe(shown.text);
            QVERIFY(world.Frame()->OnCommand(ID_EDIT_UNDO));
            QVERIFY(world.Frame()->OnCommand(ID_EDIT_REDO));
            QVERIFY(document->CanUndo());
            // Made again from the edited items, and left to go with the window.
            view->SetFilterText(QStringLiteral("no such text"));
            QCOMPARE(view->List()->RowCount(), 0);
            QVERIFY(document->DoFileSave());
            world.CloseAll();
            QVERIFY(world.Documents().empty());

            // Another program's content replaces ours.
            QApplication::clipboard()->setText(QStringLiteral("someone else's text"));
            profile_tests::Settle();

            // The program runs on (its main window open) while it is read.
            MemoryScan scan(needles);
            const QStringList found = scan.Run();
            QVERIFY(scan.Mappings() > 10);
            QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 found:\n").arg(found.size()) + found.join('\n')));
        }
    }

    // Import: the readers' buffers, the items they made, the duplicate
    // check's keys and the error sentence that names an entry.
    void nothingOfAnImportStaysInMemory() {
        const std::vector<Marker> markers{MakeMarker("imported description"),    MakeMarker("imported user name"),
                                          MakeMarker("imported password"),       MakeMarker("imported path or URL"),
                                          MakeMarker("imported notes"),          MakeMarker("refused entry's title"),
                                          MakeMarker("refused entry's password")};
        std::vector<Needle> needles = NeedlesOfAll(markers);
        {
            DocFixture world;
            const QString csvPath = world.PathOf(QStringLiteral("items.csv"));
            const QString xmlPath = world.PathOf(QStringLiteral("refused.xml"));
            {
                std::string csv = "Description,User Name,Password,Program/URL,Additional Info\r\n";
                for (int i = 0; i < 5; ++i) {
                    std::string text = Utf8Of(markers[static_cast<size_t>(i)]);
                    csv += text + (i < 4 ? "," : "\r\n");
                    kestrelle::SecureClear(text);
                }
                QVERIFY(WriteFile(csvPath, csv));
                std::string title = Utf8Of(markers[5]);
                std::string password = Utf8Of(markers[6]) + std::string(600, 'x');
                std::string xml =
                    "<?xml version=\"1.0\"?><KeePassFile><Root><Group><Name>G</Name><Entry><String>"
                    "<Key>Title</Key><Value>" +
                    title + "</Value></String><String><Key>Password</Key><Value>" + password +
                    "</Value></String></Entry></Group></Root></KeePassFile>";
                kestrelle::SecureClear(title);
                kestrelle::SecureClear(password);
                QVERIFY(WriteFile(xmlPath, xml));
            }
            CKestrelleDoc* document = world.NewProfile(QStringLiteral("Imports"), QStringLiteral("pw"));
            QVERIFY(document);
            for (const QString& path : {csvPath, csvPath, xmlPath}) {
                testing::QueueFileDialogAnswer(path);
                QVERIFY(world.Run(document, ID_FILE_IMPORT));
            }
            QCOMPARE(world.ActiveView()->ProfileItemCount(), 1);
            std::vector<testing::ShownMessage> shown = testing::TakeShownMessages();
            QCOMPARE(shown.size(), 3u);
            QCOMPARE(shown[2].icon, QMessageBox::Critical);
            for (auto& message : shown) Wipe(message.text);
            testing::QueueMessageBoxAnswer(QMessageBox::No);  // not saved
            world.CloseAll();
            QVERIFY(world.Documents().empty());
            QFile::remove(csvPath);
            QFile::remove(xmlPath);

            MemoryScan scan(needles);
            const QStringList found = scan.Run();
            QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 found:\n").arg(found.size()) + found.join('\n')));
        }
    }

    // The rows of a shown profile window are drawn (which lays their texts
    // out as UTF-16 strings in the view, its delegate and the style), then
    // the profile is closed, or the whole main window: no field of the
    // drawn item may remain, in any encoding.
    void nothingOfADrawnListStaysAfterClose_data() {
        QTest::addColumn<bool>("wholeWindow");
        QTest::newRow("profile closed") << false;
        QTest::newRow("main window closed") << true;
    }
    void nothingOfADrawnListStaysAfterClose() {
        QFETCH(bool, wholeWindow);
        const std::vector<Marker> markers = ItemFieldMarkers();
        std::vector<Needle> needles = NeedlesOfAll(markers);
        {
            DocFixture world;
            const QString path = world.PathOf(QStringLiteral("Drawn.KSF"));
            QString master = QStringOf(markers[5]);
            CKestrelleDoc* made = world.NewProfile(QStringLiteral("Drawn"), master);
            QVERIFY(made);
            std::string texts[5];
            for (int i = 0; i < 5; ++i) texts[i] = Utf8Of(markers[static_cast<size_t>(i)]);
            // The marked item is the last row, so its cells are the last drawn.
            AddItems(made,
                     {{"first", "someone", "pw", "https://example.org/"},
                      {texts[0].c_str(), texts[1].c_str(), texts[2].c_str(), texts[3].c_str(), texts[4].c_str()}});
            for (std::string& t : texts) kestrelle::SecureClear(t);
            QVERIFY(world.SaveAs(made, path));
            world.CloseAll();

            CKestrelleDoc* document = world.OpenProfile(path, master);
            Wipe(master);
            QVERIFY(document);
            CKestrelleView* view = world.ActiveView();
            QVERIFY(view);
            QCOMPARE(view->List()->RowCount(), 2);
            QVERIFY(QTest::qWaitForWindowExposed(world.Frame()));
            QTRY_VERIFY(view->List()->isVisible());
            // Drawn for real: the last row's cells show text (more than one colour).
            const QImage drawn = view->List()->viewport()->grab().toImage();
            const QRect lastRow = view->List()->visualRect(view->List()->model()->index(1, 1));
            QVERIFY(!lastRow.isEmpty());
            QSet<QRgb> colours;
            for (int y = lastRow.top(); y <= lastRow.bottom() && y < drawn.height(); ++y)
                for (int x = lastRow.left(); x <= lastRow.right() && x < drawn.width(); ++x)
                    colours.insert(drawn.pixel(x, y));
            QVERIFY2(colours.size() > 2, "the last row was not drawn");
            QCoreApplication::processEvents();

            if (wholeWindow) {
                QVERIFY(world.Frame()->close());
            } else {
                QVERIFY(world.Frame()->OnCommand(ID_FILE_CLOSE));
            }
            profile_tests::Settle();
            QVERIFY(world.Documents().empty());

            MemoryScan scan(needles);
            const QStringList found = scan.Run();
            QVERIFY(scan.Mappings() > 10);
            QVERIFY2(found.isEmpty(), qPrintable(QStringLiteral("%1 found:\n").arg(found.size()) + found.join('\n')));
        }
    }
};

QTEST_MAIN(TestSecretsAfterClose)
#include "test_secrets_after_close.moc"
