// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Resource numbers of Kestrelle: commands, menus and status-bar panes. The
// commands' texts, keys and icons are declared by their owners, the menus by
// the main frame. Numbers from 57344 up are the framework's own (file, edit,
// window, help commands, indicators).

namespace kestrelle::res {

// ---- menus ----
inline constexpr int IDR_MAINFRAME = 128;       // menu while no profile is open
inline constexpr int IDR_KESTRELLE_TYPE = 129;  // menu of a profile window
inline constexpr int IDR_TRAY_MENU = 146;       // tray icon menu (one popup)

// ---- commands: the framework's numbers ----
inline constexpr int ID_FILE_NEW = 57600;
inline constexpr int ID_FILE_OPEN = 57601;
inline constexpr int ID_FILE_CLOSE = 57602;
inline constexpr int ID_FILE_SAVE = 57603;
inline constexpr int ID_FILE_SAVE_AS = 57604;
inline constexpr int ID_FILE_PRINT_SETUP = 57606;
inline constexpr int ID_FILE_PRINT = 57607;
inline constexpr int ID_FILE_PRINT_DIRECT = 57608;
inline constexpr int ID_FILE_PRINT_PREVIEW = 57609;
inline constexpr int ID_EDIT_COPY = 57634;
inline constexpr int ID_EDIT_CUT = 57635;
inline constexpr int ID_EDIT_FIND = 57636;
inline constexpr int ID_EDIT_PASTE = 57637;
inline constexpr int ID_EDIT_SELECT_ALL = 57642;
inline constexpr int ID_EDIT_UNDO = 57643;
inline constexpr int ID_EDIT_REDO = 57644;
inline constexpr int ID_WINDOW_NEW = 57648;
inline constexpr int ID_WINDOW_ARRANGE = 57649;
inline constexpr int ID_WINDOW_CASCADE = 57650;
inline constexpr int ID_WINDOW_TILE = 57651;
inline constexpr int ID_APP_ABOUT = 57664;
inline constexpr int ID_APP_EXIT = 57665;
inline constexpr int ID_HELP_INDEX = 57666;  // Help > "&Help\tF1"
inline constexpr int ID_NEXT_PANE = 57680;   // a key only; never enabled
inline constexpr int ID_PREV_PANE = 57681;   // a key only; never enabled
inline constexpr int ID_VIEW_TOOLBAR = 59392;
inline constexpr int ID_VIEW_STATUS_BAR = 59393;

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
inline constexpr int ID_FILE_IMPORT = 32807;  // File > "I&mport..."

// The recent files of the File menu: one command per place in the list, the
// file at index i (0 the latest) behind RecentFileCommand(i).
inline constexpr int kRecentFileCount = 5;
inline constexpr int ID_FILE_RECENT_FIRST = 32820;  // 32820..32824
constexpr int RecentFileCommand(int index) { return ID_FILE_RECENT_FIRST + index; }

// ---- status bar panes ----
inline constexpr int ID_SEPARATOR = 0;           // the message pane
inline constexpr int ID_INDICATOR_ITEMS = 3805;  // "%d Items", 80 pixels
inline constexpr int kItemsPaneWidth = 80;
inline constexpr int ID_INDICATOR_CAPS = 59137;  // "CAP"
inline constexpr int ID_INDICATOR_NUM = 59138;   // "NUM"
inline constexpr int ID_INDICATOR_SCRL = 59139;  // "SCRL"

// The maker's web site (Web Site's status prompt; target of the About link).
// The project's home address: a build setting (KESTRELLE_HOME_URL).
#ifndef KESTRELLE_HOME_URL
#define KESTRELLE_HOME_URL "https://www.velmora.example/kestrelle/"
#endif
inline constexpr const char* kMakerWebSite = KESTRELLE_HOME_URL;

}  // namespace kestrelle::res
