#include "platform/UserStore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSettings>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QTemporaryDir>

#include "store/AtomicFile.h"

namespace kestrelle::platform {

namespace {

// How long a write waits for another writer (this program or any other
// using Qt's lock on the same file) before it reports failure.
constexpr int kLockWaitMilliseconds = 5000;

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

QByteArray ReadWhole(const QString& path, bool& ok) {
    const QFileInfo info(path);
    if (!info.exists()) {
        ok = true;
        return {};
    }
    // A pipe would block the start for good, a device or folder is no store.
    ok = info.isFile();
    if (!ok) return {};
    QFile file(path);
    ok = file.open(QIODevice::ReadOnly);
    if (!ok) return {};
    QByteArray text = file.readAll();
    ok = file.error() == QFileDevice::NoError;
    return text;
}

bool WriteWhole(const QString& path, const QByteArray& text) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
    if (file.write(text) != text.size() || !file.flush()) return false;
    file.close();
    return file.error() == QFileDevice::NoError;
}

QMap<QString, QVariant> ValuesOf(QSettings& settings) {
    QMap<QString, QVariant> values;
    for (const QString& key : settings.allKeys()) values.insert(key, settings.value(key));
    return values;
}

// Whether a value read back from the file is the one that was written: the
// file keeps byte arrays as such and numbers and truth values as text.
bool SameValue(const QVariant& written, const QVariant& read) {
    if (!written.isValid() || !read.isValid()) return written.isValid() == read.isValid();
    switch (written.typeId()) {
    case QMetaType::QByteArray:
        return read.typeId() == QMetaType::QByteArray && read.toByteArray() == written.toByteArray();
    case QMetaType::QString:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
    case QMetaType::Double: return read.typeId() == QMetaType::QString && read.toString() == written.toString();
    default:
        return read == written || (read.canConvert<QStringList>() && read.toStringList() == written.toStringList());
    }
}

bool KeptType(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::QByteArray:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QStringList: return true;
    default: return false;
    }
}

// Keys as Qt keeps them: no leading, trailing or doubled "/".
QString NormalizedKey(const QString& key) {
    QString result;
    result.reserve(key.size());
    for (const QChar c : key) {
        if (c == u'/' && (result.isEmpty() || result.endsWith(u'/'))) continue;
        result += c;
    }
    if (result.endsWith(u'/')) result.chop(1);
    return result;
}

bool UnderKey(const QString& key, const QString& prefix) {
    return prefix.isEmpty() || key == prefix || (key.startsWith(prefix) && key.at(prefix.size()) == u'/');
}

}  // namespace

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

CUserStore::CUserStore(const QString& path) : m_path(path) { Load(); }

CUserStore::~CUserStore() {
    if (!m_changes.empty()) sync();
}

void CUserStore::Load() {
    bool ok = false;
    const QByteArray text = ReadWhole(m_path, ok);
    if (!ok) {
        m_status = Status::AccessError;
        return;
    }
    if (text.isEmpty()) return;
    // Qt would rebuild such a value from whatever the file says (a fuzzed
    // file had it allocate four thousand million list entries); the program
    // never writes one, so the file is not ours as it stands.
    if (HoldsSerializedValue(text)) {
        m_serialized = true;
        m_status = Status::FormatError;
        return;
    }
    QSettings reader(m_path, QSettings::IniFormat);
    m_values = ValuesOf(reader);
    if (reader.status() == QSettings::AccessError) m_status = Status::AccessError;
    if (reader.status() == QSettings::FormatError) m_status = Status::FormatError;
}

QString CUserStore::FullKey(const QString& key) const { return NormalizedKey(group() + u'/' + key); }

void CUserStore::beginGroup(const QString& prefix) {
    const QString name = NormalizedKey(prefix);
    if (!name.isEmpty()) m_groups.append(name);
}

void CUserStore::endGroup() {
    if (!m_groups.isEmpty()) m_groups.removeLast();
}

QString CUserStore::group() const { return m_groups.join(u'/'); }

QVariant CUserStore::value(const QString& key, const QVariant& defaultValue) const {
    return m_values.value(FullKey(key), defaultValue);
}

bool CUserStore::contains(const QString& key) const { return m_values.contains(FullKey(key)); }

void CUserStore::setValue(const QString& key, const QVariant& value) {
    const QString full = FullKey(key);
    Q_ASSERT(KeptType(value));
    if (full.isEmpty() || !KeptType(value)) return;
    m_values.insert(full, value);
    m_changes.push_back({full, value, false});
}

void CUserStore::remove(const QString& key) {
    const QString full = FullKey(key);
    for (auto it = m_values.begin(); it != m_values.end();) it = UnderKey(it.key(), full) ? m_values.erase(it) : ++it;
    m_changes.push_back({full, {}, true});
}

void CUserStore::clear() {
    m_values.clear();
    m_changes.push_back({QString(), {}, true});
}

QStringList CUserStore::childKeys() const {
    const QString prefix = group().isEmpty() ? QString() : group() + u'/';
    QStringList keys;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (!it.key().startsWith(prefix)) continue;
        const QString rest = it.key().sliced(prefix.size());
        if (!rest.contains(u'/')) keys.append(rest);
    }
    return keys;
}

