// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The per-user settings: QSettings on $XDG_CONFIG_HOME/Velmora/Kestrelle.conf
// (organisation "Velmora", application "Kestrelle", INI form), with sections
// "Settings", "Find", "Tip" and "Recent File List".
//
// CUserSettings holds the QSettings of that file, with the checks that
// protect the user:
// - a file holding a value in Qt's binary form ("@Variant(...)", which the
//   program never writes) is dropped before Qt reads it, so that Qt's
//   deserializer never runs on what the file says: the store is empty;
// - a pipe or folder where the file should be is neither read nor written;
// - Sync() reports a failed write, and the file is its owner's alone.
// The values of the table (store/SettingsKeys.h) are read and written by
// their rows; the lists (find history, recent files) through Store().
#include <QByteArray>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "store/SettingsKeys.h"

namespace kestrelle::platform {

// Where the store file is: $XDG_CONFIG_HOME/Velmora/Kestrelle.conf, looked up
// anew each time (QSettings' own organisation lookup keeps the first one).
QString UserStorePath();

// The store's name of a key of the table (SettingsKeys.h): "section/name".
inline QString StoreKey(const SettingKey& key) {
    return QString::fromLatin1(key.section) + u'/' + QString::fromLatin1(key.name);
}

// (A QObject only to watch its QSettings' events; it needs no meta-object.)
class CUserSettings : public QObject {
public:
    explicit CUserSettings(const QString& path = UserStorePath());
    // Writes what is pending through Sync(), so that its checks apply.
    ~CUserSettings() override;

    // A value of the table, by its row's type: the stored value, or the
    // row's default when there is none or it is not of the row's form; an
    // Int is kept to the row's range (see SettingKey).
    int Int(const SettingKey& key) const;
    bool Bool(const SettingKey& key) const;
    QString Text(const SettingKey& key) const;
    void SetInt(const SettingKey& key, qint64 value);
    void SetBool(const SettingKey& key, bool value);
    void SetText(const SettingKey& key, const QString& value);

    // The QSettings itself, for the sections that are lists of values.
    // (Writing through it is checked as well: it is written by Sync().)
    QSettings& Store() { return m_store; }
    const QSettings& Store() const { return m_store; }

    // QSettings::sync(), then: true when what is pending is on disk (or
    // nothing was). Qt 6.4 renames a cut-short file over the whole one when
    // the disk fills during its last flush and reports no error: the old
    // file is then put back, the values here stay pending for the next
    // sync, and Status() is AccessError. The file is made owner-only (it
    // holds the admin password's digest).
    bool Sync();
    // QSettings::status(), or AccessError after a write found cut short.
    QSettings::Status Status() const;
    // What went wrong, as a sentence naming the file; empty while Status()
    // is NoError.
    QString StatusText() const;
    // Whether the file held a value in Qt's binary form when this handle
    // opened it; it was removed then, so the next handle finds none.
    bool HeldSerializedValue() const { return m_serialized; }

protected:
    // Qt's own delayed write of the QSettings would skip the checks of Write.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // The file before Qt may write it: its inode (0: none) and whether it
    // got a second name to be put back by (see Checked).
    struct OldFile {
        unsigned long long inode = 0;
        bool kept = false;
    };
    struct Opening {
        QString path;
        bool serialized = false;
        OldFile old;
    };
    explicit CUserSettings(const Opening& opening);
    static Opening Open(const QString& path);
    static OldFile KeepOld(const QByteArray& path);
    bool Write(bool keepPending);
    bool WriteChecked(bool keepPending);
    // After Qt may have written: whether the file is whole; if not, the old
    // one is put back and, with keepPending, the values stay pending.
    bool Checked(const OldFile& old, bool keepPending);

    // The value of a row, from the top of the store whatever group Store()
    // was left in.
    QVariant Value(const SettingKey& key) const;
    void SetValue(const SettingKey& key, const QVariant& value);
    // Runs action on the store at its top level, and puts the group back.
    template <typename Action>
    auto AtTop(Action action) const;

    // Changed by const readers only to leave and re-enter a group.
    mutable QSettings m_store;
    QString m_path;  // the file asked for
    bool m_serialized = false;
    bool m_cutShort = false;
    // How the last write went (the store's own status keeps its first error).
    QSettings::Status m_writeStatus = QSettings::NoError;
};

// Makes folder and every missing folder above it, each for its owner alone
// (0700) whatever the umask; folders that are there are left as they are.
// True when folder is then a folder; otherwise error says why. made gets the
// folders it made, innermost first.
bool MakePrivateFolder(const QString& folder, QString* error = nullptr, QStringList* made = nullptr);

// Whether INI text holds a value Qt would rebuild with its deserializer
// ("@Variant(...)" or "@DateTime(...)"), after undoing what Qt undoes while
// reading: line continuations, quotes, leading blanks, escapes (numeric ones
// included). "@@Variant(" is Qt's writing of a text that starts with "@".
bool HoldsSerializedValue(const QByteArray& text);

}  // namespace kestrelle::platform
