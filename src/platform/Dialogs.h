// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Every modal interaction with the user outside property sheets goes through
// these functions, so that tests can answer them (ModalHooks.h): message
// boxes, file / font / print dialogs, opening a path or URL, and the clock.
#include <QDateTime>
#include <QDialog>
#include <QFont>
#include <QMessageBox>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

class QPrinter;
class QWidget;

namespace kestrelle::platform {

// The program's name as its windows show it: the main window's title, the
// tray icon's tip and the caption of every message box.
QString AppTitle();

// A message box with the program's title as caption, parented to parent or
// else the active window (none without one). Returns the button pressed;
// Escape and closing the box answer Cancel, else No, else Ok. Enter presses
// defaultButton (NoButton: Ok, else Yes; a question whose Yes gives
// something up defaults to No). The text is always plain text (so is the
// question below): a profile or file name shows as written.
QMessageBox::StandardButton ShowMessageBox(const QString& text, QMessageBox::Icon icon = QMessageBox::Warning,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton defaultButton = QMessageBox::NoButton,
                                           QWidget* parent = nullptr);
// A tooltip that shows text as it is written (a file name, an item's text):
// tooltips guess rich text, so the text goes in escaped, its lines kept.
QString PlainTextTip(const QString& text);

// A question whose buttons each say what they do ("&Overwrite", "Save
// &As..."), then Cancel. Returns the index of the choice pressed, or
// kChoiceCancel (Cancel, Escape, closing). defaultChoice is the button Enter
// presses (kChoiceCancel: Cancel, so that nothing is given up by accident).
inline constexpr int kChoiceCancel = -1;
int AskWithChoices(const QString& text, QMessageBox::Icon icon, const QStringList& choices, int defaultChoice,
                   QWidget* parent = nullptr);

// File dialogs; an empty result means cancelled. filter: Qt filter text
// ("Kestrelle Profile (*.KSF *.ksf);;All Files (*)"). chosenFilter, when
// given, gets the entry of filter the user had on. folder: where the dialog
// starts (empty: where it last was).
QString GetOpenFileName(const QString& caption, const QString& filter, QWidget* parent = nullptr,
                        QString* chosenFilter = nullptr, const QString& folder = QString());
// proposed: the proposed file path (folder + name). defaultSuffix ("KSF") is
// appended when the chosen name has none.
QString GetSaveFileName(const QString& caption, const QString& proposed, const QString& filter,
                        const QString& defaultSuffix, QWidget* parent = nullptr);

// The font dialog; false when cancelled (font untouched).
bool ChooseFont(QFont& font, QWidget* parent = nullptr);

// The print dialog. It asks which items (itemChoices: one button each, on
// a tab of its own that is the one shown; itemChoice: in, the button on when
// it opens, out, the one chosen) and which pages: every page, or from..to
// within 1..maxPages, left on the printer as its print range
// (QPrinter::AllPages, or PageRange with fromPage() and toPage()). caption:
// the window title (empty: the dialog's own). false when cancelled.
bool RunPrintDialog(QPrinter& printer, const QStringList& itemChoices, int& itemChoice, int maxPages,
                    QWidget* parent = nullptr, const QString& caption = QString());

// The printer's page setup; false when cancelled (printer untouched).
bool RunPageSetupDialog(QPrinter& printer, QWidget* parent = nullptr);

// Shows the pages paint draws on the printer in a print preview window
// (modal); its Print button asks with the toolkit's print dialog, whose page
// range paint finds on the printer. In tests no window appears: paint draws
// once on the printer as it is set up (a PDF file, for instance), and when
// the hook presses Print it paints again with its page range, as that
// button would.
void ShowPrintPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint, QWidget* parent = nullptr);

// What a text names for opening: an item's program path or URL (Go To), the
// manual, a link. The text is one path or address: never split into
// arguments, never given to a shell.
struct OpenTarget {
    enum class Kind {
        None,            // nothing to open: message says why
        DefaultHandler,  // a web address, a document or a folder: url
        Program,         // an executable program: started directly, no arguments
    };
    Kind kind = Kind::None;
    QUrl url;
    QString program;  // absolute path
    QString message;
};
// A text with a scheme ("https:", "mailto:", ...) or starting with "www."
// is an address; an existing absolute path (also "~/...") is a program when
// it is an executable binary or script, otherwise a document or folder;
// anything else is None.
OpenTarget ResolveOpenTarget(const QString& text);
// Opens text as ResolveOpenTarget decides: an address, document or folder
// with the desktop's default handler, a program started directly (in tests:
// handed to the hooks, see ModalHooks.h). Every failure is reported in a message box
// naming text and the reason: at once (and false) when there is nothing to
// open or nothing could be started, later when the desktop's opener ends
// with a failure status.
bool OpenPathOrUrl(const QString& text);

// Runs a dialog of the program's own modally (in tests: handed to the hook,
// see ModalHooks.h).
QDialog::DialogCode RunModalDialog(QDialog& dialog);

// The current local time (fixed in tests).
QDateTime Now();

}  // namespace kestrelle::platform
