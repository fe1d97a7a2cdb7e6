// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The starts that end before any window: --help, --version, a switch not
// known, -Unregister, and the requests to the running instance
// (--copy-password, --copy-user-name, --show-hide, --lock). None of them
// needs a display, reads or saves the settings, or touches the clipboard.
#include <cstdio>
#include <optional>

class CKestrelleCommandLineInfo;

namespace kestrelle::app {

// What --version prints (ends with a line break).
const char* VersionText();

// The exit status when commandLine asks for one of the starts above (done
// here, messages to out and err), nothing for a start with a window. The
// unregistration and the requests need a QCoreApplication.
std::optional<int> RunWithoutWindow(const CKestrelleCommandLineInfo& commandLine, std::FILE* out, std::FILE* err);

// Whether commandLine asks for a start that RunWithoutWindow carries out.
bool EndsWithoutWindow(const CKestrelleCommandLineInfo& commandLine);

}  // namespace kestrelle::app
