#pragma once
// CKestrelleMP: the Maintenance page, second page of the Preferences sheet.
// "&Register" and "&Unregister" associate profile files with the program on
// the desktop, or take that back, through the application object
// (CApplicationBase::RegisterFileTypes / UnregisterFileTypes). Both act at
// once and silently: closing the sheet with Cancel does not undo them.
#include "platform/PropertySheet.h"

class CKestrelleMP : public kestrelle::platform::CPropertyPage {
public:
    CKestrelleMP();

    bool OnInitDialog() override;
    void OnRegister();
    void OnUnregister();
};
