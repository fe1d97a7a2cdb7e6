// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CKestrelleExportP: which items to export (all, the selected rows, or, when
// the caller offers it, the rows a search shows) and in which layout (normal
// text, tab-separated for a spreadsheet, or CSV). Opens with all items and
// the normal layout every time.
#include <QString>
#include <vector>

#include "platform/PropertySheet.h"

class QRadioButton;

class CKestrelleExportP : public kestrelle::platform::CPropertyPage {
    Q_OBJECT

public:
    // The index of the button that is on in each group (-1 before Load).
    int m_nExportRange = -1;   // 0 all items, 1 selected items, 2 the shown ones
    int m_nExportFormat = -1;  // 0 normal text, 1 spreadsheet, 2 csv

    // Set before the page is shown: the text of the third range choice;
    // empty, the choice is not offered.
    QString m_shownItemsChoice;

    QRadioButton* m_radioAll = nullptr;
    QRadioButton* m_radioSelected = nullptr;
    QRadioButton* m_radioShown = nullptr;  // null when not offered
    QRadioButton* m_radioNormal = nullptr;
    QRadioButton* m_radioSpreadsheet = nullptr;
    QRadioButton* m_radioCsv = nullptr;

    QString Caption() const override { return tr("Export Profile"); }
    void Load() override;
    bool Save() override;

protected:
    void CreateControls() override;

private:
    // Each group's buttons in the order of its values.
    std::vector<QRadioButton*> m_rangeButtons;
    std::vector<QRadioButton*> m_formatButtons;
};
