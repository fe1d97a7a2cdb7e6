// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SecretInput.h"

#include <termios.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace kestrelle::cli {

namespace {

// The terminal settings to put back if a signal ends the program while
// echo is off.
struct termios g_savedTerminal;
volatile sig_atomic_t g_echoOff = 0;

void RestoreTerminalAndReraise(int sig) {
    if (g_echoOff) tcsetattr(STDIN_FILENO, TCSAFLUSH, &g_savedTerminal);
    signal(sig, SIG_DFL);
    raise(sig);
}

// Reads one line from fd 0 byte by byte, so that nothing after it is taken
// from the stream. Returns false at end of input before any byte.
bool ReadLineFromStdin(SecretText& out, const std::string& what) {
    out.Clear();
    bool gotAny = false;
    for (;;) {
        char c = 0;
        const ssize_t n = read(STDIN_FILENO, &c, 1);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw IoError("cannot read " + what + " from standard input: " + std::strerror(errno));
        }
        if (n == 0) break;
        gotAny = true;
        if (c == '\n') break;
        out.PushBack(c);  // growing wipes the block it leaves
    }
    // A line from a file written on another platform ends in CR LF.
    if (!out.Empty() && out.View().back() == '\r') out.Truncate(out.Size() - 1);
    return gotAny;
}

void RejectNul(const SecretText& s, const std::string& what) {
    if (s.View().find('\0') != std::string_view::npos) throw UsageError(what + " contains a NUL byte");
}

}  // namespace

void SecretInput::RequireSource() const {
    if (m_fromStdin || isatty(STDIN_FILENO)) return;
    throw UsageError(
        "no terminal to ask the password at; give --password-stdin and write it "
        "as the first line of standard input");
}

void SecretInput::AskAtTerminal(const std::string& prompt, SecretText& out) {
    RequireSource();
    struct termios saved;
    if (tcgetattr(STDIN_FILENO, &saved) != 0)
        throw IoError(std::string("cannot use the terminal: ") + std::strerror(errno));
    struct termios quiet = saved;
    quiet.c_lflag &= ~static_cast<tcflag_t>(ECHO);
    quiet.c_lflag |= ECHONL;

    g_savedTerminal = saved;
    g_echoOff = 1;
    auto oldInt = signal(SIGINT, RestoreTerminalAndReraise);
    auto oldTerm = signal(SIGTERM, RestoreTerminalAndReraise);
    auto oldHup = signal(SIGHUP, RestoreTerminalAndReraise);
    // Echo goes off before the prompt shows, so nothing typed after the
    // prompt can appear on the screen.
    tcsetattr(STDIN_FILENO, TCSAFLUSH, &quiet);

    std::fputs(prompt.c_str(), stderr);
    std::fflush(stderr);

    bool ok = false;
    std::string failure;
    try {
        ok = ReadLineFromStdin(out, "the password");
    } catch (const CliError& e) {
        failure = e.what();
    }

    tcsetattr(STDIN_FILENO, TCSAFLUSH, &saved);
    g_echoOff = 0;
    signal(SIGINT, oldInt);
    signal(SIGTERM, oldTerm);
    signal(SIGHUP, oldHup);

    if (!failure.empty()) throw IoError(failure);
    if (!ok) throw UsageError("no password entered");
}

void SecretInput::ReadExisting(const std::string& what, SecretText& out) {
    if (m_fromStdin) {
        if (!ReadLineFromStdin(out, what)) throw UsageError("standard input ended before " + what);
    } else {
        std::string prompt = what + ": ";
        prompt[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(prompt[0])));
        AskAtTerminal(prompt, out);
    }
    RejectNul(out, what);
}

void SecretInput::ReadNew(const std::string& what, std::size_t maxLength, SecretText& out) {
    if (m_fromStdin) {
        if (!ReadLineFromStdin(out, what)) throw UsageError("standard input ended before " + what);
    } else {
        std::string prompt = what;
        prompt[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(prompt[0])));
        AskAtTerminal(prompt + ": ", out);
        SecretText again;
        AskAtTerminal(prompt + " again: ", again);
        if (!(again == out)) throw UsageError("the two entries of " + what + " differ; nothing was changed");
    }
    RejectNul(out, what);
    if (out.Size() > maxLength) throw UsageError(what + " is longer than " + std::to_string(maxLength) + " bytes");
}

void SecretInput::ReadStdinLine(const std::string& what, SecretText& out) {
    if (!ReadLineFromStdin(out, what)) throw UsageError("standard input ended before " + what);
    RejectNul(out, what);
}

}  // namespace kestrelle::cli
