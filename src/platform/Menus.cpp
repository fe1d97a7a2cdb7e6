/*
 * Builds menus from resource templates and keeps them current. FillMenu stores each command's
 * number on its action as a property, and UpdateMenu later reads it back to ask the route for the
 * entry's state.
 */
#include "platform/Menus.h"

#include <QAction>
#include <QMenu>

#include "platform/CommandRouting.h"

namespace kestrelle::platform {

namespace {
const char* const kCommandProperty = "kestrelleCommand";

QString PromptLine(int commandId, int line) {
    const QStringList lines = LoadResString(commandId).split(QLatin1Char('\n'));
    return line < lines.size() ? lines.at(line) : QString();
}
}  // namespace

QString PromptOf(int commandId) { return PromptLine(commandId, 0); }
QString ToolTipOf(int commandId) { return PromptLine(commandId, 1); }

void FillMenu(QMenu* menu, const std::vector<MenuItemTemplate>& items) {
    for (const MenuItemTemplate& item : items) {
        // A null text marks a separator, so it is tested before the text is used.
        if (!item.text) {
            menu->addSeparator();
        } else if (!item.popup.empty()) {
            QMenu* sub = menu->addMenu(QString::fromUtf8(item.text));
            FillMenu(sub, item.popup);
        } else {
            // The text after a tab is drawn by QMenu as the shortcut column;
            // the key itself belongs to the accelerator table.
            QAction* action = menu->addAction(QString::fromUtf8(item.text));
            action->setProperty(kCommandProperty, item.command);
            action->setStatusTip(PromptOf(item.command));
            action->setToolTip(ToolTipOf(item.command));
        }
    }
}

QMenu* BuildPopupMenu(int menuId, const std::vector<int>& path, QWidget* parent) {
    const MenuTemplate* menu = FindMenuTemplate(menuId);
    if (!menu || path.empty()) return nullptr;
    const std::vector<MenuItemTemplate>* level = &menu->items;
    const MenuItemTemplate* popup = nullptr;
    for (int index : path) {
        // An index counts every entry of its level, separators and commands included; one that
        // lands on an entry without children ends the walk with nullptr.
        if (index < 0 || index >= static_cast<int>(level->size())) return nullptr;
        popup = &(*level)[index];
        if (popup->popup.empty()) return nullptr;
        level = &popup->popup;
    }
    // The parent owns the menu; without one, the caller must delete it.
    auto* result = new QMenu(QString::fromUtf8(popup->text), parent);
    FillMenu(result, popup->popup);
    return result;
}

int CommandIdOf(const QAction* action) {
    if (!action) return 0;
    const QVariant value = action->property(kCommandProperty);
    return value.isValid() ? value.toInt() : 0;
}

void SetCommandIdOf(QAction* action, int commandId) { action->setProperty(kCommandProperty, commandId); }

void UpdateMenu(QMenu* menu, CCommandTarget& route, bool disableUnknown) {
    for (QAction* action : menu->actions()) {
        // Submenus come first: FillMenu gives their actions no number, so the test for 0 below
        // would skip them.
        if (QMenu* sub = action->menu()) {
            UpdateMenu(sub, route, disableUnknown);
            continue;
        }
        const int id = CommandIdOf(action);
        if (id == 0) continue;
        CCommandUpdate update(id);
        const bool known = route.RouteUpdate(update);
        if (!known) {
            // Only the enabled state changes here; check mark and text stay as they were.
            action->setEnabled(!disableUnknown);
            continue;
        }
        action->setEnabled(update.IsEnabled());
        if (update.CheckWasSet()) {
            action->setCheckable(true);
            action->setChecked(update.IsChecked());
        } else if (action->isCheckable()) {
            // No rule set a check this time, so one left from an earlier pass is cleared.
            action->setChecked(false);
        }
        // Replaces the whole text, including any key text after a tab, and it stays until a later
        // pass sets another.
        if (update.TextWasSet()) action->setText(update.Text());
    }
}

}  // namespace kestrelle::platform
