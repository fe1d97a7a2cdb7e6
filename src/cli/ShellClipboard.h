#pragma once
// The desktop's clipboard from the shell, through the session's own
// programs: wl-copy / wl-paste under Wayland, xclip (or xsel) under X11.
// Texts travel on the helpers' standard input and output, never on their
// command lines.
#include <string>
#include <string_view>

#include "store/SecretText.h"

namespace kestrelle::cli {

class ShellClipboard {
public:
    // Picks the helpers for this session; throws an error naming what is
    // missing when there is no session or no helper for it.
    ShellClipboard();

    // Puts text on the clipboard (marked as a secret where the helper can).
    void Put(std::string_view text) const;
    // Whether the clipboard still holds exactly text.
    bool Holds(std::string_view text) const;
    // Empties the clipboard.
    void Clear() const;

    // The helper that puts the text, for messages.
    const char* Name() const { return m_name; }

private:
    enum class Kind { Wayland, Xclip, Xsel };
    Kind m_kind = Kind::Xclip;
    const char* m_name = "";
};

// Seconds the clipboard keeps a copied secret: "Settings/ClipboardSeconds"
// of the per-user store when it is set, else 30.
int ClipboardSecondsSetting();

}  // namespace kestrelle::cli
