// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/KestrelleConfigP.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <cstring>

#include "pages/KestrelleSetPWDP.h"
#include "pages/PageForm.h"
#include "platform/Dialogs.h"
#include "platform/DisplayFont.h"

using namespace kestrelle::platform;
using namespace kestrelle::pages;
using kestrelle::CHotKeyEdit;

namespace {

// Undoes the packing of CHotKeyEdit::Value: 0x0650 gives key 0x50 and flags 0x06, which is Ctrl
// (0x02) with Alt (0x04).
void SplitValue(std::uint16_t value, std::uint16_t& key, std::uint16_t& flags) {
    key = value & 0xFF;
    flags = value >> 8;
}

std::uint16_t JoinValue(std::uint16_t key, std::uint16_t flags) {
    return static_cast<std::uint16_t>((key & 0xFF) | (flags << 8));
}

// What a box's value becomes once stored, in the box's own form: the
// extended-key flag is not stored, and a value that cannot be stored (empty,
// no modifier) leaves the hotkey the page opened with. 0: no hotkey.
std::uint16_t StoredForm(std::uint16_t value) {
    std::uint16_t word = 0;
    if (!EncodeHotKey(value & 0xFF, value >> 8, word)) return 0;
    std::uint16_t key = 0, flags = 0;
    DecodeHotKey(word, key, flags);
    return JoinValue(key, flags);
}

std::uint16_t EffectiveValue(std::uint16_t value, std::uint16_t loaded) {
    const std::uint16_t stored = StoredForm(value);
    return stored != 0 ? stored : StoredForm(loaded);
}

QString HotKeyName(int index) {
    static const char* const names[] = {QT_TRANSLATE_NOOP("CKestrelleConfigP", "Show/Hide window"),
                                        QT_TRANSLATE_NOOP("CKestrelleConfigP", "Copy Password"),
                                        QT_TRANSLATE_NOOP("CKestrelleConfigP", "Copy User name")};
    return CKestrelleConfigP::tr(names[index]);
}

}  // namespace

