#include "app/MainFrame.h"

#include <QApplication>
#include <QEvent>
#include <QMenu>
#include <QTimer>
#include <memory>

#include "app/AdminPassword.h"
#include "app/KestrelleApp.h"
#include "platform/FrameworkIds.h"
#include "platform/Resources.h"
#include "platform/View.h"
#include "res/Resource.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
constexpr int kRequestRetryMs = 250;
}  // namespace

CMainFrame::CMainFrame(QWidget* parent) : CMainFrameBase(parent), m_trayIcon(IDR_TRAY_MENU) {
    setWindowTitle(LoadResString(IDS_MAINFRAME_TITLE));
    setWindowIcon(LoadResIcon(IDI_APPLICATION_ICON));
    resize(960, 680);
    m_trayIcon.SetNotificationWnd(this);
    MapCommand(ID_RESTORE_MAIN_WINDOW, [this] { OnRestoreMainWindow(); });
    connect(&m_hotKeys, &CHotKeyService::hotKeyPressed, this, &CMainFrame::OnHotKey);
}

CMainFrame::~CMainFrame() = default;

bool CMainFrame::Create() {
    Config config;
    config.menuId = IDR_MAINFRAME;
    config.acceleratorsId = IDR_ACCELERATORS;
    config.toolbarId = IDR_TOOLBAR;
    config.indicators = {ID_INDICATOR_ITEMS, ID_INDICATOR_CAPS, ID_INDICATOR_NUM, ID_INDICATOR_SCRL};
    config.paneWidths = {{ID_INDICATOR_ITEMS, kItemsPaneWidth}};
    // The widest count a profile is likely to reach shows whole.
    config.paneSamples = {{ID_INDICATOR_ITEMS, LoadResString(IDS_ITEM_COUNT).replace(QStringLiteral("%d"), "100000")}};
    // The arrow beside Password to Clipboard: menu 129, Edit > Copy.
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
        if (CViewBase* view = ActiveView())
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
}
