#pragma once
// Resources by number. The program's resource folder describes strings,
// menus, accelerators, toolbars, icons and dialog templates as data and
// registers them here at start-up; the platform layer turns them into widgets.
#include <QString>
#include <vector>

class QIcon;

namespace kestrelle::platform {

// ---- dialog templates (positions and sizes in dialog units) ----
enum class ControlKind {
    Static,  // a text label (LTEXT/CTEXT/RTEXT by the Align flags)
    Edit,    // a one-line (or MultiLine) text field
    PushButton,
    DefPushButton,  // the default button
    CheckBox,       // auto check box
    RadioButton,    // auto radio button; Group marks the first of a group
    GroupBox,
    ComboBox,  // drop-down with an editable field (DropDown) or a list (DropList)
    ListBox,
    ListView,  // a report list control
    Icon,      // a static icon; text = icon resource id as decimal text
    Frame,     // an etched or black frame/line
    HotKey,    // a hot-key capture control
    Spin,      // an up-down control buddied with the previous edit
    Custom,    // a placeholder the page replaces with its own control
};

enum ControlStyle : unsigned {
    StyleNone = 0,
    Group = 1u << 0,  // starts a group (radio groups, tab order groups)
    TabStop = 1u << 1,
    Password = 1u << 2,  // edit shows bullets
    MultiLine = 1u << 3,
    ReadOnly = 1u << 4,
    AutoHScroll = 1u << 5,
    AutoVScroll = 1u << 6,
    VScroll = 1u << 7,
    WantReturn = 1u << 8,
    Number = 1u << 9,  // edit takes digits only
    Disabled = 1u << 10,
    Hidden = 1u << 11,
    AlignCenter = 1u << 12,
    AlignRight = 1u << 13,
    Sunken = 1u << 14,
    DropDown = 1u << 15,  // combo: editable
    DropList = 1u << 16,  // combo: list only
    Sort = 1u << 17,
    Notify = 1u << 18,    // static sends clicks (links)
    NoPrefix = 1u << 19,  // "&" shown literally
    UpperCase = 1u << 20,
    LowerCase = 1u << 21,
    EtchedHorz = 1u << 22,  // frame: a horizontal etched line
};

struct ControlTemplate {
    int id;  // control id; -1 for labels nobody addresses
    ControlKind kind;
    const char* text;  // UTF-8; "&" marks the mnemonic
    int x, y, cx, cy;  // dialog units
    unsigned style;    // ControlStyle flags
};

struct DialogTemplate {
    int id;
    const char* caption;                    // a page's caption is the text of its tab
    const char* fontFace;                   // "Verdana"
    int pointSize;                          // 8
    int cx, cy;                             // dialog units
    std::vector<ControlTemplate> controls;  // in tab order
};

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

void RegisterDialogTemplate(const DialogTemplate* dialog);  // not copied: static data
const DialogTemplate* FindDialogTemplate(int id);

void RegisterMenuTemplate(const MenuTemplate* menu);
const MenuTemplate* FindMenuTemplate(int id);

void RegisterAccelerators(int id, const std::vector<AcceleratorTemplate>* table);
const std::vector<AcceleratorTemplate>* FindAccelerators(int id);

void RegisterToolbarTemplate(const ToolbarTemplate* toolbar);
const ToolbarTemplate* FindToolbarTemplate(int id);

void RegisterIconPath(int id, const char* qtResourcePath);
QIcon LoadResIcon(int id);  // a null icon when none is registered

}  // namespace kestrelle::platform
