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
#include <deque>
#include <optional>
#include <vector>

#include "platform/FrameworkIds.h"
#include "platform/SeamsInternal.h"
#include "platform/TestSeams.h"

namespace kestrelle::platform {

namespace {
struct SeamState {
    bool testMode = false;
    std::deque<int> messageAnswers;
    std::function<void(const QMessageBox&)> messageInspector;
    std::vector<testing::ShownMessage> shownMessages;
    std::deque<QString> fileAnswers;
    std::deque<QString> fileFilterAnswers;  // one beside each of fileAnswers
    QStringList proposedSaveNames;
    QStringList openDialogFolders;
    std::deque<std::pair<bool, QFont>> fontAnswers;
    std::deque<testing::PrintAnswer> printAnswers;
    QStringList printCaptions;
    std::vector<testing::ShownPrintDialog> shownPrintDialogs;
    std::deque<std::pair<int, int>> previewPrints;
    std::deque<bool> pageSetupAnswers;
    int previews = 0;
    QStringList openedTargets;
    QStringList startedPrograms;
    QString opener;  // empty: addresses and documents are recorded, not opened
    QDateTime now;
    std::deque<testing::SheetAnswer> sheetAnswers;
    QStringList sheetCaptions;
    std::deque<testing::DialogAnswer> dialogAnswers;
    QStringList dialogCaptions;
};

SeamState& Seams() {
    static SeamState state;
    return state;
}

QWidget* DefaultParent(QWidget* parent) { return parent ? parent : QApplication::activeWindow(); }

// Without a window manager nobody hands the focus back to the owner of a
// closed modal dialog, and the keyboard would go nowhere.
void GiveFocusBack(QWidget* owner) {
    if (owner && owner->isVisible()) owner->activateWindow();
}

// The next queued test answer, or the default when none is queued.
template <typename T>
T NextAnswer(std::deque<T>& answers, T none = T()) {
    if (answers.empty()) return none;
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

QMessageBox::Icon QtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::None: return QMessageBox::NoIcon;
    case MsgIcon::Information: return QMessageBox::Information;
    case MsgIcon::Warning: return QMessageBox::Warning;
    case MsgIcon::Error: return QMessageBox::Critical;
    case MsgIcon::Question: return QMessageBox::Question;
    }
    return QMessageBox::Warning;
}

int DefaultAnswer(MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok: return ids::kIdOk;
    case MsgButtons::OkCancel: return ids::kIdCancel;
    case MsgButtons::YesNo: return ids::kIdNo;
    case MsgButtons::YesNoDefaultNo: return ids::kIdNo;
    case MsgButtons::YesNoCancel: return ids::kIdCancel;
    }
    return ids::kIdCancel;
}

}  // namespace

QString AppTitle() { return QCoreApplication::translate("Kestrelle", "Kestrelle"); }

namespace {

// Every message is plain text: profile names, file names and item texts come
// from outside, and a name like "<h1>X</h1>" must show as it is written.
void SetUp(QMessageBox& box, MsgIcon icon, const QString& text) {
    box.setIcon(QtIcon(icon));
    box.setWindowTitle(AppTitle());
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
}

void SetButtons(QMessageBox& box, MsgButtons buttons) {
    switch (buttons) {
    case MsgButtons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        box.setDefaultButton(QMessageBox::Ok);
        box.setEscapeButton(QMessageBox::Ok);
        break;
    case MsgButtons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case MsgButtons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        break;
    case MsgButtons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    case MsgButtons::YesNoDefaultNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        break;
    }
}

// Named first and second buttons, then Cancel, which a stray Enter presses:
// nothing is overwritten by accident.
void SetNamedButtons(QMessageBox& box, const QString& yesText, const QString& noText) {
    box.addButton(yesText, QMessageBox::AcceptRole);
    box.addButton(noText, QMessageBox::ActionRole);
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
}
}  // namespace

