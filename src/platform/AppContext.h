#pragma once
// Who the program's main window is, for the services that act on it
// (global hotkeys, message boxes with a parent, the settings record).
class QWidget;

namespace kestrelle::platform {

// The main frame registers itself when created and clears it (nullptr) when destroyed.
void SetMainWindow(QWidget* window);
QWidget* MainWindow();

}  // namespace kestrelle::platform
