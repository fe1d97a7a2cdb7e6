// SPDX-License-Identifier: GPL-3.0-or-later
// A profile window on a real X server: keys as the server delivers them
// (Shift+F10 and the Menu key open the context menu at the selected row,
// Ctrl+F4 closes the active profile window, Ctrl+End then Ctrl+P copies the
// last row's password, Enter on a focused button presses it, the find box
// keeps what was typed), the clipboard between programs (a copied password
// read by xclip; items cut here and pasted into the real program, which saves
// them), and a real xdg-open that fails, reported with its reason.
#include <QtTest>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <memory>
#include <string>
#include <vector>

#include "../TestTools.h"
#include "DocFixture.h"
#include "doc/FindHistory.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "pages/KestrelleAddP.h"
#include "pages/KestrelleFindP.h"
#include "platform/PropertySheet.h"
#include "platform/UserStore.h"
#include "res/Resource.h"
#include "store/AtomicFile.h"
#include "store/ByteStream.h"
#include "store/PasswordProfile.h"
#include "store/SettingsRecord.h"
#include "support/TestSeams.h"

using kestrelle::CItemList;

namespace {
// Presses keys through the X server (XTEST), as a keyboard would.
bool Press(const QString& keys) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"), {QStringLiteral("key"), keys});
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

// Runs a command with this program's event loop going, so that it can answer
// the clipboard requests the command makes of it; its standard output.
QByteArray RunServing(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForStarted(5000)) return "<not started>";
    QSignalSpy finished(&process, &QProcess::finished);
    if (!finished.wait(15000)) {
        process.kill();
        return "<timeout>";
    }
    return process.readAllStandardOutput();
}

// Types text through the X server into the focused window.
bool Type(const QString& text) {
    QProcess xdotool;
    xdotool.start(QStringLiteral("xdotool"),
                  {QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("40"), text});
    return xdotool.waitForFinished(10000) && xdotool.exitCode() == 0;
}

// Brings a sheet shown by a test answer to the front, with the keyboard.
bool Activate(QWidget& window) {
    window.activateWindow();
    return QTest::qWaitForWindowActive(&window);
}

QStringList Descriptions(const QString& path, const char* password) {
    std::string error;
    auto stream = kestrelle::CFileStream::OpenForReading(QFile::encodeName(path).toStdString(), error);
    CPasswordProfile profile;
    QStringList texts;
    if (!stream || !profile.Load(*stream, password)) return {QStringLiteral("<unreadable>")};
    for (const CPasswordItem* item = profile.m_pFirstItem; item; item = item->m_pNext)
        texts << QString::fromUtf8(item->m_szDescription.c_str());
    return texts;
}
}  // namespace

using namespace kestrelle::platform;
using namespace kestrelle::res;

class XTestViewKeys : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<DocFixture> m_world;

