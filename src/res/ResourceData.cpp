#include "res/ResourceData.h"

#include "platform/Resources.h"
#include "res/Resource.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace; the library is static,
// so the compiled-in icons are registered only when this runs.
static void InitKestrelleResourceFiles() { Q_INIT_RESOURCE(kestrelle_res); }

namespace kestrelle::res {
namespace {

// ---------------------------------------------------------------- strings

struct StringEntry {
    int id;
    const char* text;
};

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

    // the platform layer's own messages
    {IDS_FW_SAVE_CHANGES, "Save changes to %1?"},
    {IDS_FW_SAVE_FAILED,
     "The profile could not be saved to \"%1\".\n\n%2\n\nThe file on disk was left as it was, and the "
     "profile still holds your unsaved changes."},
    {IDS_FW_OPEN_FAILED, "The file \"%1\" could not be opened.\n\n%2"},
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
    for (const IconEntry& entry : kIcons) platform::RegisterIconPath(entry.id, entry.path);
}

}  // namespace kestrelle::res
