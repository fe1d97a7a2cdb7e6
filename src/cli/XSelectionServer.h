// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The X11 CLIPBOARD served by a small process of the tool's own: it offers
// the text as UTF-8 and Latin-1 text and, beside it, the target
// x-kde-passwordManagerHint = "secret" that tells clipboard managers not to
// record it (a helper such as xclip serves one target per process).
//
// The server is forked before any secret is read, so its memory holds the
// one text it is handed over a socket and nothing else of the profile. It
// ends when another program takes the clipboard, when the tool tells it to
// (or the tool is gone), or on INT, TERM or HUP; it then empties the
// clipboard only if it still owns it, and wipes its copy of the text.
#include <sys/types.h>

#include <string_view>

namespace kestrelle::cli {

class XSelectionServer {
public:
    // Starts the server and waits until it is connected to $DISPLAY;
    // throws an IoError naming the display when it cannot connect.
    XSelectionServer();
    // Ends a server that still waits for its text or serves while the tool
    // waits; one that was left serving (stayAfterExit) goes on.
    ~XSelectionServer();
    XSelectionServer(const XSelectionServer&) = delete;
    XSelectionServer& operator=(const XSelectionServer&) = delete;

    // Hands text over and returns once the server owns the clipboard. With
    // stayAfterExit it keeps serving after the tool ends, until another
    // program copies something.
    void Serve(std::string_view text, bool stayAfterExit);
    // Ends the server. True when it still held the clipboard and emptied
    // it; false when another program had taken the clipboard meanwhile.
    bool End();

private:
    // Waits for the server's "done"; throws its error when it failed.
    void AwaitDone();
    void Reap();

    pid_t m_pid = -1;
    int m_socket = -1;
};

}  // namespace kestrelle::cli
