// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/AppSettings.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include "app/DesktopEntry.h"
#include "platform/DisplayFont.h"
#include "platform/HotKeys.h"
#include "platform/UserStore.h"

using kestrelle::SettingsRecord;

namespace {

// Keeps the in-memory settings record in step with a single byte value in the per-user store, and
// derives the autostart entry and the global hotkeys from its fields. Loading and saving both need
// a live application object and return early without one. A save that gets past that check ends by
// rewriting or removing the autostart entry, so the entry follows m_bRunAtBoot. Hotkeys are not
// touched by loading or saving: the caller registers them again through the service it passes in.
const QString kSection = QString::fromLatin1(kestrelle::kSettingsSection);
const QString kValueName = QString::fromLatin1(kestrelle::kSettingsRecordName);

}  // namespace

// The defaults go in first because LoadFromRegistry may leave the record untouched; its result is
// not looked at here, so a failed read simply means defaults.
CAppSettings::CAppSettings(bool readNow) {
    SetDefaults(kestrelle::platform::ScreenDpiY());
    if (readNow) LoadFromRegistry();
}

// An object that outlives the application object saves nothing here, because SaveToRegistry
// returns before it serializes.
CAppSettings::~CAppSettings() { SaveToRegistry(); }

// Replaces only the record's fields; the store, the autostart entry and the hotkeys keep their old
// state until the caller saves and registers again.
CAppSettings& CAppSettings::operator=(const SettingsRecord& record) {
    SettingsRecord::operator=(record);
    return *this;
}

bool CAppSettings::LoadFromRegistry() {
    if (QCoreApplication::instance() == nullptr) return false;
    kestrelle::platform::CUserSettings store;
    if (store.Status() == QSettings::AccessError) return false;
    const QVariant value = store.Store().value(kSection + u'/' + kValueName);
    // Only a byte value of exactly the record's size is taken; anything else
    // (missing, a text, another size) leaves the record as it is.
    if (value.typeId() == QMetaType::QByteArray) {
        const QByteArray bytes = value.toByteArray();
        Parse(reinterpret_cast<const std::uint8_t*>(bytes.constData()), static_cast<std::size_t>(bytes.size()));
    }
    return true;
}

bool CAppSettings::SaveToRegistry() {
    if (QCoreApplication::instance() == nullptr) return false;
    bool saved = false;
    {
        const auto record = Serialize();
        kestrelle::platform::CUserSettings store;
        store.Store().setValue(kSection + u'/' + kValueName, QByteArray(reinterpret_cast<const char*>(record.data()),
                                                                        static_cast<qsizetype>(record.size())));
        // On failure the file keeps the record it had; the one in memory is
        // unchanged and the next save tries again.
        saved = store.Sync();
    }
    // Runs after a failed sync as well, since the entry depends on the record in memory; the value
    // returned below tells only how the store fared.
    UpdateBootEntry();
    return saved;
}

QString CAppSettings::BootEntryPath() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/autostart/kestrelle.desktop");
}

QString CAppSettings::QuoteExecArgument(const QString& programPath) {
    return kestrelle::QuoteExecArgument(programPath);
}

QString CAppSettings::BootEntryText(const QString& programPath) {
    return QStringLiteral(
               "[Desktop Entry]\n"
               "Type=Application\n"
               "Name=Kestrelle\n"
               "Comment=Password manager\n"
               "Exec=%1\n"
               "Icon=kestrelle\n"
               "Terminal=false\n"
               "X-GNOME-Autostart-enabled=true\n")
        .arg(kestrelle::ExecValue(programPath, QStringLiteral("/boot")));
}

bool CAppSettings::UpdateBootEntry() {
    const QString path = BootEntryPath();
    if (m_bRunAtBoot == 0) {
        QFile::remove(path);  // a missing entry is fine
        return true;
    }
    const QString program = kestrelle::ProgramPath();
    // Without a program path there is nothing to put on the Exec line, so an entry written earlier
    // is left alone.
    if (program.isEmpty()) return true;
    kestrelle::WriteFileAtomically(path, BootEntryText(program).toUtf8());  // the old entry stays whole on failure
    return true;
}

bool CAppSettings::RegisterHotKeys(kestrelle::platform::CHotKeyService* service, std::vector<int>* failedIds) {
    if (failedIds) failedIds->clear();
    // Dropping the old registrations first means a hotkey now set to 0 does not stay grabbed. This
    // call also rejects a null service, which is why the loop below uses the pointer unchecked.
    if (!UnregisterHotKeys(service)) return false;
    const struct {
        int id;
        std::uint16_t word;
    } hotKeys[] = {
        {HOTKEY_COPY_PASSWORD, m_wHotKeyCopyPassword},
        {HOTKEY_COPY_USER_NAME, m_wHotKeyCopyUserName},
        {HOTKEY_SHOW_HIDE, m_wHotKeyShowHide},
    };
    for (const auto& hk : hotKeys) {
        // Held elsewhere or unusable: left out without a word, the others still go.
        if (hk.word != 0) {
            // The high byte of the word is passed first and the low byte second: 0x0341 becomes
            // 0x03 and 0x41.
            const bool registered = service->Register(hk.id, static_cast<std::uint8_t>(hk.word >> 8),
                                                      static_cast<std::uint8_t>(hk.word & 0xFF));
            if (!registered && failedIds && service->IsAvailable()) failedIds->push_back(hk.id);
        }
    }
    return true;
}

bool CAppSettings::UnregisterHotKeys(kestrelle::platform::CHotKeyService* service) {
    if (service == nullptr) return false;
    for (int id : {HOTKEY_COPY_PASSWORD, HOTKEY_COPY_USER_NAME, HOTKEY_SHOW_HIDE}) service->Unregister(id);
    return true;
}
