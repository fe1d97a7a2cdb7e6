/*
 * Runs the main window and the document windows inside it: menus, toolbar, status bar, titles and
 * the way commands find their target. Create follows construction and declares the commands before
 * it builds the menus, toolbar and panes that use them. A command number arrives in OnCommand, is
 * run against a view, its document, the frame and the application, and the action states are then
 * refreshed. The active window is asked of the MDI area when needed, so activation redoes menu
 * bar, title and states. A document window takes its view off the document when it goes, and the
 * last one closes the document.
 */
#include "platform/Frames.h"

#include <QtGui/qguiapplication_platform.h>
#include <xcb/xcb.h>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMdiArea>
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

#include "platform/AppContext.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/CommandActions.h"
#include "platform/Document.h"
#include "platform/FrameworkIds.h"
#include "platform/Resources.h"
#include "platform/View.h"

namespace kestrelle::platform {

namespace {
// The QPointer turns null by itself once the window is destroyed, so Instance gives null and not a
// dangling pointer.
QPointer<CMainFrameBase>& InstanceSlot() {
    static QPointer<CMainFrameBase> slot;
    return slot;
}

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
    // Waits for the server's answer, so each call costs a round trip. The reply is allocated with
    // malloc and must go back through free; the connection is Qt's and only borrowed.
    xcb_get_keyboard_control_reply_t* reply =
        xcb_get_keyboard_control_reply(connection, xcb_get_keyboard_control(connection), nullptr);
    if (!reply) return -1;
    const long mask = static_cast<long>(reply->led_mask);
    std::free(reply);
    return mask;
}

// The resource text wins; the built-in words stand in when it is empty. Any other id without a
// resource gives an empty text.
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

// Takes the three ids as consecutive, in the order Caps, Num, Scroll. UpdateIndicators turns the
// distance from kIndicatorCaps into a bit number, so an id put between them would break both.
bool IsIndicator(int id) { return id >= ids::kIndicatorCaps && id <= ids::kIndicatorScroll; }

QLabel* MakePane(QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    label->setContentsMargins(3, 0, 3, 0);
    return label;
}
}  // namespace

QRect CascadeGeometry(QMdiArea* area, int index) {
    const QSize room = area->viewport()->size();
    // Three quarters of the area, at least 480 by 300, then cut to the area, and last held at 200
    // by 120 even if the area is smaller. An area of 1000 by 700 gives 750 by 525.
    const QSize size = QSize(std::max(480, room.width() * 3 / 4), std::max(300, room.height() * 3 / 4))
                           .boundedTo(room)
                           .expandedTo(QSize(200, 120));
    const int step = std::max(20, area->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, area) + 4);
    // How many steps fit before a window would leave the area. With 1000 by 700 and a step of 28,
    // 250 / 28 is 8 and 175 / 28 is 6, so 7 positions fit and index 7 starts again at the corner.
    // The outer max keeps the count at 1 or more in a tiny area, where the modulo below would
    // otherwise divide by zero.
    const int fitting =
        std::max(1, std::min((room.width() - size.width()) / step, (room.height() - size.height()) / step) + 1);
    const int offset = (index % fitting) * step;
    return QRect(QPoint(offset, offset), size);
}

// ---------------------------------------------------------------- child frame

CChildFrameBase::CChildFrameBase(QWidget* parent) : QMdiSubWindow(parent) {
    // Closing the window deletes it, and the destructor then takes the view off its document.
    setAttribute(Qt::WA_DeleteOnClose);
    // Ctrl+F4 belongs to the main frame, which closes whichever profile
    // window is active; the window's own menu would make the key ambiguous.
    if (QMenu* menu = systemMenu())
        for (QAction* action : menu->actions()) {
            QList<QKeySequence> keys = action->shortcuts();
            if (keys.removeAll(QKeySequence(Qt::CTRL | Qt::Key_F4)) > 0) action->setShortcuts(keys);
        }
}

