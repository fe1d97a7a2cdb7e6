// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The note of where a clear-text file (an export) stands under a temporary
// name for a moment: an atomic replacement names the finished file before it
// renames it into place, and a kill in between would leave every password in
// a hidden file. The journal ($XDG_STATE_HOME/kestrelle/, else
// ~/.local/state/kestrelle/; owner-only) holds the paths of such names
// while they may exist, and every start of either program removes what a
// killed one left.
#include <string>

namespace kestrelle {

// The journal file (its folder is made, owner-only, when a note is taken).
std::string CleartextJournalPath();

// Notes path (absolute) before a file of ours is given that name; false with
// error set when it cannot be noted, and then the name must not be made.
bool NoteCleartextTemporary(const std::string& path, std::string& error);

// Drops the note once the name is gone (renamed into place or removed).
void ForgetCleartextTemporary(const std::string& path);

// Removes the noted files a killed program left and drops their notes. A
// path is removed only while it is a regular file of this user with one of
// our temporary names that no live writer holds; the journal is outside
// input, so nothing else it names is touched. Notes of writers still at
// work stay.
void RemoveLeftCleartextTemporaries();

}  // namespace kestrelle
