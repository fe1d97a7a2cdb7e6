// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainFrame.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QStatusBar>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <algorithm>
#include <cstdlib>
#include <memory>
#include <utility>

#include "app/AdminPassword.h"
#include "app/KestrelleApp.h"
#include "app/SearchField.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/Locking.h"
#include "platform/Clipboard.h"
#include "platform/Dialogs.h"
#include "platform/UserStore.h"
#include "res/Resource.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
constexpr int kRequestRetryMs = 250;
// Marks the Window menu's list of open windows, which is rebuilt each time.
const char* const kWindowEntry = "kestrelleWindowEntry";
// The first recent-file action's text while the list is empty ("Recent File").
const char* const kPlaceholderText = "kestrellePlaceholderText";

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
    switch (id) {
    case ID_INDICATOR_CAPS: return CMainFrame::tr("CAP");
    case ID_INDICATOR_NUM: return CMainFrame::tr("NUM");
    case ID_INDICATOR_SCRL: return CMainFrame::tr("SCRL");
    default: return {};
    }
}

bool IsIndicator(int id) { return id >= ID_INDICATOR_CAPS && id <= ID_INDICATOR_SCRL; }

QLabel* MakePane(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setContentsMargins(3, 0, 3, 0);
    return label;
}

// The width a pane needs to show text whole.
int PaneWidthFor(const QLabel* pane, const QString& text) {
    return pane->fontMetrics().horizontalAdvance(text) + pane->contentsMargins().left() +
           pane->contentsMargins().right() + 2 * pane->frameWidth() + 6;
}

// The widest item count a profile is likely to show, a search active ("935
// of 10000 Items" is wider than "10000 Items"): six digits on each side, of
// whichever digit is widest in this font.
QString WidestItemCountText(const QFontMetrics& metrics) {
    QString widest;
    for (int digit = 1; digit <= 9; ++digit) {
        const int shown = digit * 111111;
        const QString text = CKestrelleView::ItemCountText(shown, shown + 1);
        if (metrics.horizontalAdvance(text) > metrics.horizontalAdvance(widest)) widest = text;
    }
    return widest;
}

MenuEntry Popup(const char* text, std::vector<MenuEntry> entries) { return {0, text, std::move(entries)}; }

// "&File" of both menus: New and Open first, Print Setup to Exit last, the
// profile commands (if any) in between.
MenuEntry FilePopup(std::vector<MenuEntry> profileEntries) {
    std::vector<MenuEntry> entries{{ID_FILE_NEW}, {ID_FILE_OPEN}};
    entries.insert(entries.end(), profileEntries.begin(), profileEntries.end());
    entries.insert(entries.end(), {{ID_FILE_PRINT_SETUP},
                                   kMenuSeparator,
                                   {RecentFileCommand(0), nullptr, {}, kRecentFileCount},
                                   kMenuSeparator,
                                   {ID_FILE_LOCK},
                                   {ID_APP_PREFERENCES},
                                   kMenuSeparator,
                                   {ID_APP_EXIT}});
    return Popup(QT_TRANSLATE_NOOP("Commands", "&File"), std::move(entries));
}

// "&View" of both menus: the two bars, then the profile window's own entries.
MenuEntry ViewPopup(std::vector<MenuEntry> profileEntries) {
    std::vector<MenuEntry> entries{{ID_VIEW_TOOLBAR}, {ID_VIEW_STATUS_BAR}};
    entries.insert(entries.end(), profileEntries.begin(), profileEntries.end());
    return Popup(QT_TRANSLATE_NOOP("Commands", "&View"), std::move(entries));
}

MenuEntry HelpPopup() {
    return Popup(QT_TRANSLATE_NOOP("Commands", "&Help"),
                 {{ID_HELP_INDEX}, {ID_HELP_TIP_OF_THE_DAY}, {ID_HELP_WEB_SITE}, kMenuSeparator, {ID_APP_ABOUT}});
}
}  // namespace

QRect CascadeGeometry(QMdiArea* area, int index) {
    const QSize room = area->viewport()->size();
    const QSize size = QSize(std::max(480, room.width() * 3 / 4), std::max(300, room.height() * 3 / 4))
                           .boundedTo(room)
                           .expandedTo(QSize(200, 120));
    const int step = std::max(20, area->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, area) + 4);
    const int fitting =
        std::max(1, std::min((room.width() - size.width()) / step, (room.height() - size.height()) / step) + 1);
    const int offset = (index % fitting) * step;
    return QRect(QPoint(offset, offset), size);
}

