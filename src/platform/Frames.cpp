#include "platform/Frames.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QShortcut>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <cstdlib>

#include "platform/AppContext.h"
#include "platform/Application.h"
#include "platform/Document.h"
#include "platform/FrameworkIds.h"
#include "platform/Menus.h"
#include "platform/Resources.h"
#include "platform/View.h"

namespace kestrelle::platform {

namespace {
QPointer<CMainFrameBase>& InstanceSlot() {
    static QPointer<CMainFrameBase> slot;
    return slot;
}

const char* const kDynamicEntry = "kestrelleDynamicEntry";

// The keyboard's lock lights as the X server reports them (bit 0 Caps Lock,
// bit 1 Num Lock, bit 2 Scroll Lock); -1 without an X connection.
long LockLightMask() {
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection()) return -1;
    xcb_connection_t* connection = x11->connection();
    xcb_get_keyboard_control_reply_t* reply =
        xcb_get_keyboard_control_reply(connection, xcb_get_keyboard_control(connection), nullptr);
    if (!reply) return -1;
    const long mask = static_cast<long>(reply->led_mask);
    std::free(reply);
    return mask;
}

QString IndicatorText(int id) {
    const QString text = LoadResString(id);
    if (!text.isEmpty()) return text;
    switch (id) {
    case ids::kIndicatorCaps: return QStringLiteral("CAP");
    case ids::kIndicatorNum: return QStringLiteral("NUM");
    case ids::kIndicatorScroll: return QStringLiteral("SCRL");
    default: return {};
    }
}

bool IsIndicator(int id) { return id >= ids::kIndicatorCaps && id <= ids::kIndicatorScroll; }

QLabel* MakePane(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setContentsMargins(3, 0, 3, 0);
    return label;
}

void ForEachCommandAction(QMenu* menu, const std::function<void(QAction*)>& fn) {
    for (QAction* action : menu->actions()) {
        if (QMenu* sub = action->menu())
            ForEachCommandAction(sub, fn);
        else if (CommandIdOf(action) != 0)
            fn(action);
    }
}
}  // namespace

// ---------------------------------------------------------------- child frame

CChildFrameBase::CChildFrameBase(QWidget* parent) : QMdiSubWindow(parent) { setAttribute(Qt::WA_DeleteOnClose); }

CChildFrameBase::~CChildFrameBase() {
    // A frame going away on its own (not through its document) takes its view
    // off the document; the last one closes the document.
    if (m_view) {
        CDocumentBase* document = m_view->GetDocument();
        if (document) {
            document->RemoveView(m_view);
            if (document->Views().empty() && !document->IsClosing())
                document->OnCloseDocument();
            else
                document->UpdateFrameTitles();
        }
    }
}

CDocumentBase* CChildFrameBase::GetActiveDocument() const { return m_view ? m_view->GetDocument() : nullptr; }

void CChildFrameBase::SetView(CViewBase* view) {
    m_view = view;
    setWidget(view);
}

void CChildFrameBase::OnUpdateFrameTitle() {
    CDocumentBase* document = GetActiveDocument();
    if (!document) return;
    QString title = document->GetTitle();
    const std::vector<CChildFrameBase*> frames = document->Frames();
    if (frames.size() > 1) {
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i] == this) title += QStringLiteral(":%1").arg(i + 1);
    }
    setWindowTitle(title);
}

void CChildFrameBase::BuildRoute(std::vector<CCommandTarget*>& route) {
    if (m_view) route.push_back(m_view);
    if (CDocumentBase* document = GetActiveDocument()) route.push_back(document);
    route.push_back(this);
    if (CMainFrameBase* main = CMainFrameBase::Instance()) main->AppendOwnRoute(route);
}

void CChildFrameBase::closeEvent(QCloseEvent* event) {
    CDocumentBase* document = GetActiveDocument();
    if (document && !document->IsClosing() && document->Frames().size() == 1) {
        // The last window of a document: its changes are saved or dropped first.
        if (!document->SaveModified()) {
            event->ignore();
            return;
        }
        document->OnCloseDocument();
    }
    QMdiSubWindow::closeEvent(event);
}

