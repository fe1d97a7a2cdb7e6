// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Answers for the modal interactions of Dialogs.h and PropertySheet.h, given
// ahead by tests, and a record of what was shown, behind the program's hooks
// (platform/ModalHooks.h). With test mode on, nothing modal ever appears:
// message boxes take the next queued answer (or what Escape answers: Ok,
// Cancel when there is one, else No), file dialogs the next queued path (or
// cancel), property sheets are handed to the callback.
#include <QDateTime>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/Dialogs.h"

class QDialog;
class QMessageBox;

namespace kestrelle::platform {
class CPropertySheet;
}

namespace kestrelle::platform::testing {

// Sets the hooks (and clears every queue and record) or empties them.
void EnableTestMode(bool on = true);
bool InTestMode();

// ---- message boxes ----
struct ShownMessage {
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons buttons;                               // AskWithChoices: Cancel
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;  // the one Enter presses, if standard
    QStringList buttonTexts;            // the named buttons of AskWithChoices, else empty
    int defaultChoice = kChoiceCancel;  // AskWithChoices' default button
};
// A message box takes the next queued answer as the standard button pressed
// (one it lacks: closed); a question of AskWithChoices as the index of its
// choice (out of range: Cancel). Without one each is closed as by Escape.
void QueueMessageBoxAnswer(int answer);
std::vector<ShownMessage> TakeShownMessages();
// Hands every message box, built as the user would see it (text, format,
// icon, buttons), to inspect before its answer is taken; it is never shown.
// Empty: none.
void SetMessageBoxInspector(std::function<void(const QMessageBox&)> inspect);

// ---- property sheets ----
// The callback gets the sheet shown (not modal) with its first page active,
// fills controls (the page's named members), and ends it with PressOK() or
// PressCancel() (or an Escape key). A sheet still open after the callback is
// cancelled. Several callbacks queue up; without one a sheet is cancelled.
using SheetAnswer = std::function<void(CPropertySheet& sheet)>;
void QueueSheetAnswer(SheetAnswer answer);
int PendingSheetAnswers();
QStringList TakeShownSheetCaptions();

// ---- the program's own dialogs (RunModalDialog) ----
// The same for a dialog: shown (not modal), handed to the callback, which
// ends it with accept() / reject() (or a key); one left open is rejected.
// Without a queued callback a dialog is rejected at once.
using DialogAnswer = std::function<void(QDialog& dialog)>;
void QueueDialogAnswer(DialogAnswer answer);
QStringList TakeShownDialogCaptions();

// ---- file dialogs ----
// path empty: cancel. filter: the entry an open dialog reports as chosen.
void QueueFileDialogAnswer(const QString& path, const QString& filter = QString());
// The proposed paths the save dialogs were opened with.
QStringList TakeProposedSaveNames();
// The folders the open dialogs started in (empty: no folder given).
QStringList TakeOpenDialogFolders();

// ---- font and print dialogs ----
void QueueFontAnswer(bool accept, const QFont& font = QFont());
// The print dialog's answer: the index of the items button chosen (one not
// offered leaves the one that was on), and pages fromPage..toPage (0: every
// page).
struct PrintAnswer {
    bool accept = false;
    int itemChoice = 0;
    int fromPage = 0;
    int toPage = 0;
};
void QueuePrintAnswer(const PrintAnswer& answer);
// The captions the print dialogs were shown with (empty: the default).
QStringList TakePrintDialogCaptions();
// The items buttons each print dialog offered, and its highest page.
struct ShownPrintDialog {
    QStringList itemChoices;
    int maxPages = 0;
};
std::vector<ShownPrintDialog> TakeShownPrintDialogs();
// The next print preview's Print button is pressed and its print dialog
// answered with pages fromPage..toPage (0: every page).
void QueuePreviewPrint(int fromPage, int toPage);
void QueuePageSetupAnswer(bool accept);  // without one: cancelled
// How many print previews were shown.
int TakePrintPreviewCount();

// ---- opening paths and URLs: recorded, not launched ----
// What OpenPathOrUrl handed to the desktop's opener (an address, or a file
// as its path) and the programs it would have started directly.
QStringList TakeOpenedTargets();
QStringList TakeStartedPrograms();
// Hands addresses and documents to program (with the target as its one
// argument) for real instead of recording them, as the desktop's opener
// would be, so that its failures are seen as the user sees them. Programs
// are still only recorded. Empty: recorded again.
void SetOpener(const QString& program);

// ---- the clock ----
void SetNow(const QDateTime& now);  // an invalid value: the real clock

}  // namespace kestrelle::platform::testing
