// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CKestrelleConfigP: the Settings page of Preferences. It edits copies of the
// settings (the Preferences command fills the members before the sheet opens
// and reads them after OK): the six options, the admin password's digest,
// the display font, the three hotkeys as key and flags, the delay after
// which a copied password is taken off the clipboard, whether the find
// history is kept, and when the open profiles lock themselves.
#include <QCoreApplication>
#include <QPointer>
#include <array>
#include <cstdint>
#include <utility>

#include "pages/HotKeyEdit.h"
#include "platform/Clipboard.h"
#include "platform/PropertySheet.h"
#include "store/Digest.h"
#include "store/SettingsKeys.h"
#include "store/SettingsRecord.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QSpinBox;

class CKestrelleConfigP : public kestrelle::platform::CPropertyPage {
    Q_OBJECT

public:
    // The longest clipboard delay the page offers: one day.
    static constexpr int kMaxClipboardSeconds = 24 * 60 * 60;

    // Check boxes: 0 off, 1 on.
    int m_bOpenLastProfile = 0;
    int m_bCopyPasswordOnGoTo = 0;
    int m_bGoToOnCopyPassword = 0;
    int m_bClearClipboardOnExit = 0;
    int m_bAdminProtect = 0;
    int m_bRunAtBoot = 0;
    // Set by "Set Password" (the digest of the new admin password only).
    std::uint8_t m_adminDigest[kestrelle::kDigestSize] = {};
    // Set by "Set Font".
    kestrelle::LogFontRecord m_lfDisplay;
    // Hotkeys as key code and hotkey flags (Shift 0x01, Ctrl 0x02, Alt 0x04);
    // read back from the controls when the sheet closes.
    std::uint16_t m_wKeyShowHide = 0, m_wModShowHide = 0;
    std::uint16_t m_wKeyCopyPassword = 0, m_wModCopyPassword = 0;
    std::uint16_t m_wKeyCopyUserName = 0, m_wModCopyUserName = 0;
    // Seconds before a copied password is cleared; 0: never.
    int m_nClipboardSeconds = kestrelle::platform::kDefaultClipboardSeconds;
    // Whether the find texts are kept from one run to the next (in clear,
    // in the per-user store). Check box: 0 off, 1 on.
    int m_bRememberFindHistory = kestrelle::kRememberFindHistoryKey.defaultValue;
    // When the open profiles lock: after this many minutes without input
    // (0: never), when the screen locks, before the computer sleeps, when
    // the window is hidden in the tray. Check boxes: 0 off, 1 on.
    static constexpr int kMaxLockIdleMinutes = 24 * 60;
    int m_nLockIdleMinutes = 0;
    int m_bLockOnScreenLock = 1;
    int m_bLockOnSleep = 1;
    int m_bLockOnHide = 0;
    // Whether item editors open with the password shown (0 off, 1 on).
    int m_bShowPasswords = 0;
    // "Always show the tray icon", greyed where the desktop has no tray.
    int m_bAlwaysShowTray = 1;
    bool m_bTrayAvailable = true;
    // Shown under the hotkeys when the page opens (a hotkey that could not
    // be registered); a refused combination replaces it, a change clears it.
    QString m_strHotKeyNote;
    // How this desktop binds the hotkeys (X grabs, or what the desktop's
    // portal bound), shown under them; empty hides the line.
    QString m_strHotKeyPath;

    // The controls, in tab order.
    QCheckBox* m_checkRunAtBoot = nullptr;
    QCheckBox* m_checkOpenLastProfile = nullptr;
    QCheckBox* m_checkCopyPasswordOnGoTo = nullptr;
    QCheckBox* m_checkGoToOnCopyPassword = nullptr;
    QCheckBox* m_checkClearClipboardOnExit = nullptr;
    QCheckBox* m_checkRememberFindHistory = nullptr;
    QCheckBox* m_checkShowPasswords = nullptr;
    QCheckBox* m_checkAlwaysShowTray = nullptr;
    QCheckBox* m_checkAdminProtect = nullptr;
    QPushButton* m_btnSetPassword = nullptr;
    QSpinBox* m_spinClipboardSeconds = nullptr;
    QSpinBox* m_spinLockIdleMinutes = nullptr;
    QCheckBox* m_checkLockOnScreenLock = nullptr;
    QCheckBox* m_checkLockOnSleep = nullptr;
    QCheckBox* m_checkLockOnHide = nullptr;
    QPointer<kestrelle::CHotKeyEdit> m_hotKeyShowHide;
    QPointer<kestrelle::CHotKeyEdit> m_hotKeyCopyPassword;
    QPointer<kestrelle::CHotKeyEdit> m_hotKeyCopyUserName;
    QLabel* m_labelHotKeyNote = nullptr;
    QLabel* m_labelHotKeyPath = nullptr;
    QPushButton* m_btnSetFont = nullptr;

    // The context spelled out: lupdate misreads this class.
    QString Caption() const override { return QCoreApplication::translate("CKestrelleConfigP", "Settings"); }
    void Load() override;
    bool Save() override;
    // Refuses two hotkeys on one combination, naming it and its other use.
    bool Accept() override;
    // The controls' keys and flags into the six hotkey members.
    void Closed() override;

    // Clicks of "Password protect this software.": the button follows it.
    void OnAdminProtect();
    // "Set Password": a new admin password, kept here as its digest.
    void OnSetPassword();
    // "Set Font": the font dialog on m_lfDisplay.
    void OnSetFont();

    // Why the hotkeys cannot stay as they are: two of them would be one
    // combination once stored ("Ctrl + Alt + P is already used for Copy
    // Password."); empty when each is its own. A box left empty or without a
    // modifier counts as the hotkey it keeps. culprit, when given, gets the
    // box to change: the one the user changed, else the later one.
    QString HotKeyConflict(kestrelle::CHotKeyEdit** culprit = nullptr) const;

protected:
    void CreateControls() override;

private:
    // Each check box with its member.
    std::array<std::pair<QCheckBox*, int*>, 12> Options();
    std::array<kestrelle::CHotKeyEdit*, 3> HotKeyEdits() const;
    // The hotkeys' values as the page opened (key low byte, flags high).
    std::array<std::uint16_t, 3> m_loadedHotKeys{};
};
