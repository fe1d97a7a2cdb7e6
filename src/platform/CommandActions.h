#pragma once
// One QAction per command number. The action is made once, here, and the menu
// bar, the toolbar, drop-downs and context menus all show that same action, so
// their states cannot disagree. The command number sits in QAction::data();
// the keys of the accelerator table are the action's shortcuts; the status
// prompt and tooltip come from the string with the command's number
// ("prompt\ntooltip").
//
// Refresh() sets every action's enabled and checked state from the update
// rules of a route (see CommandRouting.h): a command nobody on the route rules
// or handles is greyed everywhere.
#include <QObject>
#include <QString>
#include <map>
#include <vector>

#include "platform/Resources.h"

class QAction;
class QMenu;
class QWidget;

namespace kestrelle::platform {

class CCommandTarget;

class CCommandActions : public QObject {
    Q_OBJECT
public:
    // The actions are added to window, so their shortcuts work while it is active.
    explicit CCommandActions(QWidget* window);
    ~CCommandActions() override;

    // The action of a command, made on first use.
    QAction* Action(int id);
    // nullptr when no action was made for id.
    QAction* Find(int id) const;
    const std::map<int, QAction*>& All() const { return m_actions; }

    // Gives each command of an accelerator table its keys (a key listed twice
    // is bound once; Return and the keypad's Enter count as one key).
    void AddKeys(const std::vector<AcceleratorTemplate>& table);
    // Fills menu with the entries of a popup template, sharing the actions.
    void FillMenu(QMenu* menu, const std::vector<MenuItemTemplate>& items);
    // A popup of a menu resource: path {1} is the second top-level popup, {1, 1}
    // the second popup inside it. nullptr when it does not exist.
    QMenu* BuildPopupMenu(int menuId, const std::vector<int>& path, QWidget* parent);

    // Sets every action's state from the update rules of route.
    void Refresh(CCommandTarget& route);

signals:
    // An action was chosen (menu, key, button).
    void commandTriggered(int id);

private:
    QWidget* m_window;
    std::map<int, QAction*> m_actions;
    std::vector<QKeySequence> m_boundKeys;
};

// The command number of an action (0 for popups, separators and others).
int CommandIdOf(const QAction* action);
// "First line\nSecond" of the command's string: the status prompt or the tooltip.
QString PromptOf(int commandId);
QString ToolTipOf(int commandId);

}  // namespace kestrelle::platform
