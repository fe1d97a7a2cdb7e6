#pragma once
// CKestrelleAddP: the five texts of one password item. Shown empty for a new
// item (m_pItem null) or filled from m_pItem; the page never writes into the
// item: on OK the caller copies the texts and m_genSettings. OK is refused
// without a description, and asks before saving an item without a password.
#include <string>

#include "platform/PropertySheet.h"
#include "store/PasswordItem.h"
#include "store/SecretText.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class CKestrelleAddP : public kestrelle::platform::CPropertyPage {
    Q_OBJECT

public:
    CKestrelleAddP();
    // The item's texts do not outlive the page.
    ~CKestrelleAddP() override;

    CPasswordItem* m_pItem = nullptr;  // not owned
    GeneratorSettings m_genSettings;
    // The controls, in tab order.
    QLineEdit* m_editDescription = nullptr;
    QLineEdit* m_editUserName = nullptr;
    QLineEdit* m_editPassword = nullptr;
    QCheckBox* m_checkProtected = nullptr;
    QPushButton* m_btnGenerate = nullptr;
    QLineEdit* m_editPathOrUrl = nullptr;
    QPushButton* m_btnBrowse = nullptr;
    QPlainTextEdit* m_editAdditionalInfo = nullptr;
    std::string m_strDescription;  // stored bytes, each at most 598
    kestrelle::SecretText m_strPassword;
    std::string m_strPathOrUrl;
    bool m_bPasswordProtected = false;  // locks the password; never stored
    std::string m_strUserName;
    std::string m_strAdditionalInfo;

    QString Caption() const override { return tr("Item Information"); }
    void Load() override;
    bool Save() override;
    bool Accept() override;

    // The handlers of the lock check box and the two buttons.
    void OnProtectedClicked();
    void OnGenerate();
    void OnBrowse();

protected:
    void CreateControls() override;
};
