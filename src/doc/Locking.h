// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The profile window's side of a locked profile (CKestrelleDoc::Lock).
//
// RowLayout keeps what a view showed across the lock without a word of any
// item: the selected and current rows and the scroll position. The rows
// themselves come back with the refill after the unlock, made as before from
// the same items, filter and sort order (CItemRows), so that the list is
// exactly as it was.
//
// CLockPanel is what a locked profile's window shows instead of its list:
// the profile name, a master password field and "Unlock"; a wrong password is
// said in the panel.
//
// The commands that need the profile unlocked say so in their rows
// (platform::kNeedsUnlocked). AskUnlockToSave asks the master password in a sheet, for a
// save that a locked profile cannot do without its items.
#include <QString>
#include <QWidget>
#include <vector>

#include "platform/CommandActions.h"
#include "store/SecretText.h"

class CKestrelleDoc;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrelle {

class CItemList;

struct RowLayout {
    std::vector<int> selectedRows;
    int currentRow = -1;
    int verticalScroll = 0;
    int horizontalScroll = 0;

    // Taken before the lock empties the list.
    static RowLayout Of(const CItemList& list);
    // Puts selection and scroll back on the rows refilled after the unlock.
    void RestoreTo(CItemList& list) const;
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

// The master password of a locked profile in the Open Profile page, asked
// again after a wrong one; true once the profile is unlocked, false when the
// user cancelled.
bool AskUnlockToSave(CKestrelleDoc& document);

}  // namespace kestrelle
