// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/KestrelleSetPWDP.h"

#include "pages/PageForm.h"
#include "pages/PasswordMeter.h"
#include "pages/ThemeColours.h"
#include "platform/Dialogs.h"
#include "store/PasswordItem.h"

using namespace kestrelle::platform;
using namespace kestrelle::pages;

namespace {
constexpr int kMaxPassword = static_cast<int>(kMaxMasterPasswordLength);
}  // namespace

// The note is set at construction so that a caller can replace or clear it before the page is
// loaded.
CKestrelleSetPWDP::CKestrelleSetPWDP()
    : m_strNote(tr("NOTE: Please always backup the master password in safe place, there is no chance to get the "
                   "password back if you lost it.")) {}

void CKestrelleSetPWDP::CreateControls() {
    QVBoxLayout* column = PageColumn(this);
    m_labelDescription = TextLabel(tr("The master password is for protecting the profile itself."));
    column->addWidget(m_labelDescription);
    m_labelNote = TextLabel(m_strNote);
    m_labelNote->setFont(EmphasisFont(8, QFont::Normal));
    ShowInTone(m_labelNote, TextTone::Warning);
    column->addWidget(m_labelNote);
    column->addSpacing(column->spacing());
    m_editOld = NewLineEdit(QLineEdit::Password);
    m_labelOld = TextLabel(tr("Enter old password:"), m_editOld);
    column->addWidget(m_labelOld);
    column->addWidget(m_editOld);
    AddLimitNote(column, m_editOld);
    m_editNew = AddLabelled(column, tr("Enter new password:"), NewLineEdit(QLineEdit::Password));
    m_meter = new CPasswordMeter;
    column->addWidget(m_meter);
    m_meter->Follow(m_editNew);
    m_editReenter = AddLabelled(column, tr("Re-enter:"), NewLineEdit(QLineEdit::Password));
    column->addStretch();
    // The old password's controls are hidden rather than left out, so Load() and Save() can use
    // m_editOld without testing for null.
    if (m_bHideOldPassword) {
        m_labelOld->hide();
        m_editOld->hide();
    }
}

void CKestrelleSetPWDP::Load() {
    LoadText(m_editNew, m_strNewPassword, kMaxPassword);
    LoadText(m_editReenter, m_strReenter, kMaxPassword);
    LoadText(m_editOld, m_strOldPassword, kMaxPassword);
    // Replaces the text from CreateControls(), even with an empty description.
    m_labelDescription->setText(m_strDescription);
    // A caller whose description gives the advice itself clears the note.
    m_labelNote->setText(m_strNote);
    m_labelNote->setVisible(!m_strNote.isEmpty());
}

bool CKestrelleSetPWDP::Save() {
    // Stops at the first entry that is refused, leaving the members after it as they were.
    return SaveText(m_editNew, m_strNewPassword, kMaxPassword) && SaveText(m_editReenter, m_strReenter, kMaxPassword) &&
           SaveText(m_editOld, m_strOldPassword, kMaxPassword);
}

// Works on the members, so Save() must have run for them to match the boxes. The comparison comes
// first, so that the question about strength is only asked for a password entered the same way
// twice.
bool CKestrelleSetPWDP::Accept() {
    if (m_strNewPassword != m_strReenter) {
        ShowMessageBox(tr("The new passwords you entered do not match, please try again."), QMessageBox::Critical);
        m_editNew->setFocus();
        return false;
    }
    // Two empty entries are equal and pass here without a question.
    if (!m_bAskIfWeak || m_strNewPassword.Empty()) return true;
    // Rated from the member, which is what will be used, not from the box.
    const double bits = kestrelle::PasswordBits(m_strNewPassword.View());
    if (bits >= kestrelle::kWeakBelowBits) return true;
    // The cast cuts off the fraction, so 49.9 bits is shown as 49. Rounding would show 50, the
    // very limit the password failed to reach.
    const QString question = tr("The master password is weak (%1 bits). Use it anyway?").arg(static_cast<int>(bits));
    if (ShowMessageBox(question, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
        QMessageBox::Yes)
        return true;
    // Any answer but Yes ends here. With the text selected, typing replaces the weak password; the
    // second box keeps its old entry, so it must be changed too before the two match again.
    m_editNew->setFocus();
    m_editNew->selectAll();
    return false;
}
