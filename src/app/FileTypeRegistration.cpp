// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/FileTypeRegistration.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamReader>

#include "app/DesktopEntry.h"

namespace kestrelle {

namespace {

// Registers the profile file type for one user, and takes that back, by means of a MIME package, a
// desktop entry and a line in mimeapps.list. Registration first looks for another type that claims
// the same file pattern and stops before writing if it finds one. Otherwise each step notes its
// success or error in a shared FileTypeResult and the next step still runs, with the database
// tools started last. Removal takes away only what it recognises as its own. The list is edited as
// bytes in memory and written only when the text has changed.
const QString kOurType = QString::fromLatin1(kProfileMimeType);
const QString kOurId = QString::fromLatin1(kProfileDesktopId);
// Written by ProfileDesktopEntryText and looked for by IsOurEntry. If it changes, entries already
// on disk count as the user's own and are neither updated nor removed.
const QByteArray kOwnMark = QByteArrayLiteral("X-Kestrelle-Registered=true");
const QByteArray kDefaultsSection = QByteArrayLiteral("[Default Applications]");

// A base directory variable: absolute paths only (the rules say to ignore
// relative ones), the default when nothing usable is left.
QStringList BaseDirs(const char* variable, const QStringList& fallback) {
    // "rel:/a//b" gives just "/a/b": the relative part is dropped and the rest cleaned.
    // FromEnvironment takes the first item for the two home folders, which works because the
    // result is never empty as long as the fallback is not.
    QStringList dirs;
    for (const QString& dir : QString::fromLocal8Bit(qgetenv(variable)).split(u':', Qt::SkipEmptyParts))
        if (QDir::isAbsolutePath(dir)) dirs << QDir::cleanPath(dir);
    return dirs.isEmpty() ? fallback : dirs;
}

// Compares the whole pattern, so "*.KSF" matches but "*.ksf2" does not.
bool ClaimsProfileFiles(const QString& glob) { return glob.compare(QLatin1String("*.ksf"), Qt::CaseInsensitive) == 0; }

// "weight:type:glob[:flags]" lines of a generated glob list.
QString ForeignOwnerInGlobs2(const QString& path) {
    QFile file(path);
    // A list that is missing or cannot be opened counts as no claim, and the search goes on
    // elsewhere.
    if (!file.open(QIODevice::ReadOnly)) return QString();
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.isEmpty() || line.startsWith(u'#')) continue;
        const QStringList fields = line.split(u':');
        // "50:application/x-foo:*.ksf" splits into three fields and returns application/x-foo. Our
        // own type is passed over, or registering a second time would be refused.
        if (fields.size() >= 3 && fields[1] != kOurType && ClaimsProfileFiles(fields[2])) return fields[1];
    }
    return QString();
}

// <mime-type type="..."><glob pattern="..."/> in a source package file
// (installed but perhaps not yet compiled into globs2).
QString ForeignOwnerInPackage(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    QXmlStreamReader xml(&file);
    // Holds the type of the mime-type element being read. It is cleared at the closing tag, so a
    // glob outside such an element is not charged to the previous type.
    QString type;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            if (xml.name() == QLatin1String("mime-type")) {
                type = xml.attributes().value(QLatin1String("type")).toString();
            } else if (xml.name() == QLatin1String("glob") && !type.isEmpty() && type != kOurType &&
                       ClaimsProfileFiles(xml.attributes().value(QLatin1String("pattern")).toString())) {
                return type;
            }
        } else if (xml.isEndElement() && xml.name() == QLatin1String("mime-type")) {
            type.clear();
        }
    }
    return QString();  // a damaged file claims nothing it did not show before the damage
}

