#pragma once
// CMainFrame: the program's main window. Menus 128 (no profile open) and 129
// (a profile window active), the toolbar 128 in a band with its drop-down on
// Password to Clipboard (the three copy commands), and the status bar: the
// message pane, the "%d Items" pane (80 pixels) and CAP / NUM / SCRL.
// Profile windows live in its multiple-document area; files dropped on it
// open as profiles. The tray icon, the request of a second instance and the
// hotkey actions attach here later.
#include "platform/Frames.h"

class CMainFrame : public kestrelle::platform::CMainFrameBase {
    Q_OBJECT
public:
    explicit CMainFrame(QWidget* parent = nullptr);
    ~CMainFrame() override;

    // Menus, toolbar, status bar; false when a resource is missing.
    bool Create();
};