void CKestrelleConfigP::CreateControls() {
    // Two columns over the hotkeys, so that the page fits a small laptop
    // screen at a large font: the options on the left, locking and the
    // font on the right.
    QVBoxLayout* column = PageColumn(this);
    auto* columns = new QHBoxLayout;
    column->addLayout(columns);
    auto* options = new QVBoxLayout;
    auto* others = new QVBoxLayout;
    columns->addLayout(options, 1);
    columns->addLayout(others, 1);

    m_checkRunAtBoot = new QCheckBox(tr("&Run Kestrelle on system booting."));
    m_checkOpenLastProfile = new QCheckBox(tr("&Open the last used profile on startup."));
    m_checkCopyPasswordOnGoTo = new QCheckBox(tr("&Copy password to clipboard when going to URL."));
    m_checkGoToOnCopyPassword = new QCheckBox(tr("&Go to URL when copying password."));
    m_checkClearClipboardOnExit = new QCheckBox(tr("C&lear clipboard on exit to ensure security."));
    m_checkRememberFindHistory = new QCheckBox(tr("Remember f&ind history"));
    m_checkRememberFindHistory->setToolTip(
        tr("Keeps the texts you search for with Find from one run to the next, in clear in the settings file.\n"
           "Off: they are kept only until the program ends or locks, and what was kept is removed."));
    m_checkShowPasswords = new QCheckBox(tr("Show passwords by &default."));
    m_checkShowPasswords->setToolTip(
        tr("Item editors open with the password in clear. The eye button beside it still hides or shows it for "
           "that editor only."));
    m_checkAlwaysShowTray = new QCheckBox(tr("Alwa&ys show the tray icon"));
    // One more option is one more box in this list.
    for (QCheckBox* box :
         {m_checkRunAtBoot, m_checkOpenLastProfile, m_checkCopyPasswordOnGoTo, m_checkGoToOnCopyPassword,
          m_checkClearClipboardOnExit, m_checkAlwaysShowTray, m_checkRememberFindHistory, m_checkShowPasswords})
        options->addWidget(box);
    auto* adminRow = new QHBoxLayout;
    m_checkAdminProtect = new QCheckBox(tr("Pa&ssword protect this software."));
    m_btnSetPassword = NewButton(tr("Set &Password"));
    m_btnSetPassword->setEnabled(false);
    adminRow->addWidget(m_checkAdminProtect, 1);
    adminRow->addWidget(m_btnSetPassword);
    options->addLayout(adminRow);

    auto* clipboardRow = new QHBoxLayout;
    m_spinClipboardSeconds = new QSpinBox;
    m_spinClipboardSeconds->setRange(0, kMaxClipboardSeconds);
    m_spinClipboardSeconds->setSingleStep(5);
    m_spinClipboardSeconds->setSuffix(tr(" seconds"));
    m_spinClipboardSeconds->setSpecialValueText(tr("Never"));  // 0
    m_spinClipboardSeconds->setAccelerated(true);
    m_spinClipboardSeconds->setToolTip(
        tr("How long a copied password stays on the clipboard before it is cleared.\n"
           "0 (Never): it stays until something else is copied."));
    clipboardRow->addWidget(TextLabel(tr("Cl&ear a copied password after:"), m_spinClipboardSeconds), 1);
    clipboardRow->addWidget(m_spinClipboardSeconds);
    options->addLayout(clipboardRow);
    options->addStretch();

    auto* lockGroup = new QGroupBox(tr("Lock the open profiles"));
    auto* lockColumn = new QVBoxLayout(lockGroup);
    auto* idleRow = new QHBoxLayout;
    m_spinLockIdleMinutes = new QSpinBox;
    m_spinLockIdleMinutes->setRange(0, kMaxLockIdleMinutes);
    m_spinLockIdleMinutes->setSuffix(tr(" minutes"));
    m_spinLockIdleMinutes->setSpecialValueText(tr("Never"));  // 0
    m_spinLockIdleMinutes->setAccelerated(true);
    m_spinLockIdleMinutes->setToolTip(
        tr("Locks every open profile after this long without a key press or a click, in this program or, where\n"
           "the desktop tells, anywhere in the session. 0 (Never): no lock for being away."));
    idleRow->addWidget(TextLabel(tr("After this long &without input:"), m_spinLockIdleMinutes), 1);
    idleRow->addWidget(m_spinLockIdleMinutes);
    lockColumn->addLayout(idleRow);
    m_checkLockOnScreenLock = new QCheckBox(tr("When the screen loc&ks."));
    m_checkLockOnSleep = new QCheckBox(tr("Before the compu&ter sleeps."));
    m_checkLockOnHide = new QCheckBox(tr("When the window is &hidden in the tray."));
    for (QCheckBox* box : {m_checkLockOnScreenLock, m_checkLockOnSleep, m_checkLockOnHide}) lockColumn->addWidget(box);
    others->addWidget(lockGroup);

    auto* fontGroup = new QGroupBox(tr("Display && Print Font"));
    auto* fontRow = new QHBoxLayout(fontGroup);
    fontRow->addWidget(TextLabel(tr("Click \"Set Font\" button to change display font. The font also will be used "
                                    "when printing.")),
                       1);
    m_btnSetFont = NewButton(tr("Set &Font"));
    fontRow->addWidget(m_btnSetFont, 0, Qt::AlignBottom);
    others->addWidget(fontGroup);
    others->addStretch();

    auto* hotKeys = new QGroupBox(tr("Global hotkeys"));
    auto* grid = new QGridLayout(hotKeys);
    QPointer<CHotKeyEdit>* edits[] = {&m_hotKeyShowHide, &m_hotKeyCopyPassword, &m_hotKeyCopyUserName};
    for (int i = 0; i < 3; ++i) {
        *edits[i] = new CHotKeyEdit;
        QLabel* name = TextLabel(HotKeyName(i), *edits[i]);
        name->setWordWrap(false);
        grid->addWidget(name, 0, i);
        grid->addWidget(*edits[i], 1, i);
    }
    m_labelHotKeyNote = TextLabel(QString());
    // Room for a note, which comes only when a key is refused; across the
    // whole page two lines hold the longest.
    m_labelHotKeyNote->setMinimumHeight(m_labelHotKeyNote->fontMetrics().lineSpacing() * 2);
    // How they are bound right under them; the note's room below.
    m_labelHotKeyPath = TextLabel(QString());
    grid->addWidget(m_labelHotKeyPath, 2, 0, 1, 3);
    grid->addWidget(m_labelHotKeyNote, 3, 0, 1, 3);
    column->addWidget(hotKeys);
    column->addStretch();

    QObject::connect(m_checkAdminProtect, &QCheckBox::clicked, this, [this] { OnAdminProtect(); });
    QObject::connect(m_btnSetPassword, &QPushButton::clicked, this, [this] { OnSetPassword(); });
    QObject::connect(m_btnSetFont, &QPushButton::clicked, this, [this] { OnSetFont(); });
}