// ---------------------------------------------------------------- main frame

CMainFrameBase::CMainFrameBase(QWidget* parent) : QMainWindow(parent) {
    InstanceSlot() = this;
    SetMainWindow(this);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrameBase::OnSubWindowActivated);
    setAcceptDrops(true);

    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // The whole program went to the background or came back: the active
        // view is told, with itself as both the old and the new view.
        CViewBase* view = ActiveView();
        if (!view) return;
        if (state == Qt::ApplicationActive)
            view->OnActivateView(true, view, view);
        else if (state == Qt::ApplicationInactive)
            view->OnActivateView(false, view, view);
    });

    auto hasWindows = [this](CCommandUpdate& u) { u.Enable(!m_mdiArea->subWindowList().isEmpty()); };
    MapCommand(ids::kWindowNew, [this] {
        CDocumentBase* document = ActiveDocument();
        if (!document || !document->GetDocTemplate()) return;
        CChildFrameBase* frame = document->GetDocTemplate()->CreateNewFrame(document);
        document->GetDocTemplate()->InitialUpdateFrame(frame, document);
    });
    MapUpdate(ids::kWindowNew, [this](CCommandUpdate& u) { u.Enable(ActiveDocument() != nullptr); });
    MapCommand(ids::kWindowCascade, [this] { m_mdiArea->cascadeSubWindows(); });
    MapUpdate(ids::kWindowCascade, hasWindows);
    MapCommand(ids::kWindowTile, [this] { m_mdiArea->tileSubWindows(); });
    MapUpdate(ids::kWindowTile, hasWindows);
    MapCommand(ids::kWindowArrange, [this] { ArrangeIcons(); });
    MapUpdate(ids::kWindowArrange, hasWindows);
    MapCommand(ids::kViewToolbar, [this] {
        if (m_toolBar) m_toolBar->setVisible(!m_toolBar->isVisible());
    });
    MapUpdate(ids::kViewToolbar, [this](CCommandUpdate& u) {
        u.Enable(m_toolBar != nullptr);
        u.SetCheck(m_toolBar && !m_toolBar->isHidden());
    });
    MapCommand(ids::kViewStatusBar, [this] { statusBar()->setVisible(statusBar()->isHidden()); });
    MapUpdate(ids::kViewStatusBar, [this](CCommandUpdate& u) { u.SetCheck(!statusBar()->isHidden()); });
}

CMainFrameBase::~CMainFrameBase() {
    if (InstanceSlot() == this) InstanceSlot() = nullptr;
    if (MainWindow() == this) SetMainWindow(nullptr);
    // Nothing may reach this half-destroyed window while Qt takes its
    // children down; the profile windows go first, without asking.
    if (m_idleTimer) m_idleTimer->stop();
    m_mdiArea->disconnect(this);
    if (qApp) qApp->disconnect(this);
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    for (QMdiSubWindow* window : windows) delete window;
}

CMainFrameBase* CMainFrameBase::Instance() { return InstanceSlot().data(); }

bool CMainFrameBase::Create(const Config& config) {
    m_config = config;
    m_frameMenuId = config.menuId;
    bool complete = FindMenuTemplate(config.menuId) != nullptr;
    UpdateMenuBar();
    if (config.acceleratorsId) {
        complete = complete && FindAccelerators(config.acceleratorsId) != nullptr;
        InstallAccelerators(config.acceleratorsId);
    }
    if (config.toolbarId) {
        complete = complete && FindToolbarTemplate(config.toolbarId) != nullptr;
        BuildToolbar(config.toolbarId);
    }
    BuildStatusBar(config);

    // Toolbar buttons and lock indicators follow the state when the program is idle.
    m_idleTimer = new QTimer(this);
    m_idleTimer->setInterval(250);
    connect(m_idleTimer, &QTimer::timeout, this, [this] {
        UpdateToolbar();
        UpdateIndicators();
    });
    m_idleTimer->start();
    UpdateToolbar();
    UpdateIndicators();
    return complete;
}