// Runs a database tool without a shell; a missing tool is no error.
bool RunTool(const QString& name, const QString& folder) {
    // With no such folder there is nothing to index, so the tool is not started.
    if (!QFileInfo(folder).isDir()) return false;
    const QString program = QStandardPaths::findExecutable(name);
    if (program.isEmpty()) return false;
    QProcess process;
    process.setProgram(program);
    process.setArguments({folder});
    // With all three streams on the null device the tool cannot wait for input or write to the
    // program's terminal.
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start();
    // Blocks the caller for up to a minute. It also returns false when the program could not be
    // started; a tool that hangs is killed and given one more second to end.
    if (!process.waitForFinished(60000)) {
        process.kill();
        process.waitForFinished(1000);
        return false;
    }
    // The exit code means something only after a normal exit, so a crash is ruled out first.
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// Has to run after the files are written or removed, because the tools build their databases from
// what the folders hold at that moment. A failure shows only in the two flags and is not added to
// the errors.
void RefreshDatabases(const FileTypeLocations& where, FileTypeResult& result) {
    result.mimeDatabaseRefreshed = RunTool(QStringLiteral("update-mime-database"), where.dataHome + "/mime");
    result.desktopDatabaseRefreshed =
        RunTool(QStringLiteral("update-desktop-database"), where.dataHome + "/applications");
}

bool ReadWhole(const QString& path, QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    bytes = file.readAll();
    // A read that breaks off can leave part of the file in bytes, so callers must not use them
    // when this returns false.
    return file.error() == QFileDevice::NoError;
}

// The mark must stand alone on its line, apart from surrounding white space. A file that cannot be
// read counts as not ours, so it is neither overwritten nor removed.
bool IsOurEntry(const QString& path) {
    QByteArray text;
    if (!ReadWhole(path, text)) return false;
    for (const QByteArray& line : text.split('\n'))
        if (line.trimmed() == kOwnMark) return true;
    return false;
}

bool IsOurPackage(const QString& path) {
    QByteArray text;
    // A plain text search, not an XML parse: the attribute has to be written with double quotes
    // and no spaces around "=".
    return ReadWhole(path, text) && text.contains(("type=\"" + kOurType + "\"").toUtf8());
}

// changed is set on success and never cleared, and a failure is only added to the errors, so the
// caller can carry on with its next step.
void Write(const QString& path, const QByteArray& bytes, bool& changed, FileTypeResult& result) {
    QString error;
    if (WriteFileAtomically(path, bytes, &error))
        changed = true;
    else
        result.errors << QStringLiteral("%1: %2").arg(path, error);
}

// A missing file would be reported as an error here, so callers first make sure that the file
// exists by reading it.
void Remove(const QString& path, bool& changed, FileTypeResult& result) {
    QFile file(path);
    if (file.remove())
        changed = true;
    else
        result.errors << QStringLiteral("%1: %2").arg(path, file.errorString());
}

// ---- mimeapps.list, edited line by line so that everything else stays byte for byte

// Lines with their line ends; the last one may have none.
QList<QByteArray> Lines(const QByteArray& text) {
    // "a\nb" gives "a\n" and "b". Joining the lines restores the text exactly, which the editing
    // functions rely on for everything they do not change.
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < text.size()) {
        qsizetype end = text.indexOf('\n', start);
        end = end < 0 ? text.size() : end + 1;
        lines << text.mid(start, end - start);
        start = end;
    }
    return lines;
}

bool IsSectionHeader(const QByteArray& line) { return line.trimmed().startsWith('['); }
bool IsDefaultsHeader(const QByteArray& line) { return line.trimmed() == kDefaultsSection; }
bool IsBlank(const QByteArray& line) { return line.trimmed().isEmpty(); }

// The value of a "key=value" line when its key is our type.
bool OurTypeLine(const QByteArray& line, QByteArray& value) {
    // Spaces around the key and the value are ignored, comment lines never match, and value is set
    // only when the result is true.
    const qsizetype equals = line.indexOf('=');
    if (equals < 0 || line.trimmed().startsWith('#')) return false;
    if (line.left(equals).trimmed() != kOurType.toUtf8()) return false;
    value = line.mid(equals + 1).trimmed();
    return true;
}

// The line end to keep when a line is rewritten (a last line without one gets one).
QByteArray LineEnd(const QByteArray& line) { return line.endsWith("\r\n") ? "\r\n" : "\n"; }

