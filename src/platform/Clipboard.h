#pragma once
// Secrets on the system clipboard. A password or user name goes there as
// plain text with the hint that keeps clipboard managers from recording it
// (x-kde-passwordManagerHint: secret). A password is taken off again after
// the delay of the per-user value "Settings/ClipboardSeconds" (30 seconds
// when unset, 0 for never), but only while the clipboard still holds what
// this program put there.
#include <QString>

#include "store/SecretText.h"

class QMimeData;

namespace kestrelle::platform {

inline constexpr int kDefaultClipboardSeconds = 30;

// Adds the hint that the data is a secret.
void MarkAsSecret(QMimeData& data);

// The delay before a copied password is cleared, in seconds; 0: never.
// Negative or unreadable values give the default.
int ClipboardClearSeconds();

// Replaces the clipboard's whole content with the text (its bytes shown as
// UTF-8, or Windows-1252 when not valid UTF-8) marked as a secret.
void CopyUserNameToClipboard(const kestrelle::SecretText& text);
// The same, and clears it again after ClipboardClearSeconds().
void CopyPasswordToClipboard(const kestrelle::SecretText& text);

// Empties the clipboard (the exit path, when the settings ask for it).
void EmptyClipboard();

}  // namespace kestrelle::platform
