#include "pages/KestrelleConfigP.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <cstring>

#include "pages/KestrelleSetPWDP.h"
#include "platform/DialogBuilder.h"
#include "platform/Dialogs.h"
#include "platform/DisplayFont.h"
#include "platform/FrameworkIds.h"
#include "platform/Resources.h"
#include "res/Resource.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using kestrelle::CHotKeyEdit;

namespace {

// A hotkey control in place of the template's placeholder.
QPointer<CHotKeyEdit> PutHotKeyEdit(CDialogWidget& window, int id) {
    auto* edit = new CHotKeyEdit(&window);
    window.ReplaceItem(id, edit);
    return edit;
}

void SplitValue(std::uint16_t value, std::uint16_t& key, std::uint16_t& flags) {
    key = value & 0xFF;
    flags = value >> 8;
}

}  // namespace

CKestrelleConfigP::CKestrelleConfigP() : CPropertyPage(IDD_SETTINGS) {}

void CKestrelleConfigP::DoDataExchange(CDataExchange& dx) {
    CPropertyPage::DoDataExchange(dx);
    ExchangeCheck(dx, IDC_CONFIG_OPEN_LAST_PROFILE, m_bOpenLastProfile);
    ExchangeCheck(dx, IDC_CONFIG_COPY_PASSWORD_ON_GOTO, m_bCopyPasswordOnGoTo);
    ExchangeCheck(dx, IDC_CONFIG_GOTO_ON_COPY_PASSWORD, m_bGoToOnCopyPassword);
    ExchangeCheck(dx, IDC_CONFIG_CLEAR_CLIPBOARD_ON_EXIT, m_bClearClipboardOnExit);
    ExchangeCheck(dx, IDC_CONFIG_ADMIN_PROTECT, m_bAdminProtect);
    ExchangeCheck(dx, IDC_CONFIG_RUN_AT_BOOT, m_bRunAtBoot);
    if (m_spinClipboardSeconds) {
        if (dx.m_bSaveAndValidate)
            m_nClipboardSeconds = m_spinClipboardSeconds->value();
        else
            m_spinClipboardSeconds->setValue(m_nClipboardSeconds);  // kept within 0 .. one day
    }
}

bool CKestrelleConfigP::OnInitDialog() {
    CDialogWidget* window = Window();
    if (window) {
        m_hotKeyShowHide = PutHotKeyEdit(*window, IDC_CONFIG_HOTKEY_SHOW_HIDE);
        m_hotKeyCopyPassword = PutHotKeyEdit(*window, IDC_CONFIG_HOTKEY_COPY_PASSWORD);
        m_hotKeyCopyUserName = PutHotKeyEdit(*window, IDC_CONFIG_HOTKEY_COPY_USER_NAME);

        auto* spin = new QSpinBox(window);
        spin->setRange(0, kMaxClipboardSeconds);
        spin->setSingleStep(5);
        spin->setSuffix(QStringLiteral(" seconds"));
        spin->setSpecialValueText(QStringLiteral("Never"));  // 0
        spin->setAccelerated(true);
        spin->setToolTip(
            QStringLiteral("How long a copied password stays on the clipboard before it is cleared.\n"
                           "0 (Never): it stays until something else is copied."));
        window->ReplaceItem(IDC_CONFIG_CLIPBOARD_SECONDS, spin);
        m_spinClipboardSeconds = spin;
    }
    m_btnSetPassword = ItemAs<QPushButton>(IDC_CONFIG_SET_PASSWORD);

    const bool result = CPropertyPage::OnInitDialog();
    if (m_btnSetPassword && m_bAdminProtect == 1) m_btnSetPassword->setEnabled(true);

    const struct {
        CHotKeyEdit* control;
        std::uint16_t key, flags;
    } hotKeys[] = {
        {m_hotKeyShowHide, m_wKeyShowHide, m_wModShowHide},
        {m_hotKeyCopyPassword, m_wKeyCopyPassword, m_wModCopyPassword},
        {m_hotKeyCopyUserName, m_wKeyCopyUserName, m_wModCopyUserName},
    };
    m_labelHotKeyNote = ItemAs<QLabel>(IDC_CONFIG_HOTKEY_NOTE);
    if (m_labelHotKeyNote) m_labelHotKeyNote->setText(m_strHotKeyNote);
    for (const auto& hotKey : hotKeys) {
        if (!hotKey.control) continue;
        // A key typed alone becomes Ctrl + Alt plus that key.
        hotKey.control->SetPlainKeyFlags(kestrelle::kHotKeyFlagControl | kestrelle::kHotKeyFlagAlt);
        if (hotKey.key != 0)
            hotKey.control->SetValue(static_cast<std::uint16_t>((hotKey.key & 0xFF) | (hotKey.flags << 8)));
        if (QLabel* note = m_labelHotKeyNote) {
            QObject::connect(hotKey.control, &CHotKeyEdit::refused, note, &QLabel::setText);
            QObject::connect(hotKey.control, &CHotKeyEdit::valueChanged, note, [note] { note->clear(); });
        }
    }

    if (auto* protect = ItemAs<QCheckBox>(IDC_CONFIG_ADMIN_PROTECT))
        QObject::connect(protect, &QCheckBox::clicked, protect, [this] { OnAdminProtect(); });
    if (m_btnSetPassword)
        QObject::connect(m_btnSetPassword, &QPushButton::clicked, m_btnSetPassword, [this] { OnSetPassword(); });
    if (auto* setFont = ItemAs<QPushButton>(IDC_CONFIG_SET_FONT))
        QObject::connect(setFont, &QPushButton::clicked, setFont, [this] { OnSetFont(); });
    return result;
}

void CKestrelleConfigP::OnAdminProtect() {
    UpdateData(true);
    if (m_btnSetPassword) m_btnSetPassword->setEnabled(m_bAdminProtect != 0);
}

void CKestrelleConfigP::OnSetPassword() {
    CKestrelleSetPWDP page;
    page.m_bHideOldPassword = true;
    page.m_strDescription = LoadResString(IDS_ADMIN_PASSWORD_DESCRIPTION);
    CPropertySheet sheet(IDS_SET_ADMIN_PASSWORD, Sheet());
    sheet.AddPage(&page);
    if (sheet.DoModal() != ids::kIdOk) return;
    // Only the digest stays; the page wipes the password when it goes.
    DigestText(page.m_strNewPassword.CStr(), m_adminDigest);
}

void CKestrelleConfigP::OnSetFont() {
    QFont font = FontFromLogFont(m_lfDisplay);
    if (ChooseFont(font, Sheet())) m_lfDisplay = LogFontFromFont(font);
}

void CKestrelleConfigP::ReadHotKeys() {
    if (m_hotKeyShowHide) SplitValue(m_hotKeyShowHide->Value(), m_wKeyShowHide, m_wModShowHide);
    if (m_hotKeyCopyPassword) SplitValue(m_hotKeyCopyPassword->Value(), m_wKeyCopyPassword, m_wModCopyPassword);
    if (m_hotKeyCopyUserName) SplitValue(m_hotKeyCopyUserName->Value(), m_wKeyCopyUserName, m_wModCopyUserName);
}

// The sheet closes: the hotkeys as the controls show them, whichever way.
void CKestrelleConfigP::OnOK() { ReadHotKeys(); }
void CKestrelleConfigP::OnCancel() { ReadHotKeys(); }
