#pragma once
// CKestrellePWDP: asks for one password -- the master password of a profile
// being opened (its name shown in bold blue) or, with m_bHideProfileName, the
// administrator password. Any text is accepted; the caller checks it.
#include <QString>
#include <string>

#include "pages/ColorLabel.h"
#include "platform/PropertySheet.h"
#include "store/SecretText.h"

class CKestrellePWDP : public kestrelle::platform::CPropertyPage {
public:
    CKestrellePWDP();

    kestrelle::SecretText m_strPassword;  // at most 400 bytes
    std::string m_strProfileName;         // stored bytes of the name to show
    QString m_strPrompt;
    bool m_bHideProfileName = false;

    void DoDataExchange(kestrelle::platform::CDataExchange& dx) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;

private:
    CColorLabel m_profileNameLabel;
};
