// The main frame: command routing and update rules, menus switching with the
// profile windows, accelerators, toolbar, status bar, dropped files and the
// Window commands.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <QtTest>
#include <memory>

#include "PlatformTestSupport.h"
#include "platform/Menus.h"

using namespace kestrelle::platform;
using namespace testsupport;

namespace {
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

QMenu* MenuTitled(CMainFrameBase* main, const QString& title) {
    for (QMenu* menu : main->MenuBarPopups())
        if (menu->title() == title) return menu;
    return nullptr;
}
}  // namespace

class TestMainFrame : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<CApplicationBase> m_app;
    CMainFrameBase* m_main = nullptr;
    QTemporaryDir m_files;

    CTestDocument* NewDocument() {
        return static_cast<CTestDocument*>(m_app->DocTemplates().front()->OpenDocumentFile({}));
    }
    CTestView* ActiveView() { return static_cast<CTestView*>(m_main->ActiveView()); }

private slots:
    void initTestCase() {
        UserDirs();
        RegisterTestResources();
    }

    void init() {
        CMainFrameBase::Config config = TestFrameConfig();
        config.paneWidths[3805] = 80;
        config.dropDowns[32783] = {129, {1, 1}};
        QVERIFY(StartApplication(m_app, m_main, config));
        m_main->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_main));
    }

    void cleanup() { StopApplication(m_app, m_main); }

    void commandsTravelViewDocumentFrameMainApplication() {
        CTestDocument* doc = NewDocument();
        CTestView* view = ActiveView();
        CChildFrameBase* frame = m_main->ActiveChild();
        QVERIFY(view && frame);
        QStringList trail;
        std::vector<std::pair<CCommandTarget*, QString>> targets{
            {view, "view"}, {doc, "doc"}, {frame, "frame"}, {m_main, "main"}, {m_app.get(), "app"}};
        // Command 40000 + k is handled by the targets from position k on.
        for (int k = 0; k < 5; ++k)
            for (int t = k; t < 5; ++t) {
                const QString name = targets[t].second;
                targets[t].first->MapCommand(40000 + k, [&trail, name] { trail << name; });
            }
        for (int k = 0; k < 5; ++k) QVERIFY(m_main->OnCommand(40000 + k));
        QCOMPARE(trail, QStringList({"view", "doc", "frame", "main", "app"}));

        // The same route from the view itself (context menus, posted commands).
        trail.clear();
        for (int k = 0; k < 5; ++k) QVERIFY(view->RouteCommand(40000 + k));
        QCOMPARE(trail, QStringList({"view", "doc", "frame", "main", "app"}));

        // A posted command runs later, along the same route.
        trail.clear();
        view->PostCommand(40000);
        m_main->PostCommand(40003);
        QVERIFY(trail.isEmpty());
        QTRY_COMPARE(trail, QStringList({"view", "main"}));

        // Nobody knows it: not run, and disabled.
        QVERIFY(!m_main->OnCommand(40099));
        QVERIFY(!m_main->QueryCommand(40099).IsEnabled());
    }

    void updateRulesDecideBeforeHandlers() {
        NewDocument();
        CTestView* view = ActiveView();
        CChildFrameBase* frame = m_main->ActiveChild();
        // A rule further down the route still decides for a handler of the view.
        bool allowDelete = false;
        frame->MapUpdate(kCmdFrameRule, [&](CCommandUpdate& u) { u.Enable(allowDelete); });
        QVERIFY(!m_main->QueryCommand(kCmdFrameRule).IsEnabled());
        QVERIFY(!m_main->OnCommand(kCmdFrameRule));
        QVERIFY(view->trail.isEmpty());
        allowDelete = true;
        QVERIFY(m_main->OnCommand(kCmdFrameRule));
        QCOMPARE(view->trail, QStringList({"view:delete"}));

        // A handler without a rule is enabled; a check mark comes from a rule.
        QVERIFY(m_main->QueryCommand(kCmdItem).IsEnabled());
        int order = 1;
        m_main->MapUpdate(32784, [&](CCommandUpdate& u) { u.SetCheck(order == 1); });
        QVERIFY(m_main->QueryCommand(32784).IsChecked());
        order = 0;
        QVERIFY(!m_main->QueryCommand(32784).IsChecked());
    }

    void menusSwitchWithProfileWindows() {
        QCOMPARE(m_main->CurrentMenuId(), 128);
        QCOMPARE(Titles(m_main->MenuBarPopups()), QStringList({"&File", "&View"}));
        CTestDocument* doc = NewDocument();
        QCOMPARE(m_main->CurrentMenuId(), 129);
        QCOMPARE(Titles(m_main->MenuBarPopups()), QStringList({"&File", "&Edit", "&Window"}));
        doc->RouteCommand(ids::kFileClose);
        FlushDeletes();
        QCOMPARE(m_main->CurrentMenuId(), 128);
        QCOMPARE(Titles(m_main->MenuBarPopups()), QStringList({"&File", "&View"}));
    }

    void menuEntriesShowKeysPromptsAndState() {
        NewDocument();
        QMenu* edit = MenuTitled(m_main, "&Edit");
        QVERIFY(edit);
        emit edit->aboutToShow();
        QAction* add = FindAction(edit, "&Add...\tInsert");
        QVERIFY(add);
        QCOMPARE(add->statusTip(), QStringLiteral("Add a new item"));
        QVERIFY(add->shortcut().isEmpty());  // the key is the accelerator table's
        QVERIFY(add->isEnabled());
        QAction* copy = FindAction(edit, "&Copy\tCtrl+C");
        QVERIFY(copy);
        QVERIFY(!copy->isEnabled());
        QVERIFY(!FindAction(edit, "Preferences...")->isEnabled());  // nobody handles it
        ActiveView()->selection = true;
        emit edit->aboutToShow();
        QVERIFY(copy->isEnabled());

        // Choosing an entry runs its command along the route.
        add->trigger();
        QCOMPARE(ActiveView()->trail, QStringList({"view:item"}));

        // The View menu's toggles carry check marks.
        QMenu* file = MenuTitled(m_main, "&File");
        emit file->aboutToShow();
        QAction* save = FindAction(file, "&Save\tCtrl+S");
        QVERIFY(save->isEnabled());
    }

    void contextMenusKeepUnruledEntriesEnabled() {
        NewDocument();
        CTestView* view = ActiveView();
        std::unique_ptr<QMenu> menu(BuildPopupMenu(129, {1}, nullptr));
        QVERIFY(menu);
        UpdateMenu(menu.get(), *view, false);
        QVERIFY(FindAction(menu.get(), "Preferences...")->isEnabled());
        QVERIFY(!FindAction(menu.get(), "&Copy\tCtrl+C")->isEnabled());  // nested popup too
        QVERIFY(FindAction(menu.get(), "&Add...\tInsert")->isEnabled());

        // A chosen entry reaches the view as a command.
        QTimer::singleShot(50, [] {
            if (auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget()))
                QTest::keyClick(popup, Qt::Key_A);
        });
        // Never left hanging should the key go astray.
        QTimer::singleShot(5000, [] {
            if (QWidget* popup = QApplication::activePopupWidget()) popup->close();
        });
        QCOMPARE(view->TrackPopupMenu(129, {1}, m_main->geometry().center()), kCmdItem);
        QCOMPARE(view->trail, QStringList({"view:item"}));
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
        m_app->CloseAllDocuments();
        FlushDeletes();
        file = MenuTitled(m_main, "&File");
        emit file->aboutToShow();
        QVERIFY(!FindAction(file, "Recent File")->isVisible());
        QAction* entry = nullptr;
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
        m_main->ActiveChild()->MapUpdate(kCmdFrameRule, [](CCommandUpdate& u) { u.Enable(false); });
        QTest::keyClick(m_main, Qt::Key_Delete);
        QCOMPARE(view->trail, QStringList({"view:item"}));
        // Return and the keypad's Enter are one key, listed twice in the table.
        int modified = 0;
        view->MapCommand(32775, [&modified] { ++modified; });
        QTest::keyClick(m_main, Qt::Key_Return);
        QTest::keyClick(m_main, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(modified, 2);
        // Ctrl+N runs New from the application.
        QTest::keyClick(m_main, Qt::Key_N, Qt::ControlModifier);
        QCOMPARE(m_app->Documents().size(), size_t(2));
    }

    void toolbarButtonsFollowRulesAndShowTips() {
        QToolButton* save = m_main->ToolbarButton(57603);
        QToolButton* add = m_main->ToolbarButton(kCmdItem);
        QVERIFY(save && add);
        QCOMPARE(m_main->ToolbarButton(57600)->toolTip(), QStringLiteral("New"));
        QCOMPARE(m_main->ToolbarButton(57600)->defaultAction()->statusTip(), QStringLiteral("Create a new profile"));
        m_main->UpdateToolbar();
        QVERIFY(!save->isEnabled());
        QVERIFY(!add->isEnabled());
        NewDocument();
        m_main->UpdateToolbar();
        QVERIFY(save->isEnabled());
        QVERIFY(add->isEnabled());
        add->click();
        QCOMPARE(ActiveView()->trail, QStringList({"view:item"}));
        QCOMPARE(m_main->ToolBar()->iconSize(), QSize(32, 32));
    }

    void toolbarDropDownShowsTheCopyCommands() {
        NewDocument();
        ActiveView()->selection = true;
        QToolButton* button = m_main->ToolbarButton(32783);
        QVERIFY(button);
        QCOMPARE(button->popupMode(), QToolButton::MenuButtonPopup);
        QMenu* menu = button->menu();
        QVERIFY(menu);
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
        QCOMPARE(m_main->PaneIndexOf(3805), 1);
        QCOMPARE(m_main->PaneIndexOf(ids::kIndicatorScroll), 4);
        m_main->SetPaneText(1, "3 Items");
        QCOMPARE(m_main->PaneText(1), QStringLiteral("3 Items"));
        QLabel* items = m_main->findChild<QLabel*>("pane3805");
        QVERIFY(items);
        QCOMPARE(items->width(), 80);
        // No X server here: the lock indicators stay blank.
        QCOMPARE(m_main->PaneText(2), QString());

        // The prompt of what is under the pointer, then the idle text again.
        QStatusTipEvent tip("Create a new profile");
        QApplication::sendEvent(m_main, &tip);
        QCOMPARE(m_main->PaneText(0), QStringLiteral("Create a new profile"));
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

    void droppedFilesOpenAsDocuments() {
        const QString a = m_files.filePath("drop-a.KSF");
        const QString b = m_files.filePath("drop-b.KSF");
        QVERIFY(WriteAll(a, "TDOCa"));
        QVERIFY(WriteAll(b, "TDOCb"));
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(a), QUrl::fromLocalFile(b), QUrl("https://example.org/x")});
        const QPoint at = m_main->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_main, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(m_main, &drop);
        QTRY_COMPARE(m_app->Documents().size(), size_t(2));
        QCOMPARE(static_cast<CTestDocument*>(m_main->ActiveDocument())->content, QByteArray("b"));
    }

    void activatingWindowsTellsTheViews() {
        NewDocument();
        CTestView* first = ActiveView();
        NewDocument();
        CTestView* second = ActiveView();
        QVERIFY(first != second);
        first->activations.clear();
        second->activations.clear();
        m_main->MdiArea()->setActiveSubWindow(first->GetParentFrame());
        QCOMPARE(second->activations, (std::vector<std::pair<bool, bool>>{{false, false}}));
        QCOMPARE(first->activations, (std::vector<std::pair<bool, bool>>{{true, false}}));
        QCOMPARE(m_main->ActiveView(), first);
    }

    void newWindowsCascadeInsideTheArea() {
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
        for (int i = 0; i < windows.size(); ++i)
            for (int j = i + 1; j < windows.size(); ++j)
                QVERIFY(!windows[i]->geometry().intersects(windows[j]->geometry()));
        QVERIFY(m_main->OnCommand(ids::kWindowCascade));
        QVERIFY(windows[0]->geometry().intersects(windows[1]->geometry()));

        windows[0]->showMinimized();
        windows[1]->showMinimized();
        QVERIFY(m_main->OnCommand(ids::kWindowArrange));
        const int bottom = m_main->MdiArea()->viewport()->height();
        QCOMPARE(windows[0]->geometry().bottom() + 1, bottom);
        QCOMPARE(windows[1]->geometry().bottom() + 1, bottom);
        QVERIFY(!windows[0]->geometry().intersects(windows[1]->geometry()));

        // The Window menu lists the open windows.
        QMenu* window = MenuTitled(m_main, "&Window");
        emit window->aboutToShow();
        int listed = 0;
        for (QAction* a : window->actions())
            if (a->text().startsWith('&') && a->text().contains("Profile")) ++listed;
        QCOMPARE(listed, 3);
    }
};

QTEST_MAIN(TestMainFrame)
#include "test_main_frame.moc"
