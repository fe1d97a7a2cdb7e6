#include "app/MainFrame.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <memory>

#include "app/AdminPassword.h"
#include "app/KestrelleApp.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/Locking.h"
#include "platform/FrameworkIds.h"
#include "platform/Resources.h"
#include "platform/View.h"
#include "res/Resource.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
constexpr int kRequestRetryMs = 250;

MenuEntry Popup(const char* text, std::vector<MenuEntry> entries) { return {0, text, std::move(entries)}; }

// "&File" of both menus: New and Open first, Print Setup to Exit last, the
// profile commands (if any) in between.
MenuEntry FilePopup(std::vector<MenuEntry> profileEntries) {
    std::vector<MenuEntry> entries{{ID_FILE_NEW}, {ID_FILE_OPEN}};
    entries.insert(entries.end(), profileEntries.begin(), profileEntries.end());
    entries.insert(entries.end(), {{ID_FILE_PRINT_SETUP},
                                   kMenuSeparator,
                                   {ID_FILE_MRU_FILE1},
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

const std::vector<Command<CMainFrame>>& CMainFrame::Commands() {
    static const std::vector<Command<CMainFrame>> commands{
        {{ID_RESTORE_MAIN_WINDOW, QT_TRANSLATE_NOOP("Commands", "&Restore Main Window"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Restore Main Window"), QT_TRANSLATE_NOOP("Commands", "Restore")},
         [](CMainFrame& f) { f.OnRestoreMainWindow(); }},
        {{ID_FILE_LOCK, QT_TRANSLATE_NOOP("Commands", "&Lock All Profiles\tCtrl+L"), "Ctrl+L",
          QT_TRANSLATE_NOOP("Commands", "Lock every open profile until its master password is entered again"),
          QT_TRANSLATE_NOOP("Commands", "Lock All Profiles"), "lock"},
         [](CMainFrame& f) { f.m_locker.LockAll(); },
         [](CMainFrame&) { return Enabled(kestrelle::CProfileLocker::AnyProfileUnlocked()); }},
        // Keys that do nothing by design: they are bound, so they reach no list, and stay greyed.
        {{ID_EDIT_UNDO, nullptr, "Ctrl+Z;Alt+Backspace", QT_TRANSLATE_NOOP("Commands", "Undo the last action"),
          QT_TRANSLATE_NOOP("Commands", "Undo")}},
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
                     {ID_FILE_EXPORT},
                     {ID_FILE_PRINT},
                     {ID_FILE_PRINT_PREVIEW}}),
          CKestrelleView::EditMenu(),
          ViewPopup({kMenuSeparator,
                     Popup(QT_TRANSLATE_NOOP("Commands", "S&ort"),
                           {{ID_VIEW_SORT_NONE}, {ID_VIEW_SORT_AZ}, {ID_VIEW_SORT_ZA}}),
                     {ID_VIEW_FONT}}),
          Popup(QT_TRANSLATE_NOOP("Commands", "&Window"),
                {{ID_WINDOW_NEW}, {ID_WINDOW_CASCADE}, {ID_WINDOW_TILE}, {ID_WINDOW_ARRANGE}}),
          HelpPopup()}},
        {IDR_TRAY_MENU, {Popup("Tray", {{ID_RESTORE_MAIN_WINDOW}, {ID_FILE_LOCK}})}},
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

CMainFrame::CMainFrame(QWidget* parent) : CMainFrameBase(parent), m_trayIcon(IDR_TRAY_MENU) {
    setWindowTitle(LoadResString(IDS_MAINFRAME_TITLE));
    setWindowIcon(LoadResIcon(IDI_APPLICATION_ICON));
    resize(960, 680);
    m_trayIcon.SetNotificationWnd(this);
    connect(&m_hotKeys, &CHotKeyService::hotKeyPressed, this, &CMainFrame::OnHotKey);
    connect(&m_lockTriggers, &kestrelle::app::CLockTriggers::lockNow, &m_locker, &kestrelle::CProfileLocker::LockAll);
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::Create() {
    Config config;
    config.menuId = IDR_MAINFRAME;
    config.menus = Menus();
    // What needs a profile's items is greyed while it is locked (Save and
    // Save As of the document base too, declared again here).
    for (auto owner : {Bind(CKestrelleApp::Commands()), kestrelle::GreyedWhileLocked(Bind(CDocumentBase::Commands())),
                       kestrelle::GreyedWhileLocked(Bind(CKestrelleDoc::Commands())),
                       kestrelle::GreyedWhileLocked(Bind(CKestrelleView::Commands())), Bind(Commands())})
        config.commands.insert(config.commands.end(), owner.begin(), owner.end());
    config.toolbar = ToolbarCommands();
    config.indicators = {ID_INDICATOR_ITEMS, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    config.paneWidths = {{ID_INDICATOR_ITEMS, kItemsPaneWidth}};
    // The widest count a profile is likely to reach shows whole.
    config.paneSamples = {{ID_INDICATOR_ITEMS, LoadResString(IDS_ITEM_COUNT).replace(QStringLiteral("%d"), "100000")}};
    // The arrow beside Password to Clipboard: the profile menu's Edit > Copy.
    config.dropDowns = {{ID_ITEM_PASSWORD_TO_CLIPBOARD, {IDR_KESTRELLE_TYPE, {1, 1}}}};
    const bool created = CMainFrameBase::Create(config);
    const int itemsPane = PaneIndexOf(ID_INDICATOR_ITEMS);
    if (itemsPane >= 0) SetPaneText(itemsPane, QString());
    return created;
}

bool CMainFrame::IsInTray() const { return isHidden() && m_trayIcon.IsShown(); }

void CMainFrame::changeEvent(QEvent* event) {
    CMainFrameBase::changeEvent(event);
    // The title bar's minimise button, the window menu and the window
    // manager's keys all arrive as a change to the minimised state. Hiding
    // is left until the state change is over.
    if (event->type() == QEvent::WindowStateChange && isMinimized() && CTrayIcon::IsTrayAvailable()) {
        QTimer::singleShot(0, this, [this] {
            if (isMinimized() && isVisible()) MinimizeToTray();
        });
    }
}

void CMainFrame::MinimizeToTray() {
    // Without a notification area a hidden window could never be brought back.
    if (!m_trayIcon.SetIcon(IDI_TRAY_ICON)) {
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
        CKestrelleApp* app = CKestrelleApp::Instance();
        if (app && app->Settings().m_bAdminProtect != 0) {
            m_restoring = true;
            const kestrelle::app::AdminAnswer answer = kestrelle::app::AskAdminPassword(app->Settings(), this);
            m_restoring = false;
            // Refused or cancelled: silent, still in the tray.
            if (answer != kestrelle::app::AdminAnswer::Accepted) return;
        }
    }
    m_trayIcon.SetIcon(0);
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void CMainFrame::OnHotKey(int id) {
    // The commands are queued, so they run after the key's own event.
    switch (id) {
    case HOTKEY_COPY_PASSWORD:
    case HOTKEY_COPY_USER_NAME:
        // A locked profile copies nothing: its window comes forward to be unlocked.
        if (auto* locked = qobject_cast<CKestrelleView*>(ActiveView());
            locked && locked->GetDocument() && locked->GetDocument()->IsLocked()) {
            QTimer::singleShot(0, this, [this, view = QPointer<CKestrelleView>(locked)] {
                if (isHidden() || isMinimized()) OnRestoreMainWindow();
                if (view && isVisible()) view->ShowUnlockField();
            });
        } else if (CViewBase* view = ActiveView())
            view->PostCommand(id == HOTKEY_COPY_PASSWORD ? ID_ITEM_PASSWORD_TO_CLIPBOARD
                                                         : ID_ITEM_USERNAME_TO_CLIPBOARD);
        break;
    case HOTKEY_SHOW_HIDE:
        if (isVisible() && !isMinimized())
            QTimer::singleShot(0, this, [this] { MinimizeToTray(); });
        else
            PostCommand(ID_RESTORE_MAIN_WINDOW);
        break;
    default: break;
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
    if (CKestrelleApp* app = CKestrelleApp::Instance()) app->ProcessShellCommand(shellCommand, fileName);
    // A locked profile asked for again waits with its unlock field ready.
    if (auto* view = qobject_cast<CKestrelleView*>(ActiveView())) view->ShowUnlockField();
}
