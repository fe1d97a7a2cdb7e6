#include "pages/KestrelleExportP.h"

#include "res/Resource.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

CKestrelleExportP::CKestrelleExportP() : CPropertyPage(IDD_EXPORT) {}

void CKestrelleExportP::DoDataExchange(CDataExchange& dx) {
    CPropertyPage::DoDataExchange(dx);
    ExchangeRadio(dx, IDC_EXPORT_ALL, m_nExportRange);
    ExchangeRadio(dx, IDC_EXPORT_NORMAL, m_nExportFormat);
}

bool CKestrelleExportP::OnInitDialog() {
    m_nExportRange = 0;
    m_nExportFormat = 0;
    return CPropertyPage::OnInitDialog();
}
