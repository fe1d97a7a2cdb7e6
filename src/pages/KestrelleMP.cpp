// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/KestrelleMP.h"

#include <QGroupBox>
#include <QPushButton>

#include "pages/PageForm.h"

using namespace kestrelle::platform;
using namespace kestrelle::pages;

void CKestrelleMP::CreateControls() {
    QVBoxLayout* column = PageColumn(this);
    auto* group = new QGroupBox(tr("File Type"));
    auto* inside = new QVBoxLayout(group);
    inside->addWidget(TextLabel(
        tr("Register file type: profiles will then be able to be opened by double-clicking in the file manager.")));
    auto* buttons = new QHBoxLayout;
    m_btnRegister = NewButton(tr("&Register"));
    m_btnUnregister = NewButton(tr("&Unregister"));
    // The stretch in front takes up the spare width and pushes both buttons to the right edge.
    buttons->addStretch();
    buttons->addWidget(m_btnRegister);
    buttons->addWidget(m_btnUnregister);
    inside->addLayout(buttons);
    column->addWidget(group);
    column->addStretch();
    // The page is the context object, so the connection ends with it and the lambda cannot run on
    // a destroyed page.
    QObject::connect(m_btnRegister, &QPushButton::clicked, this, [this] { OnRegister(); });
    QObject::connect(m_btnUnregister, &QPushButton::clicked, this, [this] { OnUnregister(); });
}

void CKestrelleMP::OnRegister() {
    // Calling an empty std::function throws, so without an action the button does nothing. The
    // member is read at click time and may be set after the controls are created.
    if (m_register) m_register();
}

void CKestrelleMP::OnUnregister() {
    if (m_unregister) m_unregister();
}
