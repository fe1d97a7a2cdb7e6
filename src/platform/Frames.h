#pragma once
// The windows of the multiple-document interface.
//
// CChildFrameBase: one profile window inside the main frame's QMdiArea,
// holding one view. Its title is the document title (":1", ":2" appended when
// the document has several windows). Closing the last window of a modified
// document asks to save it.
//
// CMainFrameBase: the main window. It provides
//  - a QMdiArea for the child frames (MdiArea(), ActiveChild/View/Document),
//  - the command actions (Actions(): one QAction per command number, shared
//    by menus, toolbar, drop-downs and context menus, keys as shortcuts);
//  - the menus of Config::menus: the frame's own (Config::menuId) while
//    no child is open, the document template's menu while one is;
//    the recent-file commands show the recent files, the Window menu lists
//    the open windows;
//  - a toolbar of the commands in Config::toolbar, in a movable band, with
//    the normal and hot images, tooltips and status prompts of their
//    declarations; a button with a drop-down arrow shows the popup named in
//    Config::dropDowns;
//  - a status bar: a message pane (idle text = string kStrIdleMessage, or the prompt of
//    the menu item / button under the pointer), then extra panes by id, and
//    the CAP / NUM / SCRL indicators (kIndicatorCaps, kIndicatorNum, kIndicatorScroll);
//    while a copied password waits to be cleared, the message pane counts the
//    seconds down ("Clipboard clears in 27 s") where it would show the idle text;
//  - the Window commands New Window, Cascade, Tile, Arrange Icons and the
//    View toggles for toolbar and status bar; Ctrl+F4 closes the active
//    profile window, Ctrl+F6 / Ctrl+Shift+F6 move between them;
//  - the title "<program> - <document title>" while a profile window is
//    active and not maximised, "<program> - [<window title>]" while it is
//    maximised, the program's name alone otherwise;
//  - files dropped on the window opened as documents.
// Commands from menus, keys and buttons go to their owner: the active
// profile window's view or document, this frame, the application. The
// actions' states follow the owners' rules; they are refreshed when something
// they depend on changes (UpdateCommandStates), never by polling or per key. Call Create() once
// after construction. The frame registers itself as the main window.
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPoint>
#include <QPointer>
#include <map>
#include <vector>

#include "platform/CommandActions.h"
#include "platform/FrameworkIds.h"

class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;
class QToolButton;

namespace kestrelle::platform {

class CDocumentBase;
class CViewBase;

// Where the index-th of a cascade of profile windows goes: three quarters of
// the area in size (so a list of items has room), each a title bar's height
// further down and right, starting over at the top left when the next one
// would not fit.
QRect CascadeGeometry(QMdiArea* area, int index);

class CChildFrameBase : public QMdiSubWindow {
    Q_OBJECT
public:
    explicit CChildFrameBase(QWidget* parent = nullptr);
    ~CChildFrameBase() override;

    CViewBase* GetActiveView() const;
    CDocumentBase* GetActiveDocument() const;
    void SetView(CViewBase* view);
    // Title from the document (with ":n" when it has several windows).
    virtual void OnUpdateFrameTitle();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    QPointer<CViewBase> m_view;
};

class CMainFrameBase : public QMainWindow {
    Q_OBJECT
public:
    struct Config {
        int menuId = ids::kMainFrameResource;  // the menu while no child is open
        std::map<int, std::vector<MenuEntry>> menus;
        // The commands of the program's owners; the frame adds its own and
        // those of the document and application bases.
        std::vector<CommandBinding> commands;
        std::vector<int> toolbar;  // commands, 0 a separator; empty: no toolbar
        // Panes after the message pane: ids; indicator ids show CAP/NUM/SCRL.
        std::vector<int> indicators;
        // Least widths in pixels of panes by id, and a text each must show
        // whole in the status font (others size to their text).
        std::map<int, int> paneWidths;
        std::map<int, QString> paneSamples;
        // Drop-down popups of toolbar buttons: command -> menu id and the
        // popup path inside it (e.g. {the profile menu, {1, 1}}: its Edit > Copy).
        struct PopupRef {
            int menuId;
            std::vector<int> path;
        };
        std::map<int, PopupRef> dropDowns;
    };

