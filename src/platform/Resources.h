#pragma once
// Resources by number. The program's resource folder describes strings,
// menus, accelerators, toolbars and icons as data and registers them here at
// start-up; the platform layer turns them into widgets.
#include <QString>
#include <vector>

class QIcon;

namespace kestrelle::platform {

// ---- menus ----
struct MenuItemTemplate {
    const char* text;                     // nullptr: separator; "&" mnemonic; "\t" then key text
    int command;                          // 0 for a popup
    std::vector<MenuItemTemplate> popup;  // non-empty for a popup
};

struct MenuTemplate {
    int id;
    std::vector<MenuItemTemplate> items;  // the top-level entries (popups)
};

// ---- accelerators ----
struct AcceleratorTemplate {
    const char* keys;  // portable QKeySequence text, e.g. "Ctrl+N", "Del", "Shift+F10"
    int command;
};

// ---- toolbars ----
struct ToolbarButtonTemplate {
    int command;             // 0: separator
    const char* iconNormal;  // Qt resource path of the normal image (":/res/...svg")
    const char* iconHot;     // Qt resource path of the hot image
    bool dropDown;           // the button carries a drop-down arrow
};

struct ToolbarTemplate {
    int id;
    int buttonSize;  // pixels
    std::vector<ToolbarButtonTemplate> buttons;
};

// ---- the registry ----
void RegisterString(int id, const char* utf8Text);
// The string of that number, or an empty string when none is registered.
QString LoadResString(int id);
bool HasResString(int id);

void RegisterMenuTemplate(const MenuTemplate* menu);
const MenuTemplate* FindMenuTemplate(int id);

void RegisterAccelerators(int id, const std::vector<AcceleratorTemplate>* table);
const std::vector<AcceleratorTemplate>* FindAccelerators(int id);

void RegisterToolbarTemplate(const ToolbarTemplate* toolbar);
const ToolbarTemplate* FindToolbarTemplate(int id);

void RegisterIconPath(int id, const char* qtResourcePath);
QIcon LoadResIcon(int id);  // a null icon when none is registered

}  // namespace kestrelle::platform
