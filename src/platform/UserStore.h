#pragma once
// The per-user key/value store: organisation "Velmora", application
// "Kestrelle", in $XDG_CONFIG_HOME/Velmora/Kestrelle.conf (Qt's INI form).
// Sections ("Settings", "Find", "Tip", "Recent File List") are groups of it.
//
// Reads and writes go through CUserStore rather than QSettings directly:
// - a file holding a value in Qt's binary form ("@Variant(...)", which the
//   program never writes) is read as empty, so that Qt's deserializer never
//   runs on what the file says;
// - a write replaces the file only after the new text was read back whole,
//   so a full disk or a size limit leaves the old file as it was.
#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

namespace kestrelle::platform {

class CUserStore {
public:
    enum class Status { NoError, AccessError, FormatError };

    // A handle on the store file at path; reads it (nothing is created).
    explicit CUserStore(const QString& path);
    // Writes what is pending (see sync).
    ~CUserStore();
    CUserStore(const CUserStore&) = delete;
    CUserStore& operator=(const CUserStore&) = delete;

    void beginGroup(const QString& prefix);
    void endGroup();
    // The current group ("A/B"), empty at the top.
    QString group() const;

    QVariant value(const QString& key, const QVariant& defaultValue = QVariant()) const;
    bool contains(const QString& key) const;
    // Only texts, byte arrays, numbers, truth values and text lists are kept:
    // anything else would be written in Qt's binary form, which makes the
    // whole file unreadable to the next open. Others are ignored (and
    // asserted against in debug builds).
    void setValue(const QString& key, const QVariant& value);
    // Removes key and everything under it; the empty key removes the group.
    void remove(const QString& key);
    // Removes every value of the file, whatever the group.
    void clear();
    QStringList childKeys() const;
    QStringList childGroups() const;
    QStringList allKeys() const;

    // Writes the pending changes, merged into what the file holds by then
    // (another handle or program may have written since). True when they
    // are on disk or there were none. On failure the file is as it was, the
    // values here are kept (a later sync tries again) and status() is
    // AccessError.
    bool sync();
    Status status() const { return m_status; }
    QString fileName() const { return m_path; }
    // Whether the file held a value in Qt's binary form when read; it was
    // then read as empty, and the next write starts from an empty store.
    bool heldSerializedValue() const { return m_serialized; }

private:
    struct Change {
        QString key;  // full key; empty with remove: everything
        QVariant value;
        bool remove = false;
    };

    QString FullKey(const QString& key) const;
    void Load();
    bool WriteChanges();

    QString m_path;
    QStringList m_groups;
    QMap<QString, QVariant> m_values;  // full key -> value, as after the changes
    std::vector<Change> m_changes;     // not yet on disk, in order
    Status m_status = Status::NoError;
    bool m_serialized = false;
};

// Where the store file is: $XDG_CONFIG_HOME/Velmora/Kestrelle.conf.
QString UserStorePath();

// A fresh handle on the store; writes are flushed when it is destroyed.
std::unique_ptr<CUserStore> OpenUserStore();

// Whether INI text holds a value Qt would rebuild with its deserializer
// ("@Variant(...)" or "@DateTime(...)"), after undoing what Qt undoes while
// reading: line continuations, quotes, leading blanks, escapes (numeric ones
// included). "@@Variant(" is Qt's writing of a text that starts with "@".
bool HoldsSerializedValue(const QByteArray& text);

}  // namespace kestrelle::platform