    explicit CMainFrameBase(QWidget* parent = nullptr);
    ~CMainFrameBase() override;

    // Builds actions, menus, toolbar and status bar. Returns false when the
    // frame's menu is missing (the window still works without it).
    bool Create(const Config& config);

    QMdiArea* MdiArea() const { return m_mdiArea; }
    CChildFrameBase* ActiveChild() const;
    CViewBase* ActiveView() const;
    CDocumentBase* ActiveDocument() const;
    QToolBar* ToolBar() const { return m_toolBar; }
    // The toolbar button of a command (nullptr when none).
    QToolButton* ToolbarButton(int command) const;
    CCommandActions& Actions() const { return *m_actions; }

    // Status bar: pane 0 is the message pane, 1.. the indicators in order.
    void SetPaneText(int index, const QString& text);
    QString PaneText(int index) const;
    int PaneIndexOf(int paneId) const;
    void SetMessageText(const QString& text);  // empty: back to the idle text

    // The owners a command goes to: those of view (a context menu's), else of
    // the active profile window; this frame and the application.
    CommandOwners Owners(CViewBase* view = nullptr) const;
    // A command's state as its owner's rule says (greyed without an owner).
    CommandState QueryCommand(int id) const;
    // Menu, key and button entry point: runs the command on its owner (of
    // view, else of the active profile window) when its rule allows.
    bool OnCommand(int id, CViewBase* view = nullptr);
    // Queues a command: it runs through OnCommand once the current event has
    // been handled (hotkeys, requests from other windows, a double click).
    void PostCommand(int id, CViewBase* view = nullptr);
    // Sets every action's state from its owner's rule.
    // Called on what the rules depend on: the active window, the selection,
    // a document's modification, the clipboard, a command that ran.
    void UpdateCommandStates();
    // Recomputes which menu shows (no child / template menu) and the title.
    void UpdateMenuBar();
    void UpdateFrameTitle();
    int CurrentMenuId() const { return m_currentMenuId; }
    // The top-level popups of the current menu bar, for tests and hooks.
    QList<QMenu*> MenuBarPopups() const;
    // Shows popup path of menu menuId at globalPos for view: the states and
    // the chosen command are view's. Returns the command chosen (0 for none).
    int TrackPopupMenu(int menuId, const std::vector<int>& path, const QPoint& globalPos, CViewBase* view);

    // The main frame, if one exists.
    static CMainFrameBase* Instance();
    // The frame's own commands: the Window commands and the two bars.
    static const std::vector<Command<CMainFrameBase>>& Commands();

signals:
    // The user closed the window and every document went: the program ends
    // (a hidden window or a closed dialog does not end it).
    void frameClosed();

protected:
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildMenuBar(int menuId);
    void PrepareMenu(QMenu* menu);
    void FillRecentFiles();
    void FillWindowList(QMenu* menu);
    void BuildToolbar(const std::vector<int>& commands);
    void BuildStatusBar(const Config& config);
    void AddWindowKeys();
    void OnSubWindowActivated(QMdiSubWindow* window);
    void UpdateIndicators();
    void Cascade();
    void ArrangeIcons();
    // Shows the seconds until the clipboard is cleared, or takes the count
    // away when no clear is pending any more.
    void UpdateClipboardCountdown();

    CCommandActions* m_actions;
    QMdiArea* m_mdiArea = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_messagePane = nullptr;
    // Ticks once a second, only while a clipboard clear is pending.
    QTimer* m_clipboardTick = nullptr;
    QString m_countdownText;       // what the message pane was last given
    std::vector<QLabel*> m_panes;  // after the message pane
    std::vector<int> m_paneIds;
    int m_frameMenuId = ids::kMainFrameResource;
    int m_currentMenuId = 0;
    std::map<int, QList<QMenu*>> m_menuCache;
    std::map<int, QToolButton*> m_toolButtons;
    QPointer<QMdiSubWindow> m_lastActive;
    // The view a chosen command goes to while its context menu is open.
    QPointer<CViewBase> m_popupView;
    bool m_popupOpen = false;
    QString m_programTitle;
    bool m_shownOnce = false;
};

}  // namespace kestrelle::platform
