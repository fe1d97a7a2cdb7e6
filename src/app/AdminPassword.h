// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The administrator password that guards the program when protection is on:
// asked at start-up and whenever the window comes back from the tray.
#include "store/SettingsRecord.h"

class QWidget;

namespace kestrelle::app {

enum class AdminAnswer {
    Accepted,   // the digest of the entered text matches the stored one
    Cancelled,  // the sheet was closed without OK
    Wrong,      // OK with another password
};

// One attempt: the sheet "Kestrelle - Enter Admin Password" with the prompt
// and no profile name, over parent (the main window).
AdminAnswer AskAdminPassword(const kestrelle::SettingsRecord& settings, QWidget* parent);

}  // namespace kestrelle::app
