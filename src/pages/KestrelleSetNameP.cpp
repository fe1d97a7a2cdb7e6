#include "pages/KestrelleSetNameP.h"

#include "pages/PageForm.h"

using namespace kestrelle::platform;
using namespace kestrelle::pages;

void CKestrelleSetNameP::CreateControls(QWidget* window) {
    QVBoxLayout* column = PageColumn(window);
    column->addWidget(
        TextLabel(tr("A profile is a file that contain the password items you created. You can create as many "
                     "profiles as you want.\n\nYou can also set a master password to the profile to protect it.")));
    column->addSpacing(column->spacing());
    m_editName = AddLabelled(column, tr("Specify profile name:"), NewLineEdit());
    column->addStretch();
}

void CKestrelleSetNameP::DoDataExchange(CDataExchange& dx) {
    CPropertyPage::DoDataExchange(dx);
    ExchangeText(dx, m_editName, m_strName);
    ValidateMaxChars(dx, m_strName, 200);
}

bool CKestrelleSetNameP::OnSetActive() {
    m_editName->setFocus(Qt::OtherFocusReason);
    m_editName->selectAll();
    return CPropertyPage::OnSetActive();
}