private slots:
    void initTestCase() { KESTRELLE_REQUIRE_TOOL("xdotool"); }

    void init() {
        m_world = std::make_unique<DocFixture>();
        m_world->Frame()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_world->Frame()));
    }

    void cleanup() { m_world.reset(); }

    void contextMenuKeysOpenAtTheSelectedRow() {
        CKestrelleDoc* document = m_world->NewProfile("Keys", "pw");
        QVERIFY(document);
        for (const char* text : {"Mail", "Bank", "Router"}) AddItem(document, text);
        CItemList* list = m_world->ActiveView()->List();
        list->SetRowSelected(1, true);
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());
        const QRect row = list->visualRect(list->model()->index(1, 0));
        const QPoint rowBottom = list->viewport()->mapToGlobal(row.bottomLeft());

        for (const QString& keys : {QStringLiteral("shift+F10"), QStringLiteral("Menu")}) {
            // The menu runs its own loop once it opens: it is looked at and
            // closed from inside that loop.
            QRect shown;
            int entries = 0;
            QTimer watcher;
            connect(&watcher, &QTimer::timeout, this, [&] {
                if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                    shown = popup->geometry();
                    entries = static_cast<int>(popup->actions().size());
                    popup->close();
                }
            });
            watcher.start(100);
            QVERIFY(Press(keys));
            QTRY_VERIFY2(!shown.isNull(), qPrintable(keys));
            watcher.stop();
            // The Edit commands, opened just below the selected row.
            QVERIFY(entries > 0);
            QVERIFY2(qAbs(shown.top() - rowBottom.y()) <= 2, qPrintable(keys));
            QTRY_VERIFY(!QApplication::activePopupWidget());
        }
    }

    void ctrlF4ClosesTheActiveProfileWindow() {
        QVERIFY(m_world->NewProfile("First", "pw"));
        CKestrelleDoc* second = m_world->NewProfile("Second", "pw");
        QVERIFY(second);
        m_world->ActiveView()->List()->setFocus();
        QTRY_VERIFY(m_world->ActiveView()->List()->hasFocus());
        second->SetModifiedFlag(false);  // nothing to ask about
        QVERIFY(Press(QStringLiteral("ctrl+F4")));
        QTRY_COMPARE(m_world->Documents().size(), size_t(1));
        QCOMPARE(m_world->Documents().front()->ProfileNameText(), QStringLiteral("First"));
    }

    // Ctrl+End goes to the last row and selects it (in view), so that the
    // next Ctrl+P copies the password of the row the user sees.
    void ctrlEndThenCtrlPCopiesTheLastRowsPassword() {
        CKestrelleDoc* document = m_world->NewProfile("Long", "pw");
        QVERIFY(document);
        std::vector<std::string> names, passwords;
        for (int i = 0; i < 60; ++i) {
            names.push_back("Item " + std::to_string(i));
            passwords.push_back("pass-" + std::to_string(i));
        }
        std::vector<ItemTexts> items;
        for (int i = 0; i < 60; ++i) items.push_back({names[i].c_str(), "", passwords[i].c_str()});
        AddItems(document, items);
        CUserSettings().SetInt(kestrelle::kClipboardSecondsKey, 0);
        CItemList* list = m_world->ActiveView()->List();
        list->SetRowSelected(0, true);
        list->setFocus();
        QTRY_VERIFY(list->hasFocus());

        QVERIFY(Press(QStringLiteral("ctrl+End")));
        QTRY_COMPARE(list->currentIndex().row(), 59);
        QCOMPARE(SelectedRows(m_world->ActiveView()), QList<int>{59});
        QVERIFY(list->viewport()->rect().contains(list->visualRect(list->currentIndex())));
        QVERIFY(Press(QStringLiteral("ctrl+p")));
        QTRY_COMPARE(RunServing("xclip", {"-o", "-selection", "clipboard"}), QByteArray("pass-59"));

        QVERIFY(Press(QStringLiteral("Home")));
        QTRY_COMPARE(SelectedRows(m_world->ActiveView()), QList<int>{0});
        QVERIFY(Press(QStringLiteral("ctrl+p")));
        QTRY_COMPARE(RunServing("xclip", {"-o", "-selection", "clipboard"}), QByteArray("pass-0"));
    }

    // "BANK" is in the history; "Bank" typed with Case sensitive on and
    // confirmed with Enter is what is searched and stored.
    void findBoxKeepsWhatWasTyped() {
        CFindHistory history;
        history.m_history = {"BANK"};
        history.m_strLastText = "BANK";
        kestrelle::SettingsRecord record;
        kestrelle::CViewSettings settings(record, nullptr, &history);
        m_world->UseViewSettings(&settings);
        CKestrelleDoc* document = m_world->NewProfile("Find", "pw");
        QVERIFY(document);
        AddItems(document, {{"BANK"}, {"Bank"}});
        QString atEnter;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            QVERIFY(Activate(sheet));
            auto* page = static_cast<CKestrelleFindP*>(sheet.Page(0));
            page->m_checkCaseSensitive->setChecked(true);
            QLineEdit* edit = page->m_comboFind->lineEdit();
            edit->setFocus();
            QTRY_VERIFY(edit->hasFocus());
            edit->clear();
            QVERIFY(Type(QStringLiteral("Bank")));
            QTRY_COMPARE(edit->text().size(), 4);
            atEnter = edit->text();
            QVERIFY(Press(QStringLiteral("Return")));
            QTRY_VERIFY(!sheet.isVisible());
        });
        QVERIFY(m_world->Frame()->OnCommand(ID_EDIT_FIND));
        QCOMPARE(atEnter, QString("Bank"));
        QCOMPARE(history.m_strLastText, std::string("Bank"));
        QCOMPARE(history.m_history, (std::vector<std::string>{"BANK", "Bank"}));
        QCOMPARE(SelectedRows(m_world->ActiveView()), QList<int>{1});
    }

    // In Add Item, Enter on the focused "Generate Password" opens the
    // generator; the sheet stays open.
    void enterOnGeneratePasswordOpensTheGenerator() {
        QVERIFY(m_world->NewProfile("Buttons", "pw"));
        bool generatorShown = false, sheetStayed = false;
        testing::QueueSheetAnswer([&](CPropertySheet& sheet) {
            QVERIFY(Activate(sheet));
            auto* generate = static_cast<CKestrelleAddP*>(sheet.Page(0))->m_btnGenerate;
            QVERIFY(generate);
            generate->setFocus(Qt::TabFocusReason);
            QTRY_VERIFY(generate->hasFocus());
            testing::QueueSheetAnswer([&](CPropertySheet& generator) {
                generatorShown = generator.windowTitle() == QStringLiteral("Generate A Password");
                generator.PressCancel();
            });
            QVERIFY(Press(QStringLiteral("Return")));
            QTRY_VERIFY(generatorShown);
            sheetStayed = sheet.isVisible();
            sheet.PressCancel();
        });
        QVERIFY(m_world->Frame()->OnCommand(ID_ITEM_ADD));
        QVERIFY(generatorShown);
        QVERIFY(sheetStayed);
        QVERIFY(testing::TakeShownMessages().empty());  // OK never ran: no question about the empty password
    }

    // Go To hands the address to the real xdg-open, which finds no program
    // for it here and ends with status 3: the message names the address and
    // the reason.
    void goToReportsAFailingXdgOpen() {
        KESTRELLE_REQUIRE_TOOL("xdg-open");
        QTemporaryDir data;
        QVERIFY(data.isValid());
        const QStringList cleared = {"XDG_CURRENT_DESKTOP",      "DESKTOP_SESSION",         "KDE_FULL_SESSION",
                                     "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID", "DBUS_SESSION_BUS_ADDRESS"};
        QHash<QString, QByteArray> saved;
        for (const QString& name : cleared + QStringList{"XDG_DATA_HOME", "XDG_DATA_DIRS", "BROWSER"})
            saved.insert(name, qgetenv(name.toLatin1().constData()));
        for (const QString& name : cleared) qunsetenv(name.toLatin1().constData());
        qputenv("XDG_DATA_HOME", data.path().toUtf8());
        qputenv("XDG_DATA_DIRS", data.path().toUtf8());
        qputenv("BROWSER", "false");
        testing::SetOpener(QStringLiteral("xdg-open"));

        CKestrelleDoc* document = m_world->NewProfile("Web", "pw");
        QVERIFY(document);
        AddItems(document, {{"Site", "", "", "https://no-handler.example/"}});
        m_world->ActiveView()->List()->SetRowSelected(0, true);
        QVERIFY(m_world->Frame()->OnCommand(ID_ITEM_GOTO));
        std::vector<testing::ShownMessage> shown;
        const auto collect = [&shown] {
            for (auto& message : testing::TakeShownMessages()) shown.push_back(message);
            return !shown.empty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(collect(), 20000);
        testing::SetOpener(QString());
        for (auto it = saved.begin(); it != saved.end(); ++it) {
            if (it.value().isNull())
                qunsetenv(it.key().toLatin1().constData());
            else
                qputenv(it.key().toLatin1().constData(), it.value());
        }
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].text, QString("\"https://no-handler.example/\" could not be opened: no program on this "
                                        "desktop is set to open it (xdg-open ended with status 3)."));
    }

    void passwordReadByAnotherProgram() {
        CKestrelleDoc* document = m_world->NewProfile("Clip", "pw");
        QVERIFY(document);
        AddItem(document, "Mail");
        document->m_profile.m_pFirstItem->SetText(2, "p\xC3\xA4ss w0rd", 10);
        CUserSettings().SetInt(kestrelle::kClipboardSecondsKey, 0);
        m_world->ActiveView()->List()->SetRowSelected(0, true);
        QVERIFY(m_world->Frame()->OnCommand(ID_ITEM_PASSWORD_TO_CLIPBOARD));
        QCOMPARE(RunServing("xclip", {"-o", "-selection", "clipboard"}), QByteArray("p\xC3\xA4ss w0rd"));
        // Only the text: no item block travels with it.
        const QByteArray targets = RunServing("xclip", {"-o", "-selection", "clipboard", "-t", "TARGETS"});
        QVERIFY2(!targets.contains("KestrelleData"), targets.constData());
    }

    void itemsCutHereArePastedIntoTheRunningProgram() {
        const QString program = QStringLiteral(KESTRELLE_BIN_DIR) + QStringLiteral("/kestrelle");
        KESTRELLE_REQUIRE(QFileInfo(program).isExecutable(), "the kestrelle program is not built");
        QTemporaryDir home;
        const QString target = home.filePath("Target.KSF");
        {
            CPasswordProfile profile;
            profile.SetName("Target");
            profile.SetMasterPassword("tp");
            std::string error;
            QVERIFY(kestrelle::AtomicReplaceFile(
                QFile::encodeName(target).toStdString(),
                [&](kestrelle::CByteStream& out, std::string&) { return profile.Save(out); }, error));
        }
        CKestrelleDoc* source = m_world->NewProfile("Source", "pw");
        for (const char* text : {"Mail", "Bank", "Router"}) AddItem(source, text);
        CItemList* list = m_world->ActiveView()->List();
        list->SetRowSelected(0, true);
        list->SetRowSelected(2, true);
        QVERIFY(m_world->Frame()->OnCommand(ID_EDIT_CUT));
        QCOMPARE(list->RowCount(), 1);

        // The other program opens its profile, pastes and saves.
        QProcess other;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* dir : {"config", "runtime"}) QVERIFY(QDir(home.path()).mkpath(dir));
        QFile::setPermissions(home.filePath("runtime"),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        {
            // No tips window in the way of the keys.
            QSettings store(home.filePath("config/Velmora/Kestrelle.conf"), QSettings::IniFormat);
            store.setValue("Tip/StartUp", 1);
        }
        environment.insert("HOME", home.path());
        environment.insert("XDG_CONFIG_HOME", home.filePath("config"));
        environment.insert("XDG_RUNTIME_DIR", home.filePath("runtime"));
        environment.insert("QT_QPA_PLATFORM", "xcb");
        other.setProcessEnvironment(environment);
        other.start(program, {"/newinst", target});
        QVERIFY(other.waitForStarted(10000));
        const auto windowNamed = [](const QString& pattern) {
            QProcess search;
            search.start("xdotool", {"search", "--onlyvisible", "--name", pattern});
            search.waitForFinished(5000);
            return QString::fromUtf8(search.readAllStandardOutput()).trimmed().split('\n').last();
        };
        QString sheet;
        QTRY_VERIFY_WITH_TIMEOUT(!(sheet = windowNamed("^Open Profile$")).isEmpty(), 15000);
        QProcess::execute("xdotool", {"windowfocus", "--sync", sheet});
        QProcess::execute("xdotool", {"type", "--delay", "40", "tp"});
        QVERIFY(Press("Return"));
        QString mainWindow;
        const auto names = [] {
            QProcess search;
            search.start("xdotool", {"search", "--onlyvisible", "--name", "."});
            search.waitForFinished(5000);
            QStringList shown;
            for (const QString& id :
                 QString::fromUtf8(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
                QProcess name;
                name.start("xdotool", {"getwindowname", id});
                name.waitForFinished(5000);
                shown << QString::fromUtf8(name.readAllStandardOutput()).trimmed();
            }
            return shown.join(", ");
        };
        QTRY_VERIFY2_WITH_TIMEOUT(!(mainWindow = windowNamed("^Kestrelle - Target")).isEmpty(), qPrintable(names()),
                                  15000);
        QCOMPARE(QProcess::execute("xdotool", {"windowfocus", "--sync", mainWindow}), 0);
        // Paste asks this program for the items: the loop must keep running
        // until the pasted items mark the profile modified.
        QVERIFY(Press("ctrl+v"));
        QTRY_VERIFY2_WITH_TIMEOUT(!windowNamed("^Kestrelle - \\[?Target \\*").isEmpty(), qPrintable(names()), 15000);
        QVERIFY(Press("ctrl+s"));
        QTRY_COMPARE_WITH_TIMEOUT(Descriptions(target, "tp"), QStringList({"Mail", "Router"}), 15000);
        other.terminate();
        if (!other.waitForFinished(5000)) other.kill();
    }
};

QTEST_MAIN(XTestViewKeys)
#include "xtest_profile_window.moc"
