// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/KestrelleAddP.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <cstring>

#include "pages/KestrelleGenPassP.h"
#include "pages/PageForm.h"
#include "pages/PasswordMeter.h"
#include "platform/Dialogs.h"
#include "store/SecureMemory.h"

using namespace kestrelle::platform;
using namespace kestrelle::pages;

namespace {
constexpr int kTextLimit = static_cast<int>(kMaxTextLength);

// The length is bounded, so a text that fills its area without a closing NUL still ends after
// kMaxTextLength bytes.
void CopyItemText(std::string& to, const char* area) { to.assign(area, ::strnlen(area, kMaxTextLength)); }

// An eye, drawn in the text colour so that it suits any theme and any size.
QIcon EyeIcon(const QWidget* button) {
    const int side = button->fontMetrics().height();
    const qreal scale = button->devicePixelRatioF();
    // The pixmap is sized in device pixels but drawn in logical ones: with a font height of 16 and
    // a ratio of 2 it holds 32 x 32 pixels, while the painter still works from 0 to 16.
    QPixmap pixmap(QSize(side, side) * scale);
    pixmap.setDevicePixelRatio(scale);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(button->palette().color(QPalette::ButtonText), side / 12.0 + 0.5));
    const qreal mid = side / 2.0;
    QPainterPath lids;
    lids.moveTo(side * 0.05, mid);
    // A quadratic curve reaches only halfway to its control point. For a side of 20 the lids run
    // from x 1 to 19 with control points at y 2 and 18, so the eye spans y 6 to 14.
    lids.quadTo(mid, side * 0.1, side * 0.95, mid);
    lids.quadTo(mid, side * 0.9, side * 0.05, mid);
    painter.drawPath(lids);
    // Set after the lids are drawn, so that they stay an outline and only the pupil is filled.
    painter.setBrush(button->palette().color(QPalette::ButtonText));
    painter.drawEllipse(QPointF(mid, mid), side * 0.14, side * 0.14);
    return QIcon(pixmap);
}
}  // namespace

CKestrelleAddP::CKestrelleAddP() = default;

// A std::string frees its buffer without overwriting it, so these four are wiped by hand. The
// password is kept in a SecretText, not in a std::string.
CKestrelleAddP::~CKestrelleAddP() {
    for (std::string* text : {&m_strDescription, &m_strPathOrUrl, &m_strUserName, &m_strAdditionalInfo})
        kestrelle::SecureClear(*text);
}

void CKestrelleAddP::CreateControls() {
    QVBoxLayout* column = PageColumn(this);
    m_editDescription = AddLabelled(column, tr("Description:"), NewLineEdit());
    m_editUserName = AddLabelled(column, tr("User name:"), NewLineEdit());
    m_editPassword = NewLineEdit(QLineEdit::Password);
    // Each box's note sits right under the box, above anything that follows.
    column->addWidget(TextLabel(tr("Password:"), m_editPassword));
    auto* passwordRow = new QHBoxLayout;
    m_btnShowPassword = new QToolButton;
    m_btnShowPassword->setCheckable(true);
    m_btnShowPassword->setIcon(EyeIcon(m_btnShowPassword));
    m_btnShowPassword->setAccessibleName(tr("Show password"));
    m_btnShowPassword->setToolTip(tr("Show password"));
    passwordRow->addWidget(m_editPassword, 1);
    passwordRow->addWidget(m_btnShowPassword);
    column->addLayout(passwordRow);
    AddLimitNote(column, m_editPassword);
    m_meter = new CPasswordMeter;
    column->addWidget(m_meter);
    auto* lockRow = new QHBoxLayout;
    m_checkProtected = new QCheckBox(tr("&Password was protected."));
    m_btnGenerate = NewButton(tr("&Generate Password"));
    lockRow->addWidget(m_checkProtected, 1);
    lockRow->addWidget(m_btnGenerate);
    column->addLayout(lockRow);
    m_editPathOrUrl = NewLineEdit();
    column->addWidget(TextLabel(tr("Program path or URL:"), m_editPathOrUrl));
    auto* pathRow = new QHBoxLayout;
    m_btnBrowse = NewButton(tr("&Browse..."));
    pathRow->addWidget(m_editPathOrUrl, 1);
    pathRow->addWidget(m_btnBrowse);
    column->addLayout(pathRow);
    AddLimitNote(column, m_editPathOrUrl);
    m_editAdditionalInfo = new CByteLimitedTextEdit;
    m_editAdditionalInfo->setTabChangesFocus(true);
    AddLabelled(column, tr("Additional information:"), m_editAdditionalInfo);
    m_meter->Follow(m_editPassword, {m_editDescription, m_editUserName});
    QObject::connect(m_btnShowPassword, &QToolButton::toggled, this, [this](bool shown) { OnShowPassword(shown); });
    QObject::connect(m_checkProtected, &QCheckBox::clicked, this, [this] { OnProtectedClicked(); });
    QObject::connect(m_btnGenerate, &QPushButton::clicked, this, [this] { OnGenerate(); });
    QObject::connect(m_btnBrowse, &QPushButton::clicked, this, [this] { OnBrowse(); });
}

