#pragma once
// CKestrelleSetNameP: asks for a profile name (at most 200 bytes, may be empty).
#include <string>

#include "platform/PropertySheet.h"

class CKestrelleSetNameP : public kestrelle::platform::CPropertyPage {
public:
    CKestrelleSetNameP();

    // Stored bytes: an unchanged name keeps its bytes exactly.
    std::string m_strName;

    void DoDataExchange(kestrelle::platform::CDataExchange& dx) override;
    bool OnInitDialog() override;
    bool OnSetActive() override;
};
