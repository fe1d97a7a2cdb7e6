// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/XSelectionServer.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/signalfd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "cli/CliError.h"
#include "store/SecretText.h"
#include "store/SecureMemory.h"

namespace kestrelle::cli {

namespace {

// The server's replies on the socket: one byte for "done", or a sentence
// after kFailed up to the end of the stream.
constexpr char kDone = '+';
constexpr char kFailed = '-';
// What the tool asks for with the text.
constexpr char kStay = 's';
constexpr char kWait = 'w';
// Item texts are at most 598 bytes; anything far larger is not ours.
constexpr std::uint32_t kLongestText = 1u << 16;

// How the server ends, as its exit status.
enum ServerEnd { kCleared = 0, kTakenOver = 1, kFailedToServe = 2 };

bool SendAll(int socket, const void* data, std::size_t size) {
    const char* bytes = static_cast<const char*>(data);
    while (size > 0) {
        const ssize_t n = send(socket, bytes, size, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

bool ReceiveAll(int socket, void* data, std::size_t size) {
    char* bytes = static_cast<char*>(data);
    while (size > 0) {
        const ssize_t n = recv(socket, bytes, size, 0);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        bytes += n;
        size -= static_cast<std::size_t>(n);
    }
    return true;
}

std::string DisplayName() {
    const char* display = std::getenv("DISPLAY");
    return display ? display : "";
}

// Latin-1 for the STRING target: the UTF-8 text's characters up to U+00FF,
// or false when it has others.
bool ToLatin1(std::string_view utf8, SecretText& latin1) {
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        if (lead < 0x80) {
            latin1.PushBack(static_cast<char>(lead));
            continue;
        }
        if ((lead != 0xC2 && lead != 0xC3) || i + 1 == utf8.size()) return false;
        const auto next = static_cast<unsigned char>(utf8[++i]);
        if ((next & 0xC0) != 0x80) return false;
        latin1.PushBack(static_cast<char>(((lead & 0x1F) << 6) | (next & 0x3F)));
    }
    return true;
}

// The forked process that owns the clipboard.
class Server {
public:
    explicit Server(int tool) : m_tool(tool) {}

    [[noreturn]] void Run() {
        std::string error;
        if (!Connect(error)) Fail(error);
        if (!SendAll(m_tool, &kDone, 1)) End(kFailedToServe);
        char mode = 0;
        if (!ReceiveText(mode)) End(kFailedToServe);  // the tool stopped before it had a text
        if (!TakeClipboard(error)) Fail(error);
        if (!SendAll(m_tool, &kDone, 1)) End(GiveUp());
        if (mode == kStay) {
            close(m_tool);
            m_tool = -1;
        }
        End(Serve());
    }

private:
    struct Atoms {
        xcb_atom_t clipboard, targets, timestamp, utf8, plainUtf8, text, hint;
    };

    [[noreturn]] void Fail(const std::string& error) {
        const std::string message = kFailed + error;
        SendAll(m_tool, message.data(), message.size());
        End(kFailedToServe);
    }

    // The copy of the text is wiped here; the process then leaves without
    // running the tool's exit handlers, which belong to the tool.
    [[noreturn]] void End(int status) {
        m_text.Clear();
        if (m_connection) xcb_disconnect(m_connection);
        _exit(status);
    }

    bool Connect(std::string& error) {
        int screenNumber = 0;
        m_connection = xcb_connect(nullptr, &screenNumber);
        if (xcb_connection_has_error(m_connection)) {
            error = "clip cannot open the X display \"" + DisplayName() + "\"";
            return false;
        }
        xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
        for (int i = 0; i < screenNumber && screens.rem > 0; ++i) xcb_screen_next(&screens);
        if (screens.rem == 0) {
            error = "clip finds no screen on the X display \"" + DisplayName() + "\"";
            return false;
        }
        // An unmapped window of our own: the owner of the selection, and
        // where the time stamp for taking it comes from.
        m_window = xcb_generate_id(m_connection);
        const std::uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screens.data->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK, &events);
        const char* names[] = {"CLIPBOARD",
                               "TARGETS",
                               "TIMESTAMP",
                               "UTF8_STRING",
                               "text/plain;charset=utf-8",
                               "TEXT",
                               "x-kde-passwordManagerHint"};
        xcb_intern_atom_cookie_t cookies[std::size(names)];
        for (std::size_t i = 0; i < std::size(names); ++i)
            cookies[i] = xcb_intern_atom(m_connection, 0, static_cast<std::uint16_t>(std::strlen(names[i])), names[i]);
        xcb_atom_t atoms[std::size(names)] = {};
        for (std::size_t i = 0; i < std::size(names); ++i) {
            xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(m_connection, cookies[i], nullptr);
            if (reply) atoms[i] = reply->atom;
            std::free(reply);
        }
        if (std::find(std::begin(atoms), std::end(atoms), XCB_ATOM_NONE) != std::end(atoms)) {
            error = "clip lost the X display \"" + DisplayName() + "\"";
            return false;
        }
        m_atoms = {atoms[0], atoms[1], atoms[2], atoms[3], atoms[4], atoms[5], atoms[6]};
        return true;
    }

    bool ReceiveText(char& mode) {
        std::uint32_t length = 0;
        if (!ReceiveAll(m_tool, &mode, 1) || !ReceiveAll(m_tool, &length, sizeof length)) return false;
        if ((mode != kStay && mode != kWait) || length > kLongestText) return false;
        char chunk[512];
        bool whole = true;
        while (length > 0 && whole) {
            const std::size_t part = std::min<std::size_t>(length, sizeof chunk);
            whole = ReceiveAll(m_tool, chunk, part);
            if (whole) m_text.Append(std::string_view(chunk, part));
            length -= static_cast<std::uint32_t>(part);
        }
        SecureZero(chunk, sizeof chunk);
        return whole;
    }

    bool TakeClipboard(std::string& error) {
        // Ownership is taken at a real server time (from an empty property
        // change on our window), so that giving it up later cannot undo a
        // newer owner's copy.
        xcb_change_property(m_connection, XCB_PROP_MODE_APPEND, m_window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, 0,
                            nullptr);
        xcb_flush(m_connection);
        while (xcb_generic_event_t* event = xcb_wait_for_event(m_connection)) {
            const bool stamped = (event->response_type & 0x7F) == XCB_PROPERTY_NOTIFY;
            if (stamped) m_since = reinterpret_cast<xcb_property_notify_event_t*>(event)->time;
            std::free(event);
            if (stamped) break;
        }
        xcb_set_selection_owner(m_connection, m_window, m_atoms.clipboard, m_since);
        if (!Owns()) {
            error = "clip could not take the clipboard of the X display \"" + DisplayName() + "\"";
            return false;
        }
        return true;
    }

    bool Owns() {
        xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, m_atoms.clipboard), nullptr);
        const bool ours = reply && reply->owner == m_window;
        std::free(reply);
        return ours;
    }