CChildFrameBase::~CChildFrameBase() {
    // A frame going away on its own (not through its document) takes its view
    // off the document; the last one closes the document.
    if (!m_view) return;
    // The view is a child widget and still exists here: Qt deletes children in the base class
    // destructor, after this body. The check above covers a view that went first.
    CDocumentBase* document = m_view->GetDocument();
    if (!document) return;
    // Must come before the test below, so that Views() holds only what is left. If windows remain,
    // their titles are redone because the numbers after the colon may have changed.
    document->RemoveView(m_view);
    if (document->Views().empty() && !document->IsClosing())
        document->OnCloseDocument();
    else
        document->UpdateFrameTitles();
}

CViewBase* CChildFrameBase::GetActiveView() const { return m_view.data(); }

CDocumentBase* CChildFrameBase::GetActiveDocument() const { return m_view ? m_view->GetDocument() : nullptr; }

// setWidget makes this window the view's owner; m_view only watches it.
void CChildFrameBase::SetView(CViewBase* view) {
    m_view = view;
    setWidget(view);
}

void CChildFrameBase::OnUpdateFrameTitle() {
    CDocumentBase* document = GetActiveDocument();
    if (!document) return;
    QString title = document->ShownTitle();
    const std::vector<CChildFrameBase*> frames = document->Frames();
    // A lone window shows the bare title. Two windows on a document titled Work read Work:1 and
    // Work:2, numbered by their place in Frames(), so a number can change when another window
    // closes.
    if (frames.size() > 1) {
        for (size_t i = 0; i < frames.size(); ++i)
            if (frames[i] == this) title += QStringLiteral(":%1").arg(i + 1);
    }
    setWindowTitle(title);
}

