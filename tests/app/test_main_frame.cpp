// SPDX-License-Identifier: GPL-3.0-or-later
// The main frame: commands reaching their owners and their rules, menus
// switching with the profile windows, accelerators, toolbar, status bar,
// dropped files and the Window commands.
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QRegularExpression>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTranslator>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "../doc/DocFixture.h"
#include "../doc/ProfileTestSupport.h"
#include "app/KestrelleApp.h"
#include "app/MainFrame.h"
#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "platform/Clipboard.h"
#include "platform/CommandActions.h"
#include "platform/PropertySheet.h"
#include "platform/UserStore.h"
#include "res/Resource.h"
#include "support/TestSeams.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using profile_tests::Settle;

namespace {
// Master password of the profiles made here. The tests that open a saved profile again answer its
// password prompt with this same constant, so both ends have to agree.
const QString kPassword = QStringLiteral("Tarn-Quill-93");

// Depth-first search through a menu and its submenus. The whole text has to match, mnemonic and
// the key name after the tab included, so "&Add..." alone does not find "&Add...\tInsert". An
// entry is compared before its submenu is entered; nullptr means not found.
QAction* FindAction(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
        if (action->menu())
            if (QAction* inner = FindAction(action->menu(), text)) return inner;
    }
    return nullptr;
}

// Keeps the menus' order and their ampersands, so one comparison checks which menus are there,
// their order and their mnemonics.
QStringList Titles(const QList<QMenu*>& menus) {
    QStringList titles;
    for (QMenu* menu : menus) titles << menu->title();
    return titles;
}

// Searches the menu bar as it is at the call. "&Edit" and "&Window" are there while a profile
// window is open and give nullptr otherwise, so a test looks a menu up after the step that
// switches the bar.
QMenu* MenuTitled(CMainFrame* main, const QString& title) {
    for (QMenu* menu : main->MenuBarPopups())
        if (menu->title() == title) return menu;
    return nullptr;
}

// German for a few command texts.
class CTestTranslator : public QTranslator {
public:
    // Looks up "context|source text" and ignores the disambiguation and the plural number. A text
    // missing from the table gives a null string, which Qt takes as no translation, so the English
    // source text is shown.
    QString translate(const char* context, const char* sourceText, const char*, int) const override {
        static const QHash<QByteArray, QString> words{
            {"Commands|&View", QStringLiteral("&Ansicht")},
            {"Commands|&Toolbar", QStringLiteral("&Werkzeugleiste")},
            {"Commands|New", QStringLiteral("Neu")},
            {"CKestrelleView|%d Items", QStringLiteral("%d Einträge")},
            {"CKestrelleDoc|Save changes to %1?", QStringLiteral("Änderungen an %1 speichern?")},
        };
        return words.value(QByteArray(context) + '|' + sourceText);
    }
    // A translator that has loaded no file counts as empty, and installTranslator() returns false
    // for an empty one. The tests verify that result, so the override is needed for the table to
    // count.
    bool isEmpty() const override { return false; }
};

// Answers the next sheet with Cancel and notes its caption: how a test sees
// that Add Item or Edit Item ran.
void NoteNextSheet(QStringList& captions) {
    // One call serves one sheet; a test expecting two sheets calls it twice. The list is captured
    // by reference and has to outlive the sheet. Cancel keeps the profile as it was, so item
    // counts can be compared afterwards.
    testing::QueueSheetAnswer([&captions](CPropertySheet& sheet) {
        captions << sheet.windowTitle();
        sheet.PressCancel();
    });
}
}  // namespace

class TestMainFrame : public QObject {
    Q_OBJECT

private:
    // Owns the running program. Pointers to the frame, documents, views or actions hold no longer
    // than this object, which cleanup() destroys.
    std::unique_ptr<DocFixture> m_world;
    QTemporaryDir m_files;