// Entry ids of a value "a.desktop;b.desktop;", and whether it ended in ";".
QList<QByteArray> Ids(const QByteArray& value, bool& trailing) {
    // "a.desktop;b.desktop;" splits into three parts, the last one empty; that part is removed and
    // remembered in trailing so that JoinIds can restore the same form. An empty value gives no
    // ids and trailing true.
    QList<QByteArray> ids = value.split(';');
    trailing = !ids.isEmpty() && ids.last().isEmpty();
    if (trailing) ids.removeLast();
    return ids;
}

QByteArray JoinIds(const QList<QByteArray>& ids, bool trailing) {
    QByteArray value = ids.join(';');
    if (trailing) value += ';';
    return value;
}

}  // namespace

FileTypeLocations FileTypeLocations::FromEnvironment() {
    FileTypeLocations where;
    where.dataHome = BaseDirs("XDG_DATA_HOME", {QDir::homePath() + "/.local/share"}).first();
    where.configHome = BaseDirs("XDG_CONFIG_HOME", {QDir::homePath() + "/.config"}).first();
    where.dataDirs = BaseDirs("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
    return where;
}

QString FileTypeLocations::MimePackagePath() const { return dataHome + "/mime/packages/kestrelle.xml"; }
QString FileTypeLocations::DesktopEntryPath() const { return dataHome + "/applications/" + kOurId; }
QString FileTypeLocations::MimeAppsListPath() const { return configHome + "/mimeapps.list"; }

// Searches the user's data folder before the system ones and stops at the first claim. In each
// folder the compiled list comes before the source packages, which are read in name order so that
// the answer is repeatable.
QString ForeignProfileGlobOwner(const FileTypeLocations& where) {
    for (const QString& dir : QStringList{where.dataHome} + where.dataDirs) {
        QString owner = ForeignOwnerInGlobs2(dir + "/mime/globs2");
        if (!owner.isEmpty()) return owner;
        const QDir packages(dir + "/mime/packages");
        for (const QString& name : packages.entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name)) {
            owner = ForeignOwnerInPackage(packages.filePath(name));
            if (!owner.isEmpty()) return owner;
        }
    }
    return QString();
}

// The type is spelled out here but compared with kOurType elsewhere. The two must agree, or this
// very package would be reported as another owner at the next registration.
QByteArray ProfileMimePackageText() {
    return QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!-- Written by Kestrelle (Preferences, Maintenance, Register); Unregister removes it. -->\n"
        "<mime-info xmlns=\"http://www.freedesktop.org/standards/shared-mime-info\">\n"
        "  <mime-type type=\"application/x-kestrelle-profile\">\n"
        "    <comment>Kestrelle Profile</comment>\n"
        "    <magic priority=\"50\">\n"
        "      <match type=\"string\" offset=\"0\" value=\"KSTL01\"/>\n"
        "    </magic>\n"
        "    <glob pattern=\"*.KSF\"/>\n"
        "  </mime-type>\n"
        "</mime-info>\n");
}

namespace {
// The entry takes the packaged one's place, so it keeps its actions too.
QByteArray DesktopActionsText(const QString& programPath) {
    struct Action {
        const char* id;
        const char* name;
    };
    static constexpr Action kActions[] = {{"copy-password", "Copy Password"},
                                          {"copy-user-name", "Copy User Name"},
                                          {"show-hide", "Show or Hide the Window"},
                                          {"lock", "Lock All Profiles"}};
    // This key belongs to the main group, so the text must directly follow that group's other
    // keys, before any action group opens. Each id listed needs a "[Desktop Action id]" group of
    // the same name, which the second loop adds from the same table.
    QString text = QStringLiteral("Actions=");
    for (const Action& action : kActions) text += QLatin1String(action.id) + QLatin1Char(';');
    text += QLatin1Char('\n');
    for (const Action& action : kActions)
        text += QStringLiteral("\n[Desktop Action %1]\nName=%2\nExec=%3\n")
                    .arg(QLatin1String(action.id), QLatin1String(action.name),
                         ExecValue(programPath, QStringLiteral("--") + QLatin1String(action.id)));
    return text.toUtf8();
}
}  // namespace