void CKestrelleAddP::Load() {
    if (m_pItem) {
        CopyItemText(m_strDescription, m_pItem->m_szDescription);
        CopyItemText(m_strUserName, m_pItem->m_szUserName);
        CopyItemText(m_strPathOrUrl, m_pItem->m_szPathOrUrl);
        const char* password = m_pItem->m_szPassword;
        m_strPassword.Assign(std::string_view(password, ::strnlen(password, kMaxTextLength)));
        CopyItemText(m_strAdditionalInfo, m_pItem->m_szAdditionalInfo);
        m_bPasswordProtected = !m_strPassword.Empty();
        m_genSettings = m_pItem->m_genSettings;
    }
    m_loadedPassword = m_strPassword.Copy();
    m_loadedSettings = m_genSettings;
    LoadText(m_editDescription, m_strDescription, kTextLimit);
    LoadText(m_editPassword, m_strPassword, kTextLimit);
    LoadText(m_editPathOrUrl, m_strPathOrUrl, kTextLimit);
    m_checkProtected->setChecked(m_bPasswordProtected);
    LoadText(m_editUserName, m_strUserName, kTextLimit);
    LoadText(m_editAdditionalInfo, m_strAdditionalInfo, kTextLimit);
    OnProtectedClicked();
    m_btnShowPassword->setChecked(m_bShowPassword);
    OnShowPassword(m_bShowPassword);
}

bool CKestrelleAddP::Save() {
    m_bPasswordProtected = m_checkProtected->isChecked();
    // Stops at the first text that can't be saved: the members after it keep their former values,
    // and the false result tells the caller.
    return SaveText(m_editDescription, m_strDescription, kTextLimit) &&
           SaveText(m_editPassword, m_strPassword, kTextLimit) &&
           SaveText(m_editPathOrUrl, m_strPathOrUrl, kTextLimit) &&
           SaveText(m_editUserName, m_strUserName, kTextLimit) &&
           SaveText(m_editAdditionalInfo, m_strAdditionalInfo, kTextLimit);
}

void CKestrelleAddP::OnProtectedClicked() {
    m_bPasswordProtected = m_checkProtected->isChecked();
    // Generating is locked together with typing, since it would replace the password as well.
    m_editPassword->setEnabled(!m_bPasswordProtected);
    m_btnGenerate->setEnabled(!m_bPasswordProtected);
}

void CKestrelleAddP::OnShowPassword(bool shown) {
    m_bShowPassword = shown;
    m_editPassword->setEchoMode(shown ? QLineEdit::Normal : QLineEdit::Password);
    m_btnShowPassword->setToolTip(shown ? tr("Hide password") : tr("Show password"));
}

void CKestrelleAddP::OnGenerate() {
    CKestrelleGenPassP generator;
    generator.m_pSettings = &m_genSettings;
    CPropertySheet sheet(tr("Generate A Password"), Sheet());
    sheet.AddPage(&generator);
    if (sheet.DoModal() != QDialog::Accepted) return;
    // Only the password box changes: whatever was typed in the others stays.
    m_strPassword = std::move(generator.m_strResult);
    LoadText(m_editPassword, m_strPassword, kTextLimit);
    m_genSettings = generator.Options();
    m_editPassword->setFocus(Qt::OtherFocusReason);
}

void CKestrelleAddP::OnBrowse() {
    const QString path = GetOpenFileName(QString(), QString(), Sheet(), nullptr, m_browseFolder);
    if (!path.isEmpty()) m_editPathOrUrl->setText(path);
}

bool CKestrelleAddP::HasChanges() const {
    if (!Loaded()) return false;
    for (const QWidget* box :
         {static_cast<const QWidget*>(m_editDescription), static_cast<const QWidget*>(m_editUserName),
          static_cast<const QWidget*>(m_editPathOrUrl), static_cast<const QWidget*>(m_editAdditionalInfo)})
        if (!TextUntouched(box)) return true;
    if (!TextUntouched(m_editPassword, m_loadedPassword)) return true;
    return m_genSettings != m_loadedSettings;
}

bool CKestrelleAddP::MayCancel() {
    return !HasChanges() ||
           ShowMessageBox(tr("Discard the changes to this item?"), QMessageBox::Question,
                          QMessageBox::Yes | QMessageBox::No, QMessageBox::No, Sheet()) == QMessageBox::Yes;
}

bool CKestrelleAddP::Accept() {
    if (m_strDescription.empty()) {
        ShowMessageBox(tr("You have not specify the description of the item."), QMessageBox::Critical, QMessageBox::Ok);
        m_editDescription->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return !m_strPassword.Empty() ||
           ShowMessageBox(tr("You have not create password for this item, are you sure you want to save this item "
                             "and return?"),
                          QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}