CChildFrameBase* CMainFrameBase::ActiveChild() const {
    QMdiSubWindow* window = m_mdiArea->currentSubWindow();
    if (!window) window = m_mdiArea->activeSubWindow();
    auto* frame = qobject_cast<CChildFrameBase*>(window);
    if (frame && (!frame->GetActiveDocument() || frame->GetActiveDocument()->IsClosing())) return nullptr;
    return frame;
}

CViewBase* CMainFrameBase::ActiveView() const {
    CChildFrameBase* frame = ActiveChild();
    return frame ? frame->GetActiveView() : nullptr;
}

CDocumentBase* CMainFrameBase::ActiveDocument() const {
    CChildFrameBase* frame = ActiveChild();
    return frame ? frame->GetActiveDocument() : nullptr;
}

QToolButton* CMainFrameBase::ToolbarButton(int command) const {
    auto it = m_toolButtons.find(command);
    return it == m_toolButtons.end() ? nullptr : it->second;
}

void CMainFrameBase::SetPaneText(int index, const QString& text) {
    if (index == 0) {
        SetMessageText(text);
        return;
    }
    if (index < 1 || index > static_cast<int>(m_panes.size())) return;
    m_panes[index - 1]->setText(text);
}

QString CMainFrameBase::PaneText(int index) const {
    if (index == 0) {
        const QString message = statusBar()->currentMessage();
        return message.isEmpty() && m_messagePane ? m_messagePane->text() : message;
    }
    if (index < 1 || index > static_cast<int>(m_panes.size())) return {};
    return m_panes[index - 1]->text();
}

int CMainFrameBase::PaneIndexOf(int paneId) const {
    if (paneId == ids::kPaneSeparator) return 0;
    for (size_t i = 0; i < m_paneIds.size(); ++i)
        if (m_paneIds[i] == paneId) return static_cast<int>(i) + 1;
    return -1;
}

void CMainFrameBase::SetMessageText(const QString& text) {
    if (text.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(text);
}

CCommandUpdate CMainFrameBase::QueryCommand(int id) {
    CCommandUpdate update(id);
    if (!RouteUpdate(update)) update.Enable(false);
    return update;
}

bool CMainFrameBase::OnCommand(int id) {
    const bool ran = ExecuteCommand(id);
    // The command may have closed this very window's last document; the
    // toolbar catches up at once rather than on the next idle tick.
    QTimer::singleShot(0, this, [this] { UpdateToolbar(); });
    return ran;
}

void CMainFrameBase::PostCommand(int id) {
    QTimer::singleShot(0, this, [this, id] { OnCommand(id); });
}

void CMainFrameBase::UpdateToolbar() {
    for (auto& [id, button] : m_toolButtons) {
        QAction* action = button->defaultAction();
        if (!action) continue;
        const CCommandUpdate update = QueryCommand(id);
        action->setEnabled(update.IsEnabled());
        if (update.CheckWasSet()) {
            action->setCheckable(true);
            action->setChecked(update.IsChecked());
        }
    }
}

void CMainFrameBase::UpdateMenuBar() {
    int wanted = m_frameMenuId;
    if (CDocumentBase* document = ActiveDocument()) {
        if (CDocumentTemplate* docTemplate = document->GetDocTemplate(); docTemplate && docTemplate->MenuId())
            wanted = docTemplate->MenuId();
    }
    if (wanted != m_currentMenuId) BuildMenuBar(wanted);
}

QList<QMenu*> CMainFrameBase::MenuBarPopups() const {
    auto it = m_menuCache.find(m_currentMenuId);
    return it == m_menuCache.end() ? QList<QMenu*>() : it->second;
}

void CMainFrameBase::BuildRoute(std::vector<CCommandTarget*>& route) {
    if (CChildFrameBase* child = ActiveChild()) {
        if (CViewBase* view = child->GetActiveView()) route.push_back(view);
        if (CDocumentBase* document = child->GetActiveDocument()) route.push_back(document);
        route.push_back(child);
    }
    AppendOwnRoute(route);
}

void CMainFrameBase::AppendOwnRoute(std::vector<CCommandTarget*>& route) {
    route.push_back(this);
    if (CApplicationBase* app = CApplicationBase::Instance()) route.push_back(app);
}

void CMainFrameBase::FillToolbarDropDown(int command, QMenu* menu) {
    auto it = m_config.dropDowns.find(command);
    if (it == m_config.dropDowns.end()) return;
    QMenu* popup = BuildPopupMenu(it->second.menuId, it->second.path, nullptr);
    if (!popup) return;
    for (QAction* action : popup->actions()) {
        popup->removeAction(action);
        action->setParent(menu);
        menu->addAction(action);
    }
    delete popup;
}

void CMainFrameBase::closeEvent(QCloseEvent* event) {
    if (CApplicationBase* app = CApplicationBase::Instance()) {
        if (!app->SaveAllModified()) {
            event->ignore();
            return;
        }
        app->CloseAllDocuments();
    }
    QMainWindow::closeEvent(event);
}

void CMainFrameBase::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        for (const QUrl& url : event->mimeData()->urls()) {
            if (url.isLocalFile()) {
                event->acceptProposedAction();
                return;
            }
        }
    }
    QMainWindow::dragEnterEvent(event);
}

