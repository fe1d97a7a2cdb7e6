// SPDX-License-Identifier: GPL-3.0-or-later
// The program in German: run with LANG=de_DE.UTF-8 and LANGUAGE=de (see
// CMakeLists.txt), it loads Qt's translations and its own, and menus, pages,
// messages, the store's messages and Qt's own buttons speak German.
#include <QDialogButtonBox>
#include <QLabel>
#include <QLocale>
#include <QMenu>
#include <QPushButton>
#include <QtTest>
#include <cstdint>
#include <string>
#include <vector>

#include "app/MainFrame.h"
#include "app/Translations.h"
#include "doc/KestrelleDoc.h"
#include "pages/KestrellePWDP.h"
#include "platform/PropertySheet.h"
#include "platform/StoreMessages.h"
#include "res/ResourceData.h"
#include "store/ItemBlock.h"
#include "store/ItemImport.h"
#include "store/PasswordProfile.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;

// Checks that German text reaches the user by several routes: Qt's own buttons, the menu bar, a
// page's labels, a document message, plural forms and the store's sentences. Everything after the
// first slot depends on initTestCase having put the translations on the application object. The
// store's sentences are table-driven: the _data slot builds English rows, partly by making the
// store's own functions fail, and storeMessagesAreGerman passes each through StoreMessage.
class TestTranslations : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this slot first and skips the tests if it fails, so a run without the German
    // environment stops here with the languages it found.
    void initTestCase() {
        // Qt reads the variables itself: no generated locale is needed.
        QVERIFY2(QLocale::system().uiLanguages().value(0).startsWith(QLatin1String("de")),
                 qPrintable(QLocale::system().uiLanguages().join(QLatin1Char(' '))));
        testing::EnableTestMode(true);
        kestrelle::res::InitResources();
        // Has to come before any widget is built: a caption already set is not looked up again by
        // itself.
        kestrelle::app::InstallTranslations(*QCoreApplication::instance());
    }

    void qtsOwnButtonsAreGerman() {
        QDialogButtonBox box(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // Cancel is the telling button, since "OK" reads the same in German.
        QCOMPARE(box.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Abbrechen"));
    }

    void menusAreGerman() {
        CMainFrame frame;
        QVERIFY(frame.Create());
        const QList<QMenu*> popups = frame.MenuBarPopups();
        // Guards the next lines: value(0) of an empty list is a null pointer.
        QVERIFY(!popups.isEmpty());
        QCOMPARE(popups.value(0)->title(), QStringLiteral("&Datei"));
        QStringList texts;
        // The texts are gathered first so that a failure can print the whole menu; the item's
        // position does not matter.
        for (QAction* action : popups.value(0)->actions()) texts << action->text();
        QVERIFY2(texts.contains(QStringLiteral("&Beenden")), qPrintable(texts.join(QLatin1Char('|'))));
    }

    void pageLabelsAreGerman() {
        CKestrellePWDP page;
        QStringList labels;
        QString caption;
        // Queued before DoModal, which blocks until the sheet closes: the answer collects the
        // labels while the sheet is up, then cancels it. It captures locals by reference, so they
        // must outlive DoModal.
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            for (const QLabel* label : page.findChildren<QLabel*>()) labels << label->text();
            caption = sheet.windowTitle();
            sheet.PressCancel();
        });
        CPropertySheet sheet(QStringLiteral("x"));
        sheet.AddPage(&page);
        sheet.DoModal();
        QVERIFY2(labels.contains(QStringLiteral("Passwort eingeben:")), qPrintable(labels.join(QLatin1Char('|'))));
    }

    void messagesAreGerman() {
        QCOMPARE(CKestrelleDoc::OpenFailedText(QStringLiteral("/tmp/a.KSF"), QStringLiteral("R")),
                 QString::fromUtf8("Die Datei \u201E/tmp/a.KSF\u201C konnte nicht ge\u00F6ffnet werden.\n\nR"));
    }

    // German has one form for one and another for the rest; the compiled
    // translation must know which is which.
    void pluralsFollowTheCount() {
        // Context and source text are the lookup key, "(s)" included; on a mismatch translate
        // returns this English text with %n filled in.
        const char* text =
            "%n item record(s) of this profile are damaged and could not be read, so they are not shown.";
        // A count of 1 selects "ist", the 3 below selects "sind", and %n becomes the number in
        // both.
        QVERIFY(QCoreApplication::translate("CKestrelleDoc", text, nullptr, 1)
                    .startsWith(QString::fromUtf8("1 Eintragsdatensatz dieses Profils ist besch\u00E4digt")));
        QVERIFY(QCoreApplication::translate("CKestrelleDoc", text, nullptr, 3)
                    .startsWith(QString::fromUtf8("3 Eintragsdatens\u00E4tze dieses Profils sind besch\u00E4digt")));
    }

    // The store's own sentences, as the store writes them, reach the user in
    // German; their variable parts (a path, a number) are kept as they are,
    // even a path that looks like a marker or like another message.
    void storeMessagesAreGerman_data() {
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("german");
        using kestrelle::FileShape;
        const auto notAProfile = [](const std::string& path, FileShape shape, std::uint64_t length) {
            return QString::fromStdString(kestrelle::NotAProfileText(path, {shape, length, 0}));
        };
        QTest::newRow("empty") << notAProfile("/p/a.KSF", FileShape::Empty, 0)
                               << QString::fromUtf8(
                                      "\u201E/p/a.KSF\u201C ist kein Kestrelle-Profil: Die Datei ist leer.");
        QTest::newRow("number kept")
            << notAProfile("/p/b.KSF", FileShape::TooShort, 3)
            << QString::fromUtf8("\u201E/p/b.KSF\u201C ist kein Kestrelle-Profil: Die Datei ist zu kurz (3 Bytes).");
        // The path holds both a place marker and the wording of a reason. Filling a template with
        // chained arg() calls would put the second value into the path's own %2.
        QTest::newRow("path like a marker")
            << notAProfile("/p/%2 it is empty", FileShape::Empty, 0)
            << QString::fromUtf8("\u201E/p/%2 it is empty\u201C ist kein Kestrelle-Profil: Die Datei ist leer.");
        std::vector<kestrelle::ItemImage> images;
        std::string reason;
        const std::uint8_t shortBlock[1] = {0};
        // One byte cannot hold the count, so parsing returns false and leaves the sentence for the
        // next row in reason.
        QVERIFY(!kestrelle::ParseItemBlock(shortBlock, sizeof shortBlock, images, reason));
        QTest::newRow("paste") << QString::fromStdString(reason)
                               << QString::fromUtf8(
                                      "Die Eintr\u00E4ge in der Zwischenablage k\u00F6nnen nicht "
                                      "eingef\u00FCgt werden: Die Daten sind zu kurz f\u00FCr eine "
                                      "Anzahl von Eintr\u00E4gen.");
        // Both outer sentences are translated, while the innermost reason, "Disk full", passes
        // through unchanged.
        QTest::newRow("nested reason")
            << QStringLiteral("Cannot note the temporary file of clear text: cannot write the journal: Disk full")
            << QString::fromUtf8(
                   "Die tempor\u00E4re Klartextdatei l\u00E4sst sich nicht vermerken: das Journal "
                   "l\u00E4sst sich nicht schreiben: Disk full");
        // Cutting at the first ": " would give the folder "/a" and the reason "b: No such file or
        // directory"; the whole "/a: b" must survive.
        QTest::newRow("folder with a colon")
            << QStringLiteral("Cannot find the folder /a: b: No such file or directory")
            << QString::fromUtf8("Der Ordner /a: b ist nicht zu finden: No such file or directory");
        try {
            kestrelle::ImportSource::Open("/nonexistent-folder/export.csv");
            // Reached only if Open does not throw; QFAIL then records the failure and leaves the
            // function, so the last row is not added either.
            QFAIL("a missing file was opened");
        } catch (const kestrelle::ImportSourceError& e) {
            QTest::newRow("import source") << QString::fromUtf8(e.what())
                                           << QStringLiteral("/nonexistent-folder/export.csv: Die Datei gibt es nicht");
        }
        // A sentence without a translation must come back word for word, not empty.
        QTest::newRow("unknown stays") << QStringLiteral("Something new went wrong")
                                       << QStringLiteral("Something new went wrong");
    }
    void storeMessagesAreGerman() {
        QFETCH(QString, message);
        QFETCH(QString, german);
        QCOMPARE(kestrelle::StoreMessage(message.toStdString()), german);
    }
};

// The widgets above need the application object this macro creates before it runs the slots.
QTEST_MAIN(TestTranslations)
#include "test_translations.moc"
