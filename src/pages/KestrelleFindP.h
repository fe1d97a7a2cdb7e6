#pragma once
// CKestrelleFindP: the search text (with the history in its drop-down list,
// sorted) and the fields to search. Opens with the program-wide options and
// last text given by its creator; the text is at most 500 bytes.
#include <QComboBox>
#include <string>
#include <vector>

#include "platform/PropertySheet.h"

class QCheckBox;

class CKestrelleFindP : public kestrelle::platform::CPropertyPage {
    Q_DECLARE_TR_FUNCTIONS(CKestrelleFindP)

public:
    // The controls, in tab order.
    QComboBox* m_comboFind = nullptr;
    QCheckBox* m_checkInDescription = nullptr;
    QCheckBox* m_checkInPathOrUrl = nullptr;
    QCheckBox* m_checkInUserName = nullptr;
    QCheckBox* m_checkInAdditionalInfo = nullptr;
    QCheckBox* m_checkCaseSensitive = nullptr;

    int m_bCaseSensitive = 0;
    int m_bInDescription = 0;
    int m_bInPathOrUrl = 0;
    int m_bInUserName = 0;
    int m_bInAdditionalInfo = 0;
    std::string m_strFindText;

    // Set by the creator before the page opens: the options, the last text
    // and the history shown in the list.
    bool m_bHaveHistory = false;
    int m_initCaseSensitive = 0;
    int m_initInDescription = 1;
    int m_initInPathOrUrl = 1;
    int m_initInUserName = 1;
    int m_initInAdditionalInfo = 1;
    std::string m_initText;
    std::vector<std::string> m_history;

    QString Caption() const override { return tr("Find Item"); }
    void DoDataExchange(kestrelle::platform::CDataExchange& dx) override;
    bool OnInitDialog() override;

protected:
    void CreateControls(QWidget* window) override;
};
