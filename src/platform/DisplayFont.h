// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stored font description (LogFontRecord of the settings record) and
// QFont, both ways, for the list view, printing and the font dialog.
#include <QFont>

#include "store/SettingsRecord.h"

namespace kestrelle::platform {

// Vertical logical dots per inch of the primary screen; 96 without a GUI
// application or screen. Font heights in the record are pixels at this dpi.
int ScreenDpiY();

// A negative height is the character height in pixels at dpiY, a positive
// one the cell height (taken as the same here); 0 keeps Qt's default size.
// Weight 0 means normal. The face name's bytes are UTF-8 when valid,
// Windows-1252 otherwise.
QFont FontFromLogFont(const LogFontRecord& lf, int dpiY = ScreenDpiY());

// The font as a record: negative height in pixels at dpiY, weight, italic,
// underline, strike-out, face name (UTF-8, cut to 31 bytes), character set
// "default"; the other fields zero.
LogFontRecord LogFontFromFont(const QFont& font, int dpiY = ScreenDpiY());

}  // namespace kestrelle::platform
