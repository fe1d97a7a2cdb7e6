// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CKestrelleFindP: the search text (with the history in its drop-down list,
// sorted) and the fields to search. Opens with the program-wide options and
// last text given by its creator; the text is at most 500 bytes.
#include <QComboBox>
#include <array>
#include <string>
#include <utility>
#include <vector>

#include "platform/PropertySheet.h"

class QCheckBox;

class CKestrelleFindP : public kestrelle::platform::CPropertyPage {
    Q_OBJECT

public:
    // The controls, in tab order.
    QComboBox* m_comboFind = nullptr;
    QCheckBox* m_checkInDescription = nullptr;
    QCheckBox* m_checkInPathOrUrl = nullptr;
    QCheckBox* m_checkInUserName = nullptr;
    QCheckBox* m_checkInAdditionalInfo = nullptr;
    QCheckBox* m_checkCaseSensitive = nullptr;

    // Set by the creator before the page opens (the program-wide options and
    // last text), read after OK.
    bool m_bCaseSensitive = false;
    bool m_bInDescription = true;
    bool m_bInPathOrUrl = true;
    bool m_bInUserName = false;
    bool m_bInAdditionalInfo = false;
    std::string m_strFindText;
    // The history shown in the list.
    std::vector<std::string> m_history;

    QString Caption() const override { return tr("Find Item"); }
    void Load() override;
    bool Save() override;

protected:
    void CreateControls() override;

private:
    // Each check box with its member.
    std::array<std::pair<QCheckBox*, bool*>, 5> Options();
};