    CMainFrame* Main() const { return m_world->Frame(); }
    CKestrelleApp* App() const { return m_world->App(); }
    // With the empty name the profile is titled Profile1, Profile2 and so on. It becomes the
    // active document and starts out modified, so closing it through File Close asks whether to
    // save.
    CKestrelleDoc* NewDocument() { return m_world->NewProfile(QString(), kPassword); }
    // Asks the frame at the call, so the answer changes when a window is made or activated. Tests
    // that need one particular view keep the pointer.
    CKestrelleView* ActiveView() const { return Main()->ActiveView(); }
    // A profile with one item, selected.
    CKestrelleDoc* NewDocumentWithSelection() {
        // The item comes first, because row 0 exists only once it has been added. Its password is
        // "secret", which the copying tests look for on the clipboard.
        CKestrelleDoc* document = NewDocument();
        AddItem(document, "Bank");
        ActiveView()->List()->SetRowSelected(0, true);
        return document;
    }
    // Makes a profile, saves it and closes it again, so that callers counting open documents
    // afterwards count just those they open themselves. The name serves as profile name, item name
    // and file name.
    QString SavedProfile(const QString& name) {
        const QString path = m_files.filePath(name);
        CKestrelleDoc* document = m_world->NewProfile(name, kPassword);
        AddItem(document, name.toUtf8().constData());
        // A failed save is reported as an empty path and leaves the document open.
        if (!m_world->SaveAs(document, path)) return {};
        document->OnCloseDocument();
        Settle();
        return path;
    }

private slots:
    void init() {
        m_world = std::make_unique<DocFixture>();
        CUserSettings().Store().remove(QStringLiteral("Recent File List"));
        App()->Profiles().LoadRecentFiles(5);
        Main()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(Main()));
    }

    void cleanup() {
        // The program is destroyed before the remaining events are dealt with, so nothing it left
        // pending runs into the next test.
        m_world.reset();
        Settle();
    }

    void commandsGoToTheirOwners() {
        // Numbers among the program's own commands that no resource uses.
        constexpr int kMadeUp = ID_FILE_EXPORT + 1000;
        // Owners write their names here as their commands run, so one comparison shows both which
        // handlers ran and in what order.
        QStringList trail;
        std::vector<CKestrelleView*> viewsReached;
        // Returns a handler that takes its owner as auto&, so the same helper serves the document,
        // the frame and the application, whose types differ.
        const auto note = [&trail](const char* name) { return [&trail, name](auto&) { trail << name; }; };
        CCommandActions& actions = Main()->Actions();
        // The four numbers go to view, document, frame and application in that order. The first
        // two need a profile window, which is why k >= 2 below picks those that can run without
        // one. The view's handler also records which view it was given.
        actions.Declare(Bind(std::vector<Command<CKestrelleView>>{{{kMadeUp}, [&](CKestrelleView& v) {
                                                                       trail << "view";
                                                                       viewsReached.push_back(&v);
                                                                   }}}));
        actions.Declare(Bind(std::vector<Command<CKestrelleDoc>>{{{kMadeUp + 1}, note("doc")}}));
        actions.Declare(Bind(std::vector<Command<CMainFrame>>{{{kMadeUp + 2}, note("main")}}));
        actions.Declare(Bind(std::vector<Command<CKestrelleApp>>{{{kMadeUp + 3}, note("app")}}));

        // Without a profile window the view's and the profile's are greyed and do not run.
        for (int k = 0; k < 4; ++k) QCOMPARE(Main()->QueryCommand(kMadeUp + k).IsEnabled(), k >= 2);
        // OnCommand() tells whether the command ran: false for 0 and 1, true for 2 and 3. The
        // trail then confirms that the refused handlers were not called.
        for (int k = 0; k < 4; ++k) QCOMPARE(Main()->OnCommand(kMadeUp + k), k >= 2);
        QCOMPARE(trail, QStringList({"main", "app"}));

        trail.clear();
        QVERIFY(NewDocument());
        for (int k = 0; k < 4; ++k) QVERIFY(Main()->OnCommand(kMadeUp + k));
        QCOMPARE(trail, QStringList({"view", "doc", "main", "app"}));

        // A command given for a view goes to that view, not the active one.
        CKestrelleView* first = ActiveView();
        // The second window shows the same document and becomes active, so from here the first
        // view and the active view differ. The checks below depend on that.
        QVERIFY(Main()->OnCommand(ID_WINDOW_NEW));
        CKestrelleView* second = ActiveView();
        QVERIFY(second && second != first);
        viewsReached.clear();
        // Were the second argument ignored, the active second view would be recorded instead of
        // the first.
        QVERIFY(Main()->OnCommand(kMadeUp, first));
        QCOMPARE(viewsReached, std::vector<CKestrelleView*>{first});

        // A posted command runs later, on the same owner.
        trail.clear();
        viewsReached.clear();
        // Posted from the view that is not active, so the later check also shows that a posted
        // command remembers its sender.
        emit first->commandPosted(kMadeUp);
        Main()->PostCommand(kMadeUp + 2);
        // Has to come before anything that runs the event loop: QTRY_COMPARE on the next line does
        // run it, and the posted commands are carried out there.
        QVERIFY(trail.isEmpty());
        QTRY_COMPARE(trail, QStringList({"view", "main"}));
        QCOMPARE(viewsReached, std::vector<CKestrelleView*>{first});

        // Nobody knows it: not run, and disabled.
        QVERIFY(!Main()->OnCommand(kMadeUp + 99));
        QVERIFY(!Main()->QueryCommand(kMadeUp + 99).IsEnabled());
    }

    void rulesDecideWhetherHandlersRun() {
        CKestrelleDoc* document = NewDocument();
        AddItem(document, "Bank");
        // Delete's rule wants a selection.
        QVERIFY(!Main()->QueryCommand(ID_ITEM_DELETE).IsEnabled());
        QVERIFY(!Main()->OnCommand(ID_ITEM_DELETE));
        QCOMPARE(document->m_profile.GetItemCount(), 1);
        ActiveView()->List()->SetRowSelected(0, true);
        testing::QueueMessageBoxAnswer(QMessageBox::Yes);
        QVERIFY(Main()->OnCommand(ID_ITEM_DELETE));
        QCOMPARE(document->m_profile.GetItemCount(), 0);

        // A handler without a rule is enabled; a check mark comes from a rule.
        QVERIFY(Main()->QueryCommand(ID_ITEM_ADD).IsEnabled());
        QVERIFY(!Main()->QueryCommand(ID_ITEM_ADD).checked.has_value());
        QVERIFY(Main()->QueryCommand(ID_VIEW_STATUS_BAR).IsChecked());
        // Declared without a handler: greyed although its owner is there.
        QVERIFY(!Main()->QueryCommand(ID_NEXT_PANE).IsEnabled());
        QVERIFY(!Main()->OnCommand(ID_NEXT_PANE));
    }

    void menusSwitchWithProfileWindows() {
        QCOMPARE(Main()->CurrentMenuId(), IDR_MAINFRAME);
        QCOMPARE(Titles(Main()->MenuBarPopups()), QStringList({"&File", "&View", "&Help"}));
        QVERIFY(NewDocument());
        QCOMPARE(Main()->CurrentMenuId(), IDR_KESTRELLE_TYPE);
        QCOMPARE(Titles(Main()->MenuBarPopups()), QStringList({"&File", "&Edit", "&View", "&Window", "&Help"}));
        testing::QueueMessageBoxAnswer(QMessageBox::No);
        QVERIFY(Main()->OnCommand(ID_FILE_CLOSE));
        Settle();
        QCOMPARE(Main()->CurrentMenuId(), IDR_MAINFRAME);
        QCOMPARE(Titles(Main()->MenuBarPopups()), QStringList({"&File", "&View", "&Help"}));
    }

    void menuEntriesShowKeysPromptsAndState() {
        QVERIFY(NewDocument());
        QMenu* edit = MenuTitled(Main(), "&Edit");
        QVERIFY(edit);
        // Emitting the signal by hand does for the entries what opening the menu would, without a
        // popup that has to be closed again.
        emit edit->aboutToShow();
        QAction* add = FindAction(edit, "&Add...\tInsert");
        QVERIFY(add);
        QCOMPARE(add->statusTip(), QStringLiteral("Add a new password item"));
        QCOMPARE(add->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_Insert)});  // the table's key
        QVERIFY(add->isEnabled());
        QAction* copy = FindAction(edit, "&Copy\tCtrl+C");
        QVERIFY(copy);
        // A profile is open but nothing is selected, so Copy is greyed while Add is enabled.
        // Adding and selecting an item below turns it on, seen through the same action pointer.
        QVERIFY(!copy->isEnabled());
        AddItem(Main()->ActiveDocument(), "Bank");
        ActiveView()->List()->SetRowSelected(0, true);
        emit edit->aboutToShow();
        QVERIFY(copy->isEnabled());

        // Choosing an entry runs its command on its owner.
        QStringList sheets;
        // The sheet runs inside trigger(), so the answer that cancels it is queued first.
        NoteNextSheet(sheets);
        add->trigger();
        QCOMPARE(sheets, QStringList({"Add Item"}));

        QMenu* file = MenuTitled(Main(), "&File");
        emit file->aboutToShow();
        QAction* save = FindAction(file, "&Save\tCtrl+S");
        QVERIFY(save->isEnabled());
    }

    void oneActionPerCommandEverywhere() {
        // The selection is needed for the password command to be enabled, which the context menu
        // part checks at the end.
        NewDocumentWithSelection();
        CKestrelleView* view = ActiveView();
        CCommandActions& actions = Main()->Actions();
        // Menu bar, toolbar, drop-down and a context menu hold the same action.
        QMenu* edit = MenuTitled(Main(), "&Edit");
        QAction* add = FindAction(edit, "&Add...\tInsert");
        QCOMPARE(add, actions.Find(ID_ITEM_ADD));
        QCOMPARE(Main()->ToolbarButton(ID_ITEM_ADD)->defaultAction(), add);
        // The action carries its command number as data, which links a chosen entry back to its
        // command.
        QCOMPARE(add->data().toInt(), ID_ITEM_ADD);
        QAction* password = actions.Find(ID_ITEM_PASSWORD_TO_CLIPBOARD);
        QCOMPARE(Main()->ToolbarButton(ID_ITEM_PASSWORD_TO_CLIPBOARD)->defaultAction(), password);
        QVERIFY(Main()->ToolbarButton(ID_ITEM_PASSWORD_TO_CLIPBOARD)->menu()->actions().contains(password));
        // The path {1} counts from 0 in the profile menu bar, File, Edit, View and so on, and so
        // takes the Edit menu. Without a parent, the menu is owned by the unique_ptr alone.
        std::unique_ptr<QMenu> context(actions.BuildPopupMenu(IDR_KESTRELLE_TYPE, {1}, nullptr));
        QCOMPARE(FindAction(context.get(), "&Add...\tInsert"), add);
        QCOMPARE(FindAction(context.get(), "&Password to Clipboard\tCtrl+P"), password);

        // A context menu shows the view's states and sends the chosen command
        // to the view.
        bool passwordEnabled = false;
        // TrackPopupMenu() returns only after a choice or a close, so the choice is scheduled
        // ahead and made by this timer while the popup is open. It finds the popup, notes the
        // state of the password entry, then picks Add with Return.
        QTimer::singleShot(50, [&passwordEnabled] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                QAction* entry = FindAction(popup, "&Password to Clipboard\tCtrl+P");
                passwordEnabled = entry && entry->isEnabled();
                popup->setActiveAction(FindAction(popup, "&Add...\tInsert"));
                QTest::keyClick(popup, Qt::Key_Return);
            }
        });
        // Never left hanging should the key go astray.
        QTimer::singleShot(5000, [] {
            // If the popup is closed here, no command was chosen and the comparison with
            // ID_ITEM_ADD fails instead of the test waiting without end.
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        QStringList sheets;
        NoteNextSheet(sheets);
        // The sheets that made the profile have gone, and with them their
        // activation changes, which would close a popup at once.
        QTRY_COMPARE(QGuiApplication::applicationState(), Qt::ApplicationActive);
        // Handles what is still queued from the change of activation before the popup opens.
        QCoreApplication::processEvents();
        // The view is passed along, and the return value is the number of the chosen command. The
        // caption list then shows that the command also ran.
        QCOMPARE(Main()->TrackPopupMenu(Main()->geometry().center(), view), ID_ITEM_ADD);
        QCOMPARE(sheets, QStringList({"Add Item"}));
        QVERIFY(passwordEnabled);
    }

    void statesFollowChangesWithoutPolling() {
        QAction* save = Main()->Actions().Find(ID_FILE_SAVE);
        QAction* add = Main()->Actions().Find(ID_ITEM_ADD);
        QVERIFY(!save->isEnabled());
        QVERIFY(!add->isEnabled());
        CKestrelleDoc* doc = NewDocument();
        // The new active window reaches the actions at once.
        QVERIFY(save->isEnabled());
        QVERIFY(add->isEnabled());
        // So does a change of the modified flag, for a rule that reads it.
        constexpr int kProbe = ID_FILE_EXPORT + 1001;
        CCommandActions& actions = Main()->Actions();
        const auto ruled = [](std::function<CommandState(CMainFrame&)> rule) {
            return Bind(std::vector<Command<CMainFrame>>{{{kProbe}, [](CMainFrame&) {}, rule}});
        };
        actions.Declare(
            ruled([doc = QPointer<CKestrelleDoc>(doc)](CMainFrame&) { return Enabled(doc && doc->IsModified()); }));
        QAction* probe = Main()->Actions().Action(kProbe);
        doc->SetModifiedFlag(false);
        QVERIFY(!probe->isEnabled());
        doc->SetModifiedFlag(true);
        QVERIFY(probe->isEnabled());
        // A selection the view announces, and what the clipboard holds, as
        // soon as they change: a key or button used next meets the new state.
        QAction* password = Main()->Actions().Find(ID_ITEM_PASSWORD_TO_CLIPBOARD);
        QVERIFY(!password->isEnabled());
        AddItem(doc, "Bank");
        ActiveView()->List()->SetRowSelected(0, true);
        QVERIFY(password->isEnabled());
        password->trigger();  // a disabled action would ignore it
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("secret"));
        actions.Declare(ruled(
            [](CMainFrame&) { return Enabled(QGuiApplication::clipboard()->text() == QStringLiteral("paste me")); }));
        QGuiApplication::clipboard()->setText(QStringLiteral("paste me"));
        QTRY_VERIFY(probe->isEnabled());
        QGuiApplication::clipboard()->clear();
        QTRY_VERIFY(!probe->isEnabled());

        testing::QueueMessageBoxAnswer(QMessageBox::No);
        QVERIFY(Main()->OnCommand(ID_FILE_CLOSE));
        Settle();
        QVERIFY(!save->isEnabled());

        // Nothing in the idle window runs a timer.
        QVERIFY(NewDocument());
        QTest::qWait(300);
        QList<QObject*> objects = Main()->findChildren<QObject*>();
        objects << Main();
        for (QObject* object : objects) {
            const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(object);
            QVERIFY2(timers.isEmpty(), object->metaObject()->className());
        }
    }

    void titleNamesTheActiveProfile() {
        const QString program = QStringLiteral("Kestrelle");
        QCOMPARE(Main()->windowTitle(), program);
        CKestrelleDoc* first = NewDocument();
        QCOMPARE(Main()->windowTitle(), program + " - Profile1 *");
        first->m_profile.SetName("Bank stuff");
        first->SetTitle(QString());
        QCOMPARE(Main()->windowTitle(), program + " - Bank stuff *");
        QVERIFY(NewDocument());
        QCOMPARE(Main()->windowTitle(), program + " - Profile2 *");
        Main()->ActiveChild()->showMaximized();
        QTRY_COMPARE(Main()->windowTitle(), program + " - [Profile2[*]]");
        QVERIFY(Main()->isWindowModified());
        Main()->ActiveChild()->showNormal();
        QTRY_COMPARE(Main()->windowTitle(), program + " - Profile2 *");
        QVERIFY(!Main()->isWindowModified());
        Main()->MdiArea()->setActiveSubWindow(first->Frames().front());
        QTRY_COMPARE(Main()->windowTitle(), program + " - Bank stuff *");
        App()->CloseAllDocuments();
        Settle();
        QTRY_COMPARE(Main()->windowTitle(), program);
    }

    void windowKeys() {
        QVERIFY(NewDocument());
        QVERIFY(NewDocument());
        QMdiSubWindow* second = Main()->ActiveChild();
        // With two windows one step reaches the other window and a second step comes back, which
        // shows that the key goes round.
        QTest::keyClick(Main(), Qt::Key_F6, Qt::ControlModifier);
        QVERIFY(Main()->ActiveChild() != second);
        QTest::keyClick(Main(), Qt::Key_F6, Qt::ControlModifier);
        QCOMPARE(Main()->ActiveChild(), second);
    }

    void recentFilesFillTheFileMenu() {
        QMenu* file = MenuTitled(Main(), "&File");
        emit file->aboutToShow();
        // With no recent files the placeholder stays visible but greyed.
        QAction* placeholder = FindAction(file, "Recent File");
        QVERIFY(placeholder->isVisible());
        QVERIFY(!placeholder->isEnabled());

        // Saving the profile is what puts it on the recent list.
        const QString path = SavedProfile("menu.KSF");
        QVERIFY(!path.isEmpty());
        // The menu bar switched to the profile's menus and back meanwhile, so the menu is looked
        // up again instead of using the earlier pointer.
        file = MenuTitled(Main(), "&File");
        emit file->aboutToShow();
        QVERIFY(!FindAction(file, "Recent File"));  // the first recent-file command shows the file now
        QAction* entry = nullptr;
        for (QAction* a : file->actions())
            if (a->text().startsWith("&1 ")) entry = a;
        QVERIFY(entry);
        QVERIFY(entry->text().endsWith("menu.KSF"));
        QCOMPARE(entry->statusTip(), QStringLiteral("Open this profile"));
        QVERIFY(entry->isEnabled());
        // Opening the file asks for its master password, so the answer is queued before the entry
        // is chosen.
        profile_tests::AnswerOpenPassword(kPassword);
        entry->trigger();
        // One document, because SavedProfile() had closed the one it made.
        QCOMPARE(App()->Documents().size(), size_t(1));
    }

    void acceleratorsRunEnabledCommandsOnly() {
        CKestrelleDoc* document = NewDocument();
        AddItem(document, "Bank");
        CKestrelleView* view = ActiveView();
        // Puts the focus where it is in normal use, in the profile's view, while the keys are sent
        // to the main window.
        view->setFocus();
        QStringList sheets;
        NoteNextSheet(sheets);
        QTest::keyClick(Main(), Qt::Key_Insert);
        QCOMPARE(sheets, QStringList({"Add Item"}));
        // Its rule says no (nothing selected): the key does nothing.
        QTest::keyClick(Main(), Qt::Key_Delete);
        // The deletion would have asked for confirmation, so an empty message list shows that the
        // command did not start.
        QVERIFY(testing::TakeShownMessages().empty());
        QCOMPARE(document->m_profile.GetItemCount(), 1);
        // Return and the keypad's Enter are one key, listed twice in the table.
        view->List()->SetRowSelected(0, true);
        // Two answers for two key presses. With the Add Item sheet above, the list then holds 1 +
        // 2 = 3 captions; a key that opened nothing, or opened two sheets, would give another
        // count.
        NoteNextSheet(sheets);
        NoteNextSheet(sheets);
        // Qt gives the main Return key and the keypad's Enter different key codes, so both are
        // pressed.
        QTest::keyClick(Main(), Qt::Key_Return);
        QTest::keyClick(Main(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(sheets.size(), 3);
        QCOMPARE(sheets.last(), QString("Edit Item"));
        // Ctrl+N runs New from the application.
        profile_tests::AnswerNewProfile("Second", kPassword);
        QTest::keyClick(Main(), Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(App()->Documents().size(), size_t(2));
    }

    void toolbarButtonsFollowRulesAndShowTips() {
        QToolButton* save = Main()->ToolbarButton(ID_FILE_SAVE);
        QToolButton* add = Main()->ToolbarButton(ID_ITEM_ADD);
        QVERIFY(save && add);
        // The tip is the command's short name, while the status bar prompt is the longer text on
        // the action.
        QCOMPARE(Main()->ToolbarButton(ID_FILE_NEW)->toolTip(), QStringLiteral("New"));
        QCOMPARE(Main()->ToolbarButton(ID_FILE_NEW)->defaultAction()->statusTip(),
                 QStringLiteral("Create a new profile"));
        QVERIFY(!save->isEnabled());
        QVERIFY(!add->isEnabled());
        QVERIFY(NewDocument());
        QVERIFY(save->isEnabled());
        QVERIFY(add->isEnabled());
        QStringList sheets;
        NoteNextSheet(sheets);
        add->click();
        QCOMPARE(sheets, QStringList({"Add Item"}));
        QCOMPARE(Main()->ToolBar()->iconSize(), QSize(32, 32));
    }

    void toolbarDropDownShowsTheCopyCommands() {
        NewDocumentWithSelection();
        QToolButton* button = Main()->ToolbarButton(ID_ITEM_PASSWORD_TO_CLIPBOARD);
        QVERIFY(button);
        // In this mode the button itself runs its default action and a separate arrow opens the
        // menu.
        QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
        QMenu* menu = button->menu();
        QVERIFY(menu);
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction* a : menu->actions()) texts << a->text();
        QCOMPARE(texts,
                 QStringList({"&Copy\tCtrl+C", "&Password to Clipboard\tCtrl+P", "User name to Clipboard\tCtrl+I"}));
        // Index 1 is "&Password to Clipboard", as the comparison of the texts has just
        // established.
        QVERIFY(menu->actions().at(1)->isEnabled());
        menu->actions().at(1)->trigger();
        QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("secret"));
    }

    void statusBarPanes() {
        const QString idle = QStringLiteral("Kestrelle, password manager. Copyright (C) Velmora");
        QCOMPARE(Main()->PaneText(0), idle);
        QCOMPARE(Main()->PaneIndexOf(ID_INDICATOR_ITEMS), 1);
        QCOMPARE(Main()->PaneIndexOf(ID_INDICATOR_SCRL), 4);
        Main()->SetPaneText(1, "3 Items");
        QCOMPARE(Main()->PaneText(1), QStringLiteral("3 Items"));
        QLabel* items = Main()->findChild<QLabel*>(QStringLiteral("pane%1").arg(ID_INDICATOR_ITEMS));
        QVERIFY(items);
        // At least its least width, and the counts a search shows fit whole
        // from the start; a longer one widens the pane rather than being cut.
        QVERIFY(items->width() >= 80);
        const int startWidth = items->width();
        for (const char* text : {"100000 Items", "935 of 10000 Items", "99999 of 100000 Items", "0 of 888888 Items"})
            QVERIFY2(items->contentsRect().width() >= items->fontMetrics().horizontalAdvance(text), text);
        const QString longer = QStringLiteral("1234567 of 12345678 Items");
        Main()->SetPaneText(1, longer);
        QCOMPARE(Main()->PaneText(1), longer);
        QVERIFY(items->width() > startWidth);
        QVERIFY(items->contentsRect().width() >= items->fontMetrics().horizontalAdvance(longer));
        // No X server here: the lock indicators stay blank.
        QCOMPARE(Main()->PaneText(2), QString());

        // The prompt of what is under the pointer, then the idle text again.
        QStatusTipEvent tip("Create a new profile");
        QApplication::sendEvent(Main(), &tip);
        QCOMPARE(Main()->PaneText(0), QStringLiteral("Create a new profile"));
        QStatusTipEvent none(QString{});
        QApplication::sendEvent(Main(), &none);
        QCOMPARE(Main()->PaneText(0), idle);

        // Toggling the status bar and toolbar, with their check marks.
        QVERIFY(Main()->QueryCommand(ID_VIEW_STATUS_BAR).IsChecked());
        QVERIFY(Main()->OnCommand(ID_VIEW_STATUS_BAR));
        QVERIFY(!Main()->QueryCommand(ID_VIEW_STATUS_BAR).IsChecked());
        QVERIFY(Main()->OnCommand(ID_VIEW_TOOLBAR));
        QVERIFY(Main()->ToolBar()->isHidden());
        QVERIFY(!Main()->QueryCommand(ID_VIEW_TOOLBAR).IsChecked());
    }

    // A copied password's timed clear counts down in the message pane, and
    // the count goes when the clear happens, when other content replaces it,
    // and is never shown without a timed clear; a message of its own stays.
    void clipboardCountdownInTheMessagePane() {
        const QString idle = QStringLiteral("Kestrelle, password manager. Copyright (C) Velmora");
        const QRegularExpression count(QStringLiteral("^Clipboard clears in (\\d+) s$"));
        const auto shownSeconds = [&] {
            const QRegularExpressionMatch match = count.match(Main()->PaneText(0));
            return match.hasMatch() ? match.captured(1).toInt() : -1;
        };
        const auto setDelay = [](int seconds) { CUserSettings().SetInt(kestrelle::kClipboardSecondsKey, seconds); };
        const struct Restore {
            ~Restore() { CUserSettings().Store().remove("Settings/ClipboardSeconds"); }
        } restore;

        setDelay(0);
        CopyPasswordToClipboard(kestrelle::SecretText("never cleared"));
        QCOMPARE(ClipboardClearSecondsLeft(), 0);
        QCOMPARE(Main()->PaneText(0), idle);

        setDelay(30);
        CopyPasswordToClipboard(kestrelle::SecretText("first"));
        QCOMPARE(shownSeconds(), 30);
        // Another program's content: the count goes at once.
        QApplication::clipboard()->setText("another program's");
        QCOMPARE(Main()->PaneText(0), idle);
        // Our own next copy: a user name is not cleared, so no count either.
        CopyPasswordToClipboard(kestrelle::SecretText("second"));
        QCOMPARE(shownSeconds(), 30);
        CopyUserNameToClipboard(kestrelle::SecretText("alice"));
        QCOMPARE(Main()->PaneText(0), idle);

        // A command's message is not written over, nor taken away after.
        CopyPasswordToClipboard(kestrelle::SecretText("third"));
        Main()->SetMessageText("Find: \"x\" was not found.");
        emit ClipboardClearNotifier().changed();
        QCOMPARE(Main()->PaneText(0), QStringLiteral("Find: \"x\" was not found."));
        QApplication::clipboard()->clear();
        QCOMPARE(Main()->PaneText(0), QStringLiteral("Find: \"x\" was not found."));
        Main()->SetMessageText(QString());

        // Counts down once a second, and goes with the clear.
        setDelay(2);
        CopyPasswordToClipboard(kestrelle::SecretText("short"));
        QCOMPARE(shownSeconds(), 2);
        QTRY_COMPARE_WITH_TIMEOUT(shownSeconds(), 1, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::clipboard()->text(), QString(), 5000);
        QCOMPARE(Main()->PaneText(0), idle);
        QCOMPARE(ClipboardClearSecondsLeft(), 0);
    }

    void droppedFilesOpenAsDocuments() {
        // Both profiles are saved and closed again, so the two documents counted at the end come
        // from the drop.
        const QString a = SavedProfile("drop-a.KSF");
        const QString b = SavedProfile("drop-b.KSF");
        QMimeData data;
        // The web address is no local file: it must neither keep the drag from being accepted nor
        // add a document.
        data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl("https://example.org/x")});
        const QPoint at = Main()->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Main(), &enter);
        QVERIFY(enter.isAccepted());
        // One password answer for each of the two files, both queued before the drop.
        profile_tests::AnswerOpenPassword(kPassword);
        profile_tests::AnswerOpenPassword(kPassword);
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(Main(), &drop);
        // Waits, so the files may also be opened after the drop event has returned.
        QTRY_COMPARE(App()->Documents().size(), size_t(2));
        // The last file opened is the active one. Its canonical path is compared because the
        // temporary folder may be reached through a symbolic link.
        QCOMPARE(Main()->ActiveDocument()->GetPathName(), QFileInfo(b).canonicalFilePath());
    }

    void activatingWindowsTellsTheViews() {
        QVERIFY(NewDocument());
        CKestrelleView* first = ActiveView();
        AddItem(Main()->ActiveDocument(), "one");
        QVERIFY(NewDocument());
        CKestrelleView* second = ActiveView();
        QVERIFY(first != second);
        // The second profile is empty and active, so the pane shows its count and not the first
        // profile's 1.
        QCOMPARE(m_world->ItemsPaneText(), QStringLiteral("0 Items"));
        // The activated view writes its own count.
        Main()->MdiArea()->setActiveSubWindow(qobject_cast<QMdiSubWindow*>(first->parentWidget()));
        QCOMPARE(Main()->ActiveView(), first);
        QCOMPARE(m_world->ItemsPaneText(), QStringLiteral("1 Items"));
    }

    void newWindowsCascadeInsideTheArea() {
        // A dozen windows give the cascade many steps, and the last must still lie inside the area
        // as the first does.
        for (int i = 0; i < 12; ++i) QVERIFY(NewDocument());
        // The geometry of a child window is relative to the viewport, so the area to compare with
        // starts at (0, 0).
        const QRect area(QPoint(0, 0), Main()->MdiArea()->viewport()->size());
        // The order of creation makes entries 0 and 1 the first two windows made, whose offset to
        // the right and down is compared below.
        const auto windows = Main()->MdiArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(windows.size(), 12);
        for (QMdiSubWindow* w : windows) QVERIFY2(area.contains(w->geometry()), qPrintable(w->windowTitle()));
        QVERIFY(windows[1]->pos().x() > windows[0]->pos().x());
        QVERIFY(windows[1]->pos().y() > windows[0]->pos().y());
    }

    // A profile window shown while the main window has never been on screen
    // (a start by the system, hidden in the tray) gets the cascade's size
    // once the main window shows, not the least size of an unsized area.
    void windowsShownWhileHiddenGetTheirSizeOnShow() {
        CMainFrame frame;
        QVERIFY(frame.Create());
        QMdiSubWindow* child = frame.AddProfileWindow(new CKestrelleView);
        frame.ShowProfileWindow(child, true);
        QVERIFY(!frame.isVisible());
        frame.resize(900, 600);
        frame.show();
        QVERIFY(QTest::qWaitForWindowExposed(&frame));
        QCOMPARE(child->geometry(), CascadeGeometry(frame.MdiArea(), 0));
        QVERIFY2(child->width() > frame.MdiArea()->viewport()->width() / 2,
                 qPrintable(QString::number(child->width())));
    }

    // The main window's size, place and maximised state come back in the
    // next run; what was kept is plain text in the store, and a damaged
    // record leaves the window as it would be without one.
    void theWindowKeepsItsPlacementBetweenRuns() {
        const QString key = QStringLiteral("Settings/MainWindowGeometry");
        Main()->showNormal();
        Main()->setGeometry(QRect(60, 70, 720, 510));
        QTRY_COMPARE(Main()->size(), QSize(720, 510));
        QVERIFY(Main()->close());
        const QVariant kept = CUserSettings().Store().value(key);
        QCOMPARE(kept.typeId(), QMetaType::QString);
        QVERIFY(!kept.toString().isEmpty());
        QVERIFY(App()->CreateMainFrame());
        QCOMPARE(Main()->size(), QSize(720, 510));
        QVERIFY(!Main()->isMaximized());

        Main()->showMaximized();
        QTRY_VERIFY(Main()->isMaximized());
        QVERIFY(Main()->close());
        QVERIFY(App()->CreateMainFrame());
        Main()->show();
        QTRY_VERIFY(Main()->isMaximized());

        for (const char* damaged : {"not base64 at all!", "AAAA", ""}) {
            CUserSettings().Store().setValue(key, QString::fromLatin1(damaged));
            CMainFrame frame;
            const QSize before = frame.size();
            QVERIFY2(!frame.RestoreWindowPlacement(), damaged);
            QCOMPARE(frame.size(), before);
        }
        CUserSettings().Store().remove(key);
    }

    // Open starts in the folder of the active profile's file; with no saved
    // profile active it leaves the choice to the dialog.
    void openStartsBesideTheActiveProfile() {
        const QString path = SavedProfile(QStringLiteral("Bank.KSF"));
        QVERIFY(!path.isEmpty());
        QVERIFY(m_world->OpenProfile(path, kPassword));
        testing::TakeOpenDialogFolders();
        testing::QueueFileDialogAnswer(QString());
        QVERIFY(Main()->OnCommand(ID_FILE_OPEN));
        QCOMPARE(testing::TakeOpenDialogFolders(), QStringList{QFileInfo(path).absolutePath()});
        QVERIFY(NewDocument());
        testing::QueueFileDialogAnswer(QString());
        QVERIFY(Main()->OnCommand(ID_FILE_OPEN));
        QCOMPARE(testing::TakeOpenDialogFolders(), QStringList{QString()});
    }

    // Menus and toolbar take their texts from the translation too.
    void translationReachesMenuAndToolbar() {
        CTestTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        {
            // The texts are read while a frame is built, so this one is made with the translator
            // installed, and the block ends it before the translator is removed.
            CMainFrame frame;
            QVERIFY(frame.Create());
            const QList<QMenu*> popups = frame.MenuBarPopups();
            // Without a profile window the menus are File, View and Help, so index 1 is View.
            QCOMPARE(popups.value(1)->title(), QStringLiteral("&Ansicht"));
            QCOMPARE(popups.value(1)->actions().value(0)->text(), QStringLiteral("&Werkzeugleiste"));
            QCOMPARE(frame.ToolbarButton(ID_FILE_NEW)->toolTip(), QStringLiteral("Neu"));
        }
        QCoreApplication::removeTranslator(&translator);
        // Untranslated again in a frame made afterwards.
        CMainFrame frame;
        QVERIFY(frame.Create());
        QCOMPARE(frame.MenuBarPopups().value(1)->title(), QStringLiteral("&View"));
        QCOMPARE(frame.ToolbarButton(ID_FILE_NEW)->toolTip(), QStringLiteral("New"));
    }

    // The sheets of a profile, of its items and of the program belong to the
    // main window, whose status bar they report to.
    void sheetsBelongToTheMainWindow() {
        // The selection is needed for ID_ITEM_MODIFY; without one its rule would refuse the
        // command and no sheet would open.
        QVERIFY(NewDocumentWithSelection());
        QList<QWidget*> parents;
        // One command for an item, one for the profile and one for the program, so the three kinds
        // of sheet are covered.
        for (int command : {ID_ITEM_MODIFY, ID_FILE_SET_PROFILE_NAME, ID_APP_ABOUT}) {
            testing::QueueSheetAnswer([&parents](CPropertySheet& sheet) {
                parents << sheet.parentWidget();
                sheet.PressCancel();
            });
            QVERIFY(Main()->OnCommand(command));
        }
        QCOMPARE(parents, QList<QWidget*>({Main(), Main(), Main()}));
    }

    // The program's messages and panes follow a translation as its menus do.
    void translationReachesMessagesAndPanes() {
        CTestTranslator translator;
        QVERIFY(QCoreApplication::installTranslator(&translator));
        CKestrelleDoc* document = NewDocument();
        AddItem(document, "Bank");
        QCOMPARE(m_world->ItemsPaneText(), QStringLiteral("1 Einträge"));
        testing::QueueMessageBoxAnswer(QMessageBox::Cancel);
        QVERIFY(Main()->OnCommand(ID_FILE_CLOSE));
        const auto shown = testing::TakeShownMessages();
        QCOMPARE(shown.size(), size_t(1));
        QCOMPARE(shown[0].text, QStringLiteral("Änderungen an Profile1 speichern?"));
        QCoreApplication::removeTranslator(&translator);
        AddItem(document, "Mail");
        QCOMPARE(m_world->ItemsPaneText(), QStringLiteral("2 Items"));
    }

    void windowCommandsArrangeTheChildren() {
        for (int i = 0; i < 3; ++i) QVERIFY(NewDocument());
        // Tiled windows share no point: the loops compare the pairs 0-1, 0-2 and 1-2.
        QVERIFY(Main()->OnCommand(ID_WINDOW_TILE));
        const auto windows = Main()->MdiArea()->subWindowList();
        for (int i = 0; i < windows.size(); ++i)
            for (int j = i + 1; j < windows.size(); ++j)
                QVERIFY(!windows[i]->geometry().intersects(windows[j]->geometry()));
        QVERIFY(Main()->OnCommand(ID_WINDOW_CASCADE));
        QVERIFY(windows[0]->geometry().intersects(windows[1]->geometry()));
        // Cascaded windows keep a useful size: three quarters of the area.
        const QSize room = Main()->MdiArea()->viewport()->size();
        // The one pixel allows for rounding. In an area 801 wide, 801 * 3 / 4 gives 600 in whole
        // numbers, and a window of 599 still passes.
        for (QMdiSubWindow* w : windows) {
            QVERIFY(w->width() >= room.width() * 3 / 4 - 1);
            QVERIFY(w->height() >= room.height() * 3 / 4 - 1);
        }

        // Two of the three are minimized, so arranging has more than one to place side by side;
        // the third stays as it was.
        windows[0]->showMinimized();
        windows[1]->showMinimized();
        QVERIFY(Main()->OnCommand(ID_WINDOW_ARRANGE));
        const int bottom = Main()->MdiArea()->viewport()->height();
        // QRect::bottom() is the last row inside the rectangle, top + height - 1. A window at 570
        // that is 30 high has bottom 599, and adding 1 gives the 600 of a viewport of that height.
        QCOMPARE(windows[0]->geometry().bottom() + 1, bottom);
        QCOMPARE(windows[1]->geometry().bottom() + 1, bottom);
        QVERIFY(!windows[0]->geometry().intersects(windows[1]->geometry()));

        // The Window menu lists the open windows.
        QMenu* window = MenuTitled(Main(), "&Window");
        emit window->aboutToShow();
        int listed = 0;
        // Window entries are told from the menu's commands by two marks together: a mnemonic at
        // the very start and a title containing "Profile". Minimized windows are counted too.
        for (QAction* a : window->actions())
            if (a->text().startsWith('&') && a->text().contains("Profile")) ++listed;
        QCOMPARE(listed, 3);
    }
};

// Supplies main() with an application object and runs the slots. The class is declared in a source
// file, so its generated meta-object code has to be included at the end.
QTEST_MAIN(TestMainFrame)
#include "test_main_frame.moc"
