// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTabWidget>
#include <QUrl>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>
#include <vector>

#include "platform/ModalHooks.h"

namespace kestrelle::platform {

namespace hooks {
ModalHooks& Hooks() {
    static ModalHooks hooks;
    return hooks;
}
}  // namespace hooks

using hooks::Hooks;

namespace {
// May still be null when no window of the program is active; the dialog then has no parent and
// GiveFocusBack does nothing.
QWidget* DefaultParent(QWidget* parent) { return parent ? parent : QApplication::activeWindow(); }

// Without a window manager nobody hands the focus back to the owner of a
// closed modal dialog, and the keyboard would go nowhere.
void GiveFocusBack(QWidget* owner) {
    // A hidden owner, such as a main window that is not on screen, is left alone.
    if (owner && owner->isVisible()) owner->activateWindow();
}

// Escape and the window's close button answer the harmless button.
QMessageBox::StandardButton EscapeAnswer(QMessageBox::StandardButtons buttons) {
    for (QMessageBox::StandardButton button : {QMessageBox::Cancel, QMessageBox::No, QMessageBox::Ok})
        if (buttons.testFlag(button)) return button;
    return QMessageBox::NoButton;
}

// Enter presses Ok, else Yes, unless the caller names another.
QMessageBox::StandardButton DefaultAnswer(QMessageBox::StandardButtons buttons, QMessageBox::StandardButton wanted) {
    if (wanted != QMessageBox::NoButton && buttons.testFlag(wanted)) return wanted;
    for (QMessageBox::StandardButton button : {QMessageBox::Ok, QMessageBox::Yes})
        if (buttons.testFlag(button)) return button;
    return EscapeAnswer(buttons);
}

}  // namespace

QString AppTitle() { return QCoreApplication::translate("Kestrelle", "Kestrelle"); }

namespace {

// Every message is plain text: profile names, file names and item texts come
// from outside, and a name like "<h1>X</h1>" must show as it is written.
void SetUp(QMessageBox& box, QMessageBox::Icon icon, const QString& text) {
    box.setIcon(icon);
    box.setWindowTitle(AppTitle());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
}

// Shows the box, or hands it to the hook: the button pressed (null: the box
// was closed without one).
QAbstractButton* Ask(QMessageBox& box, const QList<QAbstractButton*>& choices) {
    if (const hooks::MessageBoxHook hook = Hooks().messageBox) return hook(box, choices);
    box.exec();
    GiveFocusBack(box.parentWidget());
    return box.clickedButton();
}
}  // namespace

QString PlainTextTip(const QString& text) {
    if (text.isEmpty()) return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

QMessageBox::StandardButton ShowMessageBox(const QString& text, QMessageBox::Icon icon,
                                           QMessageBox::StandardButtons buttons,
                                           QMessageBox::StandardButton defaultButton, QWidget* parent) {
    if (!buttons) buttons = QMessageBox::Ok;
    const QMessageBox::StandardButton escape = EscapeAnswer(buttons);
    QMessageBox box(DefaultParent(parent));
    SetUp(box, icon, text);
    box.setStandardButtons(buttons);
    box.setDefaultButton(DefaultAnswer(buttons, defaultButton));
    if (escape != QMessageBox::NoButton) box.setEscapeButton(escape);
    const QMessageBox::StandardButton pressed = box.standardButton(Ask(box, {}));
    return pressed == QMessageBox::NoButton ? escape : pressed;
}

int AskWithChoices(const QString& text, QMessageBox::Icon icon, const QStringList& choices, int defaultChoice,
                   QWidget* parent) {
    QMessageBox box(DefaultParent(parent));
    SetUp(box, icon, text);
    QList<QAbstractButton*> buttons;
    for (int i = 0; i < choices.size(); ++i)
        buttons.append(box.addButton(choices[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::ActionRole));
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(defaultChoice >= 0 && defaultChoice < choices.size()
                             ? static_cast<QPushButton*>(buttons[defaultChoice])
                             : cancel);
    box.setEscapeButton(cancel);
    const qsizetype pressed = buttons.indexOf(Ask(box, buttons));
    return pressed < 0 ? kChoiceCancel : static_cast<int>(pressed);
}

QString GetOpenFileName(const QString& caption, const QString& filter, QWidget* parent, QString* chosenFilter,
                        const QString& folder) {
    if (const hooks::OpenFileHook hook = Hooks().openFile) {
        hooks::OpenFileAnswer answer = hook(folder);
        if (chosenFilter) *chosenFilter = answer.filter;
        return answer.path;
    }
    QWidget* owner = DefaultParent(parent);
    QString selected;
    const QString chosen = QFileDialog::getOpenFileName(owner, caption, folder, filter, &selected);
    GiveFocusBack(owner);
    if (chosenFilter) *chosenFilter = chosen.isEmpty() ? QString() : selected;
    return chosen;
}

QString GetSaveFileName(const QString& caption, const QString& proposed, const QString& filter,
                        const QString& defaultSuffix, QWidget* parent) {
    QString chosen;
    if (const hooks::SaveFileHook hook = Hooks().saveFile) {
        chosen = hook(proposed);
    } else {
        QFileDialog dialog(DefaultParent(parent), caption, proposed, filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        dialog.setDefaultSuffix(defaultSuffix);
        dialog.selectFile(proposed);
        const bool accepted = dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
        GiveFocusBack(dialog.parentWidget());
        if (!accepted) return {};
        chosen = dialog.selectedFiles().first();
    }
    if (!chosen.isEmpty() && !defaultSuffix.isEmpty() && QFileInfo(chosen).suffix().isEmpty())
        chosen += QLatin1Char('.') + defaultSuffix;
    return chosen;
}

bool ChooseFont(QFont& font, QWidget* parent) {
    if (const hooks::FontHook hook = Hooks().font) {
        const std::optional<QFont> chosen = hook();
        if (chosen) font = *chosen;
        return chosen.has_value();
    }
    bool ok = false;
    QWidget* owner = DefaultParent(parent);
    const QFont chosen = QFontDialog::getFont(&ok, font, owner);
    GiveFocusBack(owner);
    if (ok) font = chosen;
    return ok;
}

namespace {
// Pages from..to on the printer; from 0 is every page.
void SetPageRange(QPrinter& printer, int from, int to) {
    if (from <= 0) {
        printer.setPrintRange(QPrinter::AllPages);
        printer.setFromTo(0, 0);
        return;
    }
    printer.setPrintRange(QPrinter::PageRange);
    printer.setFromTo(from, std::max(from, to));
}

// The tab of the radio buttons that ask which items are printed.
QWidget* ItemChoicesTab(const QStringList& texts, int checked, std::vector<QRadioButton*>& buttons) {
    auto* tab = new QWidget;
    tab->setWindowTitle(QCoreApplication::translate("Dialogs", "Items"));
    auto* column = new QVBoxLayout(tab);
    for (const QString& text : texts) {
        auto* button = new QRadioButton(text, tab);
        column->addWidget(button);
        buttons.push_back(button);
    }
    column->addStretch();
    if (checked >= 0 && checked < static_cast<int>(buttons.size()))
        buttons[static_cast<std::size_t>(checked)]->setChecked(true);
    return tab;
}
}  // namespace

bool RunPrintDialog(QPrinter& printer, const QStringList& itemChoices, int& itemChoice, int maxPages, QWidget* parent,
                    const QString& caption) {
    maxPages = std::max(maxPages, 1);
    // Every dialog opens on every page.
    SetPageRange(printer, 0, 0);
    if (const hooks::PrintHook hook = Hooks().print) {
        const std::optional<hooks::PrintChoice> answer = hook({caption, itemChoices, maxPages});
        if (!answer) return false;
        if (answer->itemChoice >= 0 && answer->itemChoice < itemChoices.size()) itemChoice = answer->itemChoice;
        SetPageRange(printer, answer->pages.fromPage, std::min(answer->pages.toPage, maxPages));
        return true;
    }
    QPrintDialog dialog(&printer, DefaultParent(parent));
    if (!caption.isEmpty()) dialog.setWindowTitle(caption);
    // Which items is asked on a tab of ours; the dialog's own range is then
    // about pages only, so that pages of any choice of items can be printed.
    dialog.setOption(QAbstractPrintDialog::PrintSelection, false);
    dialog.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setMinMax(1, maxPages);
    printer.setFromTo(1, maxPages);  // what the page boxes show; the range stays every page
    printer.setPrintRange(QPrinter::AllPages);
    std::vector<QRadioButton*> buttons;
    QWidget* tab = ItemChoicesTab(itemChoices, itemChoice, buttons);
    dialog.setOptionTabs({tab});
    // Ours is the tab the options open on.
    for (QWidget* up = tab->parentWidget(); up; up = up->parentWidget()) {
        if (auto* tabs = qobject_cast<QTabWidget*>(up)) {
            tabs->setCurrentWidget(tab);
            break;
        }
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    GiveFocusBack(dialog.parentWidget());
    if (!accepted) return false;
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (buttons[i]->isChecked()) itemChoice = static_cast<int>(i);
    return true;
}

bool RunPageSetupDialog(QPrinter& printer, QWidget* parent) {
    if (const hooks::PageSetupHook hook = Hooks().pageSetup) return hook();
    QPageSetupDialog dialog(&printer, DefaultParent(parent));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    GiveFocusBack(dialog.parentWidget());
    return accepted;
}

void ShowPrintPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint, QWidget* parent) {
    if (const hooks::PreviewHook hook = Hooks().preview) {
        paint(&printer);
        if (const std::optional<hooks::PageRange> printed = hook()) {
            SetPageRange(printer, printed->fromPage, printed->toPage);
            paint(&printer);
        }
        return;
    }
    QPrintPreviewDialog dialog(&printer, DefaultParent(parent));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&paint](QPrinter* p) { paint(p); });
    dialog.exec();
    GiveFocusBack(dialog.parentWidget());
}

namespace {
QString CouldNotOpen(const QString& shown, const QString& reason) {
    // Both texts go into one arg call, which replaces the markers in a single pass: a path that
    // itself contains "%2" is shown as it is.
    return QCoreApplication::translate("Dialogs", "\"%1\" could not be opened: %2.").arg(shown, reason);
}

// The reason behind an opener's failure status, as xdg-open defines them.
QString OpenerStatusReason(const QString& opener, int status) {
    QString reason;
    switch (status) {
    case 1: reason = QCoreApplication::translate("Dialogs", "the desktop's opener did not understand it"); break;
    case 2: reason = QCoreApplication::translate("Dialogs", "the file does not exist"); break;
    case 3: reason = QCoreApplication::translate("Dialogs", "no program on this desktop is set to open it"); break;
    case 4: reason = QCoreApplication::translate("Dialogs", "the program that opens it failed"); break;
    default: reason = QCoreApplication::translate("Dialogs", "the desktop's opener failed"); break;
    }
    // Status 3 from xdg-open, for example, gives "no program on this desktop is set to open it
    // (xdg-open ended with status 3)".
    return QCoreApplication::translate("Dialogs", "%1 (%2 ended with status %3)").arg(reason, opener).arg(status);
}

// Starts a program as it is (no shell, no arguments), or hands an address
// or file to the desktop's opener (xdg-open; in tests the opener hook's) as
// its one argument. The opener runs on by itself: when it cannot start or
// ends with a failure status, a message naming shown and the reason appears
// then. false, with the reason in message, when nothing could be started.
bool Launch(const OpenTarget& target, const QString& shown, QString& message) {
    if (target.kind == OpenTarget::Kind::Program) {
        if (const hooks::StartProgramHook hook = Hooks().startProgram) {
            hook(target.program);
            return true;
        }
        QProcess process;
        process.setProgram(target.program);
        process.setStandardInputFile(QProcess::nullDevice());
        if (process.startDetached()) return true;
        message = CouldNotOpen(
            shown,
            QCoreApplication::translate("Dialogs", "the program could not be started (%1)").arg(process.errorString()));
        return false;
    }
    // Never split: a local file as its path, else the address.
    const QString argument =
        target.url.isLocalFile() ? target.url.toLocalFile() : target.url.toString(QUrl::FullyEncoded);
    const hooks::OpenerHook hook = Hooks().opener;
    const QString opener = hook ? hook(argument) : QStringLiteral("xdg-open");
    if (opener.isEmpty()) return true;  // the hook took it
    const QString name = QFileInfo(opener).fileName();
    const QString program = QFileInfo(opener).isAbsolute() ? opener : QStandardPaths::findExecutable(opener);
    if (program.isEmpty() || !QFileInfo(program).isExecutable()) {
        message =
            CouldNotOpen(shown, QCoreApplication::translate(
                                    "Dialogs", "%1, which opens addresses and files on this desktop, is not installed")
                                    .arg(name));
        return false;
    }
    auto* process = new QProcess(QCoreApplication::instance());
    process->setProgram(program);
    process->setArguments({argument});
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    QObject::connect(process, &QProcess::errorOccurred, process, [process, shown, name](QProcess::ProcessError error) {
        if (error != QProcess::FailedToStart) return;  // the end is reported by finished
        process->deleteLater();
        ShowMessageBox(CouldNotOpen(shown, QCoreApplication::translate("Dialogs", "%1 could not be started (%2)")
                                               .arg(name, process->errorString())),
                       QMessageBox::Warning);
    });
    QObject::connect(
        process, &QProcess::finished, process, [process, shown, name](int status, QProcess::ExitStatus how) {
            process->deleteLater();
            if (how == QProcess::CrashExit)
                ShowMessageBox(
                    CouldNotOpen(shown, QCoreApplication::translate("Dialogs", "%1 stopped unexpectedly").arg(name)),
                    QMessageBox::Warning);
            else if (status != 0)
                ShowMessageBox(CouldNotOpen(shown, OpenerStatusReason(name, status)), QMessageBox::Warning);
        });
    process->start(QIODevice::ReadOnly);
    return true;
}

// An executable file is started only when it is a program (a binary or a
// script); a document that merely has the execute bit (as on some mounted
// file systems) goes to its application instead.
bool LooksLikeProgram(const QFileInfo& info) {
    QFile file(info.absoluteFilePath());
    if (!file.open(QIODevice::ReadOnly)) return true;  // execute-only: nothing else can be done with it
    // A file shorter than the marks, even an empty one, matches neither and is treated as a
    // document.
    const QByteArray head = file.read(4);
    // The ELF mark is written as two literals because "E" is a hex digit and would otherwise be
    // read as part of the \x7F escape.
    return head.startsWith(
               "\x7F"
               "ELF") ||
           head.startsWith("#!");
}

QString NothingToOpen(const QString& text) {
    return QCoreApplication::translate("Dialogs",
                                       "\"%1\" cannot be opened: it is neither an existing file or folder nor a web "
                                       "address (such as https://example.com/).")
        .arg(text);
}
}  // namespace

OpenTarget ResolveOpenTarget(const QString& text) {
    OpenTarget target;
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty()) {
        target.message = QCoreApplication::translate("Dialogs", "There is no program path or URL to open.");
        return target;
    }
    // A scheme of two or more characters: one letter would be a drive ("C:\...").
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.\\-]+:"));
    if (scheme.match(trimmed).hasMatch()) {
        const QUrl url(trimmed, QUrl::StrictMode);
        if (url.isValid()) {
            target.kind = OpenTarget::Kind::DefaultHandler;
            target.url = url;
            return target;
        }
    }
    // A bare "www." address goes over the encrypted scheme: a site that still
    // answers only plain HTTP redirects, while the other way round would send
    // the first request (and any login form it leads to) in the clear.
    if (trimmed.startsWith(QStringLiteral("www."), Qt::CaseInsensitive)) {
        const QUrl url(QStringLiteral("https://") + trimmed, QUrl::StrictMode);
        if (url.isValid() && !url.host().isEmpty()) {
            target.kind = OpenTarget::Kind::DefaultHandler;
            target.url = url;
            return target;
        }
    }
    QString path = text;  // a file name may begin or end with blanks
    if (path.startsWith(QStringLiteral("~/"))) path = QDir::homePath() + path.mid(1);
    const QFileInfo info(path);
    if (!info.isAbsolute() || !info.exists()) {
        target.message = NothingToOpen(text);
        return target;
    }
    if (info.isFile() && info.isExecutable() && LooksLikeProgram(info)) {
        target.kind = OpenTarget::Kind::Program;
        target.program = info.absoluteFilePath();
        return target;
    }
    target.kind = OpenTarget::Kind::DefaultHandler;
    target.url = QUrl::fromLocalFile(info.absoluteFilePath());
    return target;
}

bool OpenPathOrUrl(const QString& text) {
    const OpenTarget target = ResolveOpenTarget(text);
    QString message = target.message;
    if (target.kind != OpenTarget::Kind::None && Launch(target, text, message)) return true;
    ShowMessageBox(message, QMessageBox::Warning);
    return false;
}

QDateTime Now() {
    if (const hooks::ClockHook hook = Hooks().clock)
        if (const QDateTime now = hook(); now.isValid()) return now;
    return QDateTime::currentDateTime();
}

QDialog::DialogCode RunModalDialog(QDialog& dialog) {
    if (const hooks::DialogHook hook = Hooks().dialog) {
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        hook(dialog);
        if (dialog.isVisible()) dialog.reject();
        return dialog.result() == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected;
    }
    const int result = dialog.exec();
    GiveFocusBack(dialog.parentWidget());
    return result == QDialog::Accepted ? QDialog::Accepted : QDialog::Rejected;
}

}  // namespace kestrelle::platform
