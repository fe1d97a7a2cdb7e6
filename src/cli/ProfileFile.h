// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Reading and saving profile files for the commands, with the errors the
// shell sees.
#include <string>
#include <string_view>

#include "store/PasswordProfile.h"

namespace kestrelle::cli {

// True when the file starts like a profile: at least the magic.
// Throws an input/output error when it cannot be read at all.
bool IsProfileFile(const std::string& path);

// Whether anything (file, link, folder) exists at path.
bool PathExists(const std::string& path);

// The profile name, read without the password. Throws when the file is no
// profile (status 1) or cannot be read (status 3).
std::string ReadName(const std::string& path);

// Throws a profile error (status 1) saying what the file is when it cannot
// be a profile (before any password is asked), an input/output error (3)
// when it cannot be read.
void CheckIsProfile(const std::string& path);

// Loads a profile. Throws a profile error (status 1) naming the file when it
// is no profile or the password is wrong (or the sealed header damaged), an
// input/output error (3) when it cannot be read. Returns what the load found
// among the item records (damaged ones skipped, a file ending early).
kestrelle::LoadReport LoadProfile(const std::string& path, const char* password, CPasswordProfile& profile);

// Checks the master password against the file's header only; throws as
// LoadProfile does.
void CheckPassword(const std::string& path, const char* password);

// Throws an input/output error when the file at path could not be replaced
// (not a regular file, no write permission), so that a change is refused
// before anything is asked.
void RefuseUnreplaceable(const std::string& path);

// Saves over an existing profile file through the atomic-replace helper;
// the old file stays whole when anything fails. Refuses when the file is no
// longer a profile.
void SaveProfile(const std::string& path, CPasswordProfile& profile);

// Writes a new profile file readable by its owner only; refuses when
// anything exists at path. Nothing is left at path when it fails.
void CreateProfile(const std::string& path, CPasswordProfile& profile);

// Writes bytes to path atomically, readable by its owner only (also when it
// replaces a file others could read). Without replace, refuses when anything
// exists at path.
void WriteNewFile(const std::string& path, std::string_view bytes, bool replace);

// The writes above hold back the interrupts while they run and, once their
// new file is in place, until the tool ends. True (with the path written)
// when an interrupt came after that: it is taken away, and the tool says
// that it came too late instead of ending as if nothing had been saved.
bool TakeLateInterrupt(std::string& path);

}  // namespace kestrelle::cli
