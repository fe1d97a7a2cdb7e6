#pragma once
// One QAction per command number. The action is made once, here, and the menu
// bar, the toolbar, drop-downs and context menus all show that same action, so
// their states cannot disagree. The command number sits in QAction::data().
//
// Each owner of commands declares what the user sees of them (CommandSpec) in
// a static table next to its handlers; the frame declares the menus. Texts are
// marked with QT_TRANSLATE_NOOP in the "Commands" context and translated when
// the action or menu is made, so an installed translator changes them.
//
// Refresh() sets every action's enabled and checked state from the update
// rules of a route (see CommandRouting.h): a command nobody on the route rules
// or handles is greyed everywhere.
#include <QObject>
#include <QString>
#include <map>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace kestrelle::platform {

class CCommandTarget;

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

// A menu entry: a command, a popup (text and entries) or a separator (neither).
struct MenuEntry {
    int command = 0;
    const char* text = nullptr;
    std::vector<MenuEntry> popup{};
};
inline const MenuEntry kMenuSeparator{};

class CCommandActions : public QObject {
    Q_OBJECT
public:
    // The actions are added to window, so their shortcuts work while it is active.
    explicit CCommandActions(QWidget* window);
    ~CCommandActions() override;

    // Makes the actions of commands with their texts, keys and icons (a key
    // given twice is bound once; Return and the keypad's Enter count as one).
    void Declare(const std::vector<CommandSpec>& commands);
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

    // Sets every action's state from the update rules of route.
    void Refresh(CCommandTarget& route);

signals:
    // An action was chosen (menu, key, button).
    void commandTriggered(int id);

private:
    QWidget* m_window;
    std::map<int, QAction*> m_actions;
    std::map<int, std::vector<MenuEntry>> m_menus;
    std::vector<QKeySequence> m_boundKeys;
};

// A text of a command or menu table in the user's language.
QString CommandText(const char* text);
// The command number of an action (0 for popups, separators and others).
int CommandIdOf(const QAction* action);

}  // namespace kestrelle::platform
