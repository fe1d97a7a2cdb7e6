#include "doc/KestrelleDoc.h"

#include <QDir>
#include <memory>
#include <string>

#include "pages/KestrellePWDP.h"
#include "pages/KestrelleSetNameP.h"
#include "pages/KestrelleSetPWDP.h"
#include "platform/AppContext.h"
#include "platform/Dialogs.h"
#include "platform/FrameworkIds.h"
#include "platform/PropertySheet.h"
#include "platform/Resources.h"
#include "platform/SafeFiles.h"
#include "res/Resource.h"
#include "store/ByteStream.h"
#include "store/TextCodec.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

CKestrelleDoc::CKestrelleDoc() {
    MapCommand(ID_FILE_SET_MASTER_PASSWORD, [this] { OnSetMasterPassword(); });
    MapCommand(ID_FILE_SET_PROFILE_NAME, [this] { OnSetProfileName(); });
}

CKestrelleDoc::~CKestrelleDoc() = default;

QString CKestrelleDoc::ProfileNameText() const {
    return QString::fromStdString(kestrelle::StoredTextToUtf8(m_profile.m_szName));
}

void CKestrelleDoc::SetTitle(const QString& title) {
    QString shown = m_profile.m_szName[0] != '\0' ? ProfileNameText() : title;
    if (IsModified()) shown += QStringLiteral(" *");
    CDocumentBase::SetTitle(shown);
}

bool CKestrelleDoc::OnNewDocument() {
    if (!CDocumentBase::OnNewDocument()) return false;

    const QString defaultTitle = GetTitle();
    CKestrelleSetNameP namePage;
    namePage.m_strName = defaultTitle.toStdString();
    CKestrelleSetPWDP passwordPage;
    passwordPage.m_bHideOldPassword = true;
    passwordPage.m_strDescription = LoadResString(IDS_MASTER_PASSWORD_DESCRIPTION);

    CPropertySheet sheet(IDS_CREATE_NEW_PROFILE, kestrelle::platform::MainWindow());
    sheet.AddPage(&namePage);
    sheet.AddPage(&passwordPage);
    if (sheet.DoModal() != ids::kIdOk) return false;

    m_profile.SetName(namePage.m_strName.empty() ? defaultTitle.toStdString() : namePage.m_strName);
    // A password page never shown leaves the new password empty.
    m_profile.SetMasterPassword(passwordPage.m_strNewPassword.CStr());
    SetModifiedFlag(true);
    SetTitle(ProfileNameText());
    return true;
}

bool CKestrelleDoc::OnOpenDocument(const QString& path) {
    std::string error;
    {
        // Only a regular file can be a profile; a folder, a pipe or a device
        // is refused at once, with a word, and a pipe never blocks the window.
        FileKind kind = FileKind::Unknown;
        auto file = OpenRegularForReading(path, error, &kind);
        if (!file) {
            if (kind != FileKind::Missing && kind != FileKind::Unknown && kind != FileKind::Regular) {
                QString text = LoadResString(IDS_FW_OPEN_NOT_A_FILE);
                text.replace(QStringLiteral("%1"), QDir::toNativeSeparators(path));
                text.replace(QStringLiteral("%2"), KindText(kind));
                ShowMessageBox(text, MsgIcon::Error);
            }
            return false;
        }

        CKestrellePWDP passwordPage;
        passwordPage.m_strPrompt = LoadResString(IDS_MASTER_PASSWORD_PROMPT);
        try {
            passwordPage.m_strProfileName = CPasswordProfile::ReadProfileName(*file);
        } catch (const kestrelle::StreamError&) {
            return false;
        }

        CPropertySheet sheet(IDS_OPEN_PROFILE, kestrelle::platform::MainWindow());
        sheet.AddPage(&passwordPage);
        if (sheet.DoModal() != ids::kIdOk) return false;

        // A wrong password (or a file that is no profile) opens nothing, silently.
        try {
            if (!m_profile.ReadHeader(*file, passwordPage.m_strPassword.CStr())) return false;
        } catch (const kestrelle::StreamError&) {
            return false;
        }
    }
    // The base reads the whole file again through Serialize, under the digest
    // the header just proved.
    if (!CDocumentBase::OnOpenDocument(path)) return false;
    // Said once the profile is open; the file stays as it is until a save.
    if (m_nSkippedItems > 0)
        ShowMessageBox(LoadResString(IDS_DAMAGED_ITEMS_SKIPPED).arg(m_nSkippedItems), MsgIcon::Warning);
    return true;
}

bool CKestrelleDoc::Serialize(CArchive& archive) {
    if (archive.IsLoading()) {
        // Damaged item records are skipped by Load; only a header that no
        // longer opens fails, so a half-read profile is never shown as whole.
        m_nSkippedItems = 0;
        if (!m_profile.Load(archive.Stream(), nullptr)) {
            archive.SetError(QObject::tr("The file is not a profile, or it was changed while being opened."));
            return false;
        }
        const int present = m_profile.GetItemCount();
        if (m_profile.m_nItemCount > present) m_nSkippedItems = m_profile.m_nItemCount - present;
        return true;
    }
    if (!m_profile.Save(archive.Stream())) {
        archive.SetError(QObject::tr("An item of the profile could not be encrypted."));
        return false;
    }
    return true;
}

void CKestrelleDoc::OnSetMasterPassword() {
    CKestrelleSetPWDP page;
    page.m_bHideOldPassword = false;
    page.m_strDescription = LoadResString(IDS_MASTER_PASSWORD_DESCRIPTION);
    CPropertySheet sheet(IDS_SET_MASTER_PASSWORD, kestrelle::platform::MainWindow());
    sheet.AddPage(&page);
    if (sheet.DoModal() != ids::kIdOk) return;

    if (!m_profile.CheckMasterPassword(page.m_strOldPassword.CStr())) {
        ShowMessageBox(IDS_WRONG_OLD_PASSWORD, MsgIcon::Error);
        return;
    }
    // Takes effect in the file at the next save, which seals everything anew.
    m_profile.SetMasterPassword(page.m_strNewPassword.CStr());
    SetModifiedFlag(true);
    SetTitle(ProfileNameText());
}

void CKestrelleDoc::OnSetProfileName() {
    CKestrelleSetNameP page;
    page.m_strName = m_profile.m_szName;
    CPropertySheet sheet(IDS_SET_PROFILE_NAME, kestrelle::platform::MainWindow());
    sheet.AddPage(&page);
    if (sheet.DoModal() != ids::kIdOk) return;

    if (page.m_strName == m_profile.m_szName) return;
    m_profile.SetName(page.m_strName);
    SetModifiedFlag(true);
    // An empty name falls back to the default title ("Profile<n>").
    if (CDocumentTemplate* docTemplate = GetDocTemplate())
        docTemplate->SetDefaultTitle(this);
    else
        SetTitle(QString());
}