const std::vector<Command<CMainFrame>>& CMainFrame::Commands() {
    const auto hasWindows = [](CMainFrame& f) { return Enabled(!f.m_mdiArea->subWindowList().isEmpty()); };
    static const std::vector<Command<CMainFrame>> commands{
        {{ID_WINDOW_NEW, QT_TRANSLATE_NOOP("Commands", "&New Window"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Open another window for the active document"),
          QT_TRANSLATE_NOOP("Commands", "New Window")},
         [](CMainFrame& f) {
             CKestrelleDoc* document = f.ActiveDocument();
             if (!document || !f.m_app) return;
             QMdiSubWindow* frame = f.m_app->OpenNewWindow(document);
             if (auto* view = qobject_cast<CKestrelleView*>(frame->widget())) view->OnInitialUpdate();
             document->UpdateFrameTitles();
             f.ShowProfileWindow(frame, true);
         },
         [](CMainFrame& f) { return Enabled(f.ActiveDocument() != nullptr); }},
        {{ID_WINDOW_CASCADE, QT_TRANSLATE_NOOP("Commands", "&Cascade"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Arrange windows so they overlap"),
          QT_TRANSLATE_NOOP("Commands", "Cascade Windows")},
         [](CMainFrame& f) { f.Cascade(); },
         hasWindows},
        {{ID_WINDOW_TILE, QT_TRANSLATE_NOOP("Commands", "&Tile"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Arrange windows as non-overlapping tiles"),
          QT_TRANSLATE_NOOP("Commands", "Tile Windows")},
         [](CMainFrame& f) { f.m_mdiArea->tileSubWindows(); },
         hasWindows},
        {{ID_WINDOW_ARRANGE, QT_TRANSLATE_NOOP("Commands", "&Arrange Icons"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Arrange icons at the bottom of the window"),
          QT_TRANSLATE_NOOP("Commands", "Arrange Icons")},
         [](CMainFrame& f) { f.ArrangeIcons(); },
         hasWindows},
        {{ID_VIEW_TOOLBAR, QT_TRANSLATE_NOOP("Commands", "&Toolbar"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Show or hide the toolbar"), QT_TRANSLATE_NOOP("Commands", "Toggle ToolBar")},
         [](CMainFrame& f) {
             if (f.m_toolBar) f.m_toolBar->setVisible(!f.m_toolBar->isVisible());
         },
         [](CMainFrame& f) {
             return CommandState{f.m_toolBar != nullptr, f.m_toolBar && !f.m_toolBar->isHidden()};
         }},
        {{ID_VIEW_STATUS_BAR, QT_TRANSLATE_NOOP("Commands", "&Status Bar"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Show or hide the status bar"),
          QT_TRANSLATE_NOOP("Commands", "Toggle StatusBar")},
         [](CMainFrame& f) { f.statusBar()->setVisible(f.statusBar()->isHidden()); },
         [](CMainFrame& f) { return Checked(!f.statusBar()->isHidden()); }},
        {{ID_EDIT_SEARCH, QT_TRANSLATE_NOOP("Commands", "&Search\tCtrl+E"), "Ctrl+E",
          QT_TRANSLATE_NOOP("Commands", "Show only the items that contain the words typed in the search field"),
          QT_TRANSLATE_NOOP("Commands", "Search")},
         [](CMainFrame& f) {
             if (auto* field = kestrelle::CItemSearchField::Of(&f)) field->Activate();
         },
         [](CMainFrame& f) { return Enabled(f.ActiveView() != nullptr); }},
        {{ID_RESTORE_MAIN_WINDOW, QT_TRANSLATE_NOOP("Commands", "&Restore Main Window"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Restore Main Window"), QT_TRANSLATE_NOOP("Commands", "Restore")},
         [](CMainFrame& f) { f.OnRestoreMainWindow(); }},
        {{ID_FILE_LOCK, QT_TRANSLATE_NOOP("Commands", "&Lock All Profiles\tCtrl+L"), "Ctrl+L",
          QT_TRANSLATE_NOOP("Commands", "Lock every open profile until its master password is entered again"),
          QT_TRANSLATE_NOOP("Commands", "Lock All Profiles"), "lock"},
         [](CMainFrame& f) { f.m_locker.LockAll(); },
         [](CMainFrame& f) { return Enabled(f.m_locker.AnyProfileUnlocked()); }},
        // Keys that do nothing by design: they are bound, so they reach no list, and stay greyed.
        {{ID_NEXT_PANE, nullptr, "F6", QT_TRANSLATE_NOOP("Commands", "Switch to the next window pane"),
          QT_TRANSLATE_NOOP("Commands", "Next Pane")}},
        {{ID_PREV_PANE, nullptr, "Shift+F6", QT_TRANSLATE_NOOP("Commands", "Switch back to the previous window pane"),
          QT_TRANSLATE_NOOP("Commands", "Previous Pane")}},
    };
    return commands;
}

const std::map<int, std::vector<MenuEntry>>& CMainFrame::Menus() {
    static const std::map<int, std::vector<MenuEntry>> menus{
        {IDR_MAINFRAME, {FilePopup({kMenuSeparator}), ViewPopup({}), HelpPopup()}},
        // The "&Copy" popup of the view's "&Edit" is also the toolbar's drop-down menu.
        {IDR_KESTRELLE_TYPE,
         {FilePopup({{ID_FILE_CLOSE},
                     {ID_FILE_SAVE},
                     {ID_FILE_SAVE_AS},
                     kMenuSeparator,
                     {ID_FILE_SET_MASTER_PASSWORD},
                     {ID_FILE_SET_PROFILE_NAME},
                     kMenuSeparator,
                     {ID_FILE_IMPORT},
                     {ID_FILE_EXPORT},
                     {ID_FILE_PRINT},
                     {ID_FILE_PRINT_PREVIEW}}),
          CKestrelleView::EditMenu(),
          ViewPopup({kMenuSeparator,
                     Popup(QT_TRANSLATE_NOOP("Commands", "S&ort"),
                           {{ID_VIEW_SORT_NONE}, {ID_VIEW_SORT_AZ}, {ID_VIEW_SORT_ZA}}),
                     {ID_VIEW_FONT},
                     kMenuSeparator,
                     {ID_VIEW_REPORT}}),
          Popup(QT_TRANSLATE_NOOP("Commands", "&Window"),
                {{ID_WINDOW_NEW}, {ID_WINDOW_CASCADE}, {ID_WINDOW_TILE}, {ID_WINDOW_ARRANGE}}),
          HelpPopup()}},
        {IDR_TRAY_MENU, {Popup("Tray", {{ID_RESTORE_MAIN_WINDOW}, {ID_FILE_LOCK}, kMenuSeparator, {ID_APP_EXIT}})}},
    };
    return menus;
}

const std::vector<int>& CMainFrame::ToolbarCommands() {
    static const std::vector<int> commands{
        ID_FILE_NEW,
        ID_FILE_OPEN,
        ID_FILE_SAVE,
        0,
        ID_ITEM_ADD,
        ID_ITEM_DELETE,
        ID_ITEM_MODIFY,
        0,
        ID_ITEM_PASSWORD_TO_CLIPBOARD,
        ID_ITEM_GOTO,
        0,
        ID_FILE_PRINT,
        0,
        ID_FILE_LOCK,
        0,
        ID_HELP_INDEX,
        ID_APP_EXIT,
    };
    return commands;
}

CMainFrame::CMainFrame(CKestrelleApp* app, QWidget* parent)
    : QMainWindow(parent),
      m_app(app),
      m_actions(new CCommandActions(this)),
      m_trayIcon(IDR_TRAY_MENU),
      m_locker(app ? &app->Profiles() : nullptr, app ? &app->FindHistory() : nullptr) {
    setWindowTitle(AppTitle());
    setWindowIcon(QIcon(QStringLiteral(":/res/icons/kestrelle.svg")));
    resize(960, 680);
    m_trayIcon.SetNotificationWnd(this);
    connect(&m_hotKeys, &CHotKeyService::hotKeyPressed, this, &CMainFrame::OnHotKey);
    if (m_app) {
        CProfileList& profiles = m_app->Profiles();
        profiles.SetWindow(this);
        connect(&profiles, &CProfileList::titlesChanged, this, &CMainFrame::UpdateFrameTitle);
        connect(&profiles, &CProfileList::stateChanged, this, &CMainFrame::UpdateCommandStates);
        connect(&profiles, &CProfileList::documentClosed, this, &CMainFrame::UpdateMenuBar);
    }

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrame::OnSubWindowActivated);
    setAcceptDrops(true);

    connect(m_actions, &CCommandActions::commandTriggered, this, [this](int id) { OnCommand(id); });
    // Paste depends on what the clipboard holds.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrame::UpdateCommandStates);
    m_clipboardTick = new QTimer(this);
    m_clipboardTick->setInterval(1000);
    connect(m_clipboardTick, &QTimer::timeout, this, &CMainFrame::UpdateClipboardCountdown);
    connect(&ClipboardClearNotifier(), &CClipboardClearNotifier::changed, this, [this] {
        // Restarted with each copy, so the ticks fall on the whole seconds left.
        m_clipboardTick->stop();
        UpdateClipboardCountdown();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // The whole program went to the background or came back: the active
        // view is told, with itself as both the old and the new view.
        if (CKestrelleView* view = ActiveView()) {
            if (state == Qt::ApplicationActive)
                view->OnActivateView(true, view, view);
            else if (state == Qt::ApplicationInactive)
                view->OnActivateView(false, view, view);
        }
        // The lock keys may have been pressed in another program meanwhile.
        UpdateIndicators();
    });
    // Key releases keep the lock indicators current (a lock key has no signal).
    qApp->installEventFilter(this);
    connect(&m_lockTriggers, &kestrelle::app::CLockTriggers::lockNow, &m_locker, &kestrelle::CProfileLocker::LockAll);
}

CMainFrame::~CMainFrame() {
    // Nothing may reach this half-destroyed window while Qt takes its
    // children down; the profile windows go first, without asking.
    if (qApp) {
        qApp->removeEventFilter(this);
        qApp->disconnect(this);
    }
    QGuiApplication::clipboard()->disconnect(this);
    if (m_app) m_app->Profiles().disconnect(this);
    m_mdiArea->disconnect(this);
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    for (QMdiSubWindow* window : windows) delete window;
}

bool CMainFrame::Create() {
    m_programTitle = windowTitle();
    for (auto owner : {Bind(CKestrelleApp::Commands()), Bind(CKestrelleDoc::Commands()),
                       Bind(CKestrelleView::Commands()), Bind(Commands())})
        m_actions->Declare(owner);
    m_actions->SetMenus(Menus());
    const bool complete = m_actions->Menu(IDR_MAINFRAME) != nullptr;
    UpdateMenuBar();
    AddWindowKeys();
    BuildToolbar();
    // The arrow beside Password to Clipboard: the profile menu's Edit > Copy.
    if (QToolButton* button = ToolbarButton(ID_ITEM_PASSWORD_TO_CLIPBOARD)) {
        // Edit's first popup is Copy's.
        const std::vector<MenuEntry> editEntries = CKestrelleView::EditMenu().popup;
        const auto copyPopup = std::find_if(editEntries.begin(), editEntries.end(),
                                            [](const MenuEntry& entry) { return !entry.popup.empty(); });
        const int copyIndex = static_cast<int>(copyPopup - editEntries.begin());
        if (QMenu* menu = m_actions->BuildPopupMenu(IDR_KESTRELLE_TYPE, {1, copyIndex}, button)) {
            connect(menu, &QMenu::aboutToShow, this, &CMainFrame::UpdateCommandStates);
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    // After the buttons, the field that filters the active profile window.
    m_toolBar->addSeparator();
    m_toolBar->addWidget(new kestrelle::CItemSearchField(this, m_toolBar));
    BuildStatusBar();
    FillRecentFiles();
    UpdateCommandStates();
    UpdateIndicators();
    // The program's own window comes back where the user left it.
    if (m_app) RestoreWindowPlacement();
    return complete;
}

QMdiSubWindow* CMainFrame::AddProfileWindow(CKestrelleView* view) {
    auto* frame = new QMdiSubWindow;
    frame->setAttribute(Qt::WA_DeleteOnClose);
    // Ctrl+F4 belongs to this frame, which closes whichever profile window is
    // active; the window's own menu would make the key ambiguous.
    if (QMenu* menu = frame->systemMenu())
        for (QAction* action : menu->actions()) {
            QList<QKeySequence> keys = action->shortcuts();
            if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_F4)) > 0) action->setShortcuts(keys);
        }
    frame->setWidget(view);
    frame->setWindowIcon(QIcon(QStringLiteral(":/res/icons/profile.svg")));
    QPointer<CKestrelleView> guarded = view;
    connect(view, &CKestrelleView::commandPosted, this, [this, guarded](int id) { PostCommand(id, guarded); });
    connect(view, &CKestrelleView::commandStatesChanged, this, &CMainFrame::UpdateCommandStates);
    connect(view, &CKestrelleView::contextMenuRequested, this,
            [this, guarded](const QPoint& pos) { TrackPopupMenu(pos, guarded); });
    connect(view, &CKestrelleView::statusMessage, this, &CMainFrame::SetMessageText);
    connect(view, &CKestrelleView::itemCountChanged, this, [this](const QString& text) {
        if (const int pane = PaneIndexOf(ID_INDICATOR_ITEMS); pane >= 0) SetPaneText(pane, text);
    });
    connect(view, &QObject::destroyed, this, [this, frame] {
        // The last profile window is gone: no count is left to show. Its own
        // window may still be listed while it goes.
        for (QMdiSubWindow* window : m_mdiArea->subWindowList())
            if (window != frame) return;
        if (const int pane = PaneIndexOf(ID_INDICATOR_ITEMS); pane >= 0) SetPaneText(pane, QString());
    });
    m_mdiArea->addSubWindow(frame);
    return frame;
}

void CMainFrame::ShowProfileWindow(QMdiSubWindow* frame, bool activate) {
    QMdiSubWindow* active = m_mdiArea->activeSubWindow() ? m_mdiArea->activeSubWindow() : m_mdiArea->currentSubWindow();
    if (active && active->isMaximized() && active != frame) {
        // A maximised window hands its state on, as users expect.
        frame->showMaximized();
    } else {
        int shown = 0;
        for (QMdiSubWindow* window : m_mdiArea->subWindowList())
            if (window != frame && window->isVisible() && !window->isMinimized()) ++shown;
        frame->setGeometry(CascadeGeometry(m_mdiArea, shown));
        frame->show();
        // Before its first show the area has no size yet (a start by the
        // system, or a profile opened from the tray): placed again then.
        if (!m_shownOnce) m_placeWhenShown.push_back(frame);
    }
    if (activate) m_mdiArea->setActiveSubWindow(frame);
    // The area tells of the activation only while the main window is
    // active, which it may not be yet (a sheet just closed).
    UpdateMenuBar();
    UpdateCommandStates();
    if (QWidget* view = frame->widget()) view->setFocus(Qt::OtherFocusReason);
}

QMdiSubWindow* CMainFrame::ActiveChild() const {
    QMdiSubWindow* window = m_mdiArea->currentSubWindow();
    if (!window) window = m_mdiArea->activeSubWindow();
    // A window still being set up (hidden while its sheet asks for a name or
    // a password) or one whose profile is closing is no one's target.
    auto* view = window ? qobject_cast<CKestrelleView*>(window->widget()) : nullptr;
    if (!view || window->isHidden() || !view->GetDocument() || view->GetDocument()->IsClosing()) return nullptr;
    return window;
}

CKestrelleView* CMainFrame::ActiveView() const {
    QMdiSubWindow* frame = ActiveChild();
    return frame ? qobject_cast<CKestrelleView*>(frame->widget()) : nullptr;
}

CKestrelleDoc* CMainFrame::ActiveDocument() const {
    CKestrelleView* view = ActiveView();
    return view ? view->GetDocument() : nullptr;
}

QToolButton* CMainFrame::ToolbarButton(int command) const {
    auto it = m_toolButtons.find(command);
    return it == m_toolButtons.end() ? nullptr : it->second;
}

void CMainFrame::SetPaneText(int index, const QString& text) {
    if (index == 0) {
        SetMessageText(text);
        return;
    }
    if (index < 1 || index > static_cast<int>(m_panes.size())) return;
    QLabel* pane = m_panes[index - 1];
    // Never cut: a text wider than the pane's room widens it.
    if (const int needed = PaneWidthFor(pane, text); needed > pane->width()) pane->setFixedWidth(needed);
    pane->setText(text);
}

QString CMainFrame::PaneText(int index) const {
    if (index == 0) {
        const QString message = statusBar()->currentMessage();
        return message.isEmpty() && m_messagePane ? m_messagePane->text() : message;
    }
    if (index < 1 || index > static_cast<int>(m_panes.size())) return {};
    return m_panes[index - 1]->text();
}

int CMainFrame::PaneIndexOf(int paneId) const {
    if (paneId == ID_SEPARATOR) return 0;
    for (size_t i = 0; i < m_paneIds.size(); ++i)
        if (m_paneIds[i] == paneId) return static_cast<int>(i) + 1;
    return -1;
}

void CMainFrame::UpdateClipboardCountdown() {
    const int left = ClipboardClearSecondsLeft();
    // Only the idle text or the count itself is replaced: a command's message
    // or a menu prompt stays, and the count comes back on a later tick.
    const QString current = statusBar()->currentMessage();
    const bool showingCount = !m_countdownText.isEmpty() && current == m_countdownText;
    if (left <= 0) {
        m_clipboardTick->stop();
        if (showingCount) SetMessageText(QString());
        m_countdownText.clear();
        return;
    }
    if (!m_clipboardTick->isActive()) m_clipboardTick->start();
    if (!current.isEmpty() && !showingCount) return;
    m_countdownText = tr("Clipboard clears in %1 s").arg(left);
    SetMessageText(m_countdownText);
}

void CMainFrame::SetMessageText(const QString& text) {
    if (text.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(text);
}

CommandOwners CMainFrame::Owners(CKestrelleView* view) const {
    if (!view) view = ActiveView();
    CKestrelleDoc* document = view ? view->GetDocument() : nullptr;
    return {view, document, const_cast<CMainFrame*>(this), m_app, document && document->IsLocked()};
}

CommandState CMainFrame::QueryCommand(int id) const { return m_actions->State(id, Owners()); }

bool CMainFrame::OnCommand(int id, CKestrelleView* view) {
    // While a context menu is open, what it shows is its view's.
    if (!view && m_popupOpen) {
        if (!m_popupView) return false;
        view = m_popupView;
    }
    const bool ran = m_actions->Run(id, Owners(view));
    // The command may have changed anything its neighbours depend on (or
    // closed the last window).
    if (!m_popupOpen) UpdateCommandStates();
    return ran;
}

void CMainFrame::PostCommand(int id, CKestrelleView* view) {
    QTimer::singleShot(0, this, [this, id, view = QPointer<CKestrelleView>(view), hadView = view != nullptr] {
        if (hadView && !view) return;  // the view went meanwhile
        OnCommand(id, view);
    });
}

void CMainFrame::UpdateCommandStates() { m_actions->Refresh(Owners()); }

void CMainFrame::UpdateMenuBar() {
    const int wanted = ActiveDocument() ? IDR_KESTRELLE_TYPE : IDR_MAINFRAME;
    if (wanted != m_currentMenuId) BuildMenuBar(wanted);
    UpdateFrameTitle();
}

void CMainFrame::OnProfileWindowStateChanged() {
    const auto* window = qobject_cast<QMdiSubWindow*>(sender());
    const auto* view = window ? qobject_cast<CKestrelleView*>(window->widget()) : nullptr;
    if (CKestrelleDoc* document = view ? view->GetDocument() : nullptr) document->UpdateFrameTitles();
    UpdateFrameTitle();
}

void CMainFrame::UpdateFrameTitle() {
    if (m_programTitle.isEmpty()) return;
    QString title = m_programTitle;
    bool modified = false;
    if (QMdiSubWindow* child = ActiveChild()) {
        if (child->isMaximized()) {
            // The form Qt's maximised window writes itself, with its "[*]"
            // mark shown from this window's modified state; any other text
            // it would append to again.
            title += QStringLiteral(" - [%1]").arg(child->windowTitle());
            modified = child->isWindowModified();
        } else if (CKestrelleDoc* document = ActiveDocument()) {
            title += QStringLiteral(" - %1").arg(document->ShownTitle());
        }
    }
    if (windowTitle() != title) setWindowTitle(title);
    if (isWindowModified() != modified) setWindowModified(modified);
}

QList<QMenu*> CMainFrame::MenuBarPopups() const {
    auto it = m_menuCache.find(m_currentMenuId);
    return it == m_menuCache.end() ? QList<QMenu*>() : it->second;
}

int CMainFrame::TrackPopupMenu(const QPoint& globalPos, CKestrelleView* view) {
    // The profile menu's Edit popup.
    QMenu* menu = m_actions->BuildPopupMenu(IDR_KESTRELLE_TYPE, {1}, this);
    if (!menu) return 0;
    m_popupView = view;
    m_popupOpen = true;
    m_actions->Refresh(Owners(view));
    QAction* chosen = menu->exec(globalPos);
    const int id = CommandIdOf(chosen);
    delete menu;
    m_popupOpen = false;
    m_popupView = nullptr;
    UpdateCommandStates();
    return id;
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    if (m_app) {
        if (!m_app->SaveAllModified()) {
            event->ignore();
            return;
        }
        m_app->CloseAllDocuments();
    }
    QMainWindow::closeEvent(event);
    if (!event->isAccepted()) return;
    if (m_app) SaveWindowPlacement();
    emit frameClosed();
}

void CMainFrame::SaveWindowPlacement() {
    CUserSettings().SetText(kestrelle::kMainWindowGeometryKey, QString::fromLatin1(saveGeometry().toBase64()));
}

bool CMainFrame::RestoreWindowPlacement() {
    const QString kept = CUserSettings().Text(kestrelle::kMainWindowGeometryKey);
    if (kept.isEmpty()) return false;
    const auto decoded = QByteArray::fromBase64Encoding(
        kept.toLatin1(), QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    // Qt checks the record and keeps the window on a screen that exists now.
    return decoded && restoreGeometry(*decoded);
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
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

void CMainFrame::dropEvent(QDropEvent* event) {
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
    QTimer::singleShot(0, this, [this, paths] {
        if (m_app)
            for (const QString& path : paths) m_app->OpenDocumentFile(path);
    });
}

bool CMainFrame::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (!m_shownOnce) {
            m_shownOnce = true;
            // The area has its size now: the windows placed before get theirs.
            int index = 0;
            for (const QPointer<QMdiSubWindow>& frame : std::exchange(m_placeWhenShown, {}))
                if (frame && !frame->isHidden() && !frame->isMaximized() && !frame->isMinimized())
                    frame->setGeometry(CascadeGeometry(m_mdiArea, index++));
            // Takes the keyboard when it first appears, also where no window
            // manager hands it over.
            QTimer::singleShot(0, this, [this] {
                if (isVisible()) activateWindow();
            });
        }
        break;
    case QEvent::WindowActivate:
        // Coming back from a sheet or another program: the area's active
        // window may have changed meanwhile.
        QTimer::singleShot(0, this, [this] {
            UpdateMenuBar();
            UpdateCommandStates();
        });
        break;
    case QEvent::WindowTitleChange:
        // A maximised profile window writes its own title into ours; the
        // rule of this frame decides.
        QTimer::singleShot(0, this, &CMainFrame::UpdateFrameTitle);
        break;
    default: break;
    }
    return QMainWindow::event(event);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyRelease:
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat() && watched->isWidgetType()) UpdateIndicators();
        break;
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::BuildMenuBar(int menuId) {
    QMenuBar* bar = menuBar();
    bar->clear();
    m_currentMenuId = menuId;
    auto cached = m_menuCache.find(menuId);
    if (cached == m_menuCache.end()) {
        QList<QMenu*> popups;
        if (const std::vector<MenuEntry>* menu = m_actions->Menu(menuId)) {
            for (const MenuEntry& entry : *menu) {
                if (entry.popup.empty()) continue;
                auto* popup = new QMenu(CommandText(entry.text), this);
                m_actions->FillMenu(popup, entry.popup);
                connect(popup, &QMenu::aboutToShow, this, [this, popup] { PrepareMenu(popup); });
                popups.append(popup);
            }
        }
        cached = m_menuCache.emplace(menuId, popups).first;
    }
    for (QMenu* popup : cached->second) bar->addMenu(popup);
}

void CMainFrame::PrepareMenu(QMenu* menu) {
    FillRecentFiles();
    FillWindowList(menu);
    UpdateCommandStates();
}

void CMainFrame::FillRecentFiles() {
    CRecentFileList* recent = m_app ? m_app->RecentFileList() : nullptr;
    const int count = recent ? static_cast<int>(recent->Paths().size()) : 0;
    QAction* first = m_actions->Find(RecentFileCommand(0));
    const QString prompt = first ? first->statusTip() : QString();
    for (int i = 0; i < kRecentFileCount; ++i) {
        QAction* action = m_actions->Find(RecentFileCommand(i));
        if (!action) continue;
        if (i == 0 && !action->property(kPlaceholderText).isValid())
            action->setProperty(kPlaceholderText, action->text());
        if (i < count) {
            action->setText(recent->MenuText(i));
            action->setToolTip(PlainTextTip(recent->Paths().at(i)));
            action->setStatusTip(prompt);
            action->setVisible(true);
        } else if (i == 0) {
            // With no recent file the placeholder stays, greyed by its rule.
            action->setText(action->property(kPlaceholderText).toString());
            action->setVisible(true);
        } else {
            action->setVisible(false);
        }
    }
}

void CMainFrame::FillWindowList(QMenu* menu) {
    bool isWindowMenu = false;
    for (QAction* action : menu->actions()) {
        if (action->property(kWindowEntry).toBool()) {
            menu->removeAction(action);
            action->deleteLater();
        } else if (CommandIdOf(action) == ID_WINDOW_CASCADE) {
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
    separator->setProperty(kWindowEntry, true);
    QMdiSubWindow* current = m_mdiArea->currentSubWindow();
    for (int i = 0; i < shown.size() && i < 9; ++i) {
        QMdiSubWindow* window = shown[i];
        QString title = CKestrelleDoc::ShownWindowTitle(*window);
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        auto* action = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(title));
        action->setProperty(kWindowEntry, true);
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
void CMainFrame::BuildToolbar() {
    m_toolBar = new QToolBar(tr("Toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("toolbar"));
    m_toolBar->setMovable(true);  // the band's gripper
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(32, 32));  // the images' size; the style adds the button frame
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    for (int command : ToolbarCommands()) {
        if (command == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = m_actions->Action(command);
        m_toolBar->addAction(action);
        if (auto* toolButton = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action))) {
            toolButton->setObjectName(QStringLiteral("tb%1").arg(command));
            m_toolButtons[command] = toolButton;
        }
    }
}

void CMainFrame::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    m_messagePane = new QLabel(tr("Kestrelle, password manager. Copyright (C) Velmora"), bar);
    m_messagePane->setTextFormat(Qt::PlainText);
    m_messagePane->setContentsMargins(3, 0, 3, 0);
    bar->addWidget(m_messagePane, 1);
    for (int id : {ID_INDICATOR_ITEMS, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL}) {
        QLabel* pane = MakePane(bar);
        pane->setObjectName(QStringLiteral("pane%1").arg(id));
        // Room for the widest text the pane must show, in the status bar's
        // font; a longer one later widens it (SetPaneText).
        int width = PaneWidthFor(pane, IsIndicator(id) ? IndicatorText(id) : WidestItemCountText(pane->fontMetrics()));
        if (id == ID_INDICATOR_ITEMS) width = std::max(width, kItemsPaneWidth);
        pane->setFixedWidth(width);
        if (IsIndicator(id)) pane->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(pane);
        m_panes.push_back(pane);
        m_paneIds.push_back(id);
    }
}

void CMainFrame::AddWindowKeys() {
    // The keys users know from every multiple-document program; they act on
    // the profile windows themselves, not through a command number.
    auto addKey = [this](const QKeySequence& key, auto handler) {
        auto* action = new QAction(this);
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, handler);
        addAction(action);
    };
    addKey(QKeySequence(Qt::CTRL | Qt::Key_F4), [this] {
        if (QMdiSubWindow* window = ActiveChild()) window->close();
    });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_F6), [this] { m_mdiArea->activateNextSubWindow(); });
    addKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), [this] { m_mdiArea->activatePreviousSubWindow(); });
}

void CMainFrame::OnSubWindowActivated(QMdiSubWindow* window) {
    if (window && window != m_lastActive) {
        auto* oldView = m_lastActive ? qobject_cast<CKestrelleView*>(m_lastActive->widget()) : nullptr;
        auto* newView = qobject_cast<CKestrelleView*>(window->widget());
        if (oldView && oldView != newView) oldView->OnActivateView(false, newView, oldView);
        if (newView) newView->OnActivateView(true, newView, oldView);
        m_lastActive = window;
        // Maximising or restoring it changes the title rule.
        connect(window, &QMdiSubWindow::windowStateChanged, this, &CMainFrame::OnProfileWindowStateChanged,
                Qt::UniqueConnection);
    }
    UpdateMenuBar();
    UpdateCommandStates();
}

void CMainFrame::UpdateIndicators() {
    const long mask = LockLightMask();
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const int id = m_paneIds[i];
        if (!IsIndicator(id)) continue;
        const bool on = mask >= 0 && (mask & (1L << (id - ID_INDICATOR_CAPS))) != 0;
        const QString text = on ? IndicatorText(id) : QString();
        if (m_panes[i]->text() != text) m_panes[i]->setText(text);
    }
}

void CMainFrame::Cascade() {
    // Qt's own cascade shrinks the windows to their least size; these keep
    // the size a new profile window gets.
    int index = 0;
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::StackingOrder)) {
        if (window->isHidden() || window->isMinimized()) continue;
        if (window->isMaximized()) window->showNormal();
        window->setGeometry(CascadeGeometry(m_mdiArea, index++));
        window->raise();
    }
}

void CMainFrame::ArrangeIcons() {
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

bool CMainFrame::IsInTray() const { return isHidden() && m_trayIcon.IsShown(); }

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    // The title bar's minimise button, the window menu and the window
    // manager's keys all arrive as a change to the minimised state. Hiding
    // is left until the state change is over.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && CTrayIcon::IsTrayAvailable()) {
        QTimer::singleShot(0, this, [this] {
            if (isMinimized() && isVisible()) MinimizeToTray();
        });
    }
}

QIcon CMainFrame::TrayIconImage() const {
    // The theme's icon (sized for the panel by the theme), the window's own
    // picture where the theme has none.
    return QIcon::fromTheme(QStringLiteral("kestrelle"), windowIcon());
}

void CMainFrame::ApplyTrayOption() {
    m_alwaysShowTray = kestrelle::app::ReadAlwaysShowTrayIcon();
    if (isHidden()) return;  // in the tray (or not shown yet): the icon stays as it is
    if (m_alwaysShowTray) {
        const QString tip = AppTitle();
        m_trayIcon.SetIcon(TrayIconImage(), &tip);
    } else {
        m_trayIcon.SetIcon(QIcon());
    }
}

void CMainFrame::MinimizeToTray() {
    // Without a notification area a hidden window could never be brought back.
    const QString tip = AppTitle();
    if (!m_trayIcon.SetIcon(TrayIconImage(), &tip)) {
        if (!isMinimized()) showMinimized();
        return;
    }
    // The minimised flag stays set while hidden; restoring clears it, so a
    // maximised window comes back maximised.
    hide();
    m_lockTriggers.HiddenToTray();
}

void CMainFrame::OnRestoreMainWindow() {
    if (m_restoring) return;
    // Only a window hidden in the tray is guarded: a minimised one is a
    // click away on the task bar anyway.
    if (isHidden()) {
        if (m_app && m_app->Settings().m_bAdminProtect != 0) {
            m_restoring = true;
            const kestrelle::app::AdminAnswer answer = kestrelle::app::AskAdminPassword(m_app->Settings(), this);
            m_restoring = false;
            // Refused or cancelled: silent, still in the tray.
            if (answer != kestrelle::app::AdminAnswer::Accepted) return;
        }
    }
    if (!m_alwaysShowTray) m_trayIcon.SetIcon(QIcon());
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void CMainFrame::OnHotKey(int id) {
    // The commands are queued, so they run after the key's own event.
    switch (id) {
    case HOTKEY_COPY_PASSWORD:
    case HOTKEY_COPY_USER_NAME: {
        const int command = id == HOTKEY_COPY_PASSWORD ? ID_ITEM_PASSWORD_TO_CLIPBOARD : ID_ITEM_USERNAME_TO_CLIPBOARD;
        CKestrelleView* view = ActiveView();
        if (!view) break;
        // A locked profile copies nothing: its window comes forward to be unlocked.
        if (m_actions->WaitsForUnlock(command, Owners(view))) {
            QTimer::singleShot(0, this, [this, locked = QPointer<CKestrelleView>(view)] {
                if (isHidden() || isMinimized()) OnRestoreMainWindow();
                if (locked && isVisible()) locked->ShowUnlockField();
            });
        } else {
            PostCommand(command, view);
        }
        break;
    }
    case HOTKEY_SHOW_HIDE:
        if (isVisible() && !isMinimized())
            QTimer::singleShot(0, this, [this] { MinimizeToTray(); });
        else
            PostCommand(ID_RESTORE_MAIN_WINDOW);
        break;
    default: break;
    }
}

void CMainFrame::OnInstanceAction(kestrelle::platform::InstanceAction action) {
    using kestrelle::platform::InstanceAction;
    switch (action) {
    case InstanceAction::CopyPassword: OnHotKey(HOTKEY_COPY_PASSWORD); break;
    case InstanceAction::CopyUserName: OnHotKey(HOTKEY_COPY_USER_NAME); break;
    case InstanceAction::ShowHide: OnHotKey(HOTKEY_SHOW_HIDE); break;
    case InstanceAction::Lock: PostCommand(ID_FILE_LOCK); break;
    case InstanceAction::None: break;
    }
}

void CMainFrame::OnInstanceRequest(int shellCommand, const QString& fileName) {
    // A sheet or message is open (a password being typed): the request waits
    // until it is answered rather than stacking another one on top.
    if (QApplication::activeModalWidget()) {
        QTimer::singleShot(kRequestRetryMs, this,
                           [this, shellCommand, fileName] { OnInstanceRequest(shellCommand, fileName); });
        return;
    }
    if (isHidden() || isMinimized()) OnRestoreMainWindow();
    if (isHidden()) return;  // password refused or cancelled: the request is dropped
    raise();
    activateWindow();
    // Only new, open, print and print-to travel; anything else only brings
    // the window to the front.
    if (shellCommand < 0 || shellCommand > 3) return;
    if (m_app) m_app->ProcessShellCommand(shellCommand, fileName);
    // A locked profile asked for again waits with its unlock field ready.
    if (CKestrelleView* view = ActiveView()) view->ShowUnlockField();
}
