#pragma once
// CKestrelleSetPWDP: asks for a new password twice and, unless
// m_bHideOldPassword, the old one. OK is refused (message, page stays open)
// while the two new entries differ; the old password is checked by the caller.
#include <QString>
#include <string>

#include "pages/ColorLabel.h"
#include "platform/PropertySheet.h"

class CKestrelleSetPWDP : public kestrelle::platform::CPropertyPage {
public:
    CKestrelleSetPWDP();
    ~CKestrelleSetPWDP() override;

    std::string m_strNewPassword;  // each at most 400 bytes
    std::string m_strReenter;
    std::string m_strOldPassword;
    QString m_strDescription;
    bool m_bHideOldPassword = false;

    void DoDataExchange(kestrelle::platform::CDataExchange& dx) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
    bool OnApply() override;

private:
    CColorLabel m_noteLabel;
};
