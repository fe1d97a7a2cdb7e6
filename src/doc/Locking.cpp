// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/Locking.h"

#include <QFont>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "pages/KestrellePWDP.h"
#include "pages/PageForm.h"
#include "pages/ThemeColours.h"
#include "platform/Dialogs.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "store/PasswordProfile.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace kestrelle {

namespace {
// The password field keeps nothing once its text is taken or dropped: the
// text is its own after setText, and the heap wiping clears what Qt frees.
void EmptyField(QLineEdit* edit) {
    // The field's signals stay blocked while it is emptied, so nothing connected to it takes the
    // change for typing.
    const QSignalBlocker quiet(edit);
    // This copy shares the field's buffer. Once the field has let go of it on the next line, the
    // copy is the sole owner and can overwrite the characters in place.
    QString text = edit->text();
    edit->setText(QString());
    // data() on a buffer that is still shared would first make a private copy and wipe just that,
    // so a shared one is left alone. Eight characters are 16 bytes to wipe.
    if (!text.isEmpty() && text.isDetached())
        SecureZero(text.data(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
}
}  // namespace

// ---------------------------------------------------------------- rows

RowLayout RowLayout::Of(const CItemList& list) {
    // Holds row numbers and scroll values only, no item pointers, so it can outlive the items that
    // the lock frees.
    RowLayout layout;
    for (int row = list.FirstSelected(); row >= 0; row = list.NextSelected(row)) layout.selectedRows.push_back(row);
    // The current row, which carries the keyboard focus, is kept apart from the selection: it need
    // not be selected, and -1 means there was none.
    layout.currentRow = list.currentIndex().isValid() ? list.currentIndex().row() : -1;
    layout.verticalScroll = list.verticalScrollBar()->value();
    layout.horizontalScroll = list.horizontalScrollBar()->value();
    return layout;
}

// The list must already hold its refilled rows. The selected row numbers go in unchecked, so they
// have to mean the same rows as when Of read them.
void RowLayout::RestoreTo(CItemList& list) const {
    list.clearSelection();
    for (int row : selectedRows) list.SetRowSelected(row, true);
    // NoUpdate moves the current row without touching the selection just restored. A saved row 5
    // is skipped when the list has 5 rows (0 to 4).
    if (currentRow >= 0 && currentRow < list.RowCount())
        list.selectionModel()->setCurrentIndex(list.model()->index(currentRow, 0), QItemSelectionModel::NoUpdate);
    // The ranges follow the rows only once the list has laid them out.
    list.doItemsLayout();
    // setValue clamps to the bar's range: with the range of an empty list, a saved 300 would end
    // as 0.
    list.verticalScrollBar()->setValue(verticalScroll);
    list.horizontalScrollBar()->setValue(horizontalScroll);
}

// ---------------------------------------------------------------- panel

CLockPanel::CLockPanel(const QString& profileName, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("lockPanel"));
    m_labelName = new QLabel;
    // Plain text, so that a profile name containing markup characters is shown as it was typed.
    m_labelName->setTextFormat(Qt::PlainText);
    m_labelName->setAlignment(Qt::AlignHCenter);
    m_labelName->setWordWrap(true);
    QFont bold = m_labelName->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    m_labelName->setFont(bold);
    SetProfileName(profileName);

    QLabel* prompt = pages::TextLabel(tr("This profile is locked. Enter its master password to unlock it."));
    prompt->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_editPassword = pages::NewLineEdit(QLineEdit::Password);
    m_editPassword->setObjectName(QStringLiteral("lockPassword"));
    m_editPassword->setAccessibleName(tr("Master password"));
    QLabel* fieldLabel = pages::TextLabel(tr("&Master password:"), m_editPassword);
    fieldLabel->setWordWrap(false);
    fieldLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_btnUnlock = new QPushButton(tr("Unlock"));
    m_btnUnlock->setObjectName(QStringLiteral("lockUnlock"));
    m_btnUnlock->setAutoDefault(false);
    m_labelMessage = new QLabel;
    m_labelMessage->setTextFormat(Qt::PlainText);
    m_labelMessage->setAlignment(Qt::AlignHCenter);
    pages::ShowInTone(m_labelMessage, pages::TextTone::Warning);

    auto* field = new QHBoxLayout;
    field->addWidget(fieldLabel);
    field->addWidget(m_editPassword, 1);
    field->addWidget(m_btnUnlock);

    // A narrow column in the middle of the window, whatever its size.
    auto* column = new QVBoxLayout;
    column->addWidget(m_labelName);
    column->addSpacing(m_labelName->fontMetrics().height() / 2);
    column->addWidget(prompt);
    column->addLayout(field);
    column->addWidget(m_labelMessage);
    auto* middle = new QHBoxLayout;
    // Stretches of 1, 4 and 1 give the column about four sixths of the width: some 600 of 900
    // pixels. The 1 above and 2 below put it a third of the way down the spare height.
    middle->addStretch(1);
    middle->addLayout(column, 4);
    middle->addStretch(1);
    auto* outer = new QVBoxLayout(this);
    outer->addStretch(1);
    outer->addLayout(middle);
    outer->addStretch(2);
    // Giving the panel the focus puts the cursor in the password field.
    setFocusProxy(m_editPassword);

    // The button and Enter end in the same signal. The panel checks no password itself: whoever
    // handles the signal calls TakePassword and, after a failure, ShowWrongPassword.
    connect(m_btnUnlock, &QPushButton::clicked, this, &CLockPanel::unlockRequested);
    connect(m_editPassword, &QLineEdit::returnPressed, this, &CLockPanel::unlockRequested);
    // textEdited comes from the user's typing, not from setText, so emptying the field leaves the
    // message up until the next try is typed.
    connect(m_editPassword, &QLineEdit::textEdited, m_labelMessage, &QLabel::clear);
}

// The child widgets are deleted by the base class after this body, so the field still exists here.
CLockPanel::~CLockPanel() { EmptyField(m_editPassword); }

void CLockPanel::SetProfileName(const QString& name) { m_labelName->setText(name); }

SecretText CLockPanel::TakePassword() {
    // The string from text() is a temporary that ends with this statement. Kept in a variable, it
    // would still share the field's buffer when EmptyField runs, and the wipe there would be
    // skipped.
    QByteArray utf8 = m_editPassword->text().toUtf8();
    SecretText password(std::string_view(utf8.constData(), static_cast<std::size_t>(utf8.size())));
    // The UTF-8 bytes are a second copy of the password, wiped here once the secret has been built
    // from them; in the other order it would be built from zeros.
    SecureZero(utf8.data(), static_cast<std::size_t>(utf8.size()));
    EmptyField(m_editPassword);
    return password;
}

void CLockPanel::ShowWrongPassword() {
    m_labelMessage->setText(QString::fromUtf8(kWrongMasterPasswordText));
    m_editPassword->setFocus(Qt::OtherFocusReason);
}

// ---------------------------------------------------------------- commands

bool AskUnlockToSave(CKestrelleDoc& document) {
    // The page is declared before the sheet that points to it, so it is destroyed after it. One
    // page and one sheet serve every try.
    CKestrellePWDP page;
    page.m_strProfileName = document.m_profile.m_szName;
    page.m_strPrompt = QObject::tr("This profile is locked. Enter its master password to unlock and save it.");
    CPropertySheet sheet(QObject::tr("Unlock Profile"), document.Window());
    sheet.AddPage(&page);
    for (;;) {
        // Cancelling is the one way out with false; a wrong password shows the message and asks
        // again.
        if (sheet.DoModal() != QDialog::Accepted) return false;
        if (document.Unlock(page.m_strPassword)) return true;
        ShowMessageBox(QString::fromUtf8(kWrongMasterPasswordText), QMessageBox::Critical);
    }
}

}  // namespace kestrelle
