// SPDX-License-Identifier: GPL-3.0-or-later
// clip: a field of an item on the desktop's clipboard for a while.
#include <signal.h>

#include <chrono>
#include <cstdio>

#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/ShellClipboard.h"
#include "cli/commands/CommandRows.h"
#include "store/SettingsKeys.h"
#include "store/WaitSeconds.h"

namespace kestrelle::cli {

namespace {

// Puts the field on the clipboard, then stays in the foreground until the deadline or a signal and
// clears it. With --timeout 0 it returns at once instead.
int Run(const ParsedArgs& args) {
    const auto description = args.Value("--description");
    ExpectPositionals(args, description ? 1 : 2, description ? 1 : 2, "FILE and INDEX");
    const std::string& path = args.Positionals()[0];
    // With --description the 0 is only a placeholder; the real index can't be known until the
    // profile is open.
    int index = description ? 0 : ParseIndex(args.Positionals()[1]);
    const std::string fieldName = args.Value("--field").value_or("password");
    const auto area = FieldNamed(fieldName);
    // -1 means that no --timeout was given. 0 can't stand for that, because it is a valid choice:
    // leave the text there and don't wait.
    int seconds = -1;
    if (auto v = args.Value("--timeout")) {
        seconds = ParseNumber(*v, "--timeout");
        if (seconds < 0) throw UsageError("--timeout must be 0 or more");
    }
    // Before any password is asked: there must be a clipboard to put it on.
    ShellClipboard clipboard;
    if (seconds < 0) seconds = ClipboardSecondsSetting();

    SecretInput input(args.Has("--password-stdin"));
    CPasswordProfile profile;
    OpenProfile(path, input, profile);
    if (description) index = IndexOfDescription(profile, *description, path);
    const CPasswordItem* item = ItemAt(profile, index, path);
    SecretText text;
    AppendDisplayText(StoredText(item->*area), text);
    // The flag is true only for --timeout 0, where the tool returns without waiting and the text
    // has to outlast it.
    clipboard.Put(text.View(), seconds == 0);
    if (!clipboard.MarksSecrets())
        std::fputs(
            "kestrelle-cli: wl-copy serves plain text only: the text is not marked as a secret for clipboard "
            "managers\n",
            stderr);
    // The messages name the field and the index, never the text itself.
    const std::string what = "the " + fieldName + " of item " + std::to_string(index);
    if (seconds == 0) {
        std::fprintf(stderr, "kestrelle-cli: %s is on the clipboard; it is not cleared (--timeout 0)\n", what.c_str());
        return kExitOk;
    }
    // An interrupt ends the wait early but still clears: the signals are
    // taken here instead of ending the tool with the secret left behind.
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
    // sigtimedwait needs its signals blocked. From here on one that arrives before the wait begins
    // stays pending and is picked up by it, instead of ending the process before the clipboard is
    // cleared.
    sigprocmask(SIG_BLOCK, &stops, nullptr);
    std::fprintf(stderr, "kestrelle-cli: %s is on the clipboard for %d s\n", what.c_str(), seconds);
    std::fflush(stderr);
    // The deadline is fixed once on the steady clock, so neither a change of the system time nor a
    // repeated wait moves it.
    const auto deadline = std::chrono::steady_clock::now() + WaitSeconds(seconds);
    int stoppedBy = 0;
    // sigtimedwait may return early with an error, for instance when a handler for some other
    // signal ran. The loop then works out the time left and waits again; only a passed deadline or
    // one of the three signals ends it.
    for (;;) {
        const auto left = deadline - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero()) break;
        const auto secondsLeft = std::chrono::duration_cast<std::chrono::seconds>(left);
        // tv_nsec must stay below 1,000,000,000, so whole seconds are split off first: 2.5 s left
        // becomes 2 s and 500,000,000 ns.
        const timespec wait{
            static_cast<time_t>(secondsLeft.count()),
            static_cast<long>(std::chrono::duration_cast<std::chrono::nanoseconds>(left - secondsLeft).count())};
        const int sig = sigtimedwait(&stops, nullptr, &wait);
        if (sig > 0) {
            stoppedBy = sig;
            break;
        }
    }
    // The text is compared again because the user may have copied something else during the wait,
    // and that must survive. This runs after a signal as well as after the deadline.
    if (clipboard.ClearIfStillThere(text.View())) {
        std::fputs(stoppedBy ? "kestrelle-cli: interrupted; the clipboard was cleared\n"
                             : "kestrelle-cli: the clipboard was cleared\n",
                   stderr);
    } else {
        std::fputs("kestrelle-cli: the clipboard holds other text now; left as it is\n", stderr);
    }
    // Follows the shell's convention for a process ended by a signal: SIGINT (2) gives 130,
    // SIGTERM (15) gives 143. It applies even when the clipboard already held other text.
    return stoppedBy ? 128 + stoppedBy : kExitOk;
}

}  // namespace

CommandRow ClipCommand() {
    return {.name = "clip",
            .synopsis = "FILE INDEX [--field F]",
            .summary = "copy a password (or field) to the clipboard",
            .text = std::string("Usage: kestrelle-cli clip FILE INDEX|--description TEXT [--field F]\n"
                                "                    [--timeout S] [--password-stdin]\n"
                                "\n"
                                "Puts a field of the chosen item (the password unless --field says\n"
                                "otherwise) on the desktop's clipboard, waits, and then clears the clipboard\n"
                                "if it still holds that text. Under X11 the tool serves the clipboard\n"
                                "itself and marks the text as a secret for clipboard managers; under\n"
                                "Wayland it uses wl-copy and wl-paste, which cannot mark it.\n"
                                "\n") +
                    kChooseItemText,
            .options = {FieldOption("password, user-name, path-or-url, description or info"),
                        {.name = "--timeout",
                         .takesValue = true,
                         .valueName = "S",
                         .help = "seconds until it is cleared (default: the window program's\n"
                                 "setting, else " +
                                 std::to_string(kClipboardSecondsKey.defaultValue) +
                                 "); 0 puts it there and does not wait"},
                        ChooseByDescriptionOption(),
                        PasswordStdinOption()},
            .run = Run};
}

}  // namespace kestrelle::cli
