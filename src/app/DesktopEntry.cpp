// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DesktopEntry.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <string>

#include "platform/StoreMessages.h"
#include "platform/UserStore.h"
#include "store/AtomicFile.h"

namespace kestrelle {

namespace {
// Characters that make an Exec argument need quotes.
bool IsReservedInExec(QChar c) {
    // "%" is not in the list because it is doubled with or without quotes and does not call for
    // them.
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    return reserved.contains(c);
}
}  // namespace

QString ProgramPath() {
    if (QCoreApplication::instance()) return QCoreApplication::applicationFilePath();
    // canonicalFilePath follows the link to the real program and gives an empty string when the
    // target no longer exists, so callers must be ready for an empty path.
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

// Takes two passes, because the opening quote and the backslashes depend on whether a reserved
// character occurs anywhere in the path. "/opt/my app/k%1" becomes "/opt/my app/k%%1" with the
// double quotes as part of the result.
QString QuoteExecArgument(const QString& path) {
    bool needsQuotes = false;
    for (QChar c : path) needsQuotes = needsQuotes || IsReservedInExec(c);
    QString arg;
    if (needsQuotes) arg += u'"';
    for (QChar c : path) {
        if (c == u'%') {
            arg += QStringLiteral("%%");  // not a field code
        } else if (needsQuotes && (c == u'"' || c == u'`' || c == u'$' || c == u'\\')) {
            // These four are themselves reserved, so their presence has already switched quoting
            // on and they never appear bare.
            arg += u'\\';
            arg += c;
        } else {
            arg += c;
        }
    }
    if (needsQuotes) arg += u'"';
    return arg;
}

QString EscapeEntryValue(const QString& value) {
    QString out;
    for (QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

QString ExecValue(const QString& programPath, const QString& arguments) {
    QString exec = QuoteExecArgument(programPath);
    // Appended without quoting, since QuoteExecArgument would turn "%f" into "%%f" and the field
    // code would be lost.
    if (!arguments.isEmpty()) exec += u' ' + arguments;
    // Escaping comes last and covers the whole value, because a reader undoes it before it splits
    // the arguments. The path /a$b is first quoted with one backslash before the "$", and that
    // backslash is then doubled.
    return EscapeEntryValue(exec);
}

bool WriteFileAtomically(const QString& path, const QByteArray& bytes, QString* error) {
    QString target = path;
    const QFileInfo info(path);
    if (info.isSymLink()) {
        const QString resolved = info.canonicalFilePath();
        if (!resolved.isEmpty()) target = resolved;  // a dangling link is replaced by the file
    }
    // Folders made here (autostart, applications, mime) are their owner's
    // alone whatever the umask: another user who may write in them could
    // replace what the desktop starts.
    if (!platform::MakePrivateFolder(QFileInfo(target).absolutePath())) {
        // Names the resolved target, which differs from path when a link was followed.
        if (error) *error = QStringLiteral("cannot create the folder of %1").arg(target);
        return false;
    }
    std::string reason;
    const bool written = AtomicReplaceFile(
        QFile::encodeName(target).toStdString(),
        [&bytes](CByteStream& out, std::string&) {
            out.Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
            return true;
        },
        reason);
    if (!written && error) *error = kestrelle::StoreMessage(reason);
    return written;
}

}  // namespace kestrelle