void CMainFrameBase::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths << url.toLocalFile();
    if (paths.isEmpty()) {
        QMainWindow::dropEvent(event);
        return;
    }
    event->acceptProposedAction();
    activateWindow();
    raise();
    // Opened after the drop has finished, so a password sheet does not run
    // inside the drag-and-drop loop.
    QTimer::singleShot(0, this, [paths] {
        if (CApplicationBase* app = CApplicationBase::Instance())
            for (const QString& path : paths) app->OpenDocumentFile(path);
    });
}

bool CMainFrameBase::event(QEvent* event) {
    if (event->type() == QEvent::Show && !m_shownOnce) {
        m_shownOnce = true;
        // Takes the keyboard when it first appears, also where no window
        // manager hands it over.
        QTimer::singleShot(0, this, [this] {
            if (isVisible()) activateWindow();
        });
    }
    return QMainWindow::event(event);
}

void CMainFrameBase::BuildMenuBar(int menuId) {
    QMenuBar* bar = menuBar();
    bar->clear();
    m_currentMenuId = menuId;
    auto cached = m_menuCache.find(menuId);
    if (cached == m_menuCache.end()) {
        QList<QMenu*> popups;
        if (const MenuTemplate* menu = FindMenuTemplate(menuId)) {
            for (const MenuItemTemplate& item : menu->items) {
                if (item.popup.empty()) continue;
                auto* popup = new QMenu(QString::fromUtf8(item.text), this);
                FillMenu(popup, item.popup);
                ForEachCommandAction(popup, [this](QAction* action) {
                    const int id = CommandIdOf(action);
                    connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
                });
                connect(popup, &QMenu::aboutToShow, this, [this, popup] { PrepareMenu(popup); });
                popups.append(popup);
            }
        }
        cached = m_menuCache.emplace(menuId, popups).first;
    }
    for (QMenu* popup : cached->second) bar->addMenu(popup);
}

void CMainFrameBase::PrepareMenu(QMenu* menu) {
    FillRecentFiles(menu);
    FillWindowList(menu);
    UpdateMenu(menu, *this, true);
}

