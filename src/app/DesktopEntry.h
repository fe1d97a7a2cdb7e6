// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// What the autostart entry and the file-type registration share: the
// program's own path, desktop entry quoting and escaping, and writing a small
// text file so that a failure never leaves it half written.
#include <QByteArray>
#include <QString>

namespace kestrelle {

// The running program's absolute path (also without an application object).
QString ProgramPath();

// path as one argument of a desktop entry's Exec line: quoted when it holds a
// reserved character, "%" doubled so it is never taken for a field code.
QString QuoteExecArgument(const QString& path);

// A desktop entry value escaped as the format asks (backslash, newline, tab,
// carriage return).
QString EscapeEntryValue(const QString& value);

// The value of an Exec key that starts the program at programPath, followed
// by arguments as written (field codes such as "%f" or switches).
QString ExecValue(const QString& programPath, const QString& arguments);

// Replaces path with bytes atomically (parent folders made as needed). A
// symbolic link is followed, so a linked file is replaced where it lives.
// false, with the reason in *error when given, on failure; path is then
// untouched.
bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error = nullptr);

}  // namespace kestrelle
