// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Profiles opened by double-clicking them in the file manager: the Linux form
// of the shell file-type registration, per user and made on demand only.
//
// Register writes
//  - $XDG_DATA_HOME/mime/packages/kestrelle.xml: the shared-mime-info type
//    application/x-kestrelle-profile ("Kestrelle Profile"), glob "*.KSF"
//    (matched in any case) and the profile's first bytes "KSTL01";
//  - $XDG_DATA_HOME/applications/kestrelle.desktop: the program's entry with
//    Exec = this program's absolute path and %f, MimeType = that type, and
//    X-Kestrelle-Registered=true to mark it as written here. It has the id of
//    the entry the installed package ships, so for this user it takes that
//    entry's place (one menu entry, pointing at the program that registered);
//  - [Default Applications] of $XDG_CONFIG_HOME/mimeapps.list: our type
//    opened by kestrelle.desktop (every other line kept as it was);
// and then refreshes the MIME and desktop databases of $XDG_DATA_HOME.
//
// When another program's type already claims "*.KSF" (in any installed
// shared-mime-info data), Register changes nothing at all: no type, no entry
// and no default, since an entry for a type nobody resolves to would only
// clutter "Open With" and the default would name a type that is not ours.
//
// A kestrelle.desktop of the user's own (without the mark, say from a menu
// editor) is never overwritten or removed; the type and the default still
// name that id.
//
// Unregister removes only what is ours: our package file, our marked entry,
// and our type's default line when it names kestrelle.desktop; then refreshes
// the databases. Both work silently; the result is for callers that care.
#include <QString>
#include <QStringList>

namespace kestrelle {

inline constexpr char kProfileMimeType[] = "application/x-kestrelle-profile";
inline constexpr char kProfileDesktopId[] = "kestrelle.desktop";

// Where the user's and the system's data live ($XDG_DATA_HOME,
// $XDG_CONFIG_HOME, $XDG_DATA_DIRS with the defaults the base directory
// rules give when unset or empty).
struct FileTypeLocations {
    QString dataHome;
    QString configHome;
    QStringList dataDirs;
    static FileTypeLocations FromEnvironment();

    QString MimePackagePath() const;   // dataHome/mime/packages/kestrelle.xml
    QString DesktopEntryPath() const;  // dataHome/applications/kestrelle.desktop
    QString MimeAppsListPath() const;  // configHome/mimeapps.list
};

struct FileTypeResult {
    // Another program's type that claims "*.KSF" (Register did nothing), or empty.
    QString claimedBy;
    bool typeChanged = false;     // our package file written or removed
    bool entryChanged = false;    // our desktop entry written or removed
    bool defaultChanged = false;  // mimeapps.list rewritten
    // false when the tool is not installed or failed.
    bool mimeDatabaseRefreshed = false;
    bool desktopDatabaseRefreshed = false;
    QStringList errors;  // files that could not be written or removed
};

FileTypeResult RegisterFileType(const FileTypeLocations& where, const QString& programPath);
FileTypeResult UnregisterFileType(const FileTypeLocations& where);

// The type other than ours that claims "*.KSF" in the installed
// shared-mime-info data (mime/globs2 and mime/packages/*.xml of dataHome and
// every data dir), or an empty text.
QString ForeignProfileGlobOwner(const FileTypeLocations& where);

// The texts written (exposed for tests and for the install step to agree).
QByteArray ProfileMimePackageText();
QByteArray ProfileDesktopEntryText(const QString& programPath);

// mimeapps.list with our default set (added to [Default Applications],
// replacing an earlier line for our type) or taken away (our id removed from
// our type's line, the line dropped when nothing is left, an emptied
// [Default Applications] header dropped too). Everything else unchanged.
QByteArray WithProfileDefault(const QByteArray& mimeAppsList);
QByteArray WithoutProfileDefault(const QByteArray& mimeAppsList);

}  // namespace kestrelle
