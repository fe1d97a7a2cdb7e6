// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ShellClipboard.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <vector>

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QVariant>

#include "cli/CliError.h"
#include "cli/XSelectionServer.h"
#include "store/ByteStream.h"
#include "store/SettingsKeys.h"

namespace kestrelle::cli {

namespace {

// The per-user store holds a few short values; a bigger file is no store of ours.
constexpr off_t kMaxStoreBytes = 1 << 20;
// "999999" seconds, as before: more is no wait anyone means.
constexpr qsizetype kMaxSecondsDigits = 6;

bool OnPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = dirs.find(':', start);
        const std::string dir = dirs.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        // An empty entry is the current folder.
        const std::string candidate = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (access(candidate.c_str(), X_OK) == 0) return true;
        if (colon == std::string::npos) return false;
        start = colon + 1;
    }
}

bool Set(const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
}

// Runs a helper with input on its standard input. With output, its
// standard output is read into it; otherwise it goes to /dev/null (a
// helper that stays behind to serve the clipboard must not hold our pipe).
// Returns the exit status, or -1 when it did not run.
int RunHelper(const std::vector<std::string>& argv, std::string_view input, SecretText* output) {
    int in[2];
    int out[2] = {-1, -1};
    if (pipe2(in, O_CLOEXEC) != 0) throw IoError("cannot start " + argv[0]);
    if (output && pipe2(out, O_CLOEXEC) != 0) {
        close(in[0]);
        close(in[1]);
        throw IoError("cannot start " + argv[0]);
    }
    const pid_t pid = fork();
    if (pid < 0) throw IoError("cannot start " + argv[0]);
    if (pid == 0) {
        // clip holds back interrupts while it waits; a helper that stays to
        // serve the clipboard must not inherit that.
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        const int null = open("/dev/null", O_RDWR);
        dup2(in[0], 0);
        dup2(output ? out[1] : null, 1);
        dup2(null, 2);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(in[0]);
    if (output) close(out[1]);
    // Our own write end must not fail the tool when the helper ignores input.
    signal(SIGPIPE, SIG_IGN);
    std::size_t written = 0;
    while (written < input.size()) {
        const ssize_t n = write(in[1], input.data() + written, input.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<std::size_t>(n);
    }
    close(in[1]);
    if (output) {
        char buffer[4096];
        for (;;) {
            const ssize_t n = read(out[0], buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            output->Append(std::string_view(buffer, static_cast<std::size_t>(n)));
        }
        close(out[0]);
        SecureZero(buffer, sizeof buffer);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) return -1;
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace

ShellClipboard::ShellClipboard() {
    // An XWayland DISPLAY beside WAYLAND_DISPLAY does not make it X11: the
    // Wayland desktop's own tool serves its clipboard.
    if (Set("WAYLAND_DISPLAY")) {
        if (!OnPath("wl-copy") || !OnPath("wl-paste"))
            throw IoError("clip needs wl-copy and wl-paste (package wl-clipboard) in this Wayland session");
    } else if (Set("DISPLAY")) {
        m_server = std::make_unique<XSelectionServer>();
    } else {
        throw IoError("clip needs a desktop session: neither WAYLAND_DISPLAY nor DISPLAY is set");
    }
}

ShellClipboard::~ShellClipboard() = default;

void ShellClipboard::Put(std::string_view text, bool stayAfterExit) {
    if (m_server) {
        m_server->Serve(text, stayAfterExit);
        return;
    }
    // wl-copy stays behind to serve the text until another copy either way.
    if (RunHelper({"wl-copy"}, text, nullptr) != 0) throw IoError("wl-copy could not put the text on the clipboard");
}

bool ShellClipboard::Holds(std::string_view text) const {
    SecretText now;
    RunHelper({"wl-paste", "--no-newline"}, {}, &now);
    return now.View() == text;
}

bool ShellClipboard::ClearIfStillThere(std::string_view text) {
    if (m_server) return m_server->End();
    if (!Holds(text)) return false;
    RunHelper({"wl-copy", "--clear"}, {}, nullptr);
    return true;
}

int ClipboardSecondsSetting() {
    constexpr int kDefault = kClipboardSecondsKey.defaultValue;
    // The window program's per-user store, found as it finds it.
    const QString path = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                         QStringLiteral("/Velmora/Kestrelle.conf");
    // Only a regular file is read: a pipe in its place must not block the
    // tool, and QSettings would wait on it. A store this large is not ours.
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size > kMaxStoreBytes)
        return kDefault;
    try {
        const QSettings store(path, QSettings::IniFormat);
        const QVariant value = store.value(QString::fromLatin1(kClipboardSecondsKey.section) + u'/' +
                                           QString::fromLatin1(kClipboardSecondsKey.name));
        if (store.status() != QSettings::NoError || value.typeId() != QMetaType::QString) return kDefault;
        // A plain count of seconds, as the window program writes it; anything
        // else (a sign, a list, more digits than any wait) is no setting.
        const QString text = value.toString();
        if (text.isEmpty() || text.size() > kMaxSecondsDigits ||
            !std::all_of(text.begin(), text.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
            return kDefault;
        return text.toInt();
    } catch (const std::bad_alloc&) {
        // A damaged store that claims more than there is.
        return kDefault;
    }
}

}  // namespace kestrelle::cli
