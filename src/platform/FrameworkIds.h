#pragma once
// Numbers the platform layer itself acts on: the framework's commands (file,
// window, view toggles, recent files), status-bar indicators and the strings
// of the layer's own messages. The program's resource header gives them
// its own names by referring to these.
namespace kestrelle::platform::ids {

inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileClose = 57602;
inline constexpr int kFileSave = 57603;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFileMru1 = 57616;  // recent files 1..5: 57616..57620
inline constexpr int kRecentFileCount = 5;
inline constexpr int kWindowNew = 57648;
inline constexpr int kWindowArrange = 57649;
inline constexpr int kWindowCascade = 57650;
inline constexpr int kWindowTile = 57651;
inline constexpr int kAppExit = 57665;
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;

// The main frame's menu while no profile is open.
inline constexpr int kMainFrameResource = 128;

// Status-bar panes.
inline constexpr int kPaneSeparator = 0;  // the message pane
inline constexpr int kIndicatorCaps = 59137;
inline constexpr int kIndicatorNum = 59138;
inline constexpr int kIndicatorScroll = 59139;

// Strings (looked up in the string table; English fallbacks are built in).
inline constexpr int kStrAppTitle = 57344;     // message box caption
inline constexpr int kStrIdleMessage = 57345;  // message pane when idle
inline constexpr int kStrSaveChanges = 61700;  // "Save changes to %1?"
inline constexpr int kStrSaveFailed = 61701;   // %1 file, %2 reason
inline constexpr int kStrOpenFailed = 61702;   // %1 file, %2 reason
inline constexpr int kStrUntitled = 61704;     // "Untitled"
inline constexpr int kStrAllFiles = 61705;     // "All Files (*)"
// Save found the file changed (or gone) since it was opened or last saved: %1 file.
inline constexpr int kStrFileChanged = 61706;
inline constexpr int kStrFileVanished = 61707;
// The named buttons of those questions.
inline constexpr int kStrOverwriteButton = 61708;  // "&Overwrite"
inline constexpr int kStrSaveAsButton = 61709;     // "Save &As..."
inline constexpr int kStrSaveAgainButton = 61710;  // "&Save"
// Save refused: %1 file; read-only file, read-only folder, not a regular file (%2 what it is).
inline constexpr int kStrReadOnlyFile = 61711;
inline constexpr int kStrReadOnlyFolder = 61712;
inline constexpr int kStrSaveNotAFile = 61713;
// Open refused: %1 path, %2 what it is ("a folder", "a named pipe"...).
inline constexpr int kStrOpenNotAFile = 61714;
// Save refused: another program holds the profile's lock; %1 file, %2 who holds it.
inline constexpr int kStrFileInUse = 61730;
// A paste that does not fit a field's byte limit, said in the status bar:
// %1 the limit; refused whole (one-line field), or cut (multi-line field).
inline constexpr int kStrPasteRefused = 61715;
inline constexpr int kStrPasteCut = 61716;

// Message box results.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

}  // namespace kestrelle::platform::ids
