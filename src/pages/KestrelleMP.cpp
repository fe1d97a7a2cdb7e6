#include "pages/KestrelleMP.h"

#include <QPushButton>

#include "platform/Application.h"
#include "res/Resource.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

CKestrelleMP::CKestrelleMP() : CPropertyPage(IDD_MAINTENANCE) {}

bool CKestrelleMP::OnInitDialog() {
    if (auto* button = ItemAs<QPushButton>(IDC_MAINT_REGISTER))
        QObject::connect(button, &QPushButton::clicked, button, [this] { OnRegister(); });
    if (auto* button = ItemAs<QPushButton>(IDC_MAINT_UNREGISTER))
        QObject::connect(button, &QPushButton::clicked, button, [this] { OnUnregister(); });
    return CPropertyPage::OnInitDialog();
}

void CKestrelleMP::OnRegister() {
    if (CApplicationBase* app = CApplicationBase::Instance()) app->RegisterFileTypes(true);
}

void CKestrelleMP::OnUnregister() {
    if (CApplicationBase* app = CApplicationBase::Instance()) app->UnregisterFileTypes();
}
