#pragma once
// CKestrelleSetPWDP: asks for a new password twice and, unless
// m_bHideOldPassword, the old one. OK is refused (message, page stays open)
// while the two new entries differ; the old password is checked by the caller.
#include <QString>
#include <string>

#include "pages/ColorLabel.h"
#include "platform/PropertySheet.h"
#include "store/SecretText.h"

class CKestrelleSetPWDP : public kestrelle::platform::CPropertyPage {
public:
    CKestrelleSetPWDP();

    // Each at most 400 bytes, wiped when the page goes.
    kestrelle::SecretText m_strNewPassword;
    kestrelle::SecretText m_strReenter;
    kestrelle::SecretText m_strOldPassword;
    QString m_strDescription;
    bool m_bHideOldPassword = false;

    void DoDataExchange(kestrelle::platform::CDataExchange& dx) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnApply() override;

private:
    CColorLabel m_noteLabel;
};
