#pragma once
// Menus from menu resources. An entry's text may hold "&" (mnemonic) and a
// tab followed by the key text, shown right-aligned as the shortcut column;
// the key itself comes from the accelerator table, not from the text.
// Every command action carries its number (CommandIdOf) and the status-bar
// prompt and tooltip of the string with that number ("prompt\ntooltip").
#include <QString>
#include <vector>

#include "platform/Resources.h"

class QAction;
class QMenu;
class QWidget;

namespace kestrelle::platform {

class CCommandTarget;

// Fills menu with the entries of a popup template (recursively).
void FillMenu(QMenu* menu, const std::vector<MenuItemTemplate>& items);
// A popup from a menu resource: path {1} is the second top-level popup, {1, 1}
// the second popup inside it. nullptr when the menu or popup does not exist.
QMenu* BuildPopupMenu(int menuId, const std::vector<int>& path, QWidget* parent);
// The command number of an action made by FillMenu (0 for popups, separators
// and other actions).
int CommandIdOf(const QAction* action);
void SetCommandIdOf(QAction* action, int commandId);
// Runs the update rules of route for every command entry of menu (and its
// submenus). disableUnknown: entries nobody on the route knows are disabled
// (menu bar, toolbar) or left enabled (context menus).
void UpdateMenu(QMenu* menu, CCommandTarget& route, bool disableUnknown);
// "First line\nSecond" -> the first line (status prompt) or second (tooltip).
QString PromptOf(int commandId);
QString ToolTipOf(int commandId);

}  // namespace kestrelle::platform
