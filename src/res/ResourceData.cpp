#include "res/ResourceData.h"

#include "platform/Resources.h"
#include "res/Resource.h"

#include <QtGlobal>

#include <initializer_list>
#include <string_view>

// Q_INIT_RESOURCE must be used outside any namespace; the library is static,
// so the compiled-in icons are registered only when this runs.
static void InitKestrelleResourceFiles() { Q_INIT_RESOURCE(kestrelle_res); }

namespace kestrelle::res {
namespace {

using platform::AcceleratorTemplate;
using platform::MenuItemTemplate;
using platform::MenuTemplate;
using platform::ToolbarButtonTemplate;
using platform::ToolbarTemplate;

// ---------------------------------------------------------------- strings

struct StringEntry {
    int id;
    const char* text;
};

// The maker's address is the first line of the Web Site prompt.
#define KESTRELLE_WEB_SITE KESTRELLE_HOME_URL

const StringEntry kStrings[] = {
    // frame, tip of the day
    {IDS_MAINFRAME_TITLE, "Kestrelle"},
    {IDS_TIP_DID_YOU_KNOW, "Did you know..."},
    {IDS_TIP_FILE_MISSING, "Tips file does not exist in the prescribed directory."},
    {IDS_TIP_FILE_TROUBLE, "Trouble reading the tips file."},
    {IDS_TIP_NO_TIPS, "The tips file holds no tips."},

    // captions and messages of the program
    {IDS_ADD_ITEM, "Add Item"},
    {IDS_OPEN_PROFILE, "Open Profile"},
    {IDS_SET_MASTER_PASSWORD, "Set Master Password"},
    {IDS_CREATE_NEW_PROFILE, "Create New Profile"},
    {IDS_SET_PROFILE_NAME, "Set Profile Name"},
    {IDS_NO_DESCRIPTION, "You have not specify the description of the item."},
    {IDS_NO_PASSWORD_CONFIRM,
     "You have not create password for this item, are you sure you want to save this item and return?"},
    {IDS_GENERATE_PASSWORD, "Generate A Password"},
    {IDS_RESULT_LENGTH, "Result: (Length=%d)"},
    {IDS_PASSWORDS_MISMATCH, "The new passwords you entered do not match, please try again."},
    {IDS_CONFIRM_DELETE, "Are you sure you want to delete the selected item(s)?"},
    {IDS_ITEMS_COLUMN, "Items"},
    {IDS_EDIT_ITEM, "Edit Item"},
    {IDS_FIND_ITEM, "Find Item"},
    {IDS_SETTINGS_CAPTION, "Kestrelle Settings"},
    {IDS_ABOUT_CAPTION, "About"},
    {IDS_ITEM_COUNT, "%d Items"},
    {IDS_SET_ADMIN_PASSWORD, "Set Admin Password"},
    {IDS_ADMIN_PASSWORD_DESCRIPTION,
     "Admin password is the password that will protect the software. If you enabled it, users will "
     "be asked for the correct admin password when run the software, or restore the main window of "
     "the software."},
    {IDS_ENTER_ADMIN_PASSWORD, "Kestrelle - Enter Admin Password"},
    {IDS_ADMIN_PASSWORD_PROMPT, "Please enter the correct admin password to continue."},
    {IDS_MASTER_PASSWORD_PROMPT, "Please enter the correct master password to open the profile."},
    {IDS_MASTER_PASSWORD_DESCRIPTION,
     "The master password is for protecting the profile itself.\n\nPlease always backup the master "
     "password in safe place, there is no chance to get the password back if you lost it."},
    {IDS_EXPORT_PROFILE, "Export Profile"},
    {IDS_DEFAULT_VERSION, "Version 1.1"},
    {IDS_WRONG_OLD_PASSWORD,
     "Can not change the master password for this profile, the old password you entered is incorrect. "},
    {IDS_WRONG_ADMIN_PASSWORD,
     "The password you entered is incorrect. You will not be allowed to use the software without "
     "correct admin password."},
    {IDS_FIND_NOT_FOUND, "Find: \"%1\" was not found."},
    {IDS_FIND_NOT_FOUND_BELOW,
     "Find: \"%1\" was not found below the selected item. Select the last item to search from the top."},
    {IDS_HOTKEY_HELD, "The hotkey %1 is held by another program and will not work. Choose another one in Preferences."},
    {IDS_HOTKEYS_HELD,
     "The hotkeys %1 are held by other programs and will not work. Choose other ones in Preferences."},
    {IDS_PRINT_FAILED, "The items could not be printed: the printer could not be opened."},
    {IDS_EXPORT_FAILED, "The items could not be exported to %1.\n\n%2"},
    {IDS_DAMAGED_ITEMS_SKIPPED,
     "%1 item record(s) of this profile are damaged and could not be read, so they are not shown."},
    {IDS_RECORD_CUT_SHORT, "The file ends inside an item record (%1 bytes), which could not be read."},
    {IDS_TRAILING_RECORDS_KEPT,
     "%1 item record(s) follow the %2 that the profile's header declares. They were read and are shown, "
     "and saving keeps them."},
    {IDS_TRAILING_BYTES, "%1 bytes after the item records are no item record and could not be read."},
    {IDS_LOAD_SAVE_LEAVES_OUT,
     "The file has not been changed. If you save the profile, what could not be read will be left out "
     "of the file for good; you will be asked first."},
    {IDS_LOAD_FILE_UNCHANGED, "The file has not been changed."},
    {IDS_SAVE_LEAVES_OUT,
     "Saving this profile leaves out what could not be read when it was opened: %1 damaged item "
     "record(s) and %2 unreadable bytes. They will be gone from the file for good.\n\nSave anyway?"},
    {IDS_EMPTY_MASTER_PASSWORD,
     "No master password: anyone who gets this file can read it.\n\nKeep the profile without a master "
     "password?"},
    {IDS_WRONG_MASTER_PASSWORD, "The master password is wrong."},

    // application title, idle message, status-bar indicators
    {IDS_APP_TITLE, "Kestrelle"},
    {IDS_IDLE_MESSAGE, "Kestrelle, password manager. Copyright (C) Velmora"},
    {ID_INDICATOR_CAPS, "CAP"},
    {ID_INDICATOR_NUM, "NUM"},
    {ID_INDICATOR_SCRL, "SCRL"},

    // command prompts: "status-bar prompt\ntooltip"
    {ID_FILE_NEW, "Create a new profile\nNew"},
    {ID_FILE_OPEN, "Open an existing profile\nOpen"},
    {ID_FILE_CLOSE, "Close the active profile\nClose"},
    {ID_FILE_SAVE, "Save the active profile\nSave"},
    {ID_FILE_SAVE_AS, "Save the active profile with a new name\nSave As"},
    {ID_FILE_PRINT_SETUP, "Change the printer and printing options\nPrint Setup"},
    {ID_FILE_PRINT, "Print selected items or whole profile\nPrint"},
    {ID_FILE_PRINT_DIRECT, "Print the profile using the current options\nQuick Print"},
    {ID_FILE_PRINT_PREVIEW, "Display full pages\nPrint Preview"},
    {ID_FILE_MRU_FILE1 + 0, "Open this profile"},
    {ID_FILE_MRU_FILE1 + 1, "Open this profile"},
    {ID_FILE_MRU_FILE1 + 2, "Open this profile"},
    {ID_FILE_MRU_FILE1 + 3, "Open this profile"},
    {ID_FILE_MRU_FILE1 + 4, "Open this profile"},
    {ID_APP_EXIT, "Quit\nExit"},
    {ID_WINDOW_NEW, "Open another window for the active document\nNew Window"},
    {ID_WINDOW_CASCADE, "Arrange windows so they overlap\nCascade Windows"},
    {ID_WINDOW_TILE, "Arrange windows as non-overlapping tiles\nTile Windows"},
    {ID_WINDOW_ARRANGE, "Arrange icons at the bottom of the window\nArrange Icons"},
    {ID_VIEW_TOOLBAR, "Show or hide the toolbar\nToggle ToolBar"},
    {ID_VIEW_STATUS_BAR, "Show or hide the status bar\nToggle StatusBar"},
    {ID_HELP_INDEX, "Help\nHelp"},
    {ID_HELP_TIP_OF_THE_DAY, "Displays a Tip of the Day\nTip of the Day"},
    {ID_APP_ABOUT, "About\nAbout"},
    {ID_HELP_WEB_SITE, KESTRELLE_WEB_SITE "\nWeb Site"},
    {ID_FILE_SET_MASTER_PASSWORD, "Set Master Password\nPassword"},
    {ID_FILE_SET_PROFILE_NAME, "Set profile name\nProfile Name"},
    {ID_RESTORE_MAIN_WINDOW, "Restore Main Window\nRestore"},
    {ID_ITEM_ADD, "Add a new password item\nAdd"},
    {ID_ITEM_DELETE, "Delete the selected item\nDelete"},
    {ID_ITEM_MODIFY, "Edit the selected item\nModify"},
    {ID_ITEM_PASSWORD_TO_CLIPBOARD, "Copy the password in the selected item to clipboard\nPassword to clipboard"},
    {ID_ITEM_GOTO, "Run the program or go to the URL\nGo To"},
    {ID_ITEM_USERNAME_TO_CLIPBOARD, "Copy the User name in the selected item to clipboard\nUser name to Clipboard"},
    {ID_EDIT_COPY, "Copy selected items and put them on the Clipboard\nCopy"},
    {ID_EDIT_CUT, "Cut the selected items and put them on the Clipboard\nCut"},
    {ID_EDIT_PASTE, "Insert Clipboard contents\nPaste"},
    {ID_EDIT_SELECT_ALL, "Select the all items in the profile\nSelect All"},
    {ID_EDIT_FIND, "Find items\nFind"},
    {ID_EDIT_FIND_NEXT, "Find Next\nFind Next"},
    {ID_VIEW_FONT, "Change font\nFont"},
    // keys of the accelerator table that this program never enables
    {ID_EDIT_UNDO, "Undo the last action\nUndo"},
    {ID_NEXT_PANE, "Switch to the next window pane\nNext Pane"},
    {ID_PREV_PANE, "Switch back to the previous window pane\nPrevious Pane"},

    // the platform layer's own messages
    {IDS_FW_SAVE_CHANGES, "Save changes to %1?"},
    {IDS_FW_SAVE_FAILED,
     "The profile could not be saved to \"%1\".\n\n%2\n\nThe file on disk was left as it was, and the "
     "profile still holds your unsaved changes."},
    {IDS_FW_OPEN_FAILED, "The file \"%1\" could not be opened.\n\n%2"},
    {IDS_FW_MAX_CHARS, "Please enter no more than %1 characters."},
    {IDS_FW_UNTITLED, "Untitled"},
    {IDS_FW_ALL_FILES, "All Files (*)"},
    {IDS_FW_FILE_CHANGED,
     "The profile \"%1\" was changed by another program since it was opened or last saved here. Do you want "
     "to overwrite those changes?\n\nOverwrite replaces that file with this window's profile; the other "
     "program's changes are lost.\nSave As keeps that file and saves this profile under another name.\n"
     "Cancel saves nothing."},
    {IDS_FW_FILE_VANISHED,
     "The profile \"%1\" was moved or deleted by another program since it was opened or last saved "
     "here.\n\nSave writes this window's profile there again.\nSave As saves it under another name.\n"
     "Cancel saves nothing."},
    {IDS_FW_OVERWRITE_BUTTON, "&Overwrite"},
    {IDS_FW_SAVE_AS_BUTTON, "Save &As..."},
    {IDS_FW_SAVE_AGAIN_BUTTON, "&Save"},
    {IDS_FW_READ_ONLY_FILE,
     "The profile \"%1\" is read-only, so it was not replaced.\n\nThe file on disk was left as it was, and "
     "the profile still holds your unsaved changes. Use Save As to save them under another name."},
    {IDS_FW_READ_ONLY_FOLDER,
     "The profile \"%1\" was not saved: its folder may not be changed.\n\nThe file on disk was left as it "
     "was, and the profile still holds your unsaved changes. Use Save As to save them in another folder."},
    {IDS_FW_SAVE_NOT_A_FILE,
     "Nothing was saved to \"%1\": it is %2, not a file.\n\nThe profile still holds your unsaved changes. "
     "Use Save As to save them under another name."},
    {IDS_FW_OPEN_NOT_A_FILE, "\"%1\" cannot be opened: it is %2, not a profile file."},
    {IDS_FW_PASTE_REFUSED, "Nothing was pasted: the text does not fit in this field (at most %1 bytes)."},
    {IDS_FW_PASTE_CUT, "The text was cut to fit in this field (at most %1 bytes)."},
    {IDS_FW_FILE_IN_USE,
     "\"%1\" was not saved: it is being changed by another program (%2). Try again when it is done."},
};

// ------------------------------------------------------------------ menus

// Items shared by menus 128 and 129.
MenuItemTemplate Separator() { return {nullptr, 0, {}}; }

MenuItemTemplate HelpPopup() {
    return {"&Help",
            0,
            {
                {"&Help\tF1", ID_HELP_INDEX, {}},
                {"Ti&p of the Day...", ID_HELP_TIP_OF_THE_DAY, {}},
                {"&Web Site", ID_HELP_WEB_SITE, {}},
                Separator(),
                {"&About...", ID_APP_ABOUT, {}},
            }};
}

// "&File" of both menus: New and Open first, Print Setup to Exit last, the
// profile commands (if any) in between.
MenuItemTemplate FilePopup(std::initializer_list<MenuItemTemplate> profileItems) {
    MenuItemTemplate popup{"&File",
                           0,
                           {
                               {"&New...\tCtrl+N", ID_FILE_NEW, {}},
                               {"&Open...\tCtrl+O", ID_FILE_OPEN, {}},
                           }};
    popup.popup.insert(popup.popup.end(), profileItems);
    popup.popup.insert(popup.popup.end(), {
                                              {"P&rint Setup...", ID_FILE_PRINT_SETUP, {}},
                                              Separator(),
                                              {"Recent File", ID_FILE_MRU_FILE1, {}},
                                              Separator(),
                                              {"Preferences...", ID_APP_PREFERENCES, {}},
                                              Separator(),
                                              {"E&xit", ID_APP_EXIT, {}},
                                          });
    return popup;
}

// "&View" of both menus: the two bars, then the profile window's own entries.
MenuItemTemplate ViewPopup(std::initializer_list<MenuItemTemplate> profileItems) {
    MenuItemTemplate popup{"&View",
                           0,
                           {
                               {"&Toolbar", ID_VIEW_TOOLBAR, {}},
                               {"&Status Bar", ID_VIEW_STATUS_BAR, {}},
                           }};
    popup.popup.insert(popup.popup.end(), profileItems);
    return popup;
}

const MenuTemplate& MainMenu() {
    static const MenuTemplate menu{IDR_MAINFRAME,
                                   {
                                       FilePopup({Separator()}),
                                       ViewPopup({}),
                                       HelpPopup(),
                                   }};
    return menu;
}

// The "&Copy" popup of "&Edit" is also the toolbar's drop-down menu.
const MenuTemplate& ProfileMenu() {
    static const MenuTemplate menu{IDR_KESTRELLE_TYPE,
                                   {
                                       FilePopup({
                                           {"&Close", ID_FILE_CLOSE, {}},
                                           {"&Save\tCtrl+S", ID_FILE_SAVE, {}},
                                           {"Save &As...", ID_FILE_SAVE_AS, {}},
                                           Separator(),
                                           {"Pass&word...", ID_FILE_SET_MASTER_PASSWORD, {}},
                                           {"Prof&ile Name...", ID_FILE_SET_PROFILE_NAME, {}},
                                           Separator(),
                                           {"&Export...", ID_FILE_EXPORT, {}},
                                           {"&Print...", ID_FILE_PRINT, {}},
                                           {"Print Pre&view...", ID_FILE_PRINT_PREVIEW, {}},
                                       }),
                                       {"&Edit",
                                        0,
                                        {
                                            {"Cu&t\tCtrl+X", ID_EDIT_CUT, {}},
                                            {"&Copy",
                                             0,
                                             {
                                                 {"&Copy\tCtrl+C", ID_EDIT_COPY, {}},
                                                 {"&Password to Clipboard\tCtrl+P", ID_ITEM_PASSWORD_TO_CLIPBOARD, {}},
                                                 {"User name to Clipboard\tCtrl+I", ID_ITEM_USERNAME_TO_CLIPBOARD, {}},
                                             }},
                                            {"&Paste\tCtrl+V", ID_EDIT_PASTE, {}},
                                            {"&Delete\tDel", ID_ITEM_DELETE, {}},
                                            Separator(),
                                            {"Select A&ll\tCtrl+A", ID_EDIT_SELECT_ALL, {}},
                                            Separator(),
                                            {"&Add...\tInsert", ID_ITEM_ADD, {}},
                                            {"&Modify...\tEnter", ID_ITEM_MODIFY, {}},
                                            Separator(),
                                            {"&Find...\tCtrl+F", ID_EDIT_FIND, {}},
                                            {"Find &Next\tF3", ID_EDIT_FIND_NEXT, {}},
                                            Separator(),
                                            {"&Go To\tCtrl+G", ID_ITEM_GOTO, {}},
                                        }},
                                       ViewPopup({
                                           Separator(),
                                           {"S&ort",
                                            0,
                                            {
                                                // "&None" carries the check mark until the view's update rule runs.
                                                {"&None", ID_VIEW_SORT_NONE, {}},
                                                {"&A-Z Sort Order", ID_VIEW_SORT_AZ, {}},
                                                {"&Z-A Sort Order", ID_VIEW_SORT_ZA, {}},
                                            }},
                                           {"&Font...", ID_VIEW_FONT, {}},
                                       }),
                                       {"&Window",
                                        0,
                                        {
                                            {"&New Window", ID_WINDOW_NEW, {}},
                                            {"&Cascade", ID_WINDOW_CASCADE, {}},
                                            {"&Tile", ID_WINDOW_TILE, {}},
                                            {"&Arrange Icons", ID_WINDOW_ARRANGE, {}},
                                        }},
                                       HelpPopup(),
                                   }};
    return menu;
}

const MenuTemplate& TrayMenu() {
    static const MenuTemplate menu{IDR_TRAY_MENU,
                                   {
                                       {"Tray", 0, {{"&Restore Main Window", ID_RESTORE_MAIN_WINDOW, {}}}},
                                   }};
    return menu;
}

// ----------------------------------------------------------- accelerators

// One table for the whole program. Key names are QKeySequence's portable
// text. Enter is listed for both the main and the keypad key.
const std::vector<AcceleratorTemplate>& Accelerators() {
    static const std::vector<AcceleratorTemplate> table{
        {"Ctrl+N", ID_FILE_NEW},
        {"Ctrl+O", ID_FILE_OPEN},
        {"Ctrl+S", ID_FILE_SAVE},
        {"Ctrl+A", ID_EDIT_SELECT_ALL},
        {"Ctrl+C", ID_EDIT_COPY},
        {"Ctrl+Ins", ID_EDIT_COPY},
        {"Ctrl+X", ID_EDIT_CUT},
        {"Shift+Del", ID_EDIT_CUT},
        {"Ctrl+V", ID_EDIT_PASTE},
        {"Shift+Ins", ID_EDIT_PASTE},
        {"Ctrl+F", ID_EDIT_FIND},
        {"F3", ID_EDIT_FIND_NEXT},
        {"Ctrl+P", ID_ITEM_PASSWORD_TO_CLIPBOARD},
        {"Ctrl+I", ID_ITEM_USERNAME_TO_CLIPBOARD},
        {"Ctrl+G", ID_ITEM_GOTO},
        {"Ins", ID_ITEM_ADD},
        {"Del", ID_ITEM_DELETE},
        {"Return", ID_ITEM_MODIFY},
        {"Enter", ID_ITEM_MODIFY},
        {"F1", ID_HELP_INDEX},
        {"Ctrl+Z", ID_EDIT_UNDO},
        {"Alt+Backspace", ID_EDIT_UNDO},
        {"F6", ID_NEXT_PANE},
        {"Shift+F6", ID_PREV_PANE},
    };
    return table;
}

// ---------------------------------------------------------------- toolbar

#define KESTRELLE_ICON(name) ":/res/icons/" name ".svg", ":/res/icons/" name "-hot.svg"

const ToolbarTemplate& Toolbar() {
    static const ToolbarTemplate toolbar{IDR_TOOLBAR,
                                         32,  // image size; the platform adds the button frame around it
                                         {
                                             {ID_FILE_NEW, KESTRELLE_ICON("new"), false},
                                             {ID_FILE_OPEN, KESTRELLE_ICON("open"), false},
                                             {ID_FILE_SAVE, KESTRELLE_ICON("save"), false},
                                             {0, nullptr, nullptr, false},
                                             {ID_ITEM_ADD, KESTRELLE_ICON("add"), false},
                                             {ID_ITEM_DELETE, KESTRELLE_ICON("delete"), false},
                                             {ID_ITEM_MODIFY, KESTRELLE_ICON("modify"), false},
                                             {0, nullptr, nullptr, false},
                                             {ID_ITEM_PASSWORD_TO_CLIPBOARD, KESTRELLE_ICON("password"), true},
                                             {ID_ITEM_GOTO, KESTRELLE_ICON("goto"), false},
                                             {0, nullptr, nullptr, false},
                                             {ID_FILE_PRINT, KESTRELLE_ICON("print"), false},
                                             {0, nullptr, nullptr, false},
                                             {ID_HELP_INDEX, KESTRELLE_ICON("help"), false},
                                             {ID_APP_EXIT, KESTRELLE_ICON("exit"), false},
                                         }};
    return toolbar;
}

// ------------------------------------------------------------------ icons

struct IconEntry {
    int id;
    const char* path;
};

const IconEntry kIcons[] = {
    {IDI_APPLICATION_ICON, ":/res/icons/kestrelle.svg"},
    {IDI_PROFILE_ICON, ":/res/icons/profile.svg"},
    {IDB_LIGHT_BULB, ":/res/icons/lightbulb.svg"},
};

}  // namespace

void RegisterAll() {
    InitKestrelleResourceFiles();
    for (const StringEntry& entry : kStrings) platform::RegisterString(entry.id, entry.text);
    platform::RegisterMenuTemplate(&MainMenu());
    platform::RegisterMenuTemplate(&ProfileMenu());
    platform::RegisterMenuTemplate(&TrayMenu());
    platform::RegisterAccelerators(IDR_ACCELERATORS, &Accelerators());
    platform::RegisterToolbarTemplate(&Toolbar());
    for (const IconEntry& entry : kIcons) platform::RegisterIconPath(entry.id, entry.path);
}

}  // namespace kestrelle::res
