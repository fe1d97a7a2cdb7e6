// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Commands: one QAction each, sent to the object that owns the command.
//
// Each owner (the view, the document, the main frame, the application)
// declares its commands in one table next to its handlers, a row each: what
// the user sees (CommandSpec), the handler, the rule for its state and
// whether it needs an unlocked profile:
//
//     {{ID_ITEM_DELETE, QT_TRANSLATE_NOOP("Commands", "&Delete\tDel"), "Del"},
//      [](CKestrelleView& v) { v.OnDelete(); }, [](CKestrelleView& v) { return Enabled(v.HasSelection()); },
//      kNeedsUnlocked}
//
// The frame makes one QAction per command (menu bar, toolbar, drop-downs and
// context menus share it). A triggered action goes to its owner of the active
// profile window (or of the view a context menu was opened on), the frame or
// the application; Refresh() sets every action's state from its owner's rule,
// and a command without an owner at hand, or one that needs an unlocked
// profile while the owners' profile is locked, is greyed.
//
// Texts are marked with QT_TRANSLATE_NOOP in the "Commands" context and
// translated when the action or menu is made, so an installed translator
// changes them.
#include <QObject>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace kestrelle::platform {

// The translation context of command and menu texts.
inline constexpr const char* kCommandContext = "Commands";

struct CommandSpec {
    int id;
    const char* text = nullptr;    // menu text: "&" mnemonic, "\t" then the key shown
    const char* keys = nullptr;    // portable key texts separated by ';', e.g. "Ctrl+C;Ctrl+Ins"
    const char* prompt = nullptr;  // status-bar prompt
    const char* tip = nullptr;     // tooltip
    const char* icon = nullptr;    // toolbar image :/res/icons/<icon>.svg, hot image <icon>-hot.svg
};

// What a rule says of a command.
struct CommandState {
    bool enabled = true;
    std::optional<bool> checked{};  // unset: not a check item
    // The menu text of this moment ("&Undo Delete 3 Items\tCtrl+Z"), already
    // translated; empty: the spec's text.
    QString text{};
    bool IsEnabled() const { return enabled; }
    bool IsChecked() const { return checked.value_or(false); }
};
inline CommandState Enabled(bool on) { return {on}; }
inline CommandState Checked(bool on) { return {true, on}; }

// The last field of a row whose command works on the profile's items, its
// key or its file: greyed (and never run) while that profile is locked.
inline constexpr bool kNeedsUnlocked = true;

// One command of an owner: spec, handler and rule (none: always enabled).
// Without a handler the command is greyed.
template <class Owner>
struct Command {
    CommandSpec spec;
    std::function<void(Owner&)> run{};
    std::function<CommandState(Owner&)> rule{};
    bool needsUnlocked = false;
};

// The owners a command can go to at one moment (nullptr: none at hand).
struct CommandOwners {
    QObject* view = nullptr;
    QObject* document = nullptr;
    QObject* frame = nullptr;
    QObject* app = nullptr;
    // The profile document is locked.
    bool locked = false;
};

// A command with its owner's type erased: state() is empty when no owner is at hand.
struct CommandBinding {
    CommandSpec spec;
    std::function<void(const CommandOwners&)> run;
    std::function<std::optional<CommandState>(const CommandOwners&)> state;
    bool needsUnlocked = false;
};

// The owner of kind Owner among owners; the kind follows from the class.
template <class Owner>
Owner* OwnerIn(const CommandOwners& owners) {
    for (QObject* candidate : {owners.view, owners.document, owners.frame, owners.app})
        if (auto* owner = qobject_cast<Owner*>(candidate)) return owner;
    return nullptr;
}

template <class Owner>
std::vector<CommandBinding> Bind(const std::vector<Command<Owner>>& commands) {
    std::vector<CommandBinding> bindings;
    for (const Command<Owner>& command : commands) {
        bindings.push_back({command.spec,
                            [run = command.run](const CommandOwners& owners) {
                                if (Owner* owner = OwnerIn<Owner>(owners)) run(*owner);
                            },
                            [handled = bool(command.run),
                             rule = command.rule](const CommandOwners& owners) -> std::optional<CommandState> {
                                Owner* owner = OwnerIn<Owner>(owners);
                                // A command without a handler (a key bound to do nothing) stays greyed.
                                if (!owner || !handled) return std::nullopt;
                                return rule ? rule(*owner) : CommandState{};
                            },
                            command.needsUnlocked});
    }
    return bindings;
}

// A menu entry: a command, a popup (text and entries) or a separator (neither).
// An entry with a count stands for that many commands numbered on from its
// command (a list the menu's owner fills in, such as the recent files).
struct MenuEntry {
    int command = 0;
    const char* text = nullptr;
    std::vector<MenuEntry> popup{};
    int count = 1;
};
inline const MenuEntry kMenuSeparator{};

class CCommandActions : public QObject {
    Q_OBJECT
public:
    // The actions are added to window, so their shortcuts work while it is active.
    explicit CCommandActions(QWidget* window);
    ~CCommandActions() override;

    // Makes the actions of commands with their texts, keys and icons (a key
    // given twice is bound once; Return and the keypad's Enter count as one)
    // and keeps their handlers and rules.
    void Declare(const std::vector<CommandBinding>& commands);
    // The menus by number: their top-level entries are popups.
    void SetMenus(std::map<int, std::vector<MenuEntry>> menus) { m_menus = std::move(menus); }
    const std::vector<MenuEntry>* Menu(int menuId) const;

    // The action of a command, made on first use.
    QAction* Action(int id);
    // nullptr when no action was made for id.
    QAction* Find(int id) const;

    // Fills menu with entries, sharing the actions.
    void FillMenu(QMenu* menu, const std::vector<MenuEntry>& entries);
    // A popup of a menu: path {1} is the second top-level popup, {1, 1} the
    // second popup inside it. nullptr when it does not exist.
    QMenu* BuildPopupMenu(int menuId, const std::vector<int>& path, QWidget* parent);

    // The state of a command for owners: greyed when it has no owner there,
    // or when it needs an unlocked profile and theirs is locked.
    CommandState State(int id, const CommandOwners& owners) const;
    // The command needs an unlocked profile and the one of owners is locked.
    bool WaitsForUnlock(int id, const CommandOwners& owners) const;
    // Runs a command on its owner when its rule allows. True when it ran.
    bool Run(int id, const CommandOwners& owners);
    // Sets every action's state from the rules of its owner in owners.
    void Refresh(const CommandOwners& owners);

signals:
    // An action was chosen (menu, key, button).
    void commandTriggered(int id);

private:
    QWidget* m_window;
    std::map<int, QAction*> m_actions;
    std::map<int, CommandBinding> m_commands;
    std::map<int, std::vector<MenuEntry>> m_menus;
    std::vector<QKeySequence> m_boundKeys;
    // Commands whose rule gave a text of its own: back to the spec's text
    // when it gives none.
    std::vector<int> m_namedByRule;
};

// A text of a command or menu table in the user's language.
QString CommandText(const char* text);
// The command number of an action (0 for popups, separators and others).
int CommandIdOf(const QAction* action);

}  // namespace kestrelle::platform
