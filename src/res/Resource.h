#pragma once
// Resource numbers of Kestrelle: commands, menus, icons and strings. The
// commands' texts, keys and icons are declared by their owners, the menus by
// the main frame; src/res/ResourceData.cpp holds the strings and icons
// registered under these numbers (kestrelle::res::RegisterAll()).
//
// Conventions:
//  - Numbers from 57344 up are the framework's own (file, edit, window, help
//    commands, indicators, idle message); those the platform layer acts on
//    are taken from its FrameworkIds.h, so the two cannot disagree.
//  - Strings the platform layer shows itself (save prompt, save failure, text
//    limit) are in the IDS_FW_* block, with "%1"-style arguments (QString::arg).

#include "platform/FrameworkIds.h"

namespace kestrelle::res {

// ---- menus ----
inline constexpr int IDR_MAINFRAME = platform::ids::kMainFrameResource;  // menu while no profile is open
inline constexpr int IDR_KESTRELLE_TYPE = 129;                           // menu of a profile window
inline constexpr int IDR_TRAY_MENU = 146;                                // tray icon menu (one popup)

// ---- icons ----
inline constexpr int IDI_APPLICATION_ICON = 128;  // the program (kestrel)
inline constexpr int IDI_PROFILE_ICON = 129;      // a profile document
inline constexpr int IDI_TRAY_ICON = 128;         // the tray uses the program icon

// ---- bitmaps (pictures registered with the icons) ----
inline constexpr int IDB_LIGHT_BULB = 103;  // tip of the day, about 40 x 53

// ---- commands: the framework's numbers ----
inline constexpr int ID_FILE_NEW = platform::ids::kFileNew;
inline constexpr int ID_FILE_OPEN = platform::ids::kFileOpen;
inline constexpr int ID_FILE_CLOSE = platform::ids::kFileClose;
inline constexpr int ID_FILE_SAVE = platform::ids::kFileSave;
inline constexpr int ID_FILE_SAVE_AS = platform::ids::kFileSaveAs;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_FILE_MRU_FILE1 = platform::ids::kFileMru1;  // recent files 1..5 are 57616..57620
inline constexpr int kRecentFileCount = 5;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_FIND = 57636;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_SELECT_ALL = 57642;
inline constexpr int ID_EDIT_UNDO = 57643;  // a key only; never enabled
inline constexpr int ID_WINDOW_NEW = platform::ids::kWindowNew;
inline constexpr int ID_WINDOW_ARRANGE = platform::ids::kWindowArrange;
inline constexpr int ID_WINDOW_CASCADE = platform::ids::kWindowCascade;
inline constexpr int ID_WINDOW_TILE = platform::ids::kWindowTile;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = platform::ids::kAppExit;
inline constexpr int ID_HELP_INDEX = 57666;  // Help > "&Help\tF1"
inline constexpr int ID_NEXT_PANE = 57680;   // a key only; never enabled
inline constexpr int ID_PREV_PANE = 57681;   // a key only; never enabled
inline constexpr int ID_VIEW_TOOLBAR = platform::ids::kViewToolbar;
inline constexpr int ID_VIEW_STATUS_BAR = platform::ids::kViewStatusBar;

// ---- commands: the program's own ----
inline constexpr int ID_HELP_TIP_OF_THE_DAY = 105;
inline constexpr int ID_ITEM_ADD = 32773;
inline constexpr int ID_ITEM_DELETE = 32774;
inline constexpr int ID_ITEM_MODIFY = 32775;
inline constexpr int ID_FILE_SET_MASTER_PASSWORD = 32781;
inline constexpr int ID_FILE_SET_PROFILE_NAME = 32782;
inline constexpr int ID_ITEM_PASSWORD_TO_CLIPBOARD = 32783;
inline constexpr int ID_VIEW_SORT_AZ = 32784;
inline constexpr int ID_VIEW_SORT_ZA = 32785;
inline constexpr int ID_EDIT_FIND_NEXT = 32787;
inline constexpr int ID_VIEW_SORT_NONE = 32788;
inline constexpr int ID_ITEM_GOTO = 32789;
inline constexpr int ID_APP_PREFERENCES = 32790;
inline constexpr int ID_HELP_WEB_SITE = 32791;
inline constexpr int ID_VIEW_FONT = 32795;
inline constexpr int ID_RESTORE_MAIN_WINDOW = 32796;
inline constexpr int ID_ITEM_USERNAME_TO_CLIPBOARD = 32797;
inline constexpr int ID_FILE_EXPORT = 32798;
// Beyond the program's original commands.
inline constexpr int ID_VIEW_REPORT = 32805;  // View > Password Report
inline constexpr int ID_EDIT_SEARCH = 32806;  // Ctrl+E: the search field of the toolbar
inline constexpr int ID_FILE_LOCK = 32799;    // File > "&Lock All Profiles\tCtrl+L"

// ---- status bar panes ----
inline constexpr int ID_SEPARATOR = platform::ids::kPaneSeparator;  // the message pane
inline constexpr int ID_INDICATOR_ITEMS = 3805;                     // "%d Items", 80 pixels
inline constexpr int kItemsPaneWidth = 80;
inline constexpr int ID_INDICATOR_CAPS = platform::ids::kIndicatorCaps;    // "CAP"
inline constexpr int ID_INDICATOR_NUM = platform::ids::kIndicatorNum;      // "NUM"
inline constexpr int ID_INDICATOR_SCRL = platform::ids::kIndicatorScroll;  // "SCRL"

// ---- strings ----
inline constexpr int IDS_MAINFRAME_TITLE = 128;  // "Kestrelle" (frame title, tray tip)
inline constexpr int IDS_TIP_DID_YOU_KNOW = 107;
inline constexpr int IDS_TIP_FILE_MISSING = 108;
inline constexpr int IDS_TIP_FILE_TROUBLE = 109;
inline constexpr int IDS_TIP_NO_TIPS = 110;  // a tips file without a single tip line

inline constexpr int IDS_ADD_ITEM = 3789;             // "Add Item"
inline constexpr int IDS_OPEN_PROFILE = 3790;         // "Open Profile"
inline constexpr int IDS_SET_MASTER_PASSWORD = 3791;  // "Set Master Password"
inline constexpr int IDS_CREATE_NEW_PROFILE = 3792;   // "Create New Profile"
inline constexpr int IDS_SET_PROFILE_NAME = 3793;     // "Set Profile Name"
inline constexpr int IDS_NO_DESCRIPTION = 3794;
inline constexpr int IDS_NO_PASSWORD_CONFIRM = 3795;
inline constexpr int IDS_GENERATE_PASSWORD = 3796;  // "Generate A Password"
inline constexpr int IDS_RESULT_LENGTH = 3797;      // "Result: (Length=%d)"
inline constexpr int IDS_PASSWORDS_MISMATCH = 3798;
inline constexpr int IDS_CONFIRM_DELETE = 3799;
inline constexpr int IDS_ITEMS_COLUMN = 3800;        // "Items"
inline constexpr int IDS_EDIT_ITEM = 3801;           // "Edit Item"
inline constexpr int IDS_FIND_ITEM = 3802;           // "Find Item"
inline constexpr int IDS_SETTINGS_CAPTION = 3803;    // "Kestrelle Settings"
inline constexpr int IDS_ABOUT_CAPTION = 3804;       // "About"
inline constexpr int IDS_ITEM_COUNT = 3805;          // "%d Items"
inline constexpr int IDS_SET_ADMIN_PASSWORD = 3806;  // "Set Admin Password"
inline constexpr int IDS_ADMIN_PASSWORD_DESCRIPTION = 3807;
inline constexpr int IDS_ENTER_ADMIN_PASSWORD = 3808;  // "Kestrelle - Enter Admin Password"
inline constexpr int IDS_ADMIN_PASSWORD_PROMPT = 3809;
inline constexpr int IDS_MASTER_PASSWORD_PROMPT = 3810;
inline constexpr int IDS_MASTER_PASSWORD_DESCRIPTION = 3815;
inline constexpr int IDS_EXPORT_PROFILE = 3816;   // "Export Profile"
inline constexpr int IDS_DEFAULT_VERSION = 3817;  // "Version 1.1"
inline constexpr int IDS_WRONG_OLD_PASSWORD = 3818;
inline constexpr int IDS_WRONG_ADMIN_PASSWORD = 3819;
// Beyond the program's original strings: "%1" = the number of item records skipped.
inline constexpr int IDS_DAMAGED_ITEMS_SKIPPED = 3830;
// What else an open found: "%1" bytes of a record cut short; "%1" records
// after the "%2" the header declares; "%1" bytes after the records that are
// no record; the closing note when a save would leave something out, or not.
inline constexpr int IDS_RECORD_CUT_SHORT = 3831;
inline constexpr int IDS_TRAILING_RECORDS_KEPT = 3832;
inline constexpr int IDS_TRAILING_BYTES = 3833;
inline constexpr int IDS_LOAD_SAVE_LEAVES_OUT = 3834;
inline constexpr int IDS_LOAD_FILE_UNCHANGED = 3835;
// A save that leaves out "%1" damaged records and "%2" unreadable bytes: Yes saves.
inline constexpr int IDS_SAVE_LEAVES_OUT = 3836;
// An empty new master password: Yes takes it, No (the default) goes back.
inline constexpr int IDS_EMPTY_MASTER_PASSWORD = 3837;
// Open: the master password did not prove the header (the same words as the tool).
inline constexpr int IDS_WRONG_MASTER_PASSWORD = 3838;
// Find Next found nothing ("%1" = the search text, shortened): from the top,
// or from below the selected row.
inline constexpr int IDS_FIND_NOT_FOUND = 3840;
// Export could not write its file: "%1" = the file, "%2" = the reason.
inline constexpr int IDS_EXPORT_FAILED = 3842;
// A print job could not start on the printer.
inline constexpr int IDS_PRINT_FAILED = 3843;
// Preferences OK: hotkeys another program holds ("%1" = the combination(s) in words).
inline constexpr int IDS_HOTKEY_HELD = 3844;
inline constexpr int IDS_HOTKEYS_HELD = 3845;

inline constexpr int IDS_APP_TITLE = platform::ids::kStrAppTitle;        // "Kestrelle"
inline constexpr int IDS_IDLE_MESSAGE = platform::ids::kStrIdleMessage;  // the message pane when idle

// Strings of the platform layer's own messages (arguments as QString::arg).
inline constexpr int IDS_FW_SAVE_CHANGES = platform::ids::kStrSaveChanges;  // "Save changes to %1?"
inline constexpr int IDS_FW_SAVE_FAILED = platform::ids::kStrSaveFailed;    // "%1" file, "%2" reason
inline constexpr int IDS_FW_OPEN_FAILED =
    platform::ids::kStrOpenFailed;  // "%1" file, "%2" reason (framework-level open errors)
inline constexpr int IDS_FW_UNTITLED = platform::ids::kStrUntitled;   // "Untitled"
inline constexpr int IDS_FW_ALL_FILES = platform::ids::kStrAllFiles;  // "All Files (*)"
// Save and open of files that changed, vanished, may not be written or are no files.
inline constexpr int IDS_FW_FILE_CHANGED = platform::ids::kStrFileChanged;    // "%1" file
inline constexpr int IDS_FW_FILE_VANISHED = platform::ids::kStrFileVanished;  // "%1" file
inline constexpr int IDS_FW_OVERWRITE_BUTTON = platform::ids::kStrOverwriteButton;
inline constexpr int IDS_FW_SAVE_AS_BUTTON = platform::ids::kStrSaveAsButton;
inline constexpr int IDS_FW_SAVE_AGAIN_BUTTON = platform::ids::kStrSaveAgainButton;
inline constexpr int IDS_FW_READ_ONLY_FILE = platform::ids::kStrReadOnlyFile;      // "%1" file
inline constexpr int IDS_FW_READ_ONLY_FOLDER = platform::ids::kStrReadOnlyFolder;  // "%1" file
inline constexpr int IDS_FW_SAVE_NOT_A_FILE = platform::ids::kStrSaveNotAFile;     // "%1" path, "%2" kind
inline constexpr int IDS_FW_OPEN_NOT_A_FILE = platform::ids::kStrOpenNotAFile;     // "%1" path, "%2" kind
inline constexpr int IDS_FW_PASTE_REFUSED = platform::ids::kStrPasteRefused;       // "%1" bytes
inline constexpr int IDS_FW_PASTE_CUT = platform::ids::kStrPasteCut;               // "%1" bytes
inline constexpr int IDS_FW_FILE_IN_USE = platform::ids::kStrFileInUse;            // "%1" file, "%2" holder

// The maker's web site (Web Site's status prompt; target of the About link).
// The project's home address: a build setting (KESTRELLE_HOME_URL).
#ifndef KESTRELLE_HOME_URL
#define KESTRELLE_HOME_URL "https://www.velmora.example/kestrelle/"
#endif
inline constexpr const char* kMakerWebSite = KESTRELLE_HOME_URL;

}  // namespace kestrelle::res
