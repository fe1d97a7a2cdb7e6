// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/UserStore.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>
#include <QStringDecoder>
#include <algorithm>
#include <cerrno>
#include <csignal>
#include <limits>

namespace kestrelle::platform {

namespace {

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
int HexValue(char c) { return c <= '9' ? c - '0' : (c >= 'a' ? c - 'a' + 10 : c - 'A' + 10); }
bool IsOctal(char c) { return c >= '0' && c <= '7'; }
bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// One logical line of the file as Qt's reader cuts it: quotes may hold line
// ends, a backslash takes the next character (and a CR LF pair) along, an
// unquoted ";" ends the line unless it starts it (a comment line, skipped).
// equals is the first unquoted "=", or -1.
bool NextLine(QByteArrayView data, qsizetype& pos, qsizetype& start, qsizetype& length, qsizetype& equals) {
    const qsizetype size = data.size();
    bool quoted = false;
    equals = -1;
    start = pos;
    while (start < size && IsLineSpace(data[start])) ++start;
    qsizetype i = start;
    while (i < size) {
        const char c = data[i++];
        if (c == '=') {
            if (!quoted && equals < 0) equals = i - 1;
        } else if (c == '\n' || c == '\r') {
            if (i == start + 1) {
                ++start;
            } else if (!quoted) {
                --i;
                break;
            }
        } else if (c == '\\') {
            if (i < size) {
                const char next = data[i++];
                if (i < size) {
                    const char after = data[i];
                    if ((next == '\n' && after == '\r') || (next == '\r' && after == '\n')) ++i;
                }
            }
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ';') {
            if (i == start + 1) {
                while (i < size && data[i] != '\n' && data[i] != '\r') ++i;
                while (i < size && IsLineSpace(data[i])) ++i;
                start = i;
            } else if (!quoted) {
                --i;
                break;
            }
        }
    }
    pos = i;
    length = i - start;
    return length > 0;
}

bool StartsSerialized(const QString& element) {
    return element.startsWith(QLatin1String("@Variant(")) || element.startsWith(QLatin1String("@DateTime("));
}

// Undoes a value's quoting and escapes as Qt does, element by element (an
// unquoted "," makes a list), and tells whether any element starts with a
// marker Qt hands to its deserializer.
bool ValueHoldsSerialized(QByteArrayView value) {
    static constexpr char kEscapes[][2] = {{'a', '\a'}, {'b', '\b'},  {'f', '\f'}, {'n', '\n'},
                                           {'r', '\r'}, {'t', '\t'},  {'v', '\v'}, {'"', '"'},
                                           {'?', '?'},  {'\'', '\''}, {'\\', '\\'}};
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString element;
    bool quoted = false;
    const qsizetype size = value.size();
    qsizetype i = 0;
    const auto skipBlanks = [&] {
        while (i < size && IsBlank(value[i])) ++i;
    };
    skipBlanks();
    while (i < size) {
        const char c = value[i];
        if (c == '\\') {
            if (++i >= size) break;
            const char code = value[i++];
            bool known = false;
            for (const auto& escape : kEscapes) {
                if (code == escape[0]) {
                    element += QLatin1Char(escape[1]);
                    known = true;
                    break;
                }
            }
            if (known) continue;
            if (code == 'x') {
                if (i >= size) break;
                if (!IsHex(value[i])) continue;
                char16_t number = 0;
                while (i < size && IsHex(value[i]))
                    number = static_cast<char16_t>((number << 4) + HexValue(value[i++]));
                element += QChar(number);
            } else if (IsOctal(code)) {
                char16_t number = static_cast<char16_t>(code - '0');
                while (i < size && IsOctal(value[i]))
                    number = static_cast<char16_t>((number << 3) + (value[i++] - '0'));
                element += QChar(number);
            } else if (code == '\n' || code == '\r') {
                if (i < size && (value[i] == '\n' || value[i] == '\r') && value[i] != code) ++i;
            }
            // any other escaped character is dropped, as Qt drops it
        } else if (c == '"') {
            ++i;
            quoted = !quoted;
            if (!quoted) skipBlanks();
        } else if (c == ',' && !quoted) {
            if (StartsSerialized(element)) return true;
            element.clear();
            ++i;
            skipBlanks();
        } else {
            qsizetype j = i + 1;
            while (j < size && value[j] != '\\' && value[j] != '"' && value[j] != ',') ++j;
            element += utf8(value.sliced(i, j - i));
            i = j;
        }
    }
    return StartsSerialized(element);
}

// Where a handle reads nothing and can write nothing: no file can ever be
// made under a device.
const QString kNowhere = QStringLiteral("/dev/null/Kestrelle.conf");

// Whether the text Qt wrote is whole: Qt ends every line with a line end and
// writes each key on a line of its own (sections on lines starting "["), so
// a text cut short lacks its line end or some of the keys.
bool IsWhole(const QByteArray& text, qsizetype keys) {
    if (!text.isEmpty() && !text.endsWith('\n')) return false;
    qsizetype lines = 0;
    for (const QByteArray& line : text.split('\n'))
        if (!line.isEmpty() && !line.startsWith('[')) ++lines;
    return lines == keys;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A second name for the file as it is, to put it back when Qt's write of it
// turns out cut short (no room is needed for a link).
QByteArray KeptName(const QByteArray& path) {
    return path + ".kept-" + QByteArray::number(QCoreApplication::applicationPid());
}

ino_t InodeOf(const QByteArray& path) {
    struct stat st {};
    return ::stat(path.constData(), &st) == 0 ? st.st_ino : 0;
}

// A process that was killed between making a second name and removing it
// (see KeptName) left that name behind; the next opening drops it.
// Only names of processes that no longer run are touched: a living one may
// still need its own to put its file back.
void RemoveStaleKeptNames(const QString& path) {
    const QFileInfo info(path);
    const QString prefix = info.fileName() + QStringLiteral(".kept-");
    const QDir folder = info.dir();
    for (const QString& name : folder.entryList({prefix + u'*'}, QDir::Files | QDir::Hidden | QDir::System)) {
        bool number = false;
        const qint64 pid = QStringView(name).sliced(prefix.size()).toLongLong(&number);
        if (!number || pid <= 0 || pid == QCoreApplication::applicationPid()) continue;
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
        ::unlink(QFile::encodeName(folder.filePath(name)).constData());
    }
}

// Whether some process of this user has the file open (by its inode), seen
// through /proc.
bool OpenedByAnyProcess(const QByteArray& path) {
    struct stat file {};
    if (::stat(path.constData(), &file) != 0) return false;
    DIR* processes = ::opendir("/proc");
    if (!processes) return true;  // cannot tell: as if it were
    bool open = false;
    while (dirent* process = ::readdir(processes)) {
        if (process->d_name[0] < '1' || process->d_name[0] > '9') continue;
        const QByteArray fds = QByteArray("/proc/") + process->d_name + "/fd";
        DIR* handles = ::opendir(fds.constData());
        if (!handles) continue;  // gone, or another user's
        while (dirent* handle = ::readdir(handles)) {
            struct stat st {};
            if (handle->d_name[0] != '.' && ::stat((fds + '/' + handle->d_name).constData(), &st) == 0 &&
                st.st_dev == file.st_dev && st.st_ino == file.st_ino)
                open = true;
        }
        ::closedir(handles);
        if (open) break;
    }
    ::closedir(processes);
    return open;
}

// Qt's own write of the store holds Kestrelle.conf.lock and writes through
// a temporary Kestrelle.conf.XXXXXX; a process killed in the middle leaves
// both behind. Holding that lock, no one else is in such a write: the lock
// is taken by Qt's protocol (which clears it when its process is gone) and
// the temporary files are removed under it. A lock that is held stays, and
// so do its files. Killed between making the lock and writing its process
// into it, a writer leaves it empty, which Qt would take for held for half
// a minute: an empty lock that no process has open is nobody's.
void RemoveLeftoversOfQtWrites(const QString& path) {
    const QFileInfo info(path);
    const QDir folder = info.dir();
    const QString prefix = info.fileName() + u'.';
    QStringList temporary;
    for (const QString& name : folder.entryList({prefix + QStringLiteral("??????")}, QDir::Files | QDir::System)) {
        const QStringView suffix = QStringView(name).sliced(prefix.size());
        if (std::all_of(suffix.begin(), suffix.end(),
                        [](QChar c) { return c.isLetterOrNumber() && c.unicode() < 128; }))
            temporary << name;
    }
    const QString lockName = path + QStringLiteral(".lock");
    const QFileInfo lockInfo(lockName);
    if (temporary.isEmpty() && !lockInfo.exists()) return;
    if (lockInfo.isFile() && lockInfo.size() == 0) {
        // Under the lock Qt takes to remove a stale lock, so that no one else
        // removes this one and makes a new one meanwhile.
        QLockFile removing(lockName + QStringLiteral(".rmlock"));
        if (removing.tryLock(0) && QFileInfo(lockName).size() == 0 && !OpenedByAnyProcess(QFile::encodeName(lockName)))
            ::unlink(QFile::encodeName(lockName).constData());
    }
    QLockFile lock(lockName);
    if (!lock.tryLock(0)) return;
    for (const QString& name : temporary) ::unlink(QFile::encodeName(folder.filePath(name)).constData());
    lock.unlock();
}

}  // namespace

bool MakePrivateFolder(const QString& folder, QString* error, QStringList* made) {
    const QString absolute = QDir::cleanPath(QDir(folder).absolutePath());
    // From the outermost missing folder inwards, each made for its owner
    // alone: mkdir's mode is cut by the umask, so it is set afterwards.
    QStringList missing;
    for (QString at = absolute; !QFileInfo::exists(at); at = QFileInfo(at).absolutePath()) {
        missing.prepend(at);
        if (at == QStringLiteral("/")) break;
    }
    for (const QString& at : missing) {
        const QByteArray name = QFile::encodeName(at);
        if (::mkdir(name.constData(), S_IRWXU) != 0) {
            if (errno == EEXIST) continue;  // made by someone else meanwhile: not ours to change
            if (error) *error = QStringLiteral("cannot create the folder %1").arg(at);
            return false;
        }
        ::chmod(name.constData(), S_IRWXU);
        if (made) made->prepend(at);
    }
    if (!QFileInfo(absolute).isDir()) {
        if (error) *error = QStringLiteral("%1 is not a folder").arg(absolute);
        return false;
    }
    return true;
}

bool HoldsSerializedValue(const QByteArray& text) {
    QByteArrayView data(text);
    if (data.startsWith("\xef\xbb\xbf")) data = data.sliced(3);
    qsizetype pos = 0, start = 0, length = 0, equals = -1;
    while (NextLine(data, pos, start, length, equals)) {
        if (equals < 0) continue;
        if (ValueHoldsSerialized(data.sliced(equals + 1, start + length - equals - 1))) return true;
    }
    return false;
}

QString UserStorePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Velmora/Kestrelle.conf");
}

CUserSettings::Opening CUserSettings::Open(const QString& path) {
    const QFileInfo info(path);
    // A pipe would block the start for good, a device or folder is no store.
    if (info.exists() && !info.isFile()) return {kNowhere, false, false};
    // Qt would rebuild such a value from whatever the file says (a fuzzed
    // file had it allocate four thousand million list entries); the program
    // never writes one, so the file is not ours as it stands.
    const bool serialized = info.exists() && HoldsSerializedValue(ReadAll(path));
    if (serialized && !QFile::remove(path)) return {kNowhere, true, false};
    RemoveStaleKeptNames(path);
    RemoveLeftoversOfQtWrites(path);
    // Opening writes too: what an earlier handle failed to write is still
    // pending in Qt's cache of the file.
    return {path, serialized, KeepOld(QFile::encodeName(path))};
}

CUserSettings::OldFile CUserSettings::KeepOld(const QByteArray& path) {
    OldFile old;
    old.inode = InodeOf(path);
    const QByteArray kept = KeptName(path);
    ::unlink(kept.constData());
    old.kept = old.inode != 0 && ::link(path.constData(), kept.constData()) == 0;
    return old;
}

CUserSettings::CUserSettings(const QString& path) : CUserSettings(Open(path)) { m_path = path; }

CUserSettings::CUserSettings(const Opening& opening)
    : m_store(opening.path, QSettings::IniFormat), m_serialized(opening.serialized) {
    m_store.installEventFilter(this);
    m_writeStatus = m_store.status();
    Checked(opening.old, true);
}

// Nothing may stay pending: QSettings' destructor would write it unchecked.
CUserSettings::~CUserSettings() { Write(false); }

template <typename Action>
auto CUserSettings::AtTop(Action action) const {
    const QString group = m_store.group();
    while (!m_store.group().isEmpty()) m_store.endGroup();
    const auto result = action(m_store);
    if (!group.isEmpty()) m_store.beginGroup(group);
    return result;
}

QVariant CUserSettings::Value(const SettingKey& key) const {
    return AtTop([&](const QSettings& store) { return store.value(StoreKey(key)); });
}

void CUserSettings::SetValue(const SettingKey& key, const QVariant& value) {
    AtTop([&](QSettings& store) {
        store.setValue(StoreKey(key), value);
        return true;
    });
}

int CUserSettings::Int(const SettingKey& key) const {
    Q_ASSERT(key.type == SettingType::Int);
    // Read wide: QVariant's toInt() wraps a longer number of a text around
    // instead of failing.
    bool ok = false;
    const qlonglong value = Value(key).toLongLong(&ok);
    if (!ok || value < key.minValue || value > std::numeric_limits<int>::max()) return key.defaultValue;
    return static_cast<int>(std::min<qlonglong>(value, key.maxValue));
}

bool CUserSettings::Bool(const SettingKey& key) const {
    Q_ASSERT(key.type == SettingType::Bool);
    const QVariant value = Value(key);
    return value.isValid() ? value.toBool() : key.defaultValue != 0;
}

QString CUserSettings::Text(const SettingKey& key) const {
    Q_ASSERT(key.type == SettingType::Text);
    const QVariant value = Value(key);
    return value.isValid() ? value.toString() : QString::fromUtf8(key.defaultText);
}

void CUserSettings::SetInt(const SettingKey& key, qint64 value) {
    Q_ASSERT(key.type == SettingType::Int);
    SetValue(key, value);
}

void CUserSettings::SetBool(const SettingKey& key, bool value) {
    Q_ASSERT(key.type == SettingType::Bool);
    SetValue(key, value);
}

void CUserSettings::SetText(const SettingKey& key, const QString& value) {
    Q_ASSERT(key.type == SettingType::Text);
    SetValue(key, value);
}

QSettings::Status CUserSettings::Status() const { return m_cutShort ? QSettings::AccessError : m_writeStatus; }

QString CUserSettings::StatusText() const {
    const QString path = QDir::toNativeSeparators(m_store.fileName());
    if (m_store.fileName() == kNowhere)
        return QCoreApplication::translate(
                   "CUserSettings", "The settings file %1 cannot be used: nothing was read from it or written to it.")
            .arg(QDir::toNativeSeparators(m_path));
    switch (Status()) {
    case QSettings::NoError: return {};
    case QSettings::AccessError:
        return QCoreApplication::translate("CUserSettings",
                                           "The settings could not be written to %1: the disk may be full, or the "
                                           "file or its folder may not be changed. The file keeps what it held before.")
            .arg(path);
    case QSettings::FormatError:
        return QCoreApplication::translate("CUserSettings", "The settings file %1 could not be read.").arg(path);
    }
    return {};
}

bool CUserSettings::Sync() { return Write(true); }

bool CUserSettings::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &m_store && event->type() == QEvent::UpdateRequest) {
        Write(true);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

bool CUserSettings::Write(bool keepPending) {
    // The store's folder (and any above it that is missing) is its owner's
    // alone whatever the umask: whoever may write in it may replace the file.
    // It is made before Qt writes (Qt would make it by the umask), and taken
    // away again when Qt had nothing to write: reading leaves nothing.
    QStringList made;
    if (m_store.fileName() != kNowhere) {
        const QString folder = QFileInfo(m_store.fileName()).absolutePath();
        const bool existed = QFileInfo(folder).isDir();
        MakePrivateFolder(folder, nullptr, &made);
        // The program's own folder, if an older version made it open to others.
        struct stat st {};
        const QByteArray name = QFile::encodeName(folder);
        if (existed && m_store.fileName() == UserStorePath() && ::stat(name.constData(), &st) == 0 &&
            st.st_uid == ::geteuid() && (st.st_mode & 0077))
            ::chmod(name.constData(), S_IRWXU);
    }
    const bool written = WriteChecked(keepPending);
    for (const QString& folder : made) ::rmdir(QFile::encodeName(folder).constData());  // only the empty ones go
    return written;
}

bool CUserSettings::WriteChecked(bool keepPending) {
    const OldFile old = KeepOld(QFile::encodeName(m_store.fileName()));
    m_store.sync();
    m_writeStatus = m_store.status();
    if (m_writeStatus != QSettings::NoError) {
        // QSettings keeps the first error it met for good, so a write that
        // goes through after a refused one would still read as refused. A
        // fresh object on the same file (Qt shares the unwritten values
        // between them) tells how the write went this time.
        QSettings fresh(m_store.fileName(), QSettings::IniFormat);
        fresh.sync();
        m_writeStatus = fresh.status();
    }
    return Checked(old, keepPending);
}

bool CUserSettings::Checked(const OldFile& old, bool keepPending) {
    const QByteArray path = QFile::encodeName(m_store.fileName());
    const QByteArray kept = KeptName(path);
    bool ok = m_writeStatus == QSettings::NoError;
    const ino_t written = InodeOf(path);
    // Qt replaced the file: also when it reports the failure it may have
    // renamed its cut-short text into place.
    const bool replaced = written != 0 && written != old.inode;
    if (replaced) {
        const QStringList keys = AtTop([](const QSettings& store) { return store.allKeys(); });
        ok = ok && IsWhole(ReadAll(m_store.fileName()), keys.size());
        // Qt may count these values as written: make them pending again.
        if (!ok && keepPending)
            AtTop([&](QSettings& store) {
                for (const QString& key : keys) store.setValue(key, store.value(key));
                return true;
            });
        // (A file that was there but got no second name cannot be put back.)
        if (!ok && old.kept) ::rename(kept.constData(), path.constData());
        if (!ok && old.inode == 0) ::unlink(path.constData());
    }
    if (old.kept) ::unlink(kept.constData());
    // The file holds the admin password's digest: for its owner only, also
    // when it is new or an older version left it readable by others.
    if (replaced && ok) ::chmod(path.constData(), S_IRUSR | S_IWUSR);
    m_cutShort = m_store.fileName() == kNowhere || (m_store.status() == QSettings::NoError && !ok);
    return ok;
}

}  // namespace kestrelle::platform