std::array<std::pair<QCheckBox*, int*>, 12> CKestrelleConfigP::Options() {
    return {{{m_checkRunAtBoot, &m_bRunAtBoot},
             {m_checkOpenLastProfile, &m_bOpenLastProfile},
             {m_checkCopyPasswordOnGoTo, &m_bCopyPasswordOnGoTo},
             {m_checkGoToOnCopyPassword, &m_bGoToOnCopyPassword},
             {m_checkClearClipboardOnExit, &m_bClearClipboardOnExit},
             {m_checkRememberFindHistory, &m_bRememberFindHistory},
             {m_checkShowPasswords, &m_bShowPasswords},
             {m_checkAlwaysShowTray, &m_bAlwaysShowTray},
             {m_checkAdminProtect, &m_bAdminProtect},
             {m_checkLockOnScreenLock, &m_bLockOnScreenLock},
             {m_checkLockOnSleep, &m_bLockOnSleep},
             {m_checkLockOnHide, &m_bLockOnHide}}};
}

bool CKestrelleConfigP::Save() {
    // The pair is a copy, but its second half points at the member, so the assignment reaches the
    // page.
    for (auto [box, value] : Options()) *value = box->isChecked() ? 1 : 0;
    m_nClipboardSeconds = m_spinClipboardSeconds->value();
    m_nLockIdleMinutes = m_spinLockIdleMinutes->value();
    // There is nothing to refuse: a check box has two states, and the spin boxes keep their
    // numbers within range.
    return true;
}

void CKestrelleConfigP::Load() {
    for (auto [box, value] : Options()) box->setChecked(*value != 0);
    m_spinClipboardSeconds->setValue(m_nClipboardSeconds);  // kept within 0 .. one day
    m_spinLockIdleMinutes->setValue(m_nLockIdleMinutes);
    if (m_bAdminProtect == 1) m_btnSetPassword->setEnabled(true);
    m_checkAlwaysShowTray->setEnabled(m_bTrayAvailable);
    const struct {
        CHotKeyEdit* control;
        std::uint16_t key, flags;
    } hotKeys[] = {
        {m_hotKeyShowHide, m_wKeyShowHide, m_wModShowHide},
        {m_hotKeyCopyPassword, m_wKeyCopyPassword, m_wModCopyPassword},
        {m_hotKeyCopyUserName, m_wKeyCopyUserName, m_wModCopyUserName},
    };
    m_labelHotKeyPath->setText(m_strHotKeyPath);
    m_labelHotKeyPath->setVisible(!m_strHotKeyPath.isEmpty());
    for (std::size_t i = 0; i < std::size(hotKeys); ++i) {
        const auto& hotKey = hotKeys[i];
        // A key typed alone becomes Ctrl + Alt plus that key.
        hotKey.control->SetPlainKeyFlags(kestrelle::kHotKeyFlagControl | kestrelle::kHotKeyFlagAlt);
        if (hotKey.key != 0) hotKey.control->SetValue(JoinValue(hotKey.key, hotKey.flags));
        m_loadedHotKeys[i] = hotKey.control->Value();
        QObject::connect(hotKey.control, &CHotKeyEdit::refused, m_labelHotKeyNote, &QLabel::setText);
        // A clash shows as soon as it is typed; OK refuses it.
        QObject::connect(hotKey.control, &CHotKeyEdit::valueChanged, m_labelHotKeyNote,
                         [this] { m_labelHotKeyNote->setText(HotKeyConflict()); });
    }
    // Two stored on one combination: the second could never be grabbed, and
    // not because another program holds it.
    const QString conflict = HotKeyConflict();
    m_labelHotKeyNote->setText(conflict.isEmpty() ? m_strHotKeyNote : conflict);
}

