// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CKestrelleMP: the Maintenance page, second page of the Preferences sheet.
// "&Register" and "&Unregister" associate profile files with the program on
// the desktop, or take that back, through the two actions the sheet's owner
// gives. Both act at once and silently: closing the sheet with Cancel does
// not undo them.
#include <functional>

#include "platform/PropertySheet.h"

class QPushButton;

class CKestrelleMP : public kestrelle::platform::CPropertyPage {
    Q_OBJECT

public:
    QPushButton* m_btnRegister = nullptr;
    QPushButton* m_btnUnregister = nullptr;
    std::function<void()> m_register;
    std::function<void()> m_unregister;

    QString Caption() const override { return tr("Maintenance"); }
    void OnRegister();
    void OnUnregister();

protected:
    void CreateControls() override;
};
