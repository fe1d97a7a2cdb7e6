// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/TestSeams.h"

#include <QAbstractButton>
#include <QDialog>
#include <QMessageBox>
#include <QPushButton>
#include <deque>
#include <utility>

#include "platform/ModalHooks.h"
#include "platform/PropertySheet.h"

namespace kestrelle::platform::testing {

namespace {
// Plays the user at the program's modal hooks: each hook notes what was about to be shown and
// takes the next answer a test queued. One state object for the whole process holds queues and
// records; the Queue and Set functions fill it, the hooks use it up, and the Take functions move a
// record out and leave it empty. Test mode has to be switched on before anything is queued,
// because switching it on or off starts from a fresh state.
struct SeamState {
    bool testMode = false;
    std::deque<int> messageAnswers;
    std::function<void(const QMessageBox&)> messageInspector;
    std::vector<ShownMessage> shownMessages;
    std::deque<QString> fileAnswers;
    std::deque<QString> fileFilterAnswers;  // one beside each of fileAnswers
    QStringList proposedSaveNames;
    QStringList openDialogFolders;
    std::deque<std::pair<bool, QFont>> fontAnswers;
    std::deque<PrintAnswer> printAnswers;
    QStringList printCaptions;
    std::vector<ShownPrintDialog> shownPrintDialogs;
    std::deque<hooks::PageRange> previewPrints;
    std::deque<bool> pageSetupAnswers;
    int previews = 0;
    QStringList openedTargets;
    QStringList startedPrograms;
    QString opener;  // empty: addresses and documents are recorded, not opened
    QDateTime now;
    std::deque<SheetAnswer> sheetAnswers;
    QStringList sheetCaptions;
    std::deque<DialogAnswer> dialogAnswers;
    QStringList dialogCaptions;
};

// Built on the first call, so it does not depend on the order in which static objects of other
// files are set up.
SeamState& Seams() {
    static SeamState state;
    return state;
}

// The next queued answer, or none when nothing is queued.
template <typename T>
T NextAnswer(std::deque<T>& answers, T none = T()) {
    // Calling front() on an empty deque is undefined, so this comes first. The default T() is
    // false, an empty string or an empty callback, which most hooks read as a cancel.
    if (answers.empty()) return none;
    T answer = std::move(answers.front());
    answers.pop_front();
    return answer;
}

// Returns the button to count as pressed, or null for a closed box. An empty choices list marks a
// box with standard buttons.
QAbstractButton* AnswerMessageBox(const QMessageBox& box, const QList<QAbstractButton*>& choices) {
    SeamState& seams = Seams();
    ShownMessage shown{box.text(), box.icon(), box.standardButtons(), QMessageBox::NoButton, {}, kChoiceCancel};
    if (QPushButton* chosen = box.defaultButton()) {
        shown.defaultButton = box.standardButton(chosen);
        // indexOf gives -1 for a button outside choices, so a standard box with a default button
        // records -1 here.
        shown.defaultChoice = static_cast<int>(choices.indexOf(chosen));
    }
    for (QAbstractButton* choice : choices) shown.buttonTexts.append(choice->text());
    // Recorded before the inspector runs and an answer is sought, so a box without an answer is on
    // record too.
    seams.shownMessages.push_back(shown);
    if (seams.messageInspector) seams.messageInspector(box);
    // Checked apart from NextAnswer, whose default of 0 would pick the first choice.
    if (seams.messageAnswers.empty()) return nullptr;
    const int answer = NextAnswer(seams.messageAnswers);
    // With three choices, 0 to 2 pick one; -1 or 3 gives null.
    if (!choices.isEmpty()) return answer >= 0 && answer < choices.size() ? choices[answer] : nullptr;
    return box.button(static_cast<QMessageBox::StandardButton>(answer));
}

void AnswerSheet(CPropertySheet& sheet) {
    SeamState& seams = Seams();
    seams.sheetCaptions.append(sheet.windowTitle());
    // The callback has left the queue before it runs, so it may queue further answers itself.
    if (const SheetAnswer answer = NextAnswer(seams.sheetAnswers)) answer(sheet);
}

void AnswerDialog(QDialog& dialog) {
    SeamState& seams = Seams();
    seams.dialogCaptions.append(dialog.windowTitle());
    if (const DialogAnswer answer = NextAnswer(seams.dialogAnswers)) answer(dialog);
}

hooks::OpenFileAnswer AnswerOpenFile(const QString& folder) {
    SeamState& seams = Seams();
    seams.openDialogFolders.append(folder);
    hooks::OpenFileAnswer answer;
    // Both queues are popped together, which keeps each filter beside its path.
    answer.filter = NextAnswer(seams.fileFilterAnswers);
    answer.path = NextAnswer(seams.fileAnswers);
    return answer;
}

QString AnswerSaveFile(const QString& proposed) {
    SeamState& seams = Seams();
    seams.proposedSaveNames.append(proposed);
    // Dropped, but it must be popped: otherwise the next open dialog would get this entry's filter
    // with its own path.
    NextAnswer(seams.fileFilterAnswers);
    return NextAnswer(seams.fileAnswers);
}

std::optional<QFont> AnswerFont() {
    // An empty queue gives a pair whose bool is false, hence a cancel.
    auto [accept, chosen] = NextAnswer(Seams().fontAnswers);
    if (!accept) return std::nullopt;
    return chosen;
}

std::optional<hooks::PrintChoice> AnswerPrint(const hooks::PrintRequest& request) {
    SeamState& seams = Seams();
    seams.printCaptions.append(request.caption);
    seams.shownPrintDialogs.push_back({request.itemChoices, request.maxPages});
    const PrintAnswer answer = NextAnswer(seams.printAnswers);
    if (!answer.accept) return std::nullopt;
    return hooks::PrintChoice{answer.itemChoice, {answer.fromPage, answer.toPage}};
}

std::optional<hooks::PageRange> AnswerPreview() {
    SeamState& seams = Seams();
    ++seams.previews;
    // Without this check an empty queue would return a default range, which counts as Print having
    // been pressed.
    if (seams.previewPrints.empty()) return std::nullopt;
    return NextAnswer(seams.previewPrints);
}

// Addresses and documents are recorded unless a test hands them to an opener.
QString AnswerOpener(const QString& argument) {
    SeamState& seams = Seams();
    if (seams.opener.isEmpty()) seams.openedTargets.append(argument);
    return seams.opener;
}
}  // namespace

void EnableTestMode(bool on) {
    SeamState& seams = Seams();
    // Has to precede setting testMode, which it would otherwise wipe.
    seams = SeamState{};
    seams.testMode = on;
    // The reference hides the namespace of the same name, but a name before :: is looked up only
    // among namespaces, types and templates, so hooks::ModalHooks below still works.
    hooks::ModalHooks& hooks = hooks::Hooks();
    if (!on) {
        hooks = hooks::ModalHooks{};
        return;
    }
    hooks.messageBox = AnswerMessageBox;
    hooks.sheet = AnswerSheet;
    hooks.dialog = AnswerDialog;
    hooks.openFile = AnswerOpenFile;
    hooks.saveFile = AnswerSaveFile;
    hooks.font = AnswerFont;
    hooks.print = AnswerPrint;
    hooks.pageSetup = [] { return NextAnswer(Seams().pageSetupAnswers); };
    hooks.preview = AnswerPreview;
    hooks.startProgram = [](const QString& program) { Seams().startedPrograms.append(program); };
    hooks.opener = AnswerOpener;
    // Reads the state at each call, so a later SetNow takes effect at once.
    hooks.clock = [] { return Seams().now; };
}

bool InTestMode() { return Seams().testMode; }

// The number gets its meaning only when a box takes it: an index if that box has choices, else a
// standard button.
void QueueMessageBoxAnswer(int answer) { Seams().messageAnswers.push_back(answer); }

// Unlike an answer it is not used up: it stays until replaced or until EnableTestMode resets the
// state.
void SetMessageBoxInspector(std::function<void(const QMessageBox&)> inspect) {
    Seams().messageInspector = std::move(inspect);
}

std::vector<ShownMessage> TakeShownMessages() { return std::exchange(Seams().shownMessages, {}); }

void QueueSheetAnswer(SheetAnswer answer) { Seams().sheetAnswers.push_back(std::move(answer)); }
int PendingSheetAnswers() { return static_cast<int>(Seams().sheetAnswers.size()); }
QStringList TakeShownSheetCaptions() { return std::exchange(Seams().sheetCaptions, {}); }
void QueueDialogAnswer(DialogAnswer answer) { Seams().dialogAnswers.push_back(std::move(answer)); }
QStringList TakeShownDialogCaptions() { return std::exchange(Seams().dialogCaptions, {}); }

void QueueFileDialogAnswer(const QString& path, const QString& filter) {
    Seams().fileAnswers.push_back(path);
    Seams().fileFilterAnswers.push_back(filter);
}

QStringList TakeProposedSaveNames() { return std::exchange(Seams().proposedSaveNames, {}); }
QStringList TakeOpenDialogFolders() { return std::exchange(Seams().openDialogFolders, {}); }

void QueueFontAnswer(bool accept, const QFont& font) { Seams().fontAnswers.emplace_back(accept, font); }

void QueuePrintAnswer(const PrintAnswer& answer) { Seams().printAnswers.push_back(answer); }

std::vector<ShownPrintDialog> TakeShownPrintDialogs() { return std::exchange(Seams().shownPrintDialogs, {}); }

void QueuePreviewPrint(int fromPage, int toPage) { Seams().previewPrints.push_back({fromPage, toPage}); }

QStringList TakePrintDialogCaptions() { return std::exchange(Seams().printCaptions, {}); }

void QueuePageSetupAnswer(bool accept) { Seams().pageSetupAnswers.push_back(accept); }

int TakePrintPreviewCount() { return std::exchange(Seams().previews, 0); }

QStringList TakeOpenedTargets() { return std::exchange(Seams().openedTargets, {}); }

QStringList TakeStartedPrograms() { return std::exchange(Seams().startedPrograms, {}); }

void SetOpener(const QString& program) { Seams().opener = program; }

void SetNow(const QDateTime& now) { Seams().now = now; }

}  // namespace kestrelle::platform::testing
