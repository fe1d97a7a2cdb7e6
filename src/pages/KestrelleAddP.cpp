#include "pages/KestrelleAddP.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <cstring>

#include "pages/KestrelleGenPassP.h"
#include "pages/PageForm.h"
#include "platform/Dialogs.h"
#include "platform/FrameworkIds.h"
#include "res/Resource.h"
#include "store/SecureMemory.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using namespace kestrelle::pages;

namespace {
constexpr int kTextLimit = static_cast<int>(kMaxTextLength);

void CopyItemText(std::string& to, const char* area) { to.assign(area, ::strnlen(area, kMaxTextLength)); }
}  // namespace

CKestrelleAddP::CKestrelleAddP() = default;

CKestrelleAddP::~CKestrelleAddP() {
    for (std::string* text : {&m_strDescription, &m_strPathOrUrl, &m_strUserName, &m_strAdditionalInfo})
        kestrelle::SecureClear(*text);
}

void CKestrelleAddP::CreateControls(QWidget* window) {
    QVBoxLayout* column = PageColumn(window);
    m_editDescription = AddLabelled(column, tr("Description:"), NewLineEdit());
    m_editUserName = AddLabelled(column, tr("User name:"), NewLineEdit());
    m_editPassword = AddLabelled(column, tr("Password:"), NewLineEdit());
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
    m_editAdditionalInfo = new QPlainTextEdit;
    m_editAdditionalInfo->setTabChangesFocus(true);
    AddLabelled(column, tr("Additional information:"), m_editAdditionalInfo);
    QObject::connect(m_checkProtected, &QCheckBox::clicked, window, [this] { OnProtectedClicked(); });
    QObject::connect(m_btnGenerate, &QPushButton::clicked, window, [this] { OnGenerate(); });
    QObject::connect(m_btnBrowse, &QPushButton::clicked, window, [this] { OnBrowse(); });
}

void CKestrelleAddP::DoDataExchange(CDataExchange& dx) {
    CPropertyPage::DoDataExchange(dx);
    ExchangeText(dx, m_editDescription, m_strDescription);
    ValidateMaxChars(dx, m_strDescription, kTextLimit);
    ExchangeText(dx, m_editPassword, m_strPassword);
    ValidateMaxChars(dx, m_strPassword, kTextLimit);
    ExchangeText(dx, m_editPathOrUrl, m_strPathOrUrl);
    ValidateMaxChars(dx, m_strPathOrUrl, kTextLimit);
    ExchangeCheck(dx, m_checkProtected, m_bPasswordProtected);
    ExchangeText(dx, m_editUserName, m_strUserName);
    ValidateMaxChars(dx, m_strUserName, kTextLimit);
    ExchangeText(dx, m_editAdditionalInfo, m_strAdditionalInfo);
    ValidateMaxChars(dx, m_strAdditionalInfo, kTextLimit);
}

bool CKestrelleAddP::OnInitDialog() {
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
    const bool result = CPropertyPage::OnInitDialog();
    EnablePasswordControls();
    return result;
}

void CKestrelleAddP::EnablePasswordControls() {
    m_editPassword->setEnabled(!m_bPasswordProtected);
    m_btnGenerate->setEnabled(!m_bPasswordProtected);
}

void CKestrelleAddP::OnProtectedClicked() {
    UpdateData(true);
    EnablePasswordControls();
}

void CKestrelleAddP::OnGenerate() {
    CKestrelleGenPassP generator;
    generator.m_pSettings = &m_genSettings;
    CPropertySheet sheet(IDS_GENERATE_PASSWORD, Sheet());
    sheet.AddPage(&generator);
    if (sheet.DoModal() != ids::kIdOk) return;
    // Whatever was typed in the other boxes survives the new password.
    UpdateData(true);
    m_strPassword = std::move(generator.m_strResult);
    UpdateData(false);
    m_genSettings = generator.Options();
    m_editPassword->setFocus(Qt::OtherFocusReason);
}

void CKestrelleAddP::OnBrowse() {
    const QString path = GetOpenFileName(QString(), QString(), Sheet());
    if (path.isEmpty()) return;
    UpdateData(true);
    const QByteArray utf8 = path.toUtf8();
    m_strPathOrUrl.assign(utf8.constData(), static_cast<size_t>(utf8.size()));
    UpdateData(false);
}

bool CKestrelleAddP::OnApply() {
    if (!UpdateData(true)) return false;
    if (m_strDescription.empty()) {
        ShowMessageBox(IDS_NO_DESCRIPTION, MsgIcon::Error, MsgButtons::Ok);
        m_editDescription->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (m_strPassword.Empty() &&
        ShowMessageBox(IDS_NO_PASSWORD_CONFIRM, MsgIcon::Warning, MsgButtons::YesNo) != ids::kIdYes)
        return false;
    return CPropertyPage::OnApply();
}