// The three values go into one arg call, which replaces all markers in a single pass. Chained
// calls would also replace a "%2" that happens to be part of the program path.
QByteArray ProfileDesktopEntryText(const QString& programPath) {
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Kestrelle\n"
               "GenericName=Password Manager\n"
               "Comment=Keep passwords in encrypted profiles\n"
               "Exec=%1\n"
               "Icon=kestrelle\n"
               "Terminal=false\n"
               "Categories=Utility;\n"
               "MimeType=%2;\n"
               "%3\n")
               .arg(ExecValue(programPath, QStringLiteral("%f")), kOurType, QString::fromLatin1(kOwnMark))
               .toUtf8() +
           DesktopActionsText(programPath);
}

// Puts our entry first among the defaults for the type and keeps the others behind it. An existing
// line is edited in place; failing that, a line is added to the first defaults section, and
// failing that, a new section is appended. Text already in the wanted form comes back equal, so
// the caller writes nothing.
QByteArray WithProfileDefault(const QByteArray& mimeAppsList) {
    QList<QByteArray> lines = Lines(mimeAppsList);
    bool inDefaults = false;
    qsizetype lastInSection = -1;  // where a new line goes: after the section's last non-blank line
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (IsSectionHeader(lines[i])) {
            if (inDefaults) break;  // only the first such section is ours to extend
            inDefaults = IsDefaultsHeader(lines[i]);
            if (inDefaults) lastInSection = i;
            continue;
        }
        if (!inDefaults) continue;
        if (!IsBlank(lines[i])) lastInSection = i;
        QByteArray value;
        if (OurTypeLine(lines[i], value)) {
            bool trailing = false;
            QList<QByteArray> ids = Ids(value, trailing);
            // Removing before prepending avoids a duplicate: "x.desktop;ours;" becomes
            // "ours;x.desktop;", where ours stands for kOurId.
            ids.removeAll(kOurId.toUtf8());
            ids.prepend(kOurId.toUtf8());
            // The closing ";" is kept as it was found, except that an id standing alone always
            // gets one, as in a newly added line.
            lines[i] = kOurType.toUtf8() + '=' + JoinIds(ids, trailing || ids.size() == 1) + LineEnd(lines[i]);
            return lines.join();
        }
    }
    const QByteArray ours = kOurType.toUtf8() + '=' + kOurId.toUtf8() + ";\n";
    if (lastInSection >= 0) {
        // Without this, our line would be glued to a last line that has no line end.
        if (!lines[lastInSection].endsWith('\n')) lines[lastInSection] += '\n';
        // Going in after the last non-blank line keeps the blank lines that separate the next
        // section where they are.
        lines.insert(lastInSection + 1, ours);
        return lines.join();
    }
    QByteArray text = mimeAppsList;
    if (!text.isEmpty()) {
        if (!text.endsWith('\n')) text += '\n';
        // The blank line sets the new section apart; WithoutProfileDefault takes it away again
        // with the header.
        text += '\n';
    }
    return text + kDefaultsSection + '\n' + ours;
}

