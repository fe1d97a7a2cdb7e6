#pragma once
// CKestrelleExportP: which items to export (all, or the selected rows) and in
// which layout (normal text, or tab-separated for a spreadsheet). Opens with
// all items and the normal layout every time.
#include "platform/PropertySheet.h"

class CKestrelleExportP : public kestrelle::platform::CPropertyPage {
public:
    CKestrelleExportP();

    int m_nExportRange = -1;   // 0 all items, 1 selected items
    int m_nExportFormat = -1;  // 0 normal text, 1 spreadsheet

    void DoDataExchange(kestrelle::platform::CDataExchange& dx) override;
    bool OnInitDialog() override;
};
