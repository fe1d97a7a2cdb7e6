#include "doc/KestrelleDoc.h"

#include <QDir>
#include <QLineEdit>
#include <memory>
#include <string>

#include "doc/LockedImage.h"
#include "doc/Locking.h"
#include "pages/KestrellePWDP.h"
#include "pages/KestrelleSetNameP.h"
#include "pages/KestrelleSetPWDP.h"
#include "platform/AppContext.h"
#include "platform/Application.h"
#include "platform/Dialogs.h"
#include "platform/Document.h"
#include "platform/Frames.h"
#include "platform/FrameworkIds.h"
#include "platform/PropertySheet.h"
#include "platform/Resources.h"
#include "res/Resource.h"
#include "store/ByteStream.h"
#include "store/TextCodec.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

CKestrelleDoc::CKestrelleDoc() = default;

CKestrelleDoc::~CKestrelleDoc() = default;

// Close, Save and Save As are the document base's.
const std::vector<Command<CKestrelleDoc>>& CKestrelleDoc::Commands() {
    static const std::vector<Command<CKestrelleDoc>> commands{
        {{ID_FILE_SET_MASTER_PASSWORD, QT_TRANSLATE_NOOP("Commands", "Pass&word..."), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Set Master Password"), QT_TRANSLATE_NOOP("Commands", "Password")},
         [](CKestrelleDoc& d) { d.OnSetMasterPassword(); }},
        {{ID_FILE_SET_PROFILE_NAME, QT_TRANSLATE_NOOP("Commands", "Prof&ile Name..."), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Set profile name"), QT_TRANSLATE_NOOP("Commands", "Profile Name")},
         [](CKestrelleDoc& d) { d.OnSetProfileName(); }},
    };
    return commands;
}

QString CKestrelleDoc::ProfileNameText() const {
    return QString::fromStdString(kestrelle::StoredTextToUtf8(m_profile.m_szName));
}

void CKestrelleDoc::SetTitle(const QString& title) {
    QString shown = m_profile.m_szName[0] != '\0' ? ProfileNameText() : title;
    if (IsModified()) shown += QStringLiteral(" *");
    CDocumentBase::SetTitle(shown);
}

bool CKestrelleDoc::AcceptEmptyPassword(const kestrelle::SecretText& password) {
    if (!password.Empty()) return true;
    return ShowMessageBox(tr("No master password: anyone who gets this file can read it.\n\nKeep the profile without a "
                             "master password?"),
                          MsgIcon::Warning, MsgButtons::YesNoDefaultNo) == ids::kIdYes;
}

bool CKestrelleDoc::OnNewDocument() {
    if (!CDocumentBase::OnNewDocument()) return false;

    const QString defaultTitle = GetTitle();
    CKestrelleSetNameP namePage;
    namePage.m_strName = defaultTitle.toStdString();
    CKestrelleSetPWDP passwordPage;
    passwordPage.m_bHideOldPassword = true;
    passwordPage.m_bAskIfWeak = true;
    passwordPage.m_strDescription = LoadResString(IDS_MASTER_PASSWORD_DESCRIPTION);

    CPropertySheet sheet(IDS_CREATE_NEW_PROFILE, kestrelle::platform::MainWindow());
    sheet.AddPage(&namePage);
    sheet.AddPage(&passwordPage);
    for (;;) {
        if (sheet.DoModal() != ids::kIdOk) return false;
        // A password page never shown leaves the new password empty: that,
        // too, is asked about, and No shows the password page again.
        if (AcceptEmptyPassword(passwordPage.m_strNewPassword)) break;
        sheet.SetActivePage(1);
    }

    m_profile.SetName(namePage.m_strName.empty() ? defaultTitle.toStdString() : namePage.m_strName);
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
        auto file = kestrelle::CFileStream::OpenForReading(NativePath(path), error);
        if (!file) {
            using kestrelle::FileKind;
            const FileKind kind = kestrelle::KindOf(NativePath(path));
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
            // A file that cannot be a profile is refused before any password
            // is asked, in the words the tool uses.
            const kestrelle::ShapeReport shape = CPasswordProfile::ExamineFile(*file);
            if (shape.shape != kestrelle::FileShape::Profile) {
                const std::string shown = QDir::toNativeSeparators(path).toStdString();
                ShowMessageBox(QString::fromStdString(kestrelle::NotAProfileText(shown, shape)), MsgIcon::Error);
                return false;
            }
            passwordPage.m_strProfileName = CPasswordProfile::ReadProfileName(*file);
        } catch (const kestrelle::StreamError&) {
            return false;
        }

        // A wrong password is said, and the page comes back with the text
        // selected until the password proves the header or the user cancels.
        CPropertySheet sheet(IDS_OPEN_PROFILE, kestrelle::platform::MainWindow());
        sheet.AddPage(&passwordPage);
        for (;;) {
            if (sheet.DoModal() != ids::kIdOk) return false;
            try {
                if (m_profile.ReadHeader(*file, passwordPage.m_strPassword.CStr())) break;
            } catch (const kestrelle::StreamError&) {
                return false;
            }
            ShowMessageBox(tr("The master password is wrong."), MsgIcon::Error);
            passwordPage.m_editPassword->setFocus(Qt::OtherFocusReason);
            passwordPage.m_editPassword->selectAll();
        }
    }
    // The base reads the whole file again through ReadFrom, under the digest
    // the header just proved.
    if (!CDocumentBase::OnOpenDocument(path)) return false;
    // Said once the profile is open; the file stays as it is until a save.
    ReportLoad();
    return true;
}

void CKestrelleDoc::ReportLoad() const {
    const kestrelle::LoadReport& report = m_loadReport;
    QStringList found;
    if (report.recordsSkipped > 0) found << LoadResString(IDS_DAMAGED_ITEMS_SKIPPED).arg(report.recordsSkipped);
    if (report.cutShortBytes > 0)
        found << LoadResString(IDS_RECORD_CUT_SHORT).arg(static_cast<qulonglong>(report.cutShortBytes));
    if (report.trailingRecords > 0)
        found << LoadResString(IDS_TRAILING_RECORDS_KEPT)
                     .arg(static_cast<qlonglong>(report.trailingRecords))
                     .arg(m_profile.m_nItemCount);
    if (report.TrailingBytesLeftOut() > 0)
        found << LoadResString(IDS_TRAILING_BYTES).arg(static_cast<qulonglong>(report.TrailingBytesLeftOut()));
    if (found.isEmpty()) return;
    found << LoadResString(report.SaveLeavesOut() ? IDS_LOAD_SAVE_LEAVES_OUT : IDS_LOAD_FILE_UNCHANGED);
    ShowMessageBox(found.join(QStringLiteral("\n\n")), MsgIcon::Warning);
}

bool CKestrelleDoc::ReadFrom(kestrelle::CByteStream& in, QString& error) {
    // Damaged item records are skipped by Load; only a header that no longer
    // opens fails, so a half-read profile is never shown as whole.
    m_loadReport = {};
    m_leaveOutAgreed = false;
    if (!m_profile.Load(in, nullptr)) {
        error = QObject::tr("The file is not a profile, or it was changed while being opened.");
        return false;
    }
    m_loadReport = m_profile.GetLoadReport();
    return true;
}

bool CKestrelleDoc::WriteTo(kestrelle::CByteStream& out, QString& error) {
    if (m_profile.Save(out)) return true;
    error = QObject::tr("An item of the profile could not be encrypted.");
    return false;
}

bool CKestrelleDoc::OnSaveDocument(const QString& path) {
    if (IsLocked() && !kestrelle::AskUnlockToSave(*this)) return false;
    if (m_loadReport.SaveLeavesOut() && !m_leaveOutAgreed) {
        const QString question =
            LoadResString(IDS_SAVE_LEAVES_OUT)
                .arg(m_loadReport.recordsSkipped)
                .arg(static_cast<qulonglong>(m_loadReport.cutShortBytes + m_loadReport.TrailingBytesLeftOut()));
        if (ShowMessageBox(question, MsgIcon::Warning, MsgButtons::YesNoDefaultNo) != ids::kIdYes) return false;
        m_leaveOutAgreed = true;
    }
    return CDocumentBase::OnSaveDocument(path);
}

bool CKestrelleDoc::IsLocked() const { return m_lockedImage && m_lockedImage->IsSealed(); }

bool CKestrelleDoc::Lock() {
    if (IsLocked()) return true;
    if (IsClosing()) return false;
    m_lockedImage = std::make_unique<kestrelle::CLockedImage>();
    if (!m_lockedImage->Seal(m_profile, [this] { emit lockChanged(true); })) {
        m_lockedImage.reset();
        return false;
    }
    if (auto* main = CMainFrameBase::Instance()) main->UpdateCommandStates();
    return true;
}

bool CKestrelleDoc::Unlock(const kestrelle::SecretText& password) {
    if (!IsLocked()) return true;
    if (!m_lockedImage->Open(m_profile, password.CStr())) return false;
    m_lockedImage.reset();
    emit lockChanged(false);
    if (auto* main = CMainFrameBase::Instance()) main->UpdateCommandStates();
    return true;
}

void CKestrelleDoc::OnSetMasterPassword() {
    CKestrelleSetPWDP page;
    page.m_bHideOldPassword = false;
    page.m_bAskIfWeak = true;
    page.m_strDescription = LoadResString(IDS_MASTER_PASSWORD_DESCRIPTION);
    CPropertySheet sheet(IDS_SET_MASTER_PASSWORD, kestrelle::platform::MainWindow());
    sheet.AddPage(&page);
    for (;;) {
        if (sheet.DoModal() != ids::kIdOk) return;
        // The old password may be typed as UTF-8 for a profile made with its
        // Windows-1252 bytes: the check tries both.
        if (!m_profile.CheckMasterPassword(page.m_strOldPassword.CStr())) {
            ShowMessageBox(tr("Can not change the master password for this profile, the old password you entered is "
                              "incorrect. "),
                           MsgIcon::Error);
            return;
        }
        if (AcceptEmptyPassword(page.m_strNewPassword)) break;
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
    if (CApplicationBase* app = Application())
        app->SetDefaultTitle(this);
    else
        SetTitle(QString());
}
