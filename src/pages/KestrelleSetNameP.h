// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CKestrelleSetNameP: asks for a profile name (at most 200 bytes, may be empty).
#include <string>

#include "platform/PropertySheet.h"

class QLineEdit;

class CKestrelleSetNameP : public kestrelle::platform::CPropertyPage {
    Q_OBJECT

public:
    CKestrelleSetNameP() = default;

    // Stored bytes: an unchanged name keeps its bytes exactly.
    std::string m_strName;
    QLineEdit* m_editName = nullptr;

    QString Caption() const override { return tr("Profile Name"); }
    void Load() override;
    bool Save() override;

protected:
    void CreateControls() override;
};