// In test mode: records the message, lets an inspecting test look at the
// box as it would be shown, and takes the next queued answer (or the
// buttons' default). Nothing otherwise.
static std::optional<int> TestAnswer(const QString& text, MsgIcon icon, MsgButtons buttons, const QStringList& labels,
                                     const std::function<void(QMessageBox&)>& buttonsOf) {
    SeamState& seams = Seams();
    if (!seams.testMode) return std::nullopt;
    seams.shownMessages.push_back({text, icon, buttons, labels});
    if (seams.messageInspector) {
        QMessageBox box;
        SetUp(box, icon, text);
        buttonsOf(box);
        seams.messageInspector(box);
    }
    return NextAnswer(seams.messageAnswers, DefaultAnswer(buttons));
}

QString PlainTextTip(const QString& text) {
    if (text.isEmpty()) return text;
    return QStringLiteral("<p style=\"white-space:pre\">") + text.toHtmlEscaped() + QStringLiteral("</p>");
}

int ShowMessageBox(const QString& text, MsgIcon icon, MsgButtons buttons, QWidget* parent) {
    const auto buttonsOf = [buttons](QMessageBox& box) { SetButtons(box, buttons); };
    if (const std::optional<int> answer = TestAnswer(text, icon, buttons, {}, buttonsOf)) return *answer;

    QMessageBox box(DefaultParent(parent));
    SetUp(box, icon, text);
    buttonsOf(box);
    const int pressed = box.exec();
    GiveFocusBack(box.parentWidget());
    switch (pressed) {
    case QMessageBox::Ok: return ids::kIdOk;
    case QMessageBox::Yes: return ids::kIdYes;
    case QMessageBox::No: return ids::kIdNo;
    default: return buttons == MsgButtons::Ok ? ids::kIdOk : ids::kIdCancel;
    }
}

int AskWithButtons(const QString& text, MsgIcon icon, const QString& yesText, const QString& noText, QWidget* parent) {
    const auto buttonsOf = [&](QMessageBox& box) { SetNamedButtons(box, yesText, noText); };
    if (const std::optional<int> answer = TestAnswer(text, icon, MsgButtons::YesNoCancel, {yesText, noText}, buttonsOf))
        return *answer;

    QMessageBox box(DefaultParent(parent));
    SetUp(box, icon, text);
    buttonsOf(box);
    box.exec();
    GiveFocusBack(box.parentWidget());
    if (box.clickedButton() && box.buttonRole(box.clickedButton()) == QMessageBox::AcceptRole) return ids::kIdYes;
    if (box.clickedButton() && box.buttonRole(box.clickedButton()) == QMessageBox::ActionRole) return ids::kIdNo;
    return ids::kIdCancel;
}

int AskWithChoices(const QString& text, MsgIcon icon, const QStringList& choices, int defaultChoice, QWidget* parent) {
    std::vector<QPushButton*> buttons;
    const auto buttonsOf = [&](QMessageBox& box) {
        buttons.clear();
        for (int i = 0; i < choices.size(); ++i)
            buttons.push_back(box.addButton(choices[i], i == 0 ? QMessageBox::AcceptRole : QMessageBox::ActionRole));
        QPushButton* cancel = box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(defaultChoice >= 0 && defaultChoice < choices.size()
                                 ? buttons[static_cast<std::size_t>(defaultChoice)]
                                 : cancel);
        box.setEscapeButton(cancel);
    };
    SeamState& seams = Seams();
    if (seams.testMode) {
        seams.shownMessages.push_back({text, icon, MsgButtons::YesNoCancel, choices, defaultChoice});
        if (seams.messageInspector) {
            QMessageBox box;
            SetUp(box, icon, text);
            buttonsOf(box);
            seams.messageInspector(box);
        }
        const int answer = NextAnswer(seams.messageAnswers, kChoiceCancel);
        return answer >= 0 && answer < choices.size() ? answer : kChoiceCancel;
    }

    QMessageBox box(DefaultParent(parent));
    SetUp(box, icon, text);
    buttonsOf(box);
    box.exec();
    GiveFocusBack(box.parentWidget());
    for (std::size_t i = 0; i < buttons.size(); ++i)
        if (box.clickedButton() == buttons[i]) return static_cast<int>(i);
    return kChoiceCancel;
}