void CMainFrameBase::FillRecentFiles(QMenu* menu) {
    QAction* placeholder = nullptr;
    for (QAction* action : menu->actions()) {
        if (action->property(kDynamicEntry).toString() == QLatin1String("recent")) {
            menu->removeAction(action);
            action->deleteLater();
        } else if (CommandIdOf(action) == ids::kFileMru1) {
            placeholder = action;
        }
    }
    if (!placeholder) return;
    CApplicationBase* app = CApplicationBase::Instance();
    CRecentFileList* recent = app ? app->RecentFileList() : nullptr;
    const int count = recent ? static_cast<int>(recent->Paths().size()) : 0;
    // With no recent file the placeholder stays, greyed by the update rule.
    placeholder->setVisible(count == 0);
    QString prompt = PromptOf(ids::kFileMru1);
    if (prompt.isEmpty()) prompt = QStringLiteral("Open this profile");
    for (int i = 0; i < count; ++i) {
        auto* action = new QAction(recent->MenuText(i), menu);
        action->setProperty(kDynamicEntry, QStringLiteral("recent"));
        action->setStatusTip(prompt);
        action->setToolTip(recent->Paths().at(i));
        SetCommandIdOf(action, ids::kFileMru1 + i);
        const int id = ids::kFileMru1 + i;
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        menu->insertAction(placeholder, action);
    }
}

void CMainFrameBase::FillWindowList(QMenu* menu) {
    bool isWindowMenu = false;
    for (QAction* action : menu->actions()) {
        if (action->property(kDynamicEntry).toString() == QLatin1String("window")) {
            menu->removeAction(action);
            action->deleteLater();
        } else if (CommandIdOf(action) == ids::kWindowCascade) {
            isWindowMenu = true;
        }
    }
    if (!isWindowMenu) return;
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    QList<QMdiSubWindow*> shown;
    for (QMdiSubWindow* window : windows)
        if (!window->isHidden() || window->isMinimized()) shown << window;
    if (shown.isEmpty()) return;
    QAction* separator = menu->addSeparator();
    separator->setProperty(kDynamicEntry, QStringLiteral("window"));
    QMdiSubWindow* current = m_mdiArea->currentSubWindow();
    for (int i = 0; i < shown.size() && i < 9; ++i) {
        QMdiSubWindow* window = shown[i];
        QString title = window->windowTitle();
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        auto* action = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(title));
        action->setProperty(kDynamicEntry, QStringLiteral("window"));
        action->setCheckable(true);
        action->setChecked(window == current);
        QPointer<QMdiSubWindow> target = window;
        connect(action, &QAction::triggered, this, [this, target] {
            if (!target) return;
            if (target->isMinimized()) target->showNormal();
            m_mdiArea->setActiveSubWindow(target);
        });
    }
}

