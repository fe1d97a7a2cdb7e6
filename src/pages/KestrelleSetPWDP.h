// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CKestrelleSetPWDP: asks for a new password twice and, unless
// m_bHideOldPassword, the old one. OK is refused (message, page stays open)
// while the two new entries differ; the old password is checked by the caller.
// A meter under the new password rates it as it is typed. With
// m_bAskIfWeak (a master password) a new password below 50 bits is let
// through only when the user says so (No returns to it); an empty one is the
// caller's question.
#include <QCoreApplication>
#include <QString>
#include <string>

#include "platform/PropertySheet.h"
#include "store/SecretText.h"

class QLabel;
class QLineEdit;

namespace kestrelle::pages {
class CPasswordMeter;
}

class CKestrelleSetPWDP : public kestrelle::platform::CPropertyPage {
    Q_OBJECT

public:
    CKestrelleSetPWDP();

    // Each at most 400 bytes, wiped when the page goes.
    kestrelle::SecretText m_strNewPassword;
    kestrelle::SecretText m_strReenter;
    kestrelle::SecretText m_strOldPassword;
    QString m_strDescription;
    // The red note under the description: at first the master password's
    // warning; a page for another password gives its own.
    QString m_strNote;
    bool m_bHideOldPassword = false;
    bool m_bAskIfWeak = false;

    QLabel* m_labelDescription = nullptr;
    QLabel* m_labelNote = nullptr;
    QLabel* m_labelOld = nullptr;
    QLineEdit* m_editOld = nullptr;
    QLineEdit* m_editNew = nullptr;
    QLineEdit* m_editReenter = nullptr;
    kestrelle::pages::CPasswordMeter* m_meter = nullptr;

    // The context spelled out: lupdate misreads this class.
    QString Caption() const override { return QCoreApplication::translate("CKestrelleSetPWDP", "Password"); }
    void Load() override;
    bool Save() override;
    bool Accept() override;

protected:
    void CreateControls() override;
};
