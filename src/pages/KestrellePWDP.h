// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CKestrellePWDP: asks for one password -- the master password of a profile
// being opened (its name shown in bold blue) or, with m_bHideProfileName, the
// administrator password. Any text is accepted; the caller checks it.
#include <QString>
#include <string>

#include "platform/PropertySheet.h"
#include "store/SecretText.h"

class QGroupBox;
class QLabel;
class QLineEdit;

class CKestrellePWDP : public kestrelle::platform::CPropertyPage {
    Q_OBJECT

public:
    CKestrellePWDP();

    kestrelle::SecretText m_strPassword;  // at most 400 bytes
    std::string m_strProfileName;         // stored bytes of the name to show
    QString m_strPrompt;
    bool m_bHideProfileName = false;

    QGroupBox* m_groupProfileName = nullptr;
    QLabel* m_labelProfileName = nullptr;
    QLabel* m_labelPrompt = nullptr;
    QLineEdit* m_editPassword = nullptr;

    QString Caption() const override { return tr("Need Password"); }
    void Load() override;
    bool Save() override;

protected:
    void CreateControls() override;
};
