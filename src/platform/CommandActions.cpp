#include "platform/CommandActions.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

#include "platform/CommandRouting.h"
#include "platform/FrameworkIds.h"

namespace kestrelle::platform {

namespace {
QString PromptLine(int commandId, int line) {
    const QStringList lines = LoadResString(commandId).split(QLatin1Char('\n'));
    return line < lines.size() ? lines.at(line) : QString();
}
}  // namespace

QString PromptOf(int commandId) { return PromptLine(commandId, 0); }
QString ToolTipOf(int commandId) { return PromptLine(commandId, 1); }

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
    action->setStatusTip(PromptOf(id));
    const QString tip = ToolTipOf(id);
    if (!tip.isEmpty()) action->setToolTip(tip);
    // Toolbar images stay on the toolbar; menus show texts only.
    action->setIconVisibleInMenu(false);
    action->setShortcutContext(Qt::WindowShortcut);
    action->setEnabled(false);  // until a rule or handler says otherwise
    connect(action, &QAction::triggered, this, [this, id] { emit commandTriggered(id); });
    m_window->addAction(action);
    m_actions.emplace(id, action);
    return action;
}

void CCommandActions::AddKeys(const std::vector<AcceleratorTemplate>& table) {
    for (const AcceleratorTemplate& entry : table) {
        QList<QKeySequence> keys{QKeySequence(QString::fromUtf8(entry.keys))};
        // The main Enter key and the keypad's are the same key to users.
        if (keys.first() == QKeySequence(Qt::Key_Return))
            keys << QKeySequence(Qt::Key_Enter);
        else if (keys.first() == QKeySequence(Qt::Key_Enter))
            keys << QKeySequence(Qt::Key_Return);
        QAction* action = Action(entry.command);
        QList<QKeySequence> shortcuts = action->shortcuts();
        for (const QKeySequence& key : keys) {
            // A key bound twice would make both bindings ambiguous.
            if (key.isEmpty() || std::find(m_boundKeys.begin(), m_boundKeys.end(), key) != m_boundKeys.end()) continue;
            m_boundKeys.push_back(key);
            shortcuts << key;
        }
        action->setShortcuts(shortcuts);
    }
}

void CCommandActions::FillMenu(QMenu* menu, const std::vector<MenuItemTemplate>& items) {
    for (const MenuItemTemplate& item : items) {
        if (!item.text) {
            menu->addSeparator();
        } else if (!item.popup.empty()) {
            FillMenu(menu->addMenu(QString::fromUtf8(item.text)), item.popup);
        } else if (item.command == ids::kFileMru1) {
            // The recent-file placeholder stands for all of the recent-file
            // commands; the frame gives them their texts.
            for (int i = 0; i < ids::kRecentFileCount; ++i) {
                QAction* action = Action(ids::kFileMru1 + i);
                if (i == 0 && action->text().isEmpty()) action->setText(QString::fromUtf8(item.text));
                menu->addAction(action);
            }
        } else {
            // The text after a tab is drawn as the shortcut column.
            QAction* action = Action(item.command);
            if (action->text().isEmpty()) action->setText(QString::fromUtf8(item.text));
            menu->addAction(action);
        }
    }
}

QMenu* CCommandActions::BuildPopupMenu(int menuId, const std::vector<int>& path, QWidget* parent) {
    const MenuTemplate* menu = FindMenuTemplate(menuId);
    if (!menu || path.empty()) return nullptr;
    const std::vector<MenuItemTemplate>* level = &menu->items;
    const MenuItemTemplate* popup = nullptr;
    for (int index : path) {
        if (index < 0 || index >= static_cast<int>(level->size())) return nullptr;
        popup = &(*level)[static_cast<size_t>(index)];
        if (popup->popup.empty()) return nullptr;
        level = &popup->popup;
    }
    auto* result = new QMenu(QString::fromUtf8(popup->text), parent);
    FillMenu(result, popup->popup);
    return result;
}

void CCommandActions::Refresh(CCommandTarget& route) {
    for (auto& [id, action] : m_actions) {
        CCommandUpdate update(id);
        const bool known = route.RouteUpdate(update);
        action->setEnabled(known && update.IsEnabled());
        if (known && update.CheckWasSet()) {
            action->setCheckable(true);
            action->setChecked(update.IsChecked());
        }
        if (known && update.TextWasSet()) action->setText(update.Text());
    }
}

}  // namespace kestrelle::platform
