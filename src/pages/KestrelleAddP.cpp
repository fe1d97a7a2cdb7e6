#include "pages/KestrelleAddP.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <cstring>

#include "pages/KestrelleGenPassP.h"
#include "platform/Dialogs.h"
#include "platform/FrameworkIds.h"
#include "res/Resource.h"
#include "store/SecureMemory.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
constexpr int kTextLimit = static_cast<int>(kMaxTextLength);

void CopyItemText(std::string& to, const char* area) { to.assign(area, ::strnlen(area, kMaxTextLength)); }
}  // namespace

CKestrelleAddP::CKestrelleAddP() : CPropertyPage(IDD_ADD_ITEM) {}

CKestrelleAddP::~CKestrelleAddP() {
    for (std::string* text : {&m_strDescription, &m_strPathOrUrl, &m_strUserName, &m_strAdditionalInfo})
        kestrelle::SecureClear(*text);
}

void CKestrelleAddP::DoDataExchange(CDataExchange& dx) {
    CPropertyPage::DoDataExchange(dx);
    m_editPassword = ItemAs<QLineEdit>(IDC_ADD_PASSWORD);
    m_btnGenerate = ItemAs<QPushButton>(IDC_ADD_GENERATE);
    ExchangeText(dx, IDC_ADD_DESCRIPTION, m_strDescription);
    ValidateMaxChars(dx, m_strDescription, kTextLimit);
    ExchangeText(dx, IDC_ADD_PASSWORD, m_strPassword);
    ValidateMaxChars(dx, m_strPassword, kTextLimit);
    ExchangeText(dx, IDC_ADD_PATH_OR_URL, m_strPathOrUrl);
    ValidateMaxChars(dx, m_strPathOrUrl, kTextLimit);
    ExchangeCheck(dx, IDC_ADD_PROTECTED, m_bPasswordProtected);
    ExchangeText(dx, IDC_ADD_USER_NAME, m_strUserName);
    ValidateMaxChars(dx, m_strUserName, kTextLimit);
    ExchangeText(dx, IDC_ADD_ADDITIONAL_INFO, m_strAdditionalInfo);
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
    if (auto* box = ItemAs<QCheckBox>(IDC_ADD_PROTECTED))
        QObject::connect(box, &QCheckBox::clicked, box, [this] { OnProtectedClicked(); });
    if (m_btnGenerate) QObject::connect(m_btnGenerate, &QPushButton::clicked, m_btnGenerate, [this] { OnGenerate(); });
    if (auto* browse = ItemAs<QPushButton>(IDC_ADD_BROWSE))
        QObject::connect(browse, &QPushButton::clicked, browse, [this] { OnBrowse(); });
    return result;
}

void CKestrelleAddP::EnablePasswordControls() {
    if (m_editPassword) m_editPassword->setEnabled(!m_bPasswordProtected);
    if (m_btnGenerate) m_btnGenerate->setEnabled(!m_bPasswordProtected);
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
    if (m_editPassword) m_editPassword->setFocus(Qt::OtherFocusReason);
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
        if (QWidget* edit = GetDlgItem(IDC_ADD_DESCRIPTION)) edit->setFocus(Qt::OtherFocusReason);
        return false;
    }
    if (m_strPassword.Empty() &&
        ShowMessageBox(IDS_NO_PASSWORD_CONFIRM, MsgIcon::Warning, MsgButtons::YesNo) != ids::kIdYes)
        return false;
    return CPropertyPage::OnApply();
}
