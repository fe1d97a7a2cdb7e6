// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/CommandActions.h"

#include <QAction>
#include <QCoreApplication>
#include <QIcon>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>
#include <algorithm>

namespace kestrelle::platform {

// Keeps one shared QAction per command number and puts it into the window, its menus and its
// popups. Declare() stores each binding and dresses its action; FillMenu() and BuildPopupMenu()
// then hand out the same actions, making any that do not exist yet. Triggering an action only
// emits its number: nothing here connects that signal to Run(), which takes the owners from its
// caller. State() decides for both Run() and Refresh() whether a command is enabled, so what is
// greyed and what is refused follow one rule.
QString CommandText(const char* text) { return text ? QCoreApplication::translate(kCommandContext, text) : QString(); }

int CommandIdOf(const QAction* action) {
    if (!action || action->menu()) return 0;
    bool ok = false;
    const int id = action->data().toInt(&ok);
    return ok ? id : 0;
}

CCommandActions::CCommandActions(QWidget* window) : QObject(window), m_window(window) {}

CCommandActions::~CCommandActions() = default;

QAction* CCommandActions::Find(int id) const {
    auto it = m_actions.find(id);
    return it == m_actions.end() ? nullptr : it->second;
}

QAction* CCommandActions::Action(int id) {
    if (QAction* existing = Find(id)) return existing;
    auto* action = new QAction(this);
    action->setData(id);
    // Toolbar images stay on the toolbar; menus show texts only.
    action->setIconVisibleInMenu(false);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setEnabled(false);  // until a rule or handler says otherwise
    connect(action, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
    m_window->addAction(action);
    m_actions.emplace(id, action);
    return action;
}

void CCommandActions::Declare(const std::vector<CommandBinding>& commands) {
    for (const CommandBinding& command : commands) {
        const CommandSpec& spec = command.spec;
        // Declaring a number again replaces its handler and rule but keeps the same QAction, so
        // menus already filled stay valid. Texts and icon change only where the new spec gives
        // them.
        m_commands.insert_or_assign(spec.id, command);
        QAction* action = Action(spec.id);
        // The text after a tab is drawn as the shortcut column.
        if (spec.text) action->setText(CommandText(spec.text));
        if (spec.prompt) action->setStatusTip(CommandText(spec.prompt));
        if (spec.tip) action->setToolTip(CommandText(spec.tip));
        if (spec.icon) {
            const QString name = QStringLiteral(":/res/icons/%1").arg(QLatin1String(spec.icon));
            QIcon icon;
            icon.addFile(name + QStringLiteral(".svg"), QSize(), QIcon::Normal);
            // Shown under the pointer (auto-raised tool buttons draw the Active mode).
            icon.addFile(name + QStringLiteral("-hot.svg"), QSize(), QIcon::Active);
            action->setIcon(icon);
        }
        if (!spec.keys) continue;
        // Starts from the keys the action already has, since setShortcuts() replaces the whole
        // list.
        QList<QKeySequence> shortcuts = action->shortcuts();
        for (const QString& text : QString::fromLatin1(spec.keys).split(QLatin1Char(';'))) {
            // For "Return;Enter" the first part binds both keys, and the second finds both in
            // m_boundKeys and adds nothing. That list spans all Declare() calls, so the command
            // declared first keeps a contested key.
            QList<QKeySequence> keys{QKeySequence(text)};
            // The main Enter key and the keypad's are the same key to users.
            if (keys.first() == QKeySequence(Qt::Key_Return))
                keys << QKeySequence(Qt::Key_Enter);
            else if (keys.first() == QKeySequence(Qt::Key_Enter))
                keys << QKeySequence(Qt::Key_Return);
            for (const QKeySequence& key : keys) {
                // A key bound twice would make both bindings ambiguous.
                if (key.isEmpty() || std::find(m_boundKeys.begin(), m_boundKeys.end(), key) != m_boundKeys.end())
                    continue;
                m_boundKeys.push_back(key);
                shortcuts << key;
            }
        }
        action->setShortcuts(shortcuts);
    }
}

const std::vector<MenuEntry>* CCommandActions::Menu(int menuId) const {
    auto it = m_menus.find(menuId);
    return it == m_menus.end() ? nullptr : &it->second;
}

void CCommandActions::FillMenu(QMenu* menu, const std::vector<MenuEntry>& entries) {
    for (const MenuEntry& entry : entries) {
        if (!entry.popup.empty()) {
            FillMenu(menu->addMenu(CommandText(entry.text)), entry.popup);
        } else if (entry.command) {
            // Command 100 with a count of 3 adds 100, 101 and 102; a count of 0 adds nothing. The
            // actions belong to this object, so deleting the menu leaves them alive.
            for (int i = 0; i < entry.count; ++i) menu->addAction(Action(entry.command + i));
        } else {
            menu->addSeparator();
        }
    }
}

QMenu* CCommandActions::BuildPopupMenu(int menuId, const std::vector<int>& path, QWidget* parent) {
    const std::vector<MenuEntry>* level = Menu(menuId);
    if (!level || path.empty()) return nullptr;
    const MenuEntry* popup = nullptr;
    // An index counts every entry of its level, separators and plain commands included, and one
    // that lands on anything but a filled popup ends the search with nullptr.
    for (int index : path) {
        if (index < 0 || index >= static_cast<int>(level->size())) return nullptr;
        popup = &(*level)[static_cast<size_t>(index)];
        if (popup->popup.empty()) return nullptr;
        level = &popup->popup;
    }
    auto* result = new QMenu(CommandText(popup->text), parent);
    FillMenu(result, popup->popup);
    return result;
}

CommandState CCommandActions::State(int id, const CommandOwners& owners) const {
    auto it = m_commands.find(id);
    const std::optional<CommandState> state = it == m_commands.end() ? std::nullopt : it->second.state(owners);
    // The rule has already run by now, so rules must cope with a locked profile. Its text and
    // check mark are dropped here.
    if (state && WaitsForUnlock(id, owners)) return CommandState{false};
    return state.value_or(CommandState{false});
}

bool CCommandActions::WaitsForUnlock(int id, const CommandOwners& owners) const {
    auto it = m_commands.find(id);
    return owners.locked && it != m_commands.end() && it->second.needsUnlocked;
}

bool CCommandActions::Run(int id, const CommandOwners& owners) {
    auto it = m_commands.find(id);
    // Asks the rule again because the action shows only what the last Refresh() found.
    if (it == m_commands.end() || !State(id, owners).enabled) return false;
    // A copy: the handler may close (and so schedule the deletion of) its owner.
    const auto run = it->second.run;
    run(owners);
    return true;
}

void CCommandActions::Refresh(const CommandOwners& owners) {
    for (auto& [id, action] : m_actions) {
        // An action made by Action() alone, with no declared command, comes out greyed.
        const CommandState state = State(id, owners);
        action->setEnabled(state.enabled);
        // Only texts a rule has set are put back, so one given to an action elsewhere survives.
        const bool named = std::find(m_namedByRule.begin(), m_namedByRule.end(), id) != m_namedByRule.end();
        if (!state.text.isEmpty()) {
            action->setText(state.text);
            if (!named) m_namedByRule.push_back(id);
        } else if (named) {
            const auto command = m_commands.find(id);
            action->setText(command == m_commands.end() ? QString() : CommandText(command->second.spec.text));
        }
        if (state.checked) {
            action->setCheckable(true);
            // This emits toggled but not triggered, so refreshing never sends a command. Without a
            // check value from the rule, the last mark stays.
            action->setChecked(*state.checked);
        }
    }
}

}  // namespace kestrelle::platform
