// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One hook per modal interaction of Dialogs.h and PropertySheet.h. A hook
// that is set answers its interaction instead of the user, and nothing modal
// appears; an empty one leaves the real dialog. Tests set them (the answers
// they give ahead live with the tests); the program never does.
#include <QDateTime>
#include <QFont>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

class QAbstractButton;
class QDialog;
class QMessageBox;

namespace kestrelle::platform {

class CPropertySheet;

namespace hooks {

// The box is built as the user would see it (text, format, icon, buttons,
// default and escape button); choices are its named buttons in order (empty
// for a plain message box). Returns the button pressed; null: the box was
// closed (its escape button).
using MessageBoxHook = std::function<QAbstractButton*(const QMessageBox& box, const QList<QAbstractButton*>& choices)>;

// The sheet is shown (not modal) on its first page; the hook ends it with
// PressOK() or PressCancel(). One left open is cancelled.
using SheetHook = std::function<void(CPropertySheet& sheet)>;

// The same for a dialog of the program's own: shown, ended with accept() or
// reject(); one left open is rejected.
using DialogHook = std::function<void(QDialog& dialog)>;

// An open dialog starting in folder: the path chosen (empty: cancelled) and
// the filter entry that was on.
struct OpenFileAnswer {
    QString path;
    QString filter;
};
using OpenFileHook = std::function<OpenFileAnswer(const QString& folder)>;
// A save dialog proposing a path: the path chosen (empty: cancelled), before
// the default suffix is added.
using SaveFileHook = std::function<QString(const QString& proposed)>;

// The font chosen; none: cancelled.
using FontHook = std::function<std::optional<QFont>()>;

// The print dialog as it is offered, and what was chosen: the items button
// (one not offered leaves the one that was on) and pages fromPage..toPage
// (0: every page). None: cancelled.
struct PrintRequest {
    QString caption;
    QStringList itemChoices;
    int maxPages = 1;
};
struct PageRange {
    int fromPage = 0;
    int toPage = 0;
};
struct PrintChoice {
    int itemChoice = 0;
    PageRange pages;
};
using PrintHook = std::function<std::optional<PrintChoice>(const PrintRequest& request)>;
// Page setup: whether it was accepted.
using PageSetupHook = std::function<bool()>;
// A print preview is shown (its pages are painted once); the pages its Print
// button then prints (fromPage 0: every page), or none.
using PreviewHook = std::function<std::optional<PageRange>()>;

// Opening a path or URL. A program to start directly: the hook takes it
// instead. An address or document (as the desktop opener's one argument):
// the hook returns the opener to hand it to, or empty when it took it itself.
using StartProgramHook = std::function<void(const QString& program)>;
using OpenerHook = std::function<QString(const QString& argument)>;

// The current local time; an invalid value: the real clock.
using ClockHook = std::function<QDateTime()>;

struct ModalHooks {
    MessageBoxHook messageBox;
    SheetHook sheet;
    DialogHook dialog;
    OpenFileHook openFile;
    SaveFileHook saveFile;
    FontHook font;
    PrintHook print;
    PageSetupHook pageSetup;
    PreviewHook preview;
    StartProgramHook startProgram;
    OpenerHook opener;
    ClockHook clock;
};

// The hooks in force; every one empty until set. A hook is copied before it
// runs, so that what it does may set the hooks anew.
ModalHooks& Hooks();

}  // namespace hooks
}  // namespace kestrelle::platform