// Takes our id out of every defaults section, not just the first, and leaves other programs' ids
// in their order. A line left without ids is dropped, and then possibly its header.
QByteArray WithoutProfileDefault(const QByteArray& mimeAppsList) {
    // Lines to drop are emptied (a line always holds at least its line end)
    // and left out at the end, so indices stay put while working.
    QList<QByteArray> lines = Lines(mimeAppsList);
    qsizetype header = -1;
    QList<qsizetype> emptiedSections;
    bool changed = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (IsSectionHeader(lines[i])) {
            // Index of the defaults header the current line belongs to, or -1 inside any other
            // section, whose lines for our type are left alone.
            header = IsDefaultsHeader(lines[i]) ? i : -1;
            continue;
        }
        QByteArray value;
        if (header < 0 || !OurTypeLine(lines[i], value)) continue;
        bool trailing = false;
        QList<QByteArray> ids = Ids(value, trailing);
        if (!ids.removeAll(kOurId.toUtf8())) continue;  // another program's default: not ours to take
        changed = true;
        if (ids.isEmpty()) {
            lines[i].clear();
            // A section that loses two lines is listed twice; the second round finds the same
            // lines and changes nothing more.
            emptiedSections << header;
        } else {
            lines[i] = kOurType.toUtf8() + '=' + JoinIds(ids, trailing) + LineEnd(lines[i]);
        }
    }
    // Returns the input itself, so the caller's comparison finds no difference and the file is not
    // rewritten.
    if (!changed) return mimeAppsList;
    // A [Default Applications] header that lost its last line goes too; at the
    // end of the file with the blank line that set it apart.
    for (qsizetype h : emptiedSections) {
        // Looks for the next line with content after the header; lines emptied above count as
        // blank.
        qsizetype next = h + 1;
        while (next < lines.size() && (lines[next].isEmpty() || IsBlank(lines[next]))) ++next;
        // Another key or a comment is still in the section, so its header stays.
        if (next < lines.size() && !IsSectionHeader(lines[next])) continue;
        lines[h].clear();
        if (next == lines.size()) {
            // Undoes the appended section: "A\n\n[Default Applications]\n" plus our line shrinks
            // back to "A\n". When another section follows, only the header goes and the blank
            // lines stay.
            for (qsizetype i = h + 1; i < next; ++i) lines[i].clear();
            if (h > 0 && IsBlank(lines[h - 1])) lines[h - 1].clear();
        }
    }
    QByteArray text;
    for (const QByteArray& line : lines) text += line;
    return text;
}

FileTypeResult RegisterFileType(const FileTypeLocations& where, const QString& programPath) {
    FileTypeResult result;
    result.claimedBy = ForeignProfileGlobOwner(where);
    // Leaves before any file is written or tool started, with the other type's name in claimedBy
    // for the caller.
    if (!result.claimedBy.isEmpty()) return result;

    Write(where.MimePackagePath(), ProfileMimePackageText(), result.typeChanged, result);

    const QString entry = where.DesktopEntryPath();
    if (!QFileInfo::exists(entry) || IsOurEntry(entry))  // the user's own copy stays as it is
        Write(entry, ProfileDesktopEntryText(programPath), result.entryChanged, result);

    const QString list = where.MimeAppsListPath();
    QByteArray old;
    // A missing list is fine: old stays empty and WithProfileDefault builds a whole new one. A
    // list that exists but cannot be read must not be replaced, since its other defaults would be
    // lost.
    if (QFileInfo::exists(list) && !ReadWhole(list, old)) {
        result.errors << QStringLiteral("%1: cannot be read").arg(list);  // never rewritten blind
    } else {
        const QByteArray updated = WithProfileDefault(old);
        if (updated != old) Write(list, updated, result.defaultChanged, result);
    }

    // Runs even when a write above failed, so that the parts that did succeed take effect.
    RefreshDatabases(where, result);
    return result;
}

// Does not ask who else claims the pattern, so our files can be removed even after another program
// has taken it over.
FileTypeResult UnregisterFileType(const FileTypeLocations& where) {
    FileTypeResult result;
    if (IsOurPackage(where.MimePackagePath())) Remove(where.MimePackagePath(), result.typeChanged, result);
    if (IsOurEntry(where.DesktopEntryPath())) Remove(where.DesktopEntryPath(), result.entryChanged, result);

    const QString list = where.MimeAppsListPath();
    QByteArray old;
    // A list that is missing or unreadable is passed over without an error.
    if (ReadWhole(list, old)) {
        const QByteArray updated = WithoutProfileDefault(old);
        if (updated != old) {
            // A list that held only our default goes with it.
            if (updated.trimmed().isEmpty())
                Remove(list, result.defaultChanged, result);
            else
                Write(list, updated, result.defaultChanged, result);
        }
    }

    RefreshDatabases(where, result);
    return result;
}

}  // namespace kestrelle