std::array<CHotKeyEdit*, 3> CKestrelleConfigP::HotKeyEdits() const {
    return {m_hotKeyShowHide, m_hotKeyCopyPassword, m_hotKeyCopyUserName};
}

QString CKestrelleConfigP::HotKeyConflict(CHotKeyEdit** culprit) const {
    const auto edits = HotKeyEdits();
    for (CHotKeyEdit* edit : edits)
        if (!edit) return {};
    std::array<std::uint16_t, 3> values{};
    std::array<bool, 3> changed{};
    for (std::size_t i = 0; i < edits.size(); ++i) {
        values[i] = EffectiveValue(edits[i]->Value(), m_loadedHotKeys[i]);
        changed[i] = values[i] != StoredForm(m_loadedHotKeys[i]);
    }
    for (std::size_t later = 1; later < edits.size(); ++later) {
        for (std::size_t earlier = 0; earlier < later; ++earlier) {
            if (values[later] == 0 || values[later] != values[earlier]) continue;
            const bool blameLater = changed[later] || !changed[earlier];
            const std::size_t changeIt = blameLater ? later : earlier;
            const std::size_t other = blameLater ? earlier : later;
            if (culprit) *culprit = edits[changeIt];
            const std::uint16_t value = values[changeIt];
            return tr("%1 is already used for %2.")
                .arg(kestrelle::HotKeyText(value & 0xFF, value >> 8), HotKeyName(static_cast<int>(other)));
        }
    }
    return {};
}

bool CKestrelleConfigP::Accept() {
    CHotKeyEdit* culprit = nullptr;
    const QString conflict = HotKeyConflict(&culprit);
    if (conflict.isEmpty()) return true;
    m_labelHotKeyNote->setText(conflict);
    ShowMessageBox(conflict, QMessageBox::Warning, QMessageBox::Ok, QMessageBox::NoButton, Sheet());
    if (culprit) culprit->setFocus(Qt::OtherFocusReason);
    return false;
}

// Takes effect on the member at once. Clearing the box only disables the button; a digest set
// before stays in m_adminDigest.
void CKestrelleConfigP::OnAdminProtect() {
    m_bAdminProtect = m_checkAdminProtect->isChecked();
    m_btnSetPassword->setEnabled(m_bAdminProtect != 0);
}

void CKestrelleConfigP::OnSetPassword() {
    CKestrelleSetPWDP page;
    page.m_bHideOldPassword = true;
    page.m_strDescription =
        tr("Admin password is the password that will protect the software. If you enabled it, users will be asked "
           "for the correct admin password when run the software, or restore the main window of the software.");
    page.m_strNote =
        tr("NOTE: Keep the admin password in a safe place. Without it this program cannot be started or brought "
           "back from the tray while protection is on.");
    CPropertySheet sheet(tr("Set Admin Password"), Sheet());
    sheet.AddPage(&page);
    if (sheet.DoModal() != QDialog::Accepted) return;
    // Only the digest stays; the page wipes the password when it goes.
    DigestText(page.m_strNewPassword.CStr(), m_adminDigest);
}

void CKestrelleConfigP::OnSetFont() {
    QFont font = FontFromLogFont(m_lfDisplay);
    // The dialog starts from the current font and writes the choice into the same variable. The
    // record is converted back only when ChooseFont returns true, so otherwise it keeps its exact
    // former contents.
    if (ChooseFont(font, Sheet())) m_lfDisplay = LogFontFromFont(font);
}

// The sheet closes: the hotkeys as the controls show them, whichever way.
void CKestrelleConfigP::Closed() {
    // A QPointer turns null when its widget is destroyed. A field that is already gone, or was
    // never created, therefore leaves its two members as they were; a cleared field gives 0 for
    // both.
    if (m_hotKeyShowHide) SplitValue(m_hotKeyShowHide->Value(), m_wKeyShowHide, m_wModShowHide);
    if (m_hotKeyCopyPassword) SplitValue(m_hotKeyCopyPassword->Value(), m_wKeyCopyPassword, m_wModCopyPassword);
    if (m_hotKeyCopyUserName) SplitValue(m_hotKeyCopyUserName->Value(), m_wKeyCopyUserName, m_wModCopyUserName);
}
