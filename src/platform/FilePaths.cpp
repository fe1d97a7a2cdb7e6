// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/FilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QObject>

namespace kestrelle::platform {

// Puts paths and file kinds into the forms that the store's functions and the user's messages
// need.
std::string NativePath(const QString& path) { return QFile::encodeName(path).toStdString(); }

QString CleanAbsolute(const QString& path) {
    if (path.isEmpty()) return {};
    const QFileInfo info(path);
    // Qt returns an empty canonical path when the file does not exist. The fallback then only
    // tidies the text, so links in the parent folders stay unresolved.
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

QString KindText(FileKind kind) {
    switch (kind) {
    case FileKind::Folder: return QObject::tr("a folder");
    case FileKind::Pipe: return QObject::tr("a named pipe");
    case FileKind::Device: return QObject::tr("a device");
    case FileKind::Socket: return QObject::tr("a socket");
    case FileKind::Missing: return QObject::tr("missing");
    case FileKind::Regular: return QObject::tr("a file");
    // These leave the switch and share the final return, which also catches a value without a
    // case.
    case FileKind::Other:
    case FileKind::Unknown: break;
    }
    return QObject::tr("something else");
}

}  // namespace kestrelle::platform
