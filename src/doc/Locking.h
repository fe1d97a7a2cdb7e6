// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The profile window's side of a locked profile (CKestrelleDoc::Lock).
//
// RowLayout keeps what a view showed across the lock without a word of any
// item: each row as the position of its item in the profile's chain, the
// selected and current rows and the scroll position, so that an unlock
// brings the list back exactly as it was (rows in the order they stood,
// sorted or not).
//
// CLockPanel is what a locked profile's window shows instead of its list:
// the profile name, a master password field and "Unlock"; a wrong password is
// said in the panel.
//
// GreyedWhileLocked wraps command bindings so that the commands on the
// profile's items, its key or its file are greyed (and never run) for a
// locked profile. AskUnlockToSave asks the master password in a sheet, for a
// save that a locked profile cannot do without its items.
#include <QString>
#include <QWidget>
#include <vector>

#include "platform/CommandActions.h"
#include "store/SecretText.h"

class CKestrelleDoc;
class CPasswordProfile;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrelle {

class CItemList;

struct RowLayout {
    std::vector<int> chainIndexOfRow;
    std::vector<int> selectedRows;
    int currentRow = -1;
    int verticalScroll = 0;
    int horizontalScroll = 0;

    // Taken while the rows still point at the profile's items.
    static RowLayout Of(const CItemList& list, const CPasswordProfile& profile);
    // Puts the rows back over the profile read again. A chain that no longer
    // matches (it never should) leaves the rows in chain order.
    void RestoreTo(CItemList& list, const CPasswordProfile& profile) const;
};

class CLockPanel : public QWidget {
    Q_OBJECT
public:
    explicit CLockPanel(const QString& profileName, QWidget* parent = nullptr);
    ~CLockPanel() override;

    // The typed password, taken out of the field (which is emptied).
    SecretText TakePassword();
    // Says that the password was wrong, with the field ready for another try.
    void ShowWrongPassword();
    void SetProfileName(const QString& name);
    QLineEdit* PasswordEdit() const { return m_editPassword; }
    QPushButton* UnlockButton() const { return m_btnUnlock; }
    QLabel* MessageLabel() const { return m_labelMessage; }
    QLabel* NameLabel() const { return m_labelName; }

signals:
    // "Unlock" pressed, or Enter in the field.
    void unlockRequested();

private:
    QLabel* m_labelName;
    QLineEdit* m_editPassword;
    QPushButton* m_btnUnlock;
    QLabel* m_labelMessage;
};

// The bindings, with the commands that need an unlocked profile greyed while
// the profile their owners act on is locked.
std::vector<platform::CommandBinding> GreyedWhileLocked(std::vector<platform::CommandBinding> bindings);
// Whether a command needs the profile unlocked (the item, find, export,
// print, sort, save and profile commands; Close and the font do not).
bool NeedsUnlockedProfile(int commandId);

// The master password of a locked profile in the Open Profile page, asked
// again after a wrong one; true once the profile is unlocked, false when the
// user cancelled.
bool AskUnlockToSave(CKestrelleDoc& document);

}  // namespace kestrelle
