// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/StartWithoutWindow.h"

#include <QFileInfo>

#include "app/CommandLineInfo.h"
#include "app/FileTypeRegistration.h"
#include "platform/SingleInstance.h"

#ifndef KESTRELLE_VERSION
#error "KESTRELLE_VERSION comes from the build"
#endif

using kestrelle::platform::InstanceAction;

namespace kestrelle::app {

namespace {
// How long a request waits for the running instance to take it.
constexpr int kRequestTimeoutMs = 3000;

// Converts to the locale's 8-bit encoding for the terminal and flushes at once, so the text is out
// before the next step. The converted bytes are a temporary that lives until fputs returns.
void Print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Returns 1 if any path could not be removed, naming each on err, and otherwise 0. Having nothing
// to remove is a success too, so a second run also returns 0.
int Unregister(std::FILE* out, std::FILE* err) {
    const FileTypeResult result = UnregisterFileType(FileTypeLocations::FromEnvironment());
    for (const QString& path : result.errors)
        Print(err, QStringLiteral("kestrelle: could not remove \"%1\"\n").arg(path));
    // Checked before the change flags: if the type was removed but one path failed, the success
    // message must not appear.
    if (!result.errors.isEmpty()) return 1;
    if (result.typeChanged || result.entryChanged || result.defaultChanged)
        Print(out, QStringLiteral("The profile file type is no longer registered for this user.\n"));
    else
        Print(out, QStringLiteral("The profile file type was not registered for this user.\n"));
    return 0;
}

// Returns 0 only when the request was sent with success, otherwise 1 with a message on err.
int SendAction(InstanceAction action, std::FILE* err) {
    const QString name = CKestrelleCommandLineInfo::ActionSwitch(action);
    // Only sent, never looked for by taking the instance lock: a real start
    // at that moment would find the lock held and hand its start to nobody.
    // Without its socket nobody listens: no need to wait for an answer.
    const QString folder = platform::RuntimeFolder();
    // An empty folder is ruled out first, or the path would point to the root directory.
    const bool listening = !folder.isEmpty() &&
                           QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(platform::kInstanceSocketName));
    platform::InstanceRequest request;
    request.action = action;
    // Without a socket the send is skipped, and with it a wait of up to 3000 ms. A socket file
    // that nobody serves passes the first test, but the send then fails with the same message.
    if (!listening || !platform::SendInstanceRequest(request, kRequestTimeoutMs)) {
        Print(
            err,
            QStringLiteral("kestrelle: Kestrelle is not running (or did not answer), so %1 was not done.\n").arg(name));
        return 1;
    }
    return 0;
}
}  // namespace

// The pieces are joined at compile time, so KESTRELLE_VERSION must be a string literal.
const char* VersionText() { return "kestrelle " KESTRELLE_VERSION "\n"; }

// Has to list the same five conditions as RunWithoutWindow, so that it is true exactly when that
// returns an exit code.
bool EndsWithoutWindow(const CKestrelleCommandLineInfo& commandLine) {
    return !commandLine.m_strUnknownSwitch.isEmpty() || commandLine.m_bShowHelp || commandLine.m_bShowVersion ||
           commandLine.m_nShellCommand == CKestrelleCommandLineInfo::AppUnregister ||
           commandLine.m_action != InstanceAction::None;
}

// The order of the tests sets the precedence: an unknown switch together with --help gives the
// error and 2, not the help text. No value means that the program starts normally.
std::optional<int> RunWithoutWindow(const CKestrelleCommandLineInfo& commandLine, std::FILE* out, std::FILE* err) {
    if (!commandLine.m_strUnknownSwitch.isEmpty()) {
        Print(err, QStringLiteral("kestrelle: unknown switch \"%1\"\nTry \"kestrelle --help\" for the switches.\n")
                       .arg(commandLine.m_strUnknownSwitch));
        return 2;
    }
    if (commandLine.m_bShowHelp) {
        Print(out, CKestrelleCommandLineInfo::HelpText());
        return 0;
    }
    if (commandLine.m_bShowVersion) {
        std::fputs(VersionText(), out);
        return 0;
    }
    if (commandLine.m_nShellCommand == CKestrelleCommandLineInfo::AppUnregister) return Unregister(out, err);
    if (commandLine.m_action != InstanceAction::None) return SendAction(commandLine.m_action, err);
    return std::nullopt;
}

}  // namespace kestrelle::app
