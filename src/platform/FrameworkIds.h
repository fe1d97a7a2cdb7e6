#pragma once
// Numbers the platform layer itself acts on: the framework's commands (file,
// window, view toggles, recent files), status-bar indicators and message-box
// results. The program's resource header gives them its own names by
// referring to these.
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

// Message box results.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;
inline constexpr int kIdYes = 6;
inline constexpr int kIdNo = 7;

}  // namespace kestrelle::platform::ids
