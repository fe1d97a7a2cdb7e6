#include "pages/KestrelleSetNameP.h"

#include <QLabel>
#include <QLineEdit>

#include "platform/DialogBuilder.h"
#include "res/Resource.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

CKestrelleSetNameP::CKestrelleSetNameP() : CPropertyPage(IDD_PROFILE_NAME) {}

void CKestrelleSetNameP::DoDataExchange(CDataExchange& dx) {
    CPropertyPage::DoDataExchange(dx);
    ExchangeText(dx, IDC_SETNAME_NAME, m_strName);
    ValidateMaxChars(dx, m_strName, 200);
}

bool CKestrelleSetNameP::OnInitDialog() {
    if (QWidget* window = Window()) {
        for (QLabel* label : window->findChildren<QLabel*>()) label->setWordWrap(true);
    }
    return CPropertyPage::OnInitDialog();
}

bool CKestrelleSetNameP::OnSetActive() {
    if (auto* edit = ItemAs<QLineEdit>(IDC_SETNAME_NAME)) {
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    }
    return CPropertyPage::OnSetActive();
}
