// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Recovery copies: what the program keeps of a modified profile when it is
// ended without the user being asked (a logout, a shutdown, a closed
// terminal, SIGTERM, SIGHUP, SIGINT), so that the changes are not lost.
//
// A copy is the profile exactly as a save would write it, sealed under the
// profile's own master-password digest (a locked profile's copy is its
// sealed image), so it holds nothing in the clear but the profile name, as
// every profile file does. Copies live owner-only (files 0600, folder 0700)
// in $XDG_STATE_HOME/kestrelle/recovery/ (~/.local/state/kestrelle/recovery/
// without it), written atomically, one per profile file: a hash of the
// file's absolute path plus ".KSF". A profile that was never saved has no
// file to come back to: its copy has a name of its own ("unsaved-" and a
// random id), which the next start offers to restore.
//
// The next open of the profile, once its master password proved right,
// offers the copy: Yes shows the profile with those changes, modified; No
// deletes the copy. A copy goes when the profile is saved or its changes
// are discarded.
#include <QString>
#include <QStringList>

class CKestrelleDoc;
class CProfileList;

namespace kestrelle::recovery {

// The folder the copies are kept in (not made here).
QString Folder();
// The copy of the profile file at profilePath (made absolute).
QString CopyPathFor(const QString& profilePath);

// Writes the copy of a modified profile (a locked one as its sealed image);
// true when one was written. Unmodified and closing profiles have none.
// error says why a write failed.
bool KeepCopy(CKestrelleDoc& document, QString* error = nullptr);
// KeepCopy for every open profile; the number of copies written.
int KeepCopies(CProfileList& profiles);
// Deletes the copy of document (of its file, or its own), and of alsoPath
// when given (a Save As over a file whose copy is now out of date).
void DropCopy(CKestrelleDoc& document, const QString& alsoPath = QString());

// The copies of profiles that had no file yet, oldest first.
QStringList UnsavedCopies();
// The profile name stored in a copy (readable without its password).
QString ProfileNameIn(const QString& copy);

// After document opened path: when a copy of path exists, asks whether to
// restore it. Yes reads the copy into the profile (modified); when the
// changes were made under another master password, that password is asked
// (cancelled: the copy stays for the next open). No deletes the copy.
void OfferCopy(CKestrelleDoc& document, const QString& path);

}  // namespace kestrelle::recovery
