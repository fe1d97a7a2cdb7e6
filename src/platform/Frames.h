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
//  - menus from menu resources: the frame's own menu (e.g. 128) while no
//    child is open, the document template's menu (e.g. 129) while one is;
//    the "Recent File" placeholder (57616) is filled with the recent files,
//    the Window menu lists the open windows;
//  - accelerators from an accelerator table (a key runs the command only when
//    its update rule allows it);
//  - a toolbar from a toolbar resource, in a movable band, with normal and hot
//    images, tooltips (second line of the command's string) and status
//    prompts (first line); a button with a drop-down arrow shows the popup
//    named in Config::dropDowns (or whatever FillToolbarDropDown puts in);
//  - a status bar: a message pane (idle text = string 57345, or the prompt of
//    the menu item / button under the pointer), then extra panes by id, and
//    the CAP / NUM / SCRL indicators (ids 59137-59139);
//  - the Window commands New Window, Cascade, Tile, Arrange Icons and the
//    View toggles for toolbar and status bar;
//  - files dropped on the window opened as documents.
// Commands from menus, keys and buttons go: active view, its document, its
// child frame, this frame, the application. Call Create() once after
// construction. The frame registers itself as the main window (AppContext).
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPoint>
#include <QPointer>
#include <map>
#include <vector>

#include "platform/CommandRouting.h"

class QLabel;
class QMdiArea;
class QMenu;
class QToolBar;
class QToolButton;
class QTimer;

namespace kestrelle::platform {

class CDocumentBase;
class CViewBase;

class CChildFrameBase : public QMdiSubWindow, public CCommandTarget {
    Q_OBJECT
public:
    explicit CChildFrameBase(QWidget* parent = nullptr);
    ~CChildFrameBase() override;

    CViewBase* GetActiveView() const { return m_view; }
    CDocumentBase* GetActiveDocument() const;
    void SetView(CViewBase* view);
    // Title from the document (with ":n" when it has several windows).
    virtual void OnUpdateFrameTitle();

    void BuildRoute(std::vector<CCommandTarget*>& route) override;

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    friend class CDocumentBase;
    CViewBase* m_view = nullptr;
};

class CMainFrameBase : public QMainWindow, public CCommandTarget {
    Q_OBJECT
public:
    struct Config {
        int menuId = 128;          // the menu while no child is open
        int acceleratorsId = 128;  // 0: none
        int toolbarId = 128;       // 0: no toolbar
        // Panes after the message pane: ids; indicator ids show CAP/NUM/SCRL.
        std::vector<int> indicators;
        // Widths in pixels of panes by id (others size to their text).
        std::map<int, int> paneWidths;
        // Drop-down popups of toolbar buttons: command -> menu id and the
        // popup path inside it (e.g. {129, {1, 1}}: Edit > Copy of menu 129).
        struct PopupRef {
            int menuId;
            std::vector<int> path;
        };
        std::map<int, PopupRef> dropDowns;
    };

    explicit CMainFrameBase(QWidget* parent = nullptr);
    ~CMainFrameBase() override;

    // Builds menus, accelerators, toolbar and status bar. Returns false when a
    // resource is missing (the window still works with what was found).
    bool Create(const Config& config);

    QMdiArea* MdiArea() const { return m_mdiArea; }
    CChildFrameBase* ActiveChild() const;
    CViewBase* ActiveView() const;
    CDocumentBase* ActiveDocument() const;
    QToolBar* ToolBar() const { return m_toolBar; }
    // The toolbar button of a command (nullptr when none).
    QToolButton* ToolbarButton(int command) const;

    // Status bar: pane 0 is the message pane, 1.. the indicators in order.
    void SetPaneText(int index, const QString& text);
    QString PaneText(int index) const;
    int PaneIndexOf(int paneId) const;
    void SetMessageText(const QString& text);  // empty: back to the idle text

    // Runs the update rules for a command from the active view's route.
    CCommandUpdate QueryCommand(int id);
    // Menu, key and button entry point (see CCommandTarget::ExecuteCommand).
    // Refreshes the toolbar afterwards.
    bool OnCommand(int id);
    // Queues a command: it runs through OnCommand once the current event has
    // been handled (hotkeys, requests from other windows).
    void PostCommand(int id);
    // Refreshes toolbar buttons from the update rules (also done when idle).
    void UpdateToolbar();
    // Recomputes which menu shows (no child / template menu).
    void UpdateMenuBar();
    int CurrentMenuId() const { return m_currentMenuId; }
    // The top-level popups of the current menu bar, for tests and hooks.
    QList<QMenu*> MenuBarPopups() const;

    void BuildRoute(std::vector<CCommandTarget*>& route) override;
    // This frame and the application: the end of every route.
    void AppendOwnRoute(std::vector<CCommandTarget*>& route);

    // The main frame, if one exists.
    static CMainFrameBase* Instance();

protected:
    // Fills the drop-down popup of a toolbar button each time it opens
    // (default: the popup named in Config::dropDowns). Entries follow the
    // update rules; a chosen entry runs as a menu command.
    virtual void FillToolbarDropDown(int command, QMenu* menu);
    void closeEvent(QCloseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool event(QEvent* event) override;

private:
    void BuildMenuBar(int menuId);
    void PrepareMenu(QMenu* menu);
    void FillRecentFiles(QMenu* menu);
    void FillWindowList(QMenu* menu);
    void BuildToolbar(int toolbarId);
    void BuildStatusBar(const Config& config);
    void InstallAccelerators(int tableId);
    void OnSubWindowActivated(QMdiSubWindow* window);
    void UpdateIndicators();
    void ArrangeIcons();

    QMdiArea* m_mdiArea = nullptr;
    QToolBar* m_toolBar = nullptr;
    QLabel* m_messagePane = nullptr;
    std::vector<QLabel*> m_panes;  // after the message pane
    std::vector<int> m_paneIds;
    QTimer* m_idleTimer = nullptr;
    int m_frameMenuId = 128;
    int m_currentMenuId = 0;
    std::map<int, QList<QMenu*>> m_menuCache;
    std::map<int, QToolButton*> m_toolButtons;
    QPointer<QMdiSubWindow> m_lastActive;
    Config m_config;
    QString m_idleText;
    bool m_shownOnce = false;
};

}  // namespace kestrelle::platform
