#pragma once
// CKestrelleExportP: which items to export (all, or the selected rows) and in
// which layout (normal text, or tab-separated for a spreadsheet). Opens with
// all items and the normal layout every time.
#include "platform/PropertySheet.h"

class QRadioButton;

class CKestrelleExportP : public kestrelle::platform::CPropertyPage {
    Q_OBJECT

public:
    int m_nExportRange = -1;   // 0 all items, 1 selected items
    int m_nExportFormat = -1;  // 0 normal text, 1 spreadsheet

    QRadioButton* m_radioAll = nullptr;
    QRadioButton* m_radioSelected = nullptr;
    QRadioButton* m_radioNormal = nullptr;
    QRadioButton* m_radioSpreadsheet = nullptr;

    QString Caption() const override { return tr("Export Profile"); }
    void Load() override;
    bool Save() override;

protected:
    void CreateControls() override;
};
