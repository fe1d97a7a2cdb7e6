// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Stored texts are bytes: valid UTF-8 is shown as UTF-8, anything else as
// Windows-1252, so files made on the format's home platform read correctly.
#include <string>
#include <string_view>

#include "store/SecretText.h"

namespace kestrelle {

bool IsValidUtf8(std::string_view bytes) noexcept;

// Returns the text as UTF-8 for display.
std::string StoredTextToUtf8(std::string_view bytes);

// The same, appended to a secret text (a password) without a plain copy on the way.
void AppendStoredTextAsUtf8(std::string_view bytes, SecretText& out);

// The same decision, giving code points.
std::u32string DecodeStoredText(std::string_view bytes);

// Windows-1252 byte to Unicode code point (undefined bytes map to the C1 control).
char32_t Windows1252ToCodePoint(unsigned char byte) noexcept;

// The same text as Windows-1252 bytes, for a UTF-8 text that is not plain
// ASCII and whose every character has a Windows-1252 byte; false (out left
// empty) otherwise. out is a SecretText: the text may be a password.
bool Utf8ToWindows1252(std::string_view utf8, SecretText& out);

}  // namespace kestrelle
