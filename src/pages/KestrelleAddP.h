// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CKestrelleAddP: the five texts of one password item. Shown empty for a new
// item (m_pItem null) or filled from m_pItem; the page never writes into the
// item: on OK the caller copies the texts and m_genSettings. OK is refused
// without a description, and asks before saving an item without a password.
// The password shows as dots unless m_bShowPassword (the caller passes in
// the default; the eye button changes it for this page only); a meter under
// it rates it as it is typed.
//
// Cancel, Escape or the window's close button ask "Discard the changes to
// this item?" when anything was changed; the program's own cancel
// (CPropertySheet::CancelWithoutAsking(), as a lock does) asks nothing. Code
// that cancels the sheet and still wants what the user typed reads it first:
// HasChanges() tells whether any text or the generator options differ from
// what the page opened with, and Save() puts the boxes' texts into the m_str*
// members (false, with a message, when one does not fit: it does not
// change the members that follow the refusing box).
#include <QCoreApplication>
#include <string>

#include "platform/PropertySheet.h"
#include "store/PasswordItem.h"
#include "store/SecretText.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QToolButton;

namespace kestrelle::pages {
class CPasswordMeter;
}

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
    QToolButton* m_btnShowPassword = nullptr;
    kestrelle::pages::CPasswordMeter* m_meter = nullptr;
    QCheckBox* m_checkProtected = nullptr;
    QPushButton* m_btnGenerate = nullptr;
    QLineEdit* m_editPathOrUrl = nullptr;
    QPushButton* m_btnBrowse = nullptr;
    QPlainTextEdit* m_editAdditionalInfo = nullptr;
    std::string m_strDescription;  // stored bytes, each at most 598
    kestrelle::SecretText m_strPassword;
    std::string m_strPathOrUrl;
    bool m_bPasswordProtected = false;  // locks the password; never stored
    bool m_bShowPassword = false;       // the eye button
    QString m_browseFolder;             // where Browse starts (empty: the dialog's own choice)
    std::string m_strUserName;
    std::string m_strAdditionalInfo;

    // The context spelled out: lupdate misreads this class.
    QString Caption() const override { return QCoreApplication::translate("CKestrelleAddP", "Item Information"); }
    void Load() override;
    bool Save() override;
    bool Accept() override;
    bool HasChanges() const override;
    bool MayCancel() override;

    // The handlers of the lock check box and the two buttons.
    void OnProtectedClicked();
    void OnGenerate();
    void OnBrowse();
    void OnShowPassword(bool shown);

protected:
    void CreateControls() override;

private:
    // As the page opened, to tell changes.
    kestrelle::SecretText m_loadedPassword;
    GeneratorSettings m_loadedSettings;
};
