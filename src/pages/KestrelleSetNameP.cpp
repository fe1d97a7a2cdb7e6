// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/KestrelleSetNameP.h"

#include "pages/PageForm.h"
#include "store/PasswordItem.h"

using namespace kestrelle::platform;
using namespace kestrelle::pages;

namespace {
constexpr int kMaxName = static_cast<int>(kMaxProfileNameLength);
}  // namespace

void CKestrelleSetNameP::CreateControls() {
    QVBoxLayout* column = PageColumn(this);
    column->addWidget(
        TextLabel(tr("A profile is a file that contain the password items you created. You can create as many "
                     "profiles as you want.\n\nYou can also set a master password to the profile to protect it.")));
    // An extra gap, as wide as the layout's own spacing, sets the explanation apart from the
    // field.
    column->addSpacing(column->spacing());
    m_editName = AddLabelled(column, tr("Specify profile name:"), NewLineEdit());
    column->addStretch();
}

void CKestrelleSetNameP::Load() {
    LoadText(m_editName, m_strName, kMaxName);
    // Typing then replaces the offered name at once. It has to follow LoadText(), because setting
    // the text of a line edit drops its selection.
    m_editName->selectAll();
}

bool CKestrelleSetNameP::Save() { return SaveText(m_editName, m_strName, kMaxName); }
