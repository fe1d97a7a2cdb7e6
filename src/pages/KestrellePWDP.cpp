// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/KestrellePWDP.h"

#include <QGroupBox>

#include "pages/PageForm.h"
#include "pages/ThemeColours.h"
#include "store/PasswordItem.h"
#include "store/TextCodec.h"

using namespace kestrelle::platform;
using namespace kestrelle::pages;

namespace {
constexpr int kMaxPassword = static_cast<int>(kMaxMasterPasswordLength);
}  // namespace

CKestrellePWDP::CKestrellePWDP() = default;

void CKestrellePWDP::CreateControls() {
    QVBoxLayout* column = PageColumn(this);
    m_groupProfileName = new QGroupBox(tr("Profile name:"));
    // Left empty here; Load() puts in the name.
    m_labelProfileName = TextLabel(QString());
    m_labelProfileName->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    (new QVBoxLayout(m_groupProfileName))->addWidget(m_labelProfileName);
    m_labelProfileName->setFont(EmphasisFont(8, QFont::Bold));
    ShowInTone(m_labelProfileName, TextTone::Accent);
    column->addWidget(m_groupProfileName);
    m_labelPrompt = TextLabel(tr("Please enter the correct master password to open the profile."));
    column->addWidget(m_labelPrompt);
    m_editPassword = AddLabelled(column, tr("Enter password:"), NewLineEdit(QLineEdit::Password));
    column->addStretch();
    // Only the administrator password comes without a profile.
    if (m_bHideProfileName) m_groupProfileName->hide();
}

void CKestrellePWDP::Load() {
    // Clears the caller's member too, and must come before the label is filled so that the hidden
    // label holds no name either. The flag is read both here and in CreateControls(), so it has to
    // be set before the controls are made; set later, it would empty the name but leave the box
    // visible.
    if (m_bHideProfileName) m_strProfileName.clear();
    // The two labels only show what the caller gave.
    m_labelProfileName->setText(BreakableText(QString::fromStdString(kestrelle::StoredTextToUtf8(m_strProfileName))));
    // Replaces the prompt given in CreateControls(), even when m_strPrompt is empty, so the caller
    // has to supply the text.
    m_labelPrompt->setText(m_strPrompt);
    LoadText(m_editPassword, m_strPassword, kMaxPassword);
}

// False means the text was not accepted by SaveText(); whether the password is the right one plays
// no part here.
bool CKestrellePWDP::Save() { return SaveText(m_editPassword, m_strPassword, kMaxPassword); }
