#pragma once
// CKestrelleAddP: the five texts of one password item. Shown empty for a new
// item (m_pItem null) or filled from m_pItem; the page never writes into the
// item: on OK the caller copies the texts and m_genSettings. OK is refused
// without a description, and asks before saving an item without a password.
#include <string>

#include "platform/PropertySheet.h"
#include "store/PasswordItem.h"
#include "store/SecretText.h"

class QLineEdit;
class QPushButton;

class CKestrelleAddP : public kestrelle::platform::CPropertyPage {
public:
    CKestrelleAddP();
    // The item's texts do not outlive the page.
    ~CKestrelleAddP() override;

    CPasswordItem* m_pItem = nullptr;  // not owned
    GeneratorSettings m_genSettings;
    QLineEdit* m_editPassword = nullptr;
    QPushButton* m_btnGenerate = nullptr;
    std::string m_strDescription;  // stored bytes, each at most 598
    kestrelle::SecretText m_strPassword;
    std::string m_strPathOrUrl;
    bool m_bPasswordProtected = false;  // locks the password; never stored
    std::string m_strUserName;
    std::string m_strAdditionalInfo;

    void DoDataExchange(kestrelle::platform::CDataExchange& dx) override;
    bool OnInitDialog() override;
    bool OnApply() override;

    // The handlers of the lock check box and the two buttons.
    void OnProtectedClicked();
    void OnGenerate();
    void OnBrowse();

private:
    void EnablePasswordControls();
};
