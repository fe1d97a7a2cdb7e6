// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The user's language: Qt's own texts (standard buttons, file and print
// dialogs) and the program's, from the system locale (LANGUAGE, LC_ALL,
// LC_MESSAGES, LANG).
class QCoreApplication;

namespace kestrelle::app {

// Installs the translators for the system locale on the application. A
// language with no translation leaves the texts in English.
void InstallTranslations(QCoreApplication& application);

}  // namespace kestrelle::app