QString GetOpenFileName(const QString& caption, const QString& filter, QWidget* parent, QString* chosenFilter,
                        const QString& folder) {
    SeamState& seams = Seams();
    if (seams.testMode) {
        seams.openDialogFolders.append(folder);
        const QString answerFilter = NextAnswer(seams.fileFilterAnswers);
        if (chosenFilter) *chosenFilter = answerFilter;
        return NextAnswer(seams.fileAnswers);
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
    SeamState& seams = Seams();
    QString chosen;
    if (seams.testMode) {
        seams.proposedSaveNames.append(proposed);
        NextAnswer(seams.fileFilterAnswers);
        chosen = NextAnswer(seams.fileAnswers);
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
    SeamState& seams = Seams();
    if (seams.testMode) {
        auto [accept, chosen] = NextAnswer(seams.fontAnswers);
        if (accept) font = chosen;
        return accept;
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
    SeamState& seams = Seams();
    maxPages = std::max(maxPages, 1);
    // Every dialog opens on every page.
    SetPageRange(printer, 0, 0);
    if (seams.testMode) {
        seams.printCaptions.append(caption);
        seams.shownPrintDialogs.push_back({itemChoices, maxPages});
        const testing::PrintAnswer answer = NextAnswer(seams.printAnswers);
        if (!answer.accept) return false;
        if (answer.itemChoice >= 0 && answer.itemChoice < itemChoices.size()) itemChoice = answer.itemChoice;
        SetPageRange(printer, answer.fromPage, std::min(answer.toPage, maxPages));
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
    SeamState& seams = Seams();
    if (seams.testMode) return NextAnswer(seams.pageSetupAnswers);
    QPageSetupDialog dialog(&printer, DefaultParent(parent));
    const bool accepted = dialog.exec() == QDialog::Accepted;
    GiveFocusBack(dialog.parentWidget());
    return accepted;
}

void ShowPrintPreview(QPrinter& printer, const std::function<void(QPrinter*)>& paint, QWidget* parent) {
    SeamState& seams = Seams();
    if (seams.testMode) {
        ++seams.previews;
        paint(&printer);
        if (!seams.previewPrints.empty()) {
            const auto [from, to] = NextAnswer(seams.previewPrints);
            SetPageRange(printer, from, to);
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
    return QCoreApplication::translate("Dialogs", "%1 (%2 ended with status %3)").arg(reason, opener).arg(status);
}

// Starts a program as it is (no shell, no arguments), or hands an address
// or file to the desktop's opener (xdg-open; in tests the opener seam) as
// its one argument. The opener runs on by itself: when it cannot start or
// ends with a failure status, a message naming shown and the reason appears
// then. false, with the reason in message, when nothing could be started.
bool Launch(const OpenTarget& target, const QString& shown, QString& message) {
    SeamState& seams = Seams();
    if (target.kind == OpenTarget::Kind::Program) {
        if (seams.testMode) {
            seams.startedPrograms.append(target.program);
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
    if (seams.testMode && seams.opener.isEmpty()) {
        seams.openedTargets.append(argument);
        return true;
    }
    const QString opener = seams.testMode ? seams.opener : QStringLiteral("xdg-open");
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
                       MsgIcon::Warning);
    });
    QObject::connect(
        process, &QProcess::finished, process, [process, shown, name](int status, QProcess::ExitStatus how) {
            process->deleteLater();
            if (how == QProcess::CrashExit)
                ShowMessageBox(
                    CouldNotOpen(shown, QCoreApplication::translate("Dialogs", "%1 stopped unexpectedly").arg(name)),
                    MsgIcon::Warning);
            else if (status != 0)
                ShowMessageBox(CouldNotOpen(shown, OpenerStatusReason(name, status)), MsgIcon::Warning);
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
    const QByteArray head = file.read(4);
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
    ShowMessageBox(message, MsgIcon::Warning);
    return false;
}

QDateTime Now() {
    const SeamState& seams = Seams();
    if (seams.testMode && seams.now.isValid()) return seams.now;
    return QDateTime::currentDateTime();
}

int RunModalDialog(QDialog& dialog) {
    SeamState& seams = Seams();
    if (seams.testMode) {
        seams.dialogCaptions.append(dialog.windowTitle());
        const testing::DialogAnswer answer = NextAnswer(seams.dialogAnswers);
        dialog.setResult(QDialog::Rejected);
        dialog.show();
        if (answer) answer(dialog);
        if (dialog.isVisible()) dialog.reject();
        return dialog.result();
    }
    const int result = dialog.exec();
    GiveFocusBack(dialog.parentWidget());
    return result;
}

namespace seams {
bool TakeSheetAnswer(testing::SheetAnswer& answer, const QString& caption) {
    SeamState& state = Seams();
    state.sheetCaptions.append(caption);
    answer = NextAnswer(state.sheetAnswers);
    return true;
}

}  // namespace seams

namespace testing {

void QueueSheetAnswer(SheetAnswer answer) { Seams().sheetAnswers.push_back(std::move(answer)); }
int PendingSheetAnswers() { return static_cast<int>(Seams().sheetAnswers.size()); }
QStringList TakeShownSheetCaptions() { return std::exchange(Seams().sheetCaptions, {}); }
void QueueDialogAnswer(DialogAnswer answer) { Seams().dialogAnswers.push_back(std::move(answer)); }
QStringList TakeShownDialogCaptions() { return std::exchange(Seams().dialogCaptions, {}); }

void EnableTestMode(bool on) {
    SeamState& seams = Seams();
    seams = SeamState{};
    seams.testMode = on;
}

bool InTestMode() { return Seams().testMode; }

void QueueMessageBoxAnswer(int answer) { Seams().messageAnswers.push_back(answer); }

void SetMessageBoxInspector(std::function<void(const QMessageBox&)> inspect) {
    Seams().messageInspector = std::move(inspect);
}

std::vector<ShownMessage> TakeShownMessages() { return std::exchange(Seams().shownMessages, {}); }

void QueueFileDialogAnswer(const QString& path, const QString& filter) {
    Seams().fileAnswers.push_back(path);
    Seams().fileFilterAnswers.push_back(filter);
}

QStringList TakeProposedSaveNames() { return std::exchange(Seams().proposedSaveNames, {}); }
QStringList TakeOpenDialogFolders() { return std::exchange(Seams().openDialogFolders, {}); }

void QueueFontAnswer(bool accept, const QFont& font) { Seams().fontAnswers.emplace_back(accept, font); }

void QueuePrintAnswer(const PrintAnswer& answer) { Seams().printAnswers.push_back(answer); }

std::vector<ShownPrintDialog> TakeShownPrintDialogs() { return std::exchange(Seams().shownPrintDialogs, {}); }

void QueuePreviewPrint(int fromPage, int toPage) { Seams().previewPrints.emplace_back(fromPage, toPage); }

QStringList TakePrintDialogCaptions() { return std::exchange(Seams().printCaptions, {}); }

void QueuePageSetupAnswer(bool accept) { Seams().pageSetupAnswers.push_back(accept); }

int TakePrintPreviewCount() { return std::exchange(Seams().previews, 0); }

QStringList TakeOpenedTargets() { return std::exchange(Seams().openedTargets, {}); }

QStringList TakeStartedPrograms() { return std::exchange(Seams().startedPrograms, {}); }

void SetOpener(const QString& program) { Seams().opener = program; }

void SetNow(const QDateTime& now) { Seams().now = now; }

}  // namespace testing
}  // namespace kestrelle::platform
