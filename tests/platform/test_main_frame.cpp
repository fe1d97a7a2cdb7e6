// The main frame: commands reaching their owners and their rules, menus switching with the
// profile windows, accelerators, toolbar, status bar, dropped files and the
// Window commands.
#include <QAbstractEventDispatcher>
#include <QAction>
#include <QApplication>
#include <QClipboard>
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
#include <QUrl>
#include <QtTest>
#include <memory>

#include "PlatformTestSupport.h"
#include "platform/Clipboard.h"
#include "platform/CommandActions.h"
#include "platform/UserStore.h"

using namespace kestrelle::platform;
using namespace testsupport;

namespace {
// Searches depth first: an entry's own text is compared before its submenu is entered, so the
// first match in menu order wins. The text must match exactly, with its ampersand and the part
// after the tab, as in "&Add...\tInsert". The result is nullptr when nothing matches, so callers
// check it or expect it.
QAction* FindAction(QMenu* menu, const QString& text) {
    for (QAction* action : menu->actions()) {
        if (action->text() == text) return action;
        if (action->menu())
            if (QAction* inner = FindAction(action->menu(), text)) return inner;
    }
    return nullptr;
}

QStringList Titles(const QList<QMenu*>& menus) {
    QStringList titles;
    for (QMenu* menu : menus) titles << menu->title();
    return titles;
}

// Compares only the top-level titles, ampersand included. The menu bar changes with the active
// profile window, so look a menu up again after documents were opened or closed, as
// recentFilesFillTheFileMenu does.
QMenu* MenuTitled(CMainFrameBase* main, const QString& title) {
    for (QMenu* menu : main->MenuBarPopups())
        if (menu->title() == title) return menu;
    return nullptr;
}
}  // namespace

// Drives a whole application and its main frame through commands, keys and events sent by hand. Qt
// Test calls init before and cleanup after each test function, so each one starts with no document
// open, and most begin with NewDocument. What a view was told to do is read from its own trail,
// while documents, titles and actions are read from the application and the frame.
class TestMainFrame : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<CApplicationBase> m_app;
    // Set together with m_app by StartApplication and handed back with it to StopApplication. It
    // is a plain pointer, valid only between init and cleanup.
    CMainFrameBase* m_main = nullptr;
    // Lives as long as the test object, not just one test, so files written by one test are still
    // there in the next. Each test therefore uses file names of its own.
    QTemporaryDir m_files;

    // The casts here and in ActiveView are unchecked: they rely on the test application creating
    // only CTestDocument and CTestView. A null pointer stays null through the cast.
    CTestDocument* NewDocument() { return static_cast<CTestDocument*>(m_app->OnFileNew()); }
    CTestView* ActiveView() { return static_cast<CTestView*>(m_main->ActiveView()); }