    int Serve() {
        sigset_t stops;
        sigemptyset(&stops);
        for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
        const int signals = signalfd(-1, &stops, SFD_CLOEXEC);
        pollfd watched[3] = {
            {xcb_get_file_descriptor(m_connection), POLLIN, 0}, {signals, POLLIN, 0}, {m_tool, POLLIN, 0}};
        for (;;) {
            while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
                const int type = event->response_type & 0x7F;
                bool lost = false;
                if (type == XCB_SELECTION_REQUEST) {
                    Answer(*reinterpret_cast<xcb_selection_request_event_t*>(event));
                } else if (type == XCB_SELECTION_CLEAR) {
                    const auto* clear = reinterpret_cast<xcb_selection_clear_event_t*>(event);
                    // Someone else copied: their text stays.
                    lost = clear->owner == m_window && clear->selection == m_atoms.clipboard;
                }
                std::free(event);
                if (lost) return kTakenOver;
            }
            // A display that went away took its clipboard with it.
            if (xcb_connection_has_error(m_connection)) return kTakenOver;
            xcb_flush(m_connection);
            const nfds_t count = m_tool >= 0 ? 3 : 2;
            if (poll(watched, count, -1) < 0 && errno != EINTR) return GiveUp();
            // A signal, or the tool saying it is time (or being gone).
            if (watched[1].revents != 0) return GiveUp();
            if (count == 3 && watched[2].revents != 0) return GiveUp();
        }
    }

    // Empties the clipboard if it still holds our text. The round trip
    // after it means the clipboard is empty before the tool hears so.
    int GiveUp() {
        if (!Owns()) return kTakenOver;
        xcb_set_selection_owner(m_connection, XCB_NONE, m_atoms.clipboard, m_since);
        xcb_get_selection_owner_reply_t* reply = xcb_get_selection_owner_reply(
            m_connection, xcb_get_selection_owner(m_connection, m_atoms.clipboard), nullptr);
        const bool empty = reply && reply->owner == XCB_NONE;
        std::free(reply);
        return empty ? kCleared : kTakenOver;
    }

    void Answer(const xcb_selection_request_event_t& request) {
        // Obsolete requestors name no property; the target's name is used.
        const xcb_atom_t property = request.property == XCB_NONE ? request.target : request.property;
        const bool served = request.owner == m_window && request.selection == m_atoms.clipboard &&
                            (request.time == XCB_CURRENT_TIME || request.time >= m_since) &&
                            Reply(request.requestor, property, request.target);
        xcb_selection_notify_event_t notify{};
        notify.response_type = XCB_SELECTION_NOTIFY;
        notify.time = request.time;
        notify.requestor = request.requestor;
        notify.selection = request.selection;
        notify.target = request.target;
        notify.property = served ? property : XCB_NONE;  // None tells a refusal
        xcb_send_event(m_connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                       reinterpret_cast<const char*>(&notify));
    }

