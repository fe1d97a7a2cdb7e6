// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The desktop's clipboard from the shell: under X11 the tool's own
// selection server, which marks the text as a secret for clipboard
// managers; under Wayland the session's wl-copy / wl-paste, which serve
// plain text only. Texts travel on the helpers' standard input and output,
// never on their command lines.
#include <memory>
#include <string>
#include <string_view>

#include "store/SecretText.h"

namespace kestrelle::cli {

class XSelectionServer;

class ShellClipboard {
public:
    // Picks the way for this session (and under X11 starts the server, so
    // call it before any secret is read); throws an error naming what is
    // missing when there is no session or no helper for it.
    ShellClipboard();
    ~ShellClipboard();
    ShellClipboard(const ShellClipboard&) = delete;
    ShellClipboard& operator=(const ShellClipboard&) = delete;

    // Puts text on the clipboard. With stayAfterExit it stays there after
    // the tool ends; otherwise ClearIfStillThere ends it.
    void Put(std::string_view text, bool stayAfterExit);
    // Whether the text put is marked as a secret for clipboard managers.
    bool MarksSecrets() const { return m_server != nullptr; }
    // Empties the clipboard if it still holds text; false when another
    // program's text is there now (left as it is).
    bool ClearIfStillThere(std::string_view text);

private:
    bool Holds(std::string_view text) const;

    // Under X11; none under Wayland, where wl-copy serves.
    std::unique_ptr<XSelectionServer> m_server;
};

// Seconds the clipboard keeps a copied secret: "Settings/ClipboardSeconds"
// of the per-user store when it is set, else 30.
int ClipboardSecondsSetting();

}  // namespace kestrelle::cli