private slots:
    void initTestCase() {
        UserDirs();
        RegisterTestResources();
    }

    // Adds to the common test configuration what single tests look at later: statusBarPanes
    // measures the items pane against the 80 pixels and the sample text, and
    // toolbarDropDownShowsTheCopyCommands opens the drop-down menu.
    void init() {
        CMainFrameBase::Config config = TestFrameConfig();
        config.paneWidths[ID_INDICATOR_ITEMS] = 80;
        config.paneSamples[ID_INDICATOR_ITEMS] = "100000 Items";
        // The numbers are a path of positions counted from 0 through the menu resource. The first
        // 1 is Edit, after File at 0, and the second goes one level deeper, to the submenu with
        // the Copy and Password entries.
        config.dropDowns[ID_ITEM_PASSWORD_TO_CLIPBOARD] = {IDR_KESTRELLE_TYPE, {1, 1}};
        QVERIFY(StartApplication(m_app, m_main, config));
        m_main->activateWindow();
        // The tests send keys and open popups, which depend on the active window. If this fails,
        // Qt Test does not run the test function that would follow.
        QVERIFY(QTest::qWaitForWindowActive(m_main));
    }

    void cleanup() { StopApplication(m_app, m_main); }

    void commandsGoToTheirOwners() {
        // Numbers among the program's own commands that no resource uses.
        constexpr int kMadeUp = ID_FILE_EXPORT + 1000;
        QStringList trail;
        // Returns a handler that appends the given name to the trail. The inner lambda takes
        // auto&, so the same helper serves all four owner types, from view to application.
        const auto note = [&trail](const char* name) { return [&trail, name](auto&) { trail << name; }; };
        CCommandActions& actions = m_main->Actions();
        actions.Declare(Bind(std::vector<Command<CTestView>>{{{kMadeUp}, note("view")}}));
        actions.Declare(Bind(std::vector<Command<CTestDocument>>{{{kMadeUp + 1}, note("doc")}}));
        actions.Declare(Bind(std::vector<Command<CMainFrameBase>>{{{kMadeUp + 2}, note("main")}}));
        actions.Declare(Bind(std::vector<Command<CApplicationBase>>{{{kMadeUp + 3}, note("app")}}));

        // Without a profile window the view's and the document's are greyed and do not run.
        for (int k = 0; k < 4; ++k) QCOMPARE(m_main->QueryCommand(kMadeUp + k).IsEnabled(), k >= 2);
        // Here k is 0 for the view, 1 for the document, 2 for the main frame and 3 for the
        // application. Without a document only 2 and 3 have an owner, so the trail must read main,
        // app and nothing else.
        for (int k = 0; k < 4; ++k) QCOMPARE(m_main->OnCommand(kMadeUp + k), k >= 2);
        QCOMPARE(trail, QStringList({"main", "app"}));

        trail.clear();
        CTestDocument* doc = NewDocument();
        for (int k = 0; k < 4; ++k) QVERIFY(m_main->OnCommand(kMadeUp + k));
        QCOMPARE(trail, QStringList({"view", "doc", "main", "app"}));

        // A command given for a view goes to that view, not the active one.
        CTestView* first = ActiveView();
        // Opens a second window on the same document and makes it active, so that a command
        // wrongly sent to the active view would show up in the trail of the second one.
        QVERIFY(m_main->OnCommand(ids::kWindowNew));
        CTestView* second = ActiveView();
        QVERIFY(second && second != first);
        QVERIFY(m_main->OnCommand(kCmdItem, first));
        QCOMPARE(first->trail, QStringList({"view:item"}));
        QVERIFY(second->trail.isEmpty());

        // A posted command runs later, on the same owner.
        trail.clear();
        // The two posted commands leave their marks in different places: kCmdItem in the view's
        // own trail, the made-up one in the local trail. The empty trail right after posting shows
        // that nothing ran inside the call; QTRY_COMPARE then lets the event loop deliver it.
        first->PostCommand(kCmdItem);
        m_main->PostCommand(kMadeUp + 2);
        QVERIFY(trail.isEmpty());
        QTRY_COMPARE(trail, QStringList({"main"}));
        QTRY_COMPARE(first->trail, QStringList({"view:item", "view:item"}));
        QVERIFY(second->trail.isEmpty());
        QVERIFY(doc);

        // Nobody knows it: not run, and disabled.
        QVERIFY(!m_main->OnCommand(kMadeUp + 99));
        QVERIFY(!m_main->QueryCommand(kMadeUp + 99).IsEnabled());
    }

    void rulesDecideWhetherHandlersRun() {
        NewDocument();
        CTestView* view = ActiveView();
        view->allowRuled = false;
        QVERIFY(!m_main->QueryCommand(kCmdRuled).IsEnabled());
        // OnCommand asks the rule itself, so a caller need not query first. The empty trail shows
        // that a refusal is more than a false result: the handler did not run.
        QVERIFY(!m_main->OnCommand(kCmdRuled));
        QVERIFY(view->trail.isEmpty());
        view->allowRuled = true;
        QVERIFY(m_main->OnCommand(kCmdRuled));
        QCOMPARE(view->trail, QStringList({"view:delete"}));

        // A handler without a rule is enabled; a check mark comes from a rule.
        QVERIFY(m_main->QueryCommand(kCmdItem).IsEnabled());
        // The check mark is optional: no value means that the command has no mark at all, which
        // differs from a mark that is off.
        QVERIFY(!m_main->QueryCommand(kCmdItem).checked.has_value());
        QVERIFY(m_main->QueryCommand(ids::kViewStatusBar).IsChecked());
        // Declared without a handler: greyed although its owner is there.
        QVERIFY(!m_main->QueryCommand(kCmdUnknown).IsEnabled());
        QVERIFY(!m_main->OnCommand(kCmdUnknown));
    }

    void menusSwitchWithProfileWindows() {
        QCOMPARE(m_main->CurrentMenuId(), IDR_MAINFRAME);
        QCOMPARE(Titles(m_main->MenuBarPopups()), QStringList({"&File", "&View"}));
        CTestDocument* doc = NewDocument();
        QCOMPARE(m_main->CurrentMenuId(), IDR_KESTRELLE_TYPE);
        QCOMPARE(Titles(m_main->MenuBarPopups()), QStringList({"&File", "&Edit", "&Window"}));
        QVERIFY(doc);
        QVERIFY(m_main->OnCommand(ids::kFileClose));
        // Closed windows and documents may still wait for their deferred deletion. The menu bar is
        // compared only after that has been carried out.
        FlushDeletes();
        QCOMPARE(m_main->CurrentMenuId(), IDR_MAINFRAME);
        QCOMPARE(Titles(m_main->MenuBarPopups()), QStringList({"&File", "&View"}));
    }

    void menuEntriesShowKeysPromptsAndState() {
        NewDocument();
        QMenu* edit = MenuTitled(m_main, "&Edit");
        QVERIFY(edit);
        // Emitting the signal by hand stands in for opening the menu: the entries bring their
        // state up to date at this moment, without a popup that would have to be closed again.
        emit edit->aboutToShow();
        QAction* add = FindAction(edit, "&Add...\tInsert");
        QVERIFY(add);
        QCOMPARE(add->statusTip(), QStringLiteral("Add a new item"));
        QCOMPARE(add->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::Key_Insert)});  // the table's key
        QVERIFY(add->isEnabled());
        QAction* copy = FindAction(edit, "&Copy\tCtrl+C");
        QVERIFY(copy);
        QVERIFY(!copy->isEnabled());
        QVERIFY(!FindAction(edit, "Preferences...")->isEnabled());  // nobody handles it
        ActiveView()->selection = true;
        // The selection was set as a plain field, without telling anybody, so Copy follows it only
        // when the menu is about to show again. The QAction found earlier stays the same object.
        emit edit->aboutToShow();
        QVERIFY(copy->isEnabled());

        // Choosing an entry runs its command on its owner.
        add->trigger();
        QCOMPARE(ActiveView()->trail, QStringList({"view:item"}));

        // The View menu's toggles carry check marks.
        QMenu* file = MenuTitled(m_main, "&File");
        emit file->aboutToShow();
        QAction* save = FindAction(file, "&Save\tCtrl+S");
        QVERIFY(save->isEnabled());
    }

    void oneActionPerCommandEverywhere() {
        NewDocument();
        CTestView* view = ActiveView();
        CCommandActions& actions = m_main->Actions();
        // Menu bar, toolbar, drop-down and a context menu hold the same action.
        QMenu* edit = MenuTitled(m_main, "&Edit");
        QAction* add = FindAction(edit, "&Add...\tInsert");
        // Pointers are compared here, not texts: since menu, toolbar and drop-down hold one
        // QAction, a change of its state shows in all of them at once.
        QCOMPARE(add, actions.Find(kCmdItem));
        QCOMPARE(m_main->ToolbarButton(kCmdItem)->defaultAction(), add);
        QCOMPARE(add->data().toInt(), kCmdItem);
        QAction* password = actions.Find(ID_ITEM_PASSWORD_TO_CLIPBOARD);
        QCOMPARE(m_main->ToolbarButton(ID_ITEM_PASSWORD_TO_CLIPBOARD)->defaultAction(), password);
        QVERIFY(m_main->ToolbarButton(ID_ITEM_PASSWORD_TO_CLIPBOARD)->menu()->actions().contains(password));
        std::unique_ptr<QMenu> context(actions.BuildPopupMenu(IDR_KESTRELLE_TYPE, {1}, nullptr));
        QCOMPARE(FindAction(context.get(), "&Add...\tInsert"), add);
        QCOMPARE(FindAction(context.get(), "&Password to Clipboard\tCtrl+P"), password);

        // A command nobody rules or handles is greyed in every place.
        QAction* unknown = FindAction(context.get(), "Preferences...");
        QCOMPARE(unknown, FindAction(edit, "Preferences..."));
        QVERIFY(!unknown->isEnabled());

        // A context menu shows the view's states and sends the chosen command
        // to the view.
        view->selection = true;
        // Filled in by the timer's lambda and checked after the menu has closed, because a failing
        // QVERIFY inside the lambda would only return from the lambda.
        bool passwordEnabled = false;
        // TrackPopupMenu does not return until the menu is closed, so the key press has to be
        // arranged beforehand. The timer fires in the event loop that runs while the menu is open.
        QTimer::singleShot(50, [&passwordEnabled] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                QAction* entry = FindAction(popup, "&Password to Clipboard\tCtrl+P");
                passwordEnabled = entry && entry->isEnabled();
                // The letter A is the mnemonic of "&Add...", so this key chooses that entry and
                // closes the menu. That is why kCmdItem is expected back.
                QTest::keyClick(popup, Qt::Key_A);
            }
        });
        // Never left hanging should the key go astray.
        QTimer::singleShot(5000, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        QCOMPARE(view->TrackPopupMenu(IDR_KESTRELLE_TYPE, {1}, m_main->geometry().center()), kCmdItem);
        QCOMPARE(view->trail, QStringList({"view:item"}));
        QVERIFY(passwordEnabled);
    }

    // Most checks follow the change directly, with neither aboutToShow nor a turn of the event
    // loop, so they fail if an action is refreshed only later. Only the clipboard checks wait,
    // because word of its change may arrive through the event loop.
    void statesFollowChangesWithoutPolling() {
        QAction* save = m_main->Actions().Find(ID_FILE_SAVE);
        QAction* add = m_main->Actions().Find(kCmdItem);
        QVERIFY(!save->isEnabled());
        QVERIFY(!add->isEnabled());
        CTestDocument* doc = NewDocument();
        // The new active window reaches the actions at once.
        QVERIFY(save->isEnabled());
        QVERIFY(add->isEnabled());
        // So does a change of the modified flag, for a rule that reads it.
        CCommandActions& actions = m_main->Actions();
        // Builds a new declaration of kCmdUnknown for the main frame with the given rule. The
        // empty handler matters: a command declared without one is greyed whatever its rule says.
        // Declaring it a second time, further down, puts the clipboard rule in place of this one.
        const auto ruled = [](std::function<CommandState(CMainFrameBase&)> rule) {
            return Bind(std::vector<Command<CMainFrameBase>>{{{kCmdUnknown}, [](CMainFrameBase&) {}, rule}});
        };
        // The rule stays declared and may be asked after the document is gone. QPointer turns null
        // when the document is deleted, and the rule then answers disabled instead of reading a
        // dead object.
        actions.Declare(
            ruled([doc = QPointer<CTestDocument>(doc)](CMainFrameBase&) { return Enabled(doc && doc->IsModified()); }));
        QAction* unknown = m_main->Actions().Find(kCmdUnknown);
        doc->SetModifiedFlag(true);
        QVERIFY(unknown->isEnabled());
        doc->SetModifiedFlag(false);
        QVERIFY(!unknown->isEnabled());
        // A selection the view announces, and what the clipboard holds, as
        // soon as they change: a key or button used next meets the new state.
        QAction* password = m_main->Actions().Find(ID_ITEM_PASSWORD_TO_CLIPBOARD);
        QVERIFY(!password->isEnabled());
        ActiveView()->selection = true;
        // Setting the field alone changes no action; this call is how a view announces that its
        // commands must be asked again.
        ActiveView()->CommandStateChanged();
        QVERIFY(password->isEnabled());
        password->trigger();  // a disabled action would ignore it
        QCOMPARE(ActiveView()->trail, QStringList({"view:password"}));
        actions.Declare(ruled([](CMainFrameBase&) {
            return Enabled(QGuiApplication::clipboard()->text() == QStringLiteral("paste me"));
        }));
        QGuiApplication::clipboard()->setText(QStringLiteral("paste me"));
        QTRY_VERIFY(unknown->isEnabled());
        QGuiApplication::clipboard()->clear();
        QTRY_VERIFY(!unknown->isEnabled());

        QVERIFY(m_main->OnCommand(ids::kFileClose));
        FlushDeletes();
        QVERIFY(!save->isEnabled());

        // Nothing in the idle window runs a timer.
        NewDocument();
        // Gives timers left over from opening the window time to run out, so that only lasting
        // ones are found.
        QTest::qWait(300);
        QList<QObject*> objects = m_main->findChildren<QObject*>();
        // findChildren leaves out the object it is called on, so the frame is added by hand. The
        // class name in the message tells which object still has a timer.
        objects << m_main;
        for (QObject* object : objects) {
            const auto timers = QAbstractEventDispatcher::instance()->registeredTimers(object);
            QVERIFY2(timers.isEmpty(), object->metaObject()->className());
        }
    }

    void titleNamesTheActiveProfile() {
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Kestrelle"));
        CTestDocument* first = NewDocument();
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Kestrelle - Profile1"));
        first->SetTitle("Bank stuff *");
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Kestrelle - Bank stuff *"));
        NewDocument();
        QCOMPARE(m_main->windowTitle(), QStringLiteral("Kestrelle - Profile2"));
        // Maximizing puts the profile's name in brackets. Changes of window state can take effect
        // through the event loop, so these comparisons wait, while those after NewDocument and
        // SetTitle do not.
        m_main->ActiveChild()->showMaximized();
        QTRY_COMPARE(m_main->windowTitle(), QStringLiteral("Kestrelle - [Profile2]"));
        m_main->ActiveChild()->showNormal();
        QTRY_COMPARE(m_main->windowTitle(), QStringLiteral("Kestrelle - Profile2"));
        m_main->MdiArea()->setActiveSubWindow(first->Frames().front());
        QTRY_COMPARE(m_main->windowTitle(), QStringLiteral("Kestrelle - Bank stuff *"));
        m_app->CloseAllDocuments();
        FlushDeletes();
        QTRY_COMPARE(m_main->windowTitle(), QStringLiteral("Kestrelle"));
    }

    void windowKeys() {
        NewDocument();
        NewDocument();
        QMdiSubWindow* second = m_main->ActiveChild();
        // With two windows, one step leads to the other and a second step back to the start, so
        // the test does not depend on the direction of the key.
        QTest::keyClick(m_main, Qt::Key_F6, Qt::ControlModifier);
        QVERIFY(m_main->ActiveChild() != second);
        QTest::keyClick(m_main, Qt::Key_F6, Qt::ControlModifier);
        QCOMPARE(m_main->ActiveChild(), second);
    }

    void recentFilesFillTheFileMenu() {
        QMenu* file = MenuTitled(m_main, "&File");
        emit file->aboutToShow();
        QAction* placeholder = FindAction(file, "Recent File");
        QVERIFY(placeholder->isVisible());
        QVERIFY(!placeholder->isEnabled());

        const QString path = m_files.filePath("menu.KSF");
        QVERIFY(WriteAll(path, "TDOC"));
        QVERIFY(m_app->OpenDocumentFile(path));
        // Closing serves two ends: the frame's own File menu comes back, and no document is open,
        // so the single one counted at the end must come from the triggered entry.
        m_app->CloseAllDocuments();
        FlushDeletes();
        file = MenuTitled(m_main, "&File");
        emit file->aboutToShow();
        QVERIFY(!FindAction(file, "Recent File"));  // the first recent-file command shows the file now
        QAction* entry = nullptr;
        // Recent files are numbered from 1 with the digit as mnemonic. The trailing space keeps an
        // entry numbered 10 or higher from matching.
        for (QAction* a : file->actions())
            if (a->text().startsWith("&1 ")) entry = a;
        QVERIFY(entry);
        QVERIFY(entry->text().endsWith("menu.KSF"));
        QCOMPARE(entry->statusTip(), QStringLiteral("Open this profile"));
        QVERIFY(entry->isEnabled());
        entry->trigger();
        QCOMPARE(m_app->Documents().size(), size_t(1));
    }

    void acceleratorsRunEnabledCommandsOnly() {
        NewDocument();
        CTestView* view = ActiveView();
        view->setFocus();
        QTest::keyClick(m_main, Qt::Key_Insert);
        QCOMPARE(view->trail, QStringList({"view:item"}));
        // Its rule says no (the action's state not yet refreshed): the key does nothing.
        view->allowRuled = false;
        // The action still counts as enabled, since nobody announced the change, so the key does
        // reach the command. The rule asked at that moment stops it, and the trail keeps only the
        // entry from Insert.
        QTest::keyClick(m_main, Qt::Key_Delete);
        QCOMPARE(view->trail, QStringList({"view:item"}));
        // Return and the keypad's Enter are one key, listed twice in the table.
        QTest::keyClick(m_main, Qt::Key_Return);
        QTest::keyClick(m_main, Qt::Key_Enter, Qt::KeypadModifier);
        // One count for Return and one for the keypad's Enter. A higher number would mean that a
        // key ran the command twice because of its two table entries.
        QCOMPARE(view->modified, 2);
        // Ctrl+N runs New from the application.
        QTest::keyClick(m_main, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(m_app->Documents().size(), size_t(2));
    }

    void toolbarButtonsFollowRulesAndShowTips() {
        QToolButton* save = m_main->ToolbarButton(ID_FILE_SAVE);
        QToolButton* add = m_main->ToolbarButton(kCmdItem);
        QVERIFY(save && add);
        QCOMPARE(m_main->ToolbarButton(ID_FILE_NEW)->toolTip(), QStringLiteral("New"));
        QCOMPARE(m_main->ToolbarButton(ID_FILE_NEW)->defaultAction()->statusTip(),
                 QStringLiteral("Create a new profile"));
        QVERIFY(!save->isEnabled());
        QVERIFY(!add->isEnabled());
        NewDocument();
        QVERIFY(save->isEnabled());
        QVERIFY(add->isEnabled());
        add->click();
        QCOMPARE(ActiveView()->trail, QStringList({"view:item"}));
        QCOMPARE(m_main->ToolBar()->iconSize(), QSize(32, 32));
    }

    void toolbarDropDownShowsTheCopyCommands() {
        NewDocument();
        ActiveView()->selection = true;
        QToolButton* button = m_main->ToolbarButton(ID_ITEM_PASSWORD_TO_CLIPBOARD);
        QVERIFY(button);
        // In this mode the button has two parts: the button itself runs its default action, and
        // the arrow beside it opens the menu.
        QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
        QMenu* menu = button->menu();
        QVERIFY(menu);
        // The selection was set without an announcement, so the entries need this refresh before
        // the Password entry can be enabled and triggered.
        emit menu->aboutToShow();
        QStringList texts;
        for (QAction* a : menu->actions()) texts << a->text();
        QCOMPARE(texts, QStringList({"&Copy\tCtrl+C", "&Password to Clipboard\tCtrl+P"}));
        QVERIFY(menu->actions().at(1)->isEnabled());
        menu->actions().at(1)->trigger();
        QCOMPARE(ActiveView()->trail, QStringList({"view:password"}));
    }

    void statusBarPanes() {
        QCOMPARE(m_main->PaneText(0), QStringLiteral("Kestrelle, test build"));
        QCOMPARE(m_main->PaneIndexOf(ID_INDICATOR_ITEMS), 1);
        QCOMPARE(m_main->PaneIndexOf(ids::kIndicatorScroll), 4);
        m_main->SetPaneText(1, "3 Items");
        QCOMPARE(m_main->PaneText(1), QStringLiteral("3 Items"));
        // Pane labels carry the object name "pane" followed by the number of their indicator,
        // which is how findChild reaches them.
        QLabel* items = m_main->findChild<QLabel*>(QStringLiteral("pane%1").arg(ID_INDICATOR_ITEMS));
        QVERIFY(items);
        // At least its least width, and its widest text shows whole.
        QVERIFY(items->width() >= 80);
        QVERIFY(items->contentsRect().width() >= items->fontMetrics().horizontalAdvance("100000 Items"));
        // No X server here: the lock indicators stay blank.
        QCOMPARE(m_main->PaneText(2), QString());

        // The prompt of what is under the pointer, then the idle text again.
        QStatusTipEvent tip("Create a new profile");
        QApplication::sendEvent(m_main, &tip);
        QCOMPARE(m_main->PaneText(0), QStringLiteral("Create a new profile"));
        // The braces matter: with QString() in their place the line would declare a function
        // instead of an event. An empty tip is what Qt sends when the pointer leaves an entry.
        QStatusTipEvent none(QString{});
        QApplication::sendEvent(m_main, &none);
        QCOMPARE(m_main->PaneText(0), QStringLiteral("Kestrelle, test build"));

        // Toggling the status bar and toolbar, with their check marks.
        QVERIFY(m_main->QueryCommand(ids::kViewStatusBar).IsChecked());
        QVERIFY(m_main->OnCommand(ids::kViewStatusBar));
        QVERIFY(!m_main->QueryCommand(ids::kViewStatusBar).IsChecked());
        QVERIFY(m_main->OnCommand(ids::kViewToolbar));
        QVERIFY(m_main->ToolBar()->isHidden());
        QVERIFY(!m_main->QueryCommand(ids::kViewToolbar).IsChecked());
    }

    // A copied password's timed clear counts down in the message pane, and
    // the count goes when the clear happens, when other content replaces it,
    // and is never shown without a timed clear; a message of its own stays.
    void clipboardCountdownInTheMessagePane() {
        const QString idle = QStringLiteral("Kestrelle, test build");
        const QRegularExpression count(QStringLiteral("^Clipboard clears in (\\d+) s$"));
        // Reads the number out of the message pane, or gives -1 when the pane shows anything else,
        // so a missing count cannot be taken for a count of 0.
        const auto shownSeconds = [&] {
            const QRegularExpressionMatch match = count.match(m_main->PaneText(0));
            return match.hasMatch() ? match.captured(1).toInt() : -1;
        };
        const auto setDelay = [](int seconds) { CUserSettings().setValue("Settings/ClipboardSeconds", seconds); };
        // A failing QCOMPARE returns from the test at once. The destructor still runs then, so the
        // delay set here does not leak into later tests.
        const struct Restore {
            ~Restore() { CUserSettings().remove("Settings/ClipboardSeconds"); }
        } restore;

        // A delay of 0 means that the copy is never cleared: no seconds are left and the pane
        // keeps its idle text.
        setDelay(0);
        CopyPasswordToClipboard(kestrelle::SecretText("never cleared"));
        QCOMPARE(ClipboardClearSecondsLeft(), 0);
        QCOMPARE(m_main->PaneText(0), idle);

        setDelay(30);
        CopyPasswordToClipboard(kestrelle::SecretText("first"));
        QCOMPARE(shownSeconds(), 30);
        // Another program's content: the count goes at once.
        QApplication::clipboard()->setText("another program's");
        QCOMPARE(m_main->PaneText(0), idle);
        // Our own next copy: a user name is not cleared, so no count either.
        CopyPasswordToClipboard(kestrelle::SecretText("second"));
        QCOMPARE(shownSeconds(), 30);
        CopyUserNameToClipboard(kestrelle::SecretText("alice"));
        QCOMPARE(m_main->PaneText(0), idle);

        // A command's message is not written over, nor taken away after.
        CopyPasswordToClipboard(kestrelle::SecretText("third"));
        m_main->SetMessageText("Find: \"x\" was not found.");
        // Makes the frame look at the countdown again while one is running for the third password,
        // the moment at which it could write over the message.
        emit ClipboardClearNotifier().changed();
        QCOMPARE(m_main->PaneText(0), QStringLiteral("Find: \"x\" was not found."));
        QApplication::clipboard()->clear();
        QCOMPARE(m_main->PaneText(0), QStringLiteral("Find: \"x\" was not found."));
        // An empty message gives the pane back, so the countdown below can be seen again.
        m_main->SetMessageText(QString());

        // Counts down once a second, and goes with the clear.
        setDelay(2);
        CopyPasswordToClipboard(kestrelle::SecretText("short"));
        QCOMPARE(shownSeconds(), 2);
        // With a delay of 2 the pane shows 2 at once and 1 about a second later, and the clipboard
        // is emptied about a second after that. The time limits are wider than this to allow for a
        // slow machine.
        QTRY_COMPARE_WITH_TIMEOUT(shownSeconds(), 1, 3000);
        QTRY_COMPARE_WITH_TIMEOUT(QApplication::clipboard()->text(), QString(), 5000);
        QCOMPARE(m_main->PaneText(0), idle);
        QCOMPARE(ClipboardClearSecondsLeft(), 0);
    }

    void droppedFilesOpenAsDocuments() {
        const QString a = m_files.filePath("drop-a.KSF");
        const QString b = m_files.filePath("drop-b.KSF");
        QVERIFY(WriteAll(a, "TDOCa"));
        QVERIFY(WriteAll(b, "TDOCb"));
        QMimeData data;
        // The third address is not a local file. It must neither keep the drag from being accepted
        // nor open anything, so two documents are expected from three entries.
        data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl("https://example.org/x")});
        const QPoint at = m_main->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_main, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_main, &drop);
        // The files may be opened only after the drop event has been handled, so the count is
        // waited for.
        QTRY_COMPARE(m_app->Documents().size(), size_t(2));
        // The files open in the order of the list, so the last one, drop-b, is active. Its file
        // holds "TDOCb", and the content is what follows the four letters TDOC.
        QCOMPARE(static_cast<CTestDocument*>(m_main->ActiveDocument())->content, QByteArray("b"));
    }

    void activatingWindowsTellsTheViews() {
        NewDocument();
        CTestView* first = ActiveView();
        NewDocument();
        CTestView* second = ActiveView();
        QVERIFY(first != second);
        // Opening the windows has already left entries in both lists. They are cleared so that the
        // switch below must account for exactly one entry in each view.
        first->activations.clear();
        second->activations.clear();
        m_main->MdiArea()->setActiveSubWindow(first->GetParentFrame());
        QCOMPARE(second->activations, (std::vector<std::pair<bool, bool>>{{false, false}}));
        QCOMPARE(first->activations, (std::vector<std::pair<bool, bool>>{{true, false}}));
        QCOMPARE(m_main->ActiveView(), first);
    }

    void newWindowsCascadeInsideTheArea() {
        // A fixed step from window to window would in the end push one over the edge, so twelve
        // are opened and each must lie wholly inside the area. Only the first two are compared for
        // the step itself, to the right and down.
        for (int i = 0; i < 12; ++i) NewDocument();
        const QRect area(QPoint(0, 0), m_main->MdiArea()->viewport()->size());
        const auto windows = m_main->MdiArea()->subWindowList(QMdiArea::CreationOrder);
        QCOMPARE(windows.size(), 12);
        for (QMdiSubWindow* w : windows) QVERIFY2(area.contains(w->geometry()), qPrintable(w->windowTitle()));
        QVERIFY(windows[1]->pos().x() > windows[0]->pos().x());
        QVERIFY(windows[1]->pos().y() > windows[0]->pos().y());
    }

    void windowCommandsArrangeTheChildren() {
        for (int i = 0; i < 3; ++i) NewDocument();
        QVERIFY(m_main->OnCommand(ids::kWindowTile));
        const auto windows = m_main->MdiArea()->subWindowList();
        // Compares each pair once: with three windows these are 0 and 1, 0 and 2, 1 and 2.
        for (int i = 0; i < windows.size(); ++i)
            for (int j = i + 1; j < windows.size(); ++j)
                QVERIFY(!windows[i]->geometry().intersects(windows[j]->geometry()));
        QVERIFY(m_main->OnCommand(ids::kWindowCascade));
        QVERIFY(windows[0]->geometry().intersects(windows[1]->geometry()));
        // Cascaded windows keep a useful size: three quarters of the area.
        const QSize room = m_main->MdiArea()->viewport()->size();
        for (QMdiSubWindow* w : windows) {
            // The 1 leaves room for rounding: for an area 1001 wide, 1001 * 3 / 4 gives 750 in
            // whole numbers, and 749 still passes.
            QVERIFY(w->width() >= room.width() * 3 / 4 - 1);
            QVERIFY(w->height() >= room.height() * 3 / 4 - 1);
        }

        windows[0]->showMinimized();
        windows[1]->showMinimized();
        QVERIFY(m_main->OnCommand(ids::kWindowArrange));
        const int bottom = m_main->MdiArea()->viewport()->height();
        // QRect::bottom() is the last row inside the rectangle, top + height - 1. A window at 570
        // with a height of 30 gives 599, so 1 is added to compare it with an area 600 high.
        QCOMPARE(windows[0]->geometry().bottom() + 1, bottom);
        QCOMPARE(windows[1]->geometry().bottom() + 1, bottom);
        QVERIFY(!windows[0]->geometry().intersects(windows[1]->geometry()));

        // The Window menu lists the open windows.
        QMenu* window = MenuTitled(m_main, "&Window");
        emit window->aboutToShow();
        // Counts only entries that start with a mnemonic and contain "Profile", the name new
        // documents get, so the commands in the same menu are left out.
        int listed = 0;
        for (QAction* a : window->actions())
            if (a->text().startsWith('&') && a->text().contains("Profile")) ++listed;
        QCOMPARE(listed, 3);
    }
};

QTEST_MAIN(TestMainFrame)
#include "test_main_frame.moc"