void CMainFrameBase::BuildToolbar(int toolbarId) {
    const ToolbarTemplate* toolbar = FindToolbarTemplate(toolbarId);
    if (!toolbar) return;
    m_toolBar = new QToolBar(QStringLiteral("Toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("toolbar%1").arg(toolbarId));
    m_toolBar->setMovable(true);  // the band's gripper
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(toolbar->buttonSize, toolbar->buttonSize));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    for (const ToolbarButtonTemplate& button : toolbar->buttons) {
        if (button.command == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QIcon icon;
        if (button.iconNormal) icon.addFile(QString::fromUtf8(button.iconNormal), QSize(), QIcon::Normal);
        // Shown under the pointer (auto-raised tool buttons draw the Active mode).
        if (button.iconHot) icon.addFile(QString::fromUtf8(button.iconHot), QSize(), QIcon::Active);
        const int id = button.command;
        QString tip = ToolTipOf(id);
        auto* action = new QAction(icon, tip, this);
        SetCommandIdOf(action, id);
        action->setToolTip(tip);
        action->setStatusTip(PromptOf(id));
        connect(action, &QAction::triggered, this, [this, id] { OnCommand(id); });
        m_toolBar->addAction(action);
        auto* toolButton = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action));
        if (!toolButton) continue;
        toolButton->setObjectName(QStringLiteral("tb%1").arg(id));
        m_toolButtons[id] = toolButton;
        if (button.dropDown) {
            auto* menu = new QMenu(toolButton);
            connect(menu, &QMenu::aboutToShow, this, [this, menu, id] {
                menu->clear();
                FillToolbarDropDown(id, menu);
                ForEachCommandAction(menu, [this](QAction* entry) {
                    const int entryId = CommandIdOf(entry);
                    connect(entry, &QAction::triggered, this, [this, entryId] { OnCommand(entryId); });
                });
                UpdateMenu(menu, *this, true);
            });
            toolButton->setMenu(menu);
            toolButton->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
}

void CMainFrameBase::BuildStatusBar(const Config& config) {
    QStatusBar* bar = statusBar();
    m_idleText = LoadResString(ids::kStrIdleMessage);
    if (m_idleText.isEmpty()) m_idleText = QStringLiteral("Ready");
    m_messagePane = new QLabel(m_idleText, bar);
    m_messagePane->setContentsMargins(3, 0, 3, 0);
    bar->addWidget(m_messagePane, 1);
    for (int id : config.indicators) {
        if (id == ids::kPaneSeparator) continue;
        QLabel* pane = MakePane(bar);
        pane->setObjectName(QStringLiteral("pane%1").arg(id));
        if (auto width = config.paneWidths.find(id); width != config.paneWidths.end()) {
            pane->setFixedWidth(width->second);
        } else if (IsIndicator(id)) {
            // Wide enough for the text when on; blank when off.
            const int textWidth = pane->fontMetrics().horizontalAdvance(IndicatorText(id));
            pane->setFixedWidth(textWidth + 14);
            pane->setAlignment(Qt::AlignCenter);
        }
        bar->addPermanentWidget(pane);
        m_panes.push_back(pane);
        m_paneIds.push_back(id);
    }
}

void CMainFrameBase::InstallAccelerators(int tableId) {
    const std::vector<AcceleratorTemplate>* table = FindAccelerators(tableId);
    if (!table) return;
    QList<QKeySequence> taken;  // a key listed twice would make both ambiguous
    for (const AcceleratorTemplate& entry : *table) {
        QList<QKeySequence> keys{QKeySequence(QString::fromUtf8(entry.keys))};
        // The main Enter key and the keypad's are the same key to users.
        if (keys.first() == QKeySequence(Qt::Key_Return))
            keys << QKeySequence(Qt::Key_Enter);
        else if (keys.first() == QKeySequence(Qt::Key_Enter))
            keys << QKeySequence(Qt::Key_Return);
        for (const QKeySequence& key : keys) {
            if (key.isEmpty() || taken.contains(key)) continue;
            taken << key;
            auto* shortcut = new QShortcut(key, this);
            shortcut->setContext(Qt::WindowShortcut);
            const int id = entry.command;
            connect(shortcut, &QShortcut::activated, this, [this, id] { OnCommand(id); });
        }
    }
}

void CMainFrameBase::OnSubWindowActivated(QMdiSubWindow* window) {
    if (window && window != m_lastActive) {
        auto* oldFrame = qobject_cast<CChildFrameBase*>(m_lastActive.data());
        auto* newFrame = qobject_cast<CChildFrameBase*>(window);
        CViewBase* oldView = oldFrame ? oldFrame->GetActiveView() : nullptr;
        CViewBase* newView = newFrame ? newFrame->GetActiveView() : nullptr;
        if (oldView && oldView != newView) oldView->OnActivateView(false, newView, oldView);
        if (newView) newView->OnActivateView(true, newView, oldView);
        m_lastActive = window;
    }
    UpdateMenuBar();
    UpdateToolbar();
}

void CMainFrameBase::UpdateIndicators() {
    const long mask = LockLightMask();
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const int id = m_paneIds[i];
        if (!IsIndicator(id)) continue;
        const bool on = mask >= 0 && (mask & (1L << (id - ids::kIndicatorCaps))) != 0;
        const QString text = on ? IndicatorText(id) : QString();
        if (m_panes[i]->text() != text) m_panes[i]->setText(text);
    }
}

void CMainFrameBase::ArrangeIcons() {
    // Minimised windows in a row along the bottom of the area, left to right.
    const QSize area = m_mdiArea->viewport()->size();
    int x = 0;
    int y = area.height();
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized()) continue;
        const QSize size = window->size();
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= size.height();
        }
        window->move(x, y - size.height());
        x += size.width();
    }
}

}  // namespace kestrelle::platform