QStringList CUserStore::childGroups() const {
    const QString prefix = group().isEmpty() ? QString() : group() + u'/';
    QStringList groups;
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it) {
        if (!it.key().startsWith(prefix)) continue;
        const QString rest = it.key().sliced(prefix.size());
        const qsizetype slash = rest.indexOf(u'/');
        if (slash > 0 && (groups.isEmpty() || groups.last() != rest.first(slash))) groups.append(rest.first(slash));
    }
    groups.removeDuplicates();
    return groups;
}

QStringList CUserStore::allKeys() const {
    QStringList keys;
    const QString prefix = group().isEmpty() ? QString() : group() + u'/';
    for (auto it = m_values.cbegin(); it != m_values.cend(); ++it)
        if (it.key().startsWith(prefix)) keys.append(it.key().sliced(prefix.size()));
    return keys;
}

bool CUserStore::sync() {
    if (m_changes.empty()) return true;
    if (!WriteChanges()) {
        m_status = Status::AccessError;
        return false;
    }
    m_changes.clear();
    m_status = Status::NoError;
    m_serialized = false;
    return true;
}

// Qt's own write can rename a cut-short file over the whole one when the
// disk fills during its last flush. So Qt writes into a scratch folder
// beside the file, the text it wrote is read back and compared, value by
// value, with what it meant to write, and only then does that text replace
// the file, through the same atomic replace the profiles use.
bool CUserStore::WriteChanges() {
    const QFileInfo info(m_path);
    const QString folder = info.absolutePath();
    if (!QDir().mkpath(folder)) return false;

    // The lock Qt's own writers take on this file, so that two writers
    // (two instances, or a plain QSettings) never lose each other's values.
    QLockFile lock(m_path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMilliseconds)) return false;

    QTemporaryDir scratch(QDir(folder).filePath(QStringLiteral(".%1.XXXXXX").arg(info.fileName().left(64))));
    if (!scratch.isValid()) return false;

    // What the file holds by now, so values written since this handle read
    // it are kept. A file holding a serialized value is not read at all:
    // the write starts from an empty store, which heals the file.
    bool ok = false;
    QByteArray current = ReadWhole(m_path, ok);
    if (!ok) return false;
    if (HoldsSerializedValue(current)) current.clear();
    const QString draft = scratch.filePath(QStringLiteral("draft.conf"));
    if (!WriteWhole(draft, current)) return false;

    QMap<QString, QVariant> meant;
    {
        QSettings writer(draft, QSettings::IniFormat);
        for (const Change& change : m_changes) {
            if (change.remove)
                writer.remove(change.key);
            else
                writer.setValue(change.key, change.value);
        }
        writer.sync();
        if (writer.status() == QSettings::AccessError) return false;
        meant = ValuesOf(writer);
    }

    // Read back under a name Qt has not seen, so its cache of parsed files
    // cannot answer for the disk. Qt ends every line it writes with a line
    // end, so a text without one was cut short.
    const QByteArray text = ReadWhole(draft, ok);
    if (!ok || (!text.isEmpty() && !text.endsWith('\n')) || HoldsSerializedValue(text)) return false;
    const QString check = scratch.filePath(QStringLiteral("check.conf"));
    if (!WriteWhole(check, text)) return false;
    QMap<QString, QVariant> written;
    {
        QSettings reader(check, QSettings::IniFormat);
        written = ValuesOf(reader);
        if (reader.status() != QSettings::NoError) return false;
    }
    if (written.keys() != meant.keys()) return false;
    for (auto it = meant.cbegin(); it != meant.cend(); ++it)
        if (!SameValue(it.value(), written.value(it.key()))) return false;

    const QFileInfo before(m_path);
    const QDateTime beforeTime = before.exists() ? before.lastModified() : QDateTime();
    const qint64 beforeSize = before.exists() ? before.size() : -1;
    std::string error;
    const bool replaced = AtomicReplaceFile(
        QFile::encodeName(m_path).toStdString(),
        [&text](CByteStream& out, std::string&) {
            out.Write(text.constData(), static_cast<std::size_t>(text.size()));
            return true;
        },
        error);
    if (!replaced) return false;
    // The file holds the admin password's digest: for its owner only, also
    // when an older version left it readable by others.
    QFile::setPermissions(m_path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Qt keeps the files it parsed and trusts them while size and time (to
    // the millisecond) stay the same; a new text of the same size written
    // within that millisecond would read as the old one.
    const QFileInfo after(m_path);
    if (after.size() == beforeSize && beforeTime.isValid() && after.lastModified() <= beforeTime) {
        QFile file(m_path);
        if (file.open(QIODevice::ReadWrite))
            file.setFileTime(beforeTime.addMSecs(1), QFileDevice::FileModificationTime);
    }
    m_values = written;
    return true;
}

QString UserStorePath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/Velmora/Kestrelle.conf");
}

std::unique_ptr<CUserStore> OpenUserStore() { return std::make_unique<CUserStore>(UserStorePath()); }

}  // namespace kestrelle::platform
