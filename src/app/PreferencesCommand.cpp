// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/PreferencesCommand.h"

#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cstring>
#include <vector>

#include "app/AppSettings.h"
#include "app/DesktopEntry.h"
#include "app/FileTypeRegistration.h"
#include "app/LockTriggers.h"
#include "app/TrayIcon.h"
#include "doc/FindHistory.h"
#include "doc/KestrelleView.h"
#include "pages/HotKeyEdit.h"
#include "pages/KestrelleConfigP.h"
#include "pages/KestrelleMP.h"
#include "platform/Dialogs.h"
#include "platform/HotKeys.h"
#include "platform/PortalShortcuts.h"
#include "platform/PropertySheet.h"
#include "platform/UserStore.h"

namespace kestrelle {

namespace {

// Carries the preferences between the stored settings and the property sheet, and puts the state
// of the global hotkeys into words. RunPreferences fills a page from the settings through CopyIn,
// shows the sheet and, once it is accepted, writes the page back through CopyOut, stores the
// options kept outside CAppSettings, saves and registers the hotkeys again. The ids that fail
// there go through HeldHotKeysText, which also makes the note shown when the sheet opens. The
// switches from a hotkey id to its name and to its stored word both treat an id they do not list
// as show/hide.
QString HotKeyName(int hotKeyId) {
    switch (hotKeyId) {
    case HOTKEY_COPY_PASSWORD: return QCoreApplication::translate("Preferences", "Copy Password");
    case HOTKEY_COPY_USER_NAME: return QCoreApplication::translate("Preferences", "Copy User name");
    default: return QCoreApplication::translate("Preferences", "Show/Hide window");
    }
}

// Stored options are on when not 0; the page's check boxes take 0 or 1.
int CheckValue(std::int32_t option) { return option != 0 ? 1 : 0; }

// A new hotkey id needs its own case here and in HotKeyName, or it would pass for show/hide
// without any error.
std::uint16_t StoredWord(const CAppSettings& settings, int hotKeyId) {
    switch (hotKeyId) {
    case HOTKEY_COPY_PASSWORD: return settings.m_wHotKeyCopyPassword;
    case HOTKEY_COPY_USER_NAME: return settings.m_wHotKeyCopyUserName;
    default: return settings.m_wHotKeyShowHide;
    }
}

// Gathers the page's values from the settings object, from options read on their own (clipboard
// delay, find history, locking, passwords shown, tray) and from the running hotkey service.
// hotKeys may be null: the list of idle hotkeys then stays empty.
void CopyIn(const CAppSettings& settings, platform::CHotKeyService* hotKeys, CKestrelleConfigP& page) {
    page.m_bOpenLastProfile = CheckValue(settings.m_bOpenLastProfile);
    page.m_bCopyPasswordOnGoTo = CheckValue(settings.m_bCopyPasswordOnGoTo);
    page.m_bGoToOnCopyPassword = CheckValue(settings.m_bGoToOnCopyPassword);
    page.m_bClearClipboardOnExit = CheckValue(settings.m_bClearClipboardOnExit);
    page.m_bAdminProtect = CheckValue(settings.m_bAdminProtect);
    page.m_bRunAtBoot = CheckValue(settings.m_bRunAtBoot);
    // The length is that of the page's array, while CopyOut uses that of the settings' array. Both
    // must stay the same size, or one of the two copies would run past its source.
    std::memcpy(page.m_adminDigest, settings.m_adminDigest, sizeof page.m_adminDigest);
    page.m_lfDisplay = settings.m_lfDisplay;
    // A stored 0 (no hotkey) leaves the page's key and flags at 0.
    DecodeHotKey(settings.m_wHotKeyShowHide, page.m_wKeyShowHide, page.m_wModShowHide);
    DecodeHotKey(settings.m_wHotKeyCopyPassword, page.m_wKeyCopyPassword, page.m_wModCopyPassword);
    DecodeHotKey(settings.m_wHotKeyCopyUserName, page.m_wKeyCopyUserName, page.m_wModCopyUserName);
    page.m_nClipboardSeconds = platform::ClipboardClearSeconds();
    page.m_bRememberFindHistory = CFindHistory::Remembered() ? 1 : 0;
    const app::LockOptions lock = app::LockOptions::Read();
    page.m_nLockIdleMinutes = lock.idleMinutes;
    page.m_bLockOnScreenLock = CheckValue(lock.onScreenLock);
    page.m_bLockOnSleep = CheckValue(lock.onSleep);
    page.m_bLockOnHide = CheckValue(lock.onHide);
    page.m_bShowPasswords = CheckValue(CViewSettings::ShowPasswordsByDefault());
    page.m_bTrayAvailable = CTrayIcon::IsTrayAvailable();
    page.m_bAlwaysShowTray = CheckValue(app::ReadAlwaysShowTrayIcon());
    // The page says which hotkeys do not work now.
    std::vector<int> idle;
    // Without a working service no hotkey is registered, and each one set would be blamed on
    // another program. HotKeyPathText gives the real reason in that case.
    if (hotKeys && hotKeys->IsAvailable()) {
        // A word of 0 means that no hotkey is set, so it cannot be idle. With show/hide at 0 and a
        // copy password hotkey that is set but not registered, only HOTKEY_COPY_PASSWORD is added.
        for (int id : {HOTKEY_COPY_PASSWORD, HOTKEY_COPY_USER_NAME, HOTKEY_SHOW_HIDE})
            if (StoredWord(settings, id) != 0 && !hotKeys->IsRegistered(id)) idle.push_back(id);
    }
    page.m_strHotKeyNote = HeldHotKeysText(settings, idle);
    page.m_strHotKeyPath = HotKeyPathText(hotKeys);
}

// Takes back only the values that CAppSettings holds; RunPreferences stores the page's other ones
// itself. This changes the object in memory, and SaveToRegistry has to follow.
void CopyOut(const CKestrelleConfigP& page, CAppSettings& settings) {
    settings.m_bOpenLastProfile = page.m_bOpenLastProfile;
    settings.m_bCopyPasswordOnGoTo = page.m_bCopyPasswordOnGoTo;
    settings.m_bGoToOnCopyPassword = page.m_bGoToOnCopyPassword;
    settings.m_bClearClipboardOnExit = page.m_bClearClipboardOnExit;
    settings.m_bAdminProtect = page.m_bAdminProtect;
    settings.m_bRunAtBoot = page.m_bRunAtBoot;
    // An emptied control, or one without modifier, keeps the stored hotkey.
    EncodeHotKey(page.m_wKeyShowHide, page.m_wModShowHide, settings.m_wHotKeyShowHide);
    EncodeHotKey(page.m_wKeyCopyPassword, page.m_wModCopyPassword, settings.m_wHotKeyCopyPassword);
    EncodeHotKey(page.m_wKeyCopyUserName, page.m_wModCopyUserName, settings.m_wHotKeyCopyUserName);
    std::memcpy(settings.m_adminDigest, page.m_adminDigest, sizeof settings.m_adminDigest);
    settings.m_lfDisplay = page.m_lfDisplay;
}

// Written straight to the user settings, so it does not depend on SaveToRegistry.
void StoreClipboardSeconds(int seconds) { platform::CUserSettings().SetInt(kClipboardSecondsKey, seconds); }

// One warning for every hotkey that could not be grabbed.
void ReportHeldHotKeys(const CAppSettings& settings, const std::vector<int>& failedIds) {
    // An empty list gives an empty text, and the box would open with nothing to say.
    if (failedIds.empty()) return;
    platform::ShowMessageBox(HeldHotKeysText(settings, failedIds), QMessageBox::Warning);
}

}  // namespace

// Sorts the failed ids into two groups: those whose combination another of our own hotkeys holds,
// with a sentence for each, and the rest, which share one sentence about other programs. That
// shared sentence comes first, and no ids give an empty string.
QString HeldHotKeysText(const CAppSettings& settings, const std::vector<int>& failedIds) {
    QStringList combinations;
    QStringList twice;
    for (int id : failedIds) {
        // One of ours on the same combination took it first: no other program.
        const std::uint16_t word = StoredWord(settings, id);
        // -1 stands for no such hotkey, so hotkey ids must not be negative.
        int first = -1;
        // Only a hotkey that did not fail itself can hold the combination. If copy password and
        // show/hide have the same word and only show/hide failed, first becomes
        // HOTKEY_COPY_PASSWORD. If both failed, neither holds it, and both count as held by
        // another program.
        for (int other : {HOTKEY_COPY_PASSWORD, HOTKEY_COPY_USER_NAME, HOTKEY_SHOW_HIDE})
            if (other != id && StoredWord(settings, other) == word &&
                std::find(failedIds.begin(), failedIds.end(), other) == failedIds.end()) {
                first = other;
                break;
            }
        if (first < 0)
            combinations << StoredHotKeyText(word);
        else
            twice << QCoreApplication::translate("Preferences",
                                                 "The hotkey %1 is set for both %2 and %3, so %3 will not work. "
                                                 "Choose another one in Preferences.")
                         .arg(StoredHotKeyText(word), HotKeyName(first), HotKeyName(id));
    }
    // Two failed hotkeys may share one combination. It is then named once, and the size of 1 picks
    // the singular sentence.
    combinations.removeDuplicates();
    QStringList sentences;
    if (combinations.size() == 1)
        sentences << QCoreApplication::translate("Preferences",
                                                 "The hotkey %1 is held by another program and will not "
                                                 "work. Choose another one in Preferences.")
                         .arg(combinations.front());
    else if (combinations.size() > 1)
        sentences << QCoreApplication::translate("Preferences",
                                                 "The hotkeys %1 are held by other programs and will not "
                                                 "work. Choose other ones in Preferences.")
                         .arg(combinations.join(QStringLiteral(", ")));
    return (sentences + twice).join(QLatin1Char(' '));
}

// The switch answers at once for X grabs and for a portal still being asked for; only the Portal
// path goes on below it, to report what the desktop bound. Without a service the text is empty.
QString HotKeyPathText(platform::CHotKeyService* hotKeys) {
    if (!hotKeys) return {};
    // Marked with the context they are looked up in, so lupdate files them there.
    const auto translated = [](const char* text) { return QCoreApplication::translate("Preferences", text); };
    // May be null on the XGrabs path, where a portal object is what tells Wayland from plain X.
    // The code after the switch uses it without a test, so Path() may be Portal only while this is
    // set.
    const platform::CPortalShortcuts* portal = hotKeys->Portal();
    // Where nothing binds keys for the program, the desktop's own keyboard
    // settings can run these commands instead.
    const QString commands =
        translated(QT_TRANSLATE_NOOP("Preferences",
                                     "Bind these commands to keys in the desktop's keyboard settings instead: %1."))
            .arg(QStringList{QStringLiteral("\"kestrelle --show-hide\""),
                             QStringLiteral("\"kestrelle --copy-password\""),
                             QStringLiteral("\"kestrelle --copy-user-name\""), QStringLiteral("\"kestrelle --lock\"")}
                     .join(QStringLiteral(", ")));
    switch (hotKeys->Path()) {
    case platform::HotKeyPath::XGrabs:
        // Under XWayland a grab sees keys only while one of our own windows
        // has the focus: that is no global hotkey, so none is claimed.
        if (portal)
            return translated(QT_TRANSLATE_NOOP(
                       "Preferences",
                       "This Wayland desktop offers no global shortcuts portal: the hotkeys cannot work here.")) +
                   QLatin1Char(' ') + commands;
        // Plain X from here on, as the portal case has returned. The commands are offered only
        // where the grabs cannot work.
        if (hotKeys->IsAvailable())
            return translated(QT_TRANSLATE_NOOP("Preferences", "The hotkeys are key grabs on the X display."));
        return translated(QT_TRANSLATE_NOOP(
                   "Preferences", "No X display and no global shortcuts portal: the hotkeys cannot work here.")) +
               QLatin1Char(' ') + commands;
    // The outcome is still open, so the commands are not suggested yet.
    case platform::HotKeyPath::Asking:
        return translated(QT_TRANSLATE_NOOP("Preferences", "Asking the desktop for its global shortcuts portal..."));
    case platform::HotKeyPath::Portal: break;
    }
    using State = platform::CPortalShortcuts::State;
    // Tested before the general check for Bound, which would otherwise show a refusal as still
    // waiting.
    if (portal->CurrentState() == State::Declined)
        return translated(QT_TRANSLATE_NOOP("Preferences", "The desktop declined to bind the hotkeys.")) +
               QLatin1Char(' ') + commands;
    if (portal->CurrentState() != State::Bound)
        return translated(QT_TRANSLATE_NOOP("Preferences", "Waiting for the desktop to bind the hotkeys..."));
    // In the desktop's own words, which may differ from what was asked.
    QStringList bound;
    for (int id : {HOTKEY_SHOW_HIDE, HOTKEY_COPY_PASSWORD, HOTKEY_COPY_USER_NAME}) {
        // The map is keyed by the portal's own id for a hotkey. One that the desktop left out is
        // skipped, while one with an empty description is listed as "none".
        const auto it = portal->Bound().find(platform::CHotKeyService::PortalId(id));
        if (it == portal->Bound().end()) continue;
        // Both texts go in with a single arg call, so a "%1" inside a name or the desktop's text
        // is not replaced in turn.
        bound << QStringLiteral("%1: %2").arg(
            HotKeyName(id), it->second.isEmpty() ? translated(QT_TRANSLATE_NOOP("Preferences", "none")) : it->second);
    }
    // The state can be Bound although none of our three ids is in the map.
    if (bound.isEmpty()) return translated(QT_TRANSLATE_NOOP("Preferences", "The desktop bound none of the hotkeys."));
    return translated(QT_TRANSLATE_NOOP("Preferences", "Bound by the desktop: %1."))
        .arg(bound.join(QStringLiteral("; ")));
}

// Key and flags start at 0, so that a stored 0 reaches HotKeyText as no key and no modifiers.
QString StoredHotKeyText(std::uint16_t word) {
    std::uint16_t key = 0, flags = 0;
    DecodeHotKey(word, key, flags);
    return HotKeyText(key, flags);
}

// The actions capture nothing and look up the locations and the program path when they run, so
// they rely on no object that could be gone by then.
void ConnectMaintenance(CKestrelleMP& page) {
    page.m_register = [] { RegisterFileType(FileTypeLocations::FromEnvironment(), ProgramPath()); };
    page.m_unregister = [] { UnregisterFileType(FileTypeLocations::FromEnvironment()); };
}

// Edits a copy held in configPage and touches settings only after acceptance. hotKeys may be null
// for the page's texts, and applyFont may be empty.
bool RunPreferences(CAppSettings& settings, QWidget* parent, platform::CHotKeyService* hotKeys,
                    const std::function<void()>& applyFont) {
    CKestrelleConfigP configPage;
    CopyIn(settings, hotKeys, configPage);

    // The Maintenance page acts at once; Cancel does not undo it.
    CKestrelleMP maintenancePage;
    ConnectMaintenance(maintenancePage);
    // Declared after both pages, whose addresses it is given, so it is destroyed before them.
    platform::CPropertySheet sheet(QCoreApplication::translate("Preferences", "Kestrelle Settings"), parent);
    sheet.AddPage(&configPage);
    sheet.AddPage(&maintenancePage);
    // The Settings page's edits are still only in configPage here, so returning drops them and
    // leaves the hotkeys and the font alone.
    if (sheet.DoModal() != QDialog::Accepted) return false;

    // Has to come before saving and registering, since both work on settings and would otherwise
    // use the old values.
    CopyOut(configPage, settings);
    StoreClipboardSeconds(configPage.m_nClipboardSeconds);
    CFindHistory::SetRemembered(configPage.m_bRememberFindHistory != 0);
    // The values go in by position: minutes, screen lock, sleep, hide. The last three are all
    // bool, so a swapped pair would still compile.
    app::LockOptions{configPage.m_nLockIdleMinutes, configPage.m_bLockOnScreenLock != 0, configPage.m_bLockOnSleep != 0,
                     configPage.m_bLockOnHide != 0}
        .Write();
    CViewSettings::SetShowPasswordsByDefault(configPage.m_bShowPasswords != 0);
    // Without a tray the box is greyed and the stored choice stays.
    if (configPage.m_bTrayAvailable) app::WriteAlwaysShowTrayIcon(configPage.m_bAlwaysShowTray != 0);
    settings.SaveToRegistry();
    std::vector<int> failedIds;
    // Collects the ids that failed instead of warning about each, so that one message can name
    // them all.
    settings.RegisterHotKeys(hotKeys, &failedIds);
    // Calling an empty std::function throws, hence the test.
    if (applyFont) applyFont();
    // Comes last because the box waits for the user; the settings are saved and the font is
    // applied by then.
    ReportHeldHotKeys(settings, failedIds);
    return true;
}

}  // namespace kestrelle
