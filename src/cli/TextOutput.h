// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Turning stored item texts into what the shell shows.
#include <string>
#include <string_view>

#include "store/SecretText.h"

namespace kestrelle::cli {

// A stored text area up to its NUL.
std::string_view StoredText(const char* area);

// A stored text for display: valid UTF-8 as it is, anything else read as
// Windows-1252 and given as UTF-8.
std::string DisplayText(const char* area);
// The same, appended to a secret text without any plain copy on the way.
void AppendDisplayText(std::string_view stored, SecretText& out);

// UTF-8 text with every control character in a visible form, so that no
// text can move the terminal's cursor or break a line: \t, \n, \r, \e,
// \xHH for the other C0 controls and DEL, \u0080 to \u009f for the C1
// controls. A backslash stays as it is (Windows paths read as they are)
// unless the text has something else to escape: then it is shown as \\, so
// that a literal "\t" and a real tab differ.
std::string VisibleText(std::string_view utf8);
// The same, appended to a secret text.
void AppendVisibleText(std::string_view utf8, SecretText& out);
// Whether VisibleText would escape anything but a backslash in utf8.
bool NeedsEscapes(std::string_view utf8);
// AppendVisibleText with the choice for backslashes made by the caller (for
// a text shown in parts, as the lines of a field).
void AppendVisibleText(std::string_view utf8, bool escapeBackslash, SecretText& out);

// A JSON string literal (with its quotes) of UTF-8 text.
std::string JsonString(std::string_view utf8);
// The same, appended to a secret text.
void AppendJsonString(std::string_view utf8, SecretText& out);

}  // namespace kestrelle::cli