void CChildFrameBase::closeEvent(QCloseEvent* event) {
    CDocumentBase* document = GetActiveDocument();
    // With a second window on the same document nothing is asked, since the document stays open.
    // When SaveModified returns false the event is ignored and the window stays as it was.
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

CMainFrameBase::CMainFrameBase(QWidget* parent) : QMainWindow(parent), m_actions(new CCommandActions(this)) {
    // A later frame takes over the slot, which is why the destructor clears the slot and the main
    // window only where they still name this frame.
    InstanceSlot() = this;
    SetMainWindow(this);

    m_mdiArea = new QMdiArea(this);
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setActivationOrder(QMdiArea::ActivationHistoryOrder);
    setCentralWidget(m_mdiArea);
    connect(m_mdiArea, &QMdiArea::subWindowActivated, this, &CMainFrameBase::OnSubWindowActivated);
    setAcceptDrops(true);

    connect(m_actions, &CCommandActions::commandTriggered, this, [this](int id) { OnCommand(id); });
    // Paste depends on what the clipboard holds.
    connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, &CMainFrameBase::UpdateCommandStates);
    // Not started here: UpdateClipboardCountdown starts and stops it according to the seconds
    // left.
    m_clipboardTick = new QTimer(this);
    m_clipboardTick->setInterval(1000);
    connect(m_clipboardTick, &QTimer::timeout, this, &CMainFrameBase::UpdateClipboardCountdown);
    connect(&ClipboardClearNotifier(), &CClipboardClearNotifier::changed, this, [this] {
        // Restarted with each copy, so the ticks fall on the whole seconds left.
        m_clipboardTick->stop();
        UpdateClipboardCountdown();
    });
    connect(qApp, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
        // The whole program went to the background or came back: the active
        // view is told, with itself as both the old and the new view.
        if (CViewBase* view = ActiveView()) {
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
}

CMainFrameBase::~CMainFrameBase() {
    if (InstanceSlot() == this) InstanceSlot() = nullptr;
    if (MainWindow() == this) SetMainWindow(nullptr);
    // Nothing may reach this half-destroyed window while Qt takes its
    // children down; the profile windows go first, without asking.
    if (qApp) {
        qApp->removeEventFilter(this);
        qApp->disconnect(this);
    }
    QGuiApplication::clipboard()->disconnect(this);
    m_mdiArea->disconnect(this);
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList();
    for (QMdiSubWindow* window : windows) delete window;
}

CMainFrameBase* CMainFrameBase::Instance() { return InstanceSlot().data(); }

// Each entry joins an id and its texts to a handler and mostly a state rule of its own. Both
// receive the frame as an argument and capture nothing, so one table, built on the first call,
// serves whichever frame is bound to it.
const std::vector<Command<CMainFrameBase>>& CMainFrameBase::Commands() {
    const auto hasWindows = [](CMainFrameBase& f) { return Enabled(!f.m_mdiArea->subWindowList().isEmpty()); };
    static const std::vector<Command<CMainFrameBase>> commands{
        {{ids::kWindowNew, QT_TRANSLATE_NOOP("Commands", "&New Window"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Open another window for the active document"),
          QT_TRANSLATE_NOOP("Commands", "New Window")},
         [](CMainFrameBase& f) {
             // Checked here as well as in the state rule, so running the command with no document
             // open does nothing.
             CDocumentBase* document = f.ActiveDocument();
             if (!document || !document->Application()) return;
             CChildFrameBase* frame = document->Application()->CreateNewFrame(document);
             document->Application()->InitialUpdateFrame(frame, document);
         },
         [](CMainFrameBase& f) { return Enabled(f.ActiveDocument() != nullptr); }},
        {{ids::kWindowCascade, QT_TRANSLATE_NOOP("Commands", "&Cascade"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Arrange windows so they overlap"),
          QT_TRANSLATE_NOOP("Commands", "Cascade Windows")},
         [](CMainFrameBase& f) { f.Cascade(); },
         hasWindows},
        {{ids::kWindowTile, QT_TRANSLATE_NOOP("Commands", "&Tile"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Arrange windows as non-overlapping tiles"),
          QT_TRANSLATE_NOOP("Commands", "Tile Windows")},
         [](CMainFrameBase& f) { f.m_mdiArea->tileSubWindows(); },
         hasWindows},
        {{ids::kWindowArrange, QT_TRANSLATE_NOOP("Commands", "&Arrange Icons"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Arrange icons at the bottom of the window"),
          QT_TRANSLATE_NOOP("Commands", "Arrange Icons")},
         [](CMainFrameBase& f) { f.ArrangeIcons(); },
         hasWindows},
        {{ids::kViewToolbar, QT_TRANSLATE_NOOP("Commands", "&Toolbar"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Show or hide the toolbar"), QT_TRANSLATE_NOOP("Commands", "Toggle ToolBar")},
         [](CMainFrameBase& f) {
             if (f.m_toolBar) f.m_toolBar->setVisible(!f.m_toolBar->isVisible());
         },
         [](CMainFrameBase& f) {
             // isHidden looks at the bar's own setting, so the check mark is right even while the
             // main window is not on screen.
             return CommandState{f.m_toolBar != nullptr, f.m_toolBar && !f.m_toolBar->isHidden()};
         }},
        {{ids::kViewStatusBar, QT_TRANSLATE_NOOP("Commands", "&Status Bar"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Show or hide the status bar"),
          QT_TRANSLATE_NOOP("Commands", "Toggle StatusBar")},
         [](CMainFrameBase& f) { f.statusBar()->setVisible(f.statusBar()->isHidden()); },
         [](CMainFrameBase& f) { return Checked(!f.statusBar()->isHidden()); }},
    };
    return commands;
}

// Returns whether the frame's own menu was found among config.menus; toolbar, status bar and the
// rest are built either way.
bool CMainFrameBase::Create(const Config& config) {
    m_frameMenuId = config.menuId;
    // The caller sets the window title before Create: it is kept as the fixed first part of later
    // titles. If it is empty, UpdateFrameTitle leaves the title alone.
    m_programTitle = windowTitle();
    m_actions->Declare(Bind(Commands()));
    m_actions->Declare(Bind(CDocumentBase::Commands()));
    m_actions->Declare(Bind(CApplicationBase::Commands()));
    m_actions->Declare(config.commands);
    m_actions->SetMenus(config.menus);
    const bool complete = m_actions->Menu(config.menuId) != nullptr;
    UpdateMenuBar();
    AddWindowKeys();
    if (!config.toolbar.empty()) {
        BuildToolbar(config.toolbar);
        for (const auto& [command, popup] : config.dropDowns) {
            // Works only once BuildToolbar has recorded its buttons. A command without a button,
            // or a menu that cannot be built, is skipped; a menu that is built belongs to its
            // button.
            QToolButton* button = ToolbarButton(command);
            QMenu* menu = button ? m_actions->BuildPopupMenu(popup.menuId, popup.path, button) : nullptr;
            if (!menu) continue;
            connect(menu, &QMenu::aboutToShow, this, &CMainFrameBase::UpdateCommandStates);
            button->setMenu(menu);
            button->setPopupMode(QToolButton::MenuButtonPopup);
        }
    }
    // Creates the panes, so it has to come before UpdateIndicators, which writes into them.
    BuildStatusBar(config);
    FillRecentFiles();
    UpdateCommandStates();
    UpdateIndicators();
    return complete;
}

CChildFrameBase* CMainFrameBase::ActiveChild() const {
    // The current window is still known while another program has the focus, when activeSubWindow
    // may give null.
    QMdiSubWindow* window = m_mdiArea->currentSubWindow();
    if (!window) window = m_mdiArea->activeSubWindow();
    auto* frame = qobject_cast<CChildFrameBase*>(window);
    // A window still being set up (hidden while its sheet asks for a name or
    // a password) or one whose document is closing is no one's target.
    if (frame && (frame->isHidden() || !frame->GetActiveDocument() || frame->GetActiveDocument()->IsClosing()))
        return nullptr;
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

// Null for a command that has no button on the toolbar.
QToolButton* CMainFrameBase::ToolbarButton(int command) const {
    auto it = m_toolButtons.find(command);
    return it == m_toolButtons.end() ? nullptr : it->second;
}

// Index 0 is the message area and the panes count from 1, so pane 1 is m_panes[0]. An index
// outside that range is ignored.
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
        // With no message showing, the text is that of the idle label lying under it.
        return message.isEmpty() && m_messagePane ? m_messagePane->text() : message;
    }
    if (index < 1 || index > static_cast<int>(m_panes.size())) return {};
    return m_panes[index - 1]->text();
}

// Gives the index that SetPaneText and PaneText take. An unknown id gives -1, which SetPaneText
// ignores and PaneText answers with an empty text.
int CMainFrameBase::PaneIndexOf(int paneId) const {
    if (paneId == ids::kPaneSeparator) return 0;
    for (size_t i = 0; i < m_paneIds.size(); ++i)
        if (m_paneIds[i] == paneId) return static_cast<int>(i) + 1;
    return -1;
}

void CMainFrameBase::UpdateClipboardCountdown() {
    const int left = ClipboardClearSecondsLeft();
    // Only the idle text or the count itself is replaced: a command's message
    // or a menu prompt stays, and the count comes back on a later tick.
    const QString current = statusBar()->currentMessage();
    // The count is known by its text. If 12 s was written last and still shows, it is replaced by
    // 11 s; if a menu prompt has taken its place, the two differ and the prompt is left alone.
    const bool showingCount = !m_countdownText.isEmpty() && current == m_countdownText;
    if (left <= 0) {
        m_clipboardTick->stop();
        if (showingCount) SetMessageText(QString());
        m_countdownText.clear();
        return;
    }
    // Started before the early return below, so the ticks go on behind another message and the
    // count can come back when that message is gone.
    if (!m_clipboardTick->isActive()) m_clipboardTick->start();
    if (!current.isEmpty() && !showingCount) return;
    m_countdownText = tr("Clipboard clears in %1 s").arg(left);
    SetMessageText(m_countdownText);
}

// A message shown without a time limit stays until it is replaced or cleared; clearing it uncovers
// the idle label again.
void CMainFrameBase::SetMessageText(const QString& text) {
    if (text.isEmpty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(text);
}

// The document follows from the view chosen, not from the active window, so a command for a given
// view gets that view's own document. View and document are null when no window is active. The
// const_cast lets the const QueryCommand share this with OnCommand, whose handlers change the
// frame.
CommandOwners CMainFrameBase::Owners(CViewBase* view) const {
    if (!view) view = ActiveView();
    return {view, view ? view->GetDocument() : nullptr, const_cast<CMainFrameBase*>(this),
            CApplicationBase::Instance()};
}

CommandState CMainFrameBase::QueryCommand(int id) const { return m_actions->State(id, Owners()); }

bool CMainFrameBase::OnCommand(int id, CViewBase* view) {
    // While a context menu is open, what it shows is its view's.
    if (!view && m_popupOpen) {
        // A context menu tracked without a view runs nothing, where falling through would send its
        // command to the active window.
        if (!m_popupView) return false;
        view = m_popupView;
    }
    const bool ran = m_actions->Run(id, Owners(view));
    // The command may have changed anything its neighbours depend on (or
    // closed the last window).
    if (!m_popupOpen) UpdateCommandStates();
    return ran;
}

void CMainFrameBase::PostCommand(int id, CViewBase* view) {
    // Runs from the event loop after the caller has returned, and is dropped if the frame is gone
    // by then. hadView tells a deleted view from none given: the first cancels the command, the
    // second lets it go to the active window.
    QTimer::singleShot(0, this, [this, id, view = QPointer<CViewBase>(view), hadView = view != nullptr] {
        if (hadView && !view) return;  // the view went meanwhile
        OnCommand(id, view);
    });
}

void CMainFrameBase::UpdateCommandStates() { m_actions->Refresh(Owners()); }

void CMainFrameBase::UpdateMenuBar() {
    // The frame's own menu holds unless the active document's application type names another. The
    // bar is rebuilt only when the id differs, but the title is redone each time.
    int wanted = m_frameMenuId;
    if (CDocumentBase* document = ActiveDocument()) {
        if (CApplicationBase* app = document->Application(); app && app->Type().menuId) wanted = app->Type().menuId;
    }
    if (wanted != m_currentMenuId) BuildMenuBar(wanted);
    UpdateFrameTitle();
}

void CMainFrameBase::UpdateFrameTitle() {
    if (m_programTitle.isEmpty()) return;
    QString title = m_programTitle;
    if (CChildFrameBase* child = ActiveChild()) {
        // A maximised window shows in brackets with its own title, as in Program - [Work:2].
        // Otherwise the document's title follows without a window number, as in Program - Work.
        if (child->isMaximized())
            title += QStringLiteral(" - [%1]").arg(child->windowTitle());
        else if (CDocumentBase* document = child->GetActiveDocument())
            title += QStringLiteral(" - %1").arg(document->ShownTitle());
    }
    // Setting the title raises WindowTitleChange, and event() answers that by calling this again.
    // The comparison ends the round.
    if (windowTitle() != title) setWindowTitle(title);
}

QList<QMenu*> CMainFrameBase::MenuBarPopups() const {
    auto it = m_menuCache.find(m_currentMenuId);
    return it == m_menuCache.end() ? QList<QMenu*>() : it->second;
}

int CMainFrameBase::TrackPopupMenu(int menuId, const std::vector<int>& path, const QPoint& globalPos, CViewBase* view) {
    QMenu* menu = m_actions->BuildPopupMenu(menuId, path, this);
    if (!menu) return 0;
    // Both are set before the refresh and held until the menu has closed. exec runs its own event
    // loop, and a command arriving during it must find them in OnCommand to reach this view.
    m_popupView = view;
    m_popupOpen = true;
    m_actions->Refresh(Owners(view));
    QAction* chosen = menu->exec(globalPos);
    // Read before the menu is deleted, since the chosen action may go with it.
    const int id = CommandIdOf(chosen);
    delete menu;
    m_popupOpen = false;
    m_popupView = nullptr;
    UpdateCommandStates();
    return id;
}

void CMainFrameBase::closeEvent(QCloseEvent* event) {
    if (CApplicationBase* app = CApplicationBase::Instance()) {
        // A false answer keeps the window and its documents open. Only after everything is settled
        // are the documents closed, and frameClosed is sent only if the base class also accepts
        // the event.
        if (!app->SaveAllModified()) {
            event->ignore();
            return;
        }
        app->CloseAllDocuments();
    }
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) emit frameClosed();
}

void CMainFrameBase::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) {
        // One local file is enough to accept the drag; dropEvent then picks out the local files
        // and passes over other URLs.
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

// The zero timers put the follow-up work after the base class has handled the event, and Qt drops
// them if the frame is destroyed first.
bool CMainFrameBase::event(QEvent* event) {
    switch (event->type()) {
    case QEvent::Show:
        if (!m_shownOnce) {
            m_shownOnce = true;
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
        QTimer::singleShot(0, this, &CMainFrameBase::UpdateFrameTitle);
        break;
    default: break;
    }
    return QMainWindow::event(event);
}

bool CMainFrameBase::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyRelease:
        // The filter sits on the application, so one key release passes here for the native window
        // and again for the widget; the widget test skips the first. Auto-repeat is skipped
        // because each update asks the X server.
        if (!static_cast<QKeyEvent*>(event)->isAutoRepeat() && watched->isWidgetType()) UpdateIndicators();
        break;
    default: break;
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrameBase::BuildMenuBar(int menuId) {
    QMenuBar* bar = menuBar();
    // Takes the popups off the bar without deleting them: they belong to the frame and stay in the
    // cache, so going back to an earlier menu reuses them.
    bar->clear();
    m_currentMenuId = menuId;
    auto cached = m_menuCache.find(menuId);
    if (cached == m_menuCache.end()) {
        QList<QMenu*> popups;
        if (const std::vector<MenuEntry>* menu = m_actions->Menu(menuId)) {
            for (const MenuEntry& entry : *menu) {
                // A top-level entry without a popup is left off the bar. An id with no menu gets
                // an empty list, which is cached too.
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

// The lists are rebuilt as a menu opens, so windows and recent files may change in between without
// touching any menu.
void CMainFrameBase::PrepareMenu(QMenu* menu) {
    FillRecentFiles();
    FillWindowList(menu);
    UpdateCommandStates();
}

void CMainFrameBase::FillRecentFiles() {
    CApplicationBase* app = CApplicationBase::Instance();
    CRecentFileList* recent = app ? app->RecentFileList() : nullptr;
    // Without an application or a list the count is 0, and the placeholder shows.
    const int count = recent ? static_cast<int>(recent->Paths().size()) : 0;
    QAction* first = m_actions->Find(ids::kFileMru1);
    const QString prompt = first ? first->statusTip() : QString();
    for (int i = 0; i < ids::kRecentFileCount; ++i) {
        QAction* action = m_actions->Find(ids::kFileMru1 + i);
        if (!action) continue;
        // Saved once, before a path can overwrite the text; saving it again later would keep a
        // recent file's name as the placeholder.
        if (i == 0 && !action->property(kPlaceholderText).isValid())
            action->setProperty(kPlaceholderText, action->text());
        // With two recent files the first two actions show their paths and the others are hidden.
        // They carry the first action's prompt.
        if (i < count) {
            action->setText(recent->MenuText(i));
            action->setToolTip(recent->Paths().at(i));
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

void CMainFrameBase::FillWindowList(QMenu* menu) {
    bool isWindowMenu = false;
    // Goes through a copy of the list, so entries can be removed on the way. The Window menu is
    // known by its Cascade command and not by its title; in other menus nothing is added.
    for (QAction* action : menu->actions()) {
        if (action->property(kWindowEntry).toBool()) {
            menu->removeAction(action);
            action->deleteLater();
        } else if (CommandIdOf(action) == ids::kWindowCascade) {
            isWindowMenu = true;
        }
    }
    if (!isWindowMenu) return;
    const QList<QMdiSubWindow*> windows = m_mdiArea->subWindowList(QMdiArea::CreationOrder);
    QList<QMdiSubWindow*> shown;
    // A minimised window is listed even if it counts as hidden; one hidden while it is being set
    // up is not.
    for (QMdiSubWindow* window : windows)
        if (!window->isHidden() || window->isMinimized()) shown << window;
    if (shown.isEmpty()) return;
    QAction* separator = menu->addSeparator();
    separator->setProperty(kWindowEntry, true);
    QMdiSubWindow* current = m_mdiArea->currentSubWindow();
    // Nine at most, so that each entry has a single digit as its access key.
    for (int i = 0; i < shown.size() && i < 9; ++i) {
        QMdiSubWindow* window = shown[i];
        QString title = window->windowTitle();
        // A doubled ampersand shows as one, so R&D keeps its sign and does not gain a second
        // access key. The title goes into the text last, which leaves a %1 inside it alone.
        title.replace(QLatin1Char('&'), QLatin1String("&&"));
        auto* action = menu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(title));
        action->setProperty(kWindowEntry, true);
        action->setCheckable(true);
        action->setChecked(window == current);
        // The window may be destroyed while its entry still exists; the pointer is then null and
        // the entry does nothing.
        QPointer<QMdiSubWindow> target = window;
        connect(action, &QAction::triggered, this, [this, target] {
            if (!target) return;
            if (target->isMinimized()) target->showNormal();
            m_mdiArea->setActiveSubWindow(target);
        });
    }
}
void CMainFrameBase::BuildToolbar(const std::vector<int>& commands) {
    m_toolBar = new QToolBar(tr("Toolbar"), this);
    m_toolBar->setObjectName(QStringLiteral("toolbar"));
    m_toolBar->setMovable(true);  // the band's gripper
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(32, 32));  // the images' size; the style adds the button frame
    m_toolBar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(Qt::TopToolBarArea, m_toolBar);
    for (int command : commands) {
        // A 0 in the list stands for a separator.
        if (command == 0) {
            m_toolBar->addSeparator();
            continue;
        }
        QAction* action = m_actions->Action(command);
        m_toolBar->addAction(action);
        // Recorded by command number for ToolbarButton, through which Create hangs the drop-down
        // menus on their buttons.
        if (auto* toolButton = qobject_cast<QToolButton*>(m_toolBar->widgetForAction(action))) {
            toolButton->setObjectName(QStringLiteral("tb%1").arg(command));
            m_toolButtons[command] = toolButton;
        }
    }
}

void CMainFrameBase::BuildStatusBar(const Config& config) {
    QStatusBar* bar = statusBar();
    QString idleText = LoadResString(ids::kStrIdleMessage);
    if (idleText.isEmpty()) idleText = QStringLiteral("Ready");
    m_messagePane = new QLabel(idleText, bar);
    m_messagePane->setContentsMargins(3, 0, 3, 0);
    // The stretch of 1 takes the spare width and pushes the panes to the right. As an ordinary
    // widget it is covered by a message, while the permanent panes stay visible.
    bar->addWidget(m_messagePane, 1);
    for (int id : config.indicators) {
        // This id means the message area, which was added above.
        if (id == ids::kPaneSeparator) continue;
        QLabel* pane = MakePane(bar);
        pane->setObjectName(QStringLiteral("pane%1").arg(id));
        // Room for the widest text the pane must show, in the status bar's font.
        QString widest = IsIndicator(id) ? IndicatorText(id) : QString();
        // A sample from the configuration takes the place of the indicator's own text.
        if (auto sample = config.paneSamples.find(id); sample != config.paneSamples.end()) widest = sample->second;
        // Text 30 pixels wide with margins of 3 and 3 and a frame of 1 gives 30 + 6 + 2 + 6 = 44.
        // A configured least width of 60 raises that to 60.
        int width = pane->fontMetrics().horizontalAdvance(widest) + pane->contentsMargins().left() +
                    pane->contentsMargins().right() + 2 * pane->frameWidth() + 6;
        if (auto least = config.paneWidths.find(id); least != config.paneWidths.end())
            width = std::max(width, least->second);
        // A pane with neither text to measure nor a configured width is left to size itself.
        if (!widest.isEmpty() || config.paneWidths.count(id)) pane->setFixedWidth(width);
        if (IsIndicator(id)) pane->setAlignment(Qt::AlignCenter);
        bar->addPermanentWidget(pane);
        // The two lists grow together: the same position in both means the same pane, and
        // PaneIndexOf and UpdateIndicators rely on that.
        m_panes.push_back(pane);
        m_paneIds.push_back(id);
    }
}

void CMainFrameBase::AddWindowKeys() {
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
        // Goes through closeEvent, so unsaved changes are asked about and the close can be
        // refused. A hidden or closing window is not touched.
        if (QMdiSubWindow* window = ActiveChild()) window->close();
    });
    addKey(QKeySequence(Qt::CTRL | Qt::Key_F6), [this] { m_mdiArea->activateNextSubWindow(); });
    addKey(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F6), [this] { m_mdiArea->activatePreviousSubWindow(); });
}

void CMainFrameBase::OnSubWindowActivated(QMdiSubWindow* window) {
    // A null window, as when the program loses the focus, leaves m_lastActive alone, so coming
    // back to the same window tells no view twice. If the former window was deleted, m_lastActive
    // is null and only the new view is told.
    if (window && window != m_lastActive) {
        auto* oldFrame = qobject_cast<CChildFrameBase*>(m_lastActive.data());
        auto* newFrame = qobject_cast<CChildFrameBase*>(window);
        CViewBase* oldView = oldFrame ? oldFrame->GetActiveView() : nullptr;
        CViewBase* newView = newFrame ? newFrame->GetActiveView() : nullptr;
        // The old view hears of the change before the new one.
        if (oldView && oldView != newView) oldView->OnActivateView(false, newView, oldView);
        if (newView) newView->OnActivateView(true, newView, oldView);
        m_lastActive = window;
        // Maximising or restoring it changes the title rule.
        connect(window, &QMdiSubWindow::windowStateChanged, this, &CMainFrameBase::UpdateFrameTitle,
                Qt::UniqueConnection);
    }
    UpdateMenuBar();
    UpdateCommandStates();
}

void CMainFrameBase::UpdateIndicators() {
    const long mask = LockLightMask();
    for (size_t i = 0; i < m_panes.size(); ++i) {
        const int id = m_paneIds[i];
        if (!IsIndicator(id)) continue;
        // Scroll Lock is two ids after Caps Lock, so it tests 1 << 2, which is 4; a mask of 5
        // lights Caps and Scroll and blanks Num. The test for a negative mask matters because -1
        // has every bit set and would light all three.
        const bool on = mask >= 0 && (mask & (1L << (id - ids::kIndicatorCaps))) != 0;
        const QString text = on ? IndicatorText(id) : QString();
        if (m_panes[i]->text() != text) m_panes[i]->setText(text);
    }
}

void CMainFrameBase::Cascade() {
    // Qt's own cascade shrinks the windows to their least size; these keep
    // the size a new profile window gets.
    int index = 0;
    // Stacking order runs from the bottom up, so raising each window in turn keeps their order and
    // leaves the top one in front.
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::StackingOrder)) {
        if (window->isHidden() || window->isMinimized()) continue;
        if (window->isMaximized()) window->showNormal();
        // The index grows only for windows that are placed, so hidden and minimised ones leave no
        // gap.
        window->setGeometry(CascadeGeometry(m_mdiArea, index++));
        window->raise();
    }
}

void CMainFrameBase::ArrangeIcons() {
    // Minimised windows in a row along the bottom of the area, left to right.
    const QSize area = m_mdiArea->viewport()->size();
    int x = 0;
    // The bottom edge of the current row; each window is placed its own height above it.
    int y = area.height();
    for (QMdiSubWindow* window : m_mdiArea->subWindowList(QMdiArea::CreationOrder)) {
        if (!window->isMinimized()) continue;
        const QSize size = window->size();
        // In an area 400 wide, windows of 160 go to 0 and 160; the third would end at 480, so it
        // starts a new row above. The test for x > 0 keeps a window wider than the area from
        // leaving an empty row below it.
        if (x > 0 && x + size.width() > area.width()) {
            x = 0;
            y -= size.height();
        }
        window->move(x, y - size.height());
        x += size.width();
    }
}
}  // namespace kestrelle::platform