    // Writes the target's data into the requestor's property; false for a
    // target we do not serve (MULTIPLE among them) or data too large for
    // one request (which would need INCR; item texts never are).
    bool Reply(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t target) {
        const Atoms& a = m_atoms;
        if (target == a.targets) {
            const xcb_atom_t offered[] = {a.targets, a.timestamp, a.utf8, a.plainUtf8, XCB_ATOM_STRING, a.text, a.hint};
            return Write(requestor, property, XCB_ATOM_ATOM, 32, offered, std::size(offered));
        }
        if (target == a.timestamp) return Write(requestor, property, XCB_ATOM_INTEGER, 32, &m_since, 1);
        if (target == a.utf8 || target == a.plainUtf8) return WriteText(requestor, property, target, m_text.View());
        if (target == a.hint) return WriteText(requestor, property, target, "secret");
        if (target == XCB_ATOM_STRING || target == a.text) {
            // TEXT leaves the encoding to us: Latin-1 where it can carry the
            // text, else UTF-8; STRING is Latin-1 or nothing.
            SecretText latin1;
            if (ToLatin1(m_text.View(), latin1)) return WriteText(requestor, property, XCB_ATOM_STRING, latin1.View());
            return target == a.text && WriteText(requestor, property, a.utf8, m_text.View());
        }
        return false;
    }

    bool WriteText(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, std::string_view bytes) {
        return Write(requestor, property, type, 8, bytes.data(), bytes.size());
    }

    bool Write(xcb_window_t requestor, xcb_atom_t property, xcb_atom_t type, std::uint8_t format, const void* data,
               std::size_t count) {
        const std::size_t limit =
            4u * xcb_get_setup(m_connection)->maximum_request_length - sizeof(xcb_change_property_request_t);
        if (count * (format / 8) > limit) return false;
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, property, type, format,
                            static_cast<std::uint32_t>(count), data);
        return true;
    }

    int m_tool;
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_window = XCB_NONE;
    xcb_timestamp_t m_since = XCB_CURRENT_TIME;
    Atoms m_atoms{};
    SecretText m_text;
};

// The server leaves the tool's terminal and session (Ctrl+C in the shell is
// the tool's to handle; a server left serving outlives the terminal) and
// keeps no descriptor of the tool's but its socket, so nothing that reads
// the tool's output waits for the server.
int Detach(int socket) {
    setsid();
    sigset_t stops;
    sigemptyset(&stops);
    for (int sig : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&stops, sig);
    sigprocmask(SIG_SETMASK, &stops, nullptr);
    signal(SIGPIPE, SIG_IGN);
    const int kept = fcntl(socket, F_DUPFD_CLOEXEC, 3);
    const int null = open("/dev/null", O_RDWR | O_CLOEXEC);
    for (int fd = 0; fd < 3; ++fd) dup2(null, fd);
    close_range(3, static_cast<unsigned>(kept) - 1, 0);
    close_range(static_cast<unsigned>(kept) + 1, ~0u, 0);
    return kept;
}

}  // namespace

XSelectionServer::XSelectionServer() {
    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pair) != 0)
        throw IoError("clip cannot start its clipboard server: " + std::string(std::strerror(errno)));
    const pid_t pid = fork();
    if (pid < 0) {
        close(pair[0]);
        close(pair[1]);
        throw IoError("clip cannot start its clipboard server: " + std::string(std::strerror(errno)));
    }
    if (pid == 0) {
        close(pair[0]);
        const int socket = Detach(pair[1]);
        if (socket < 0) _exit(kFailedToServe);
        Server(socket).Run();
    }
    close(pair[1]);
    m_pid = pid;
    m_socket = pair[0];
    AwaitDone();
}

XSelectionServer::~XSelectionServer() { Reap(); }

void XSelectionServer::Serve(std::string_view text, bool stayAfterExit) {
    const char mode = stayAfterExit ? kStay : kWait;
    const auto length = static_cast<std::uint32_t>(text.size());
    if (text.size() > kLongestText || !SendAll(m_socket, &mode, 1) || !SendAll(m_socket, &length, sizeof length) ||
        !SendAll(m_socket, text.data(), text.size())) {
        Reap();
        throw IoError("clip could not hand the text to its clipboard server");
    }
    AwaitDone();
    if (stayAfterExit) {
        // Left to serve on its own; the tool no longer tells it anything.
        close(m_socket);
        m_socket = -1;
        m_pid = -1;
    }
}

bool XSelectionServer::End() {
    if (m_pid < 0) return false;
    close(m_socket);  // the server's sign to end
    m_socket = -1;
    int status = 0;
    while (waitpid(m_pid, &status, 0) < 0 && errno == EINTR) {
    }
    m_pid = -1;
    return WIFEXITED(status) && WEXITSTATUS(status) == kCleared;
}

void XSelectionServer::AwaitDone() {
    char first = 0;
    if (ReceiveAll(m_socket, &first, 1) && first == kDone) return;
    std::string error;
    char c = 0;
    while (first == kFailed && error.size() < 500 && ReceiveAll(m_socket, &c, 1)) error.push_back(c);
    Reap();
    throw IoError(error.empty() ? "clip's clipboard server stopped" : error);
}

void XSelectionServer::Reap() {
    if (m_socket >= 0) close(m_socket);
    m_socket = -1;
    if (m_pid > 0) {
        while (waitpid(m_pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    }
    m_pid = -1;
}

}  // namespace kestrelle::cli
