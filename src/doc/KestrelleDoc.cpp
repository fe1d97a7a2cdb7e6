// SPDX-License-Identifier: GPL-3.0-or-later
#include "doc/KestrelleDoc.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QStandardPaths>
#include <QUndoStack>
#include <algorithm>
#include <climits>
#include <memory>
#include <string>

#include "doc/ItemHistory.h"
#include "doc/KestrelleView.h"
#include "doc/LockedImage.h"
#include "doc/Locking.h"
#include "doc/ProfileFileWatch.h"
#include "doc/ProfileList.h"
#include "doc/RecoveryCopies.h"
#include "pages/KestrellePWDP.h"
#include "pages/KestrelleSetNameP.h"
#include "pages/KestrelleSetPWDP.h"
#include "platform/Dialogs.h"
#include "platform/FilePaths.h"
#include "platform/PropertySheet.h"
#include "platform/StoreMessages.h"
#include "platform/UserStore.h"
#include "res/Resource.h"
#include "store/AtomicFile.h"
#include "store/ByteStream.h"
#include "store/ProfileLock.h"
#include "store/TextCodec.h"
#include "store/WaitSeconds.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using kestrelle::CheckReplaceable;
using kestrelle::FileIdentity;
using kestrelle::FileKind;
using kestrelle::IdentityOf;
using kestrelle::IdentityOfDescriptor;
using kestrelle::KindOf;
using kestrelle::ReplaceBlock;

namespace {
// Long enough for a tool's save that is just ending; the window then says
// who holds the lock rather than freezing.
std::chrono::milliseconds SaveLockWait() { return kestrelle::WaitSeconds(1); }

// The folder a first save proposes: where the user last saved or opened, else
// the documents folder.
QString ProposedFolder(const CProfileList* list) {
    if (list && !list->RecentFiles().Paths().isEmpty()) {
        const QString dir = QFileInfo(list->RecentFiles().Paths().first()).absolutePath();
        if (QFileInfo(dir).isDir()) return dir;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

// Shown on the password page of a new profile and of a new master password.
QString MasterPasswordDescription() {
    return CKestrelleDoc::tr(
        "The master password is for protecting the profile itself.\n\nPlease always backup the master password in "
        "safe place, there is no chance to get the password back if you lost it.");
}

QString SaveFailedText(const QString& shownPath, const QString& reason) {
    return CKestrelleDoc::tr(
               "The profile could not be saved to \"%1\".\n\n%2\n\nThe file on disk was left as it was, and the "
               "profile still holds your unsaved changes.")
        .arg(shownPath, reason);
}

QString WithoutModifiedMark(QString title) {
    if (title.endsWith(QLatin1String(" *"))) title.chop(2);
    return title;
}
}  // namespace

CKestrelleDoc::CKestrelleDoc() : m_history(std::make_unique<QUndoStack>()) {}

CKestrelleDoc::~CKestrelleDoc() {
    if (m_list) m_list->Remove(this);
}

QString CKestrelleDoc::FileTypeName() { return QCoreApplication::translate("CKestrelleApp", "Kestrelle Profile"); }

QString CKestrelleDoc::FileDialogFilter() {
    // Linux file names are case-sensitive: accept both spellings of the extension.
    const QString filter = QStringLiteral("%1 (*%2 *%3)").arg(FileTypeName(), Extension(), Extension().toLower());
    return filter + QStringLiteral(";;") + tr("All Files (*)");
}

QString CKestrelleDoc::OpenFailedText(const QString& path, const QString& reason) {
    return tr("The file \"%1\" could not be opened.\n\n%2").arg(QDir::toNativeSeparators(path), reason);
}

QWidget* CKestrelleDoc::Window() const { return m_list ? m_list->Window() : nullptr; }

const std::vector<Command<CKestrelleDoc>>& CKestrelleDoc::Commands() {
    static const std::vector<Command<CKestrelleDoc>> commands{
        {{ID_FILE_CLOSE, QT_TRANSLATE_NOOP("Commands", "&Close"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Close the active profile"), QT_TRANSLATE_NOOP("Commands", "Close")},
         [](CKestrelleDoc& d) {
             if (d.SaveModified()) d.OnCloseDocument();
         }},
        {{ID_FILE_SAVE, QT_TRANSLATE_NOOP("Commands", "&Save\tCtrl+S"), "Ctrl+S",
          QT_TRANSLATE_NOOP("Commands", "Save the active profile"), QT_TRANSLATE_NOOP("Commands", "Save"), "save"},
         [](CKestrelleDoc& d) { d.DoFileSave(); },
         {},
         kNeedsUnlocked},
        {{ID_FILE_SAVE_AS, QT_TRANSLATE_NOOP("Commands", "Save &As..."), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Save the active profile with a new name"),
          QT_TRANSLATE_NOOP("Commands", "Save As")},
         [](CKestrelleDoc& d) { d.DoSave(QString()); },
         {},
         kNeedsUnlocked},
        {{ID_FILE_SET_MASTER_PASSWORD, QT_TRANSLATE_NOOP("Commands", "Pass&word..."), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Set Master Password"), QT_TRANSLATE_NOOP("Commands", "Password")},
         [](CKestrelleDoc& d) { d.OnSetMasterPassword(); },
         {},
         kNeedsUnlocked},
        {{ID_FILE_SET_PROFILE_NAME, QT_TRANSLATE_NOOP("Commands", "Prof&ile Name..."), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Set profile name"), QT_TRANSLATE_NOOP("Commands", "Profile Name")},
         [](CKestrelleDoc& d) { d.OnSetProfileName(); },
         {},
         kNeedsUnlocked},
        // The menu names the step: "Undo Delete 3 Items".
        {{ID_EDIT_UNDO, QT_TRANSLATE_NOOP("Commands", "&Undo\tCtrl+Z"), "Ctrl+Z;Alt+Backspace",
          QT_TRANSLATE_NOOP("Commands", "Undo the last action"), QT_TRANSLATE_NOOP("Commands", "Undo")},
         [](CKestrelleDoc& d) { d.Undo(); },
         [](CKestrelleDoc& d) {
             CommandState state{d.CanUndo()};
             if (state.enabled) state.text = tr("&Undo %1\tCtrl+Z").arg(d.History().undoText());
             return state;
         },
         kNeedsUnlocked},
        {{ID_EDIT_REDO, QT_TRANSLATE_NOOP("Commands", "&Redo\tCtrl+Y"), "Ctrl+Y;Ctrl+Shift+Z",
          QT_TRANSLATE_NOOP("Commands", "Redo the previously undone action"), QT_TRANSLATE_NOOP("Commands", "Redo")},
         [](CKestrelleDoc& d) { d.Redo(); },
         [](CKestrelleDoc& d) {
             CommandState state{d.CanRedo()};
             if (state.enabled) state.text = tr("&Redo %1\tCtrl+Y").arg(d.History().redoText());
             return state;
         },
         kNeedsUnlocked},
    };
    return commands;
}

QString CKestrelleDoc::ProfileNameText() const {
    return QString::fromStdString(kestrelle::StoredTextToUtf8(m_profile.m_szName));
}

void CKestrelleDoc::SetTitle(const QString& title) {
    QString shown = m_profile.m_szName[0] != '\0' ? ProfileNameText() : title;
    if (IsModified()) shown += QStringLiteral(" *");
    m_title = shown;
    // With a list, the list retitles every window (one profile's title can
    // change another's).
    if (!m_list) UpdateFrameTitles();
    emit titleChanged(m_title);
}

void CKestrelleDoc::SetModifiedFlag(bool modified) {
    // Set from outside the history, a change that no undo takes back; cleared
    // (saved, opened), the state the history comes back to unmodified.
    m_changedOutsideHistory = modified;
    if (!modified) m_history->setClean();
    if (m_modified == modified) return;
    m_modified = modified;
    emit modifiedChanged(modified);
}
bool CKestrelleDoc::AcceptEmptyPassword(const kestrelle::SecretText& password) {
    if (!password.Empty()) return true;
    return ShowMessageBox(tr("No master password: anyone who gets this file can read it.\n\nKeep the profile without a "
                             "master password?"),
                          QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::No) == QMessageBox::Yes;
}

bool CKestrelleDoc::OnNewDocument() {
    m_pathName.clear();
    m_diskIdentity.reset();
    SetModifiedFlag(false);

    const QString defaultTitle = GetTitle();
    CKestrelleSetNameP namePage;
    namePage.m_strName = defaultTitle.toStdString();
    CKestrelleSetPWDP passwordPage;
    passwordPage.m_bHideOldPassword = true;
    passwordPage.m_bAskIfWeak = true;
    passwordPage.m_strDescription = MasterPasswordDescription();
    passwordPage.m_strNote.clear();  // the description gives the backup advice

    CPropertySheet sheet(tr("Create New Profile"), Window());
    sheet.AddPage(&namePage);
    sheet.AddPage(&passwordPage);
    for (;;) {
        if (sheet.DoModal() != QDialog::Accepted) return false;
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
            const FileKind kind = kestrelle::KindOf(NativePath(path));
            if (kind != FileKind::Missing && kind != FileKind::Unknown && kind != FileKind::Regular) {
                QString text = tr("\"%1\" cannot be opened: it is %2, not a profile file.");
                text.replace(QStringLiteral("%1"), QDir::toNativeSeparators(path));
                text.replace(QStringLiteral("%2"), KindText(kind));
                ShowMessageBox(text, QMessageBox::Critical);
            } else {
                // A missing or unreadable file is said too, never a silent no.
                ShowMessageBox(OpenFailedText(path, kestrelle::StoreMessage(error)), QMessageBox::Critical);
            }
            return false;
        }

        CKestrellePWDP passwordPage;
        passwordPage.m_strPrompt = tr("Please enter the correct master password to open the profile.");
        try {
            // A file that cannot be a profile is refused before any password
            // is asked, in the words the tool uses.
            const kestrelle::ShapeReport shape = CPasswordProfile::ExamineFile(*file);
            if (shape.shape != kestrelle::FileShape::Profile) {
                const std::string shown = QDir::toNativeSeparators(path).toStdString();
                ShowMessageBox(kestrelle::StoreMessage(kestrelle::NotAProfileText(shown, shape)),
                               QMessageBox::Critical);
                return false;
            }
            passwordPage.m_strProfileName = CPasswordProfile::ReadProfileName(*file);
        } catch (const kestrelle::StreamError&) {
            return false;
        }

        // A wrong password is said, and the page comes back with the text
        // selected until the password proves the header or the user cancels.
        CPropertySheet sheet(tr("Open Profile"), Window());
        sheet.AddPage(&passwordPage);
        for (;;) {
            if (sheet.DoModal() != QDialog::Accepted) return false;
            try {
                if (m_profile.ReadHeader(*file, passwordPage.m_strPassword.CStr())) break;
            } catch (const kestrelle::StreamError&) {
                return false;
            }
            ShowMessageBox(tr("The master password is wrong."), QMessageBox::Critical);
            passwordPage.m_editPassword->setFocus(Qt::OtherFocusReason);
            passwordPage.m_editPassword->selectAll();
        }
    }
    // The whole file is read again through ReadFrom, under the digest the
    // header just proved.
    if (!ReadFile(path)) return false;
    // Said once the profile is open; the file stays as it is until a save.
    ReportLoad();
    kestrelle::recovery::OfferCopy(*this, path);
    return true;
}

bool CKestrelleDoc::ReadFile(const QString& path) {
    std::string error;
    auto stream = kestrelle::CFileStream::OpenForReading(NativePath(path), error);
    if (!stream) {
        // What it is was checked when the open began: it went or changed since.
        ShowMessageBox(OpenFailedText(path, kestrelle::StoreMessage(error)), QMessageBox::Critical);
        return false;
    }
    SetModifiedFlag(true);
    bool ok = true;
    QString reason;
    try {
        if (stream->GetLength() > 0) ok = ReadFrom(*stream, reason);
    } catch (const kestrelle::StreamError& e) {
        ok = false;
        reason = QString::fromUtf8(e.what());
    }
    if (!ok) {
        ShowMessageBox(OpenFailedText(path, reason), QMessageBox::Critical);
        return false;
    }
    m_diskIdentity = IdentityOfDescriptor(stream->Fd());
    SetModifiedFlag(false);
    return true;
}

void CKestrelleDoc::ReportLoad() const {
    const kestrelle::LoadReport& report = m_loadReport;
    QStringList found;
    if (report.recordsSkipped > 0)
        found << tr("%n item record(s) of this profile are damaged and could not be read, so they are not shown.",
                    nullptr, report.recordsSkipped);
    if (report.cutShortBytes > 0)
        found << tr("The file ends inside an item record (%1 bytes), which could not be read.")
                     .arg(static_cast<qulonglong>(report.cutShortBytes));
    if (report.trailingRecords > 0)
        // Capped for tr()'s int: a file with more records would be terabytes long.
        found << tr("%n item record(s) follow the %1 that the profile's header declares. They were read and are "
                    "shown, and saving keeps them.",
                    nullptr, static_cast<int>(std::min<std::int64_t>(report.trailingRecords, INT_MAX)))
                     .arg(m_profile.m_nItemCount);
    if (report.TrailingBytesLeftOut() > 0)
        found << tr("%1 bytes after the item records are no item record and could not be read.")
                     .arg(static_cast<qulonglong>(report.TrailingBytesLeftOut()));
    if (found.isEmpty()) return;
    found << (report.SaveLeavesOut() ? tr("The file has not been changed. If you save the profile, what could not be "
                                          "read will be left out of the file for good; you will be asked first.")
                                     : tr("The file has not been changed."));
    ShowMessageBox(found.join(QStringLiteral("\n\n")), QMessageBox::Warning);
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
            tr("Saving this profile leaves out what could not be read when it was opened: %n damaged item record(s) "
               "and %1 unreadable bytes. They will be gone from the file for good.\n\nSave anyway?",
               nullptr, m_loadReport.recordsSkipped)
                .arg(static_cast<qulonglong>(m_loadReport.cutShortBytes + m_loadReport.TrailingBytesLeftOut()));
        if (ShowMessageBox(question, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) !=
            QMessageBox::Yes)
            return false;
        m_leaveOutAgreed = true;
    }
    if (!CheckReplaceableOrReport(path)) return false;
    // A save that did not come through DoFileSave's identity check (Save As,
    // a first save) locks for the write alone.
    const bool ownLock = !m_saveLock || m_lockedPath != path;
    if (ownLock && (m_saveLock || !LockForSave(path))) return false;
    struct Unlock {
        CKestrelleDoc* document;
        bool own;
        ~Unlock() {
            if (own) document->UnlockAfterSave();
        }
    } const unlock{this, ownLock};
    QString reason;
    std::string error;
    std::optional<FileIdentity> identity;
    // The whole document goes to a temporary file that replaces the old one
    // only once it is complete, so a failure leaves the file on disk as it was.
    const bool ok = kestrelle::AtomicWriteFile(
        NativePath(path),
        [this, &reason](kestrelle::CByteStream& out, std::string& writerError) {
            if (WriteTo(out, reason)) return true;
            writerError = reason.isEmpty() ? std::string("The profile could not be written.") : reason.toStdString();
            return false;
        },
        error, {.identity = &identity});
    if (!ok) {
        if (reason.isEmpty()) reason = kestrelle::StoreMessage(error);
        ShowMessageBox(SaveFailedText(QDir::toNativeSeparators(path), reason), QMessageBox::Critical);
        return false;
    }
    m_savedIdentity = identity;
    SetModifiedFlag(false);
    return true;
}

bool CKestrelleDoc::IsLocked() const { return m_lockedImage && m_lockedImage->IsSealed(); }

bool CKestrelleDoc::Lock() {
    if (IsLocked()) return true;
    if (IsClosing()) return false;
    m_lockedImage = std::make_unique<kestrelle::CLockedImage>();
    const auto letGo = [this] {
        // The steps hold item texts in the clear: they go with the items.
        if (m_history->count() > 0) {
            ClearHistory();
            m_historyDroppedByLock = true;
        }
        emit lockChanged(true);
    };
    if (!m_lockedImage->Seal(m_profile, letGo)) {
        m_lockedImage.reset();
        return false;
    }
    // The commands' states follow the lock.
    if (m_list) m_list->NotifyStateChanged();
    return true;
}

void CKestrelleDoc::PushItemChange(QUndoCommand* change) {
    m_history->push(change);  // runs its redo
    AfterHistoryStep();
}

void CKestrelleDoc::AfterHistoryStep() {
    const bool modified = m_changedOutsideHistory || !m_history->isClean();
    if (m_modified != modified) {
        m_modified = modified;
        emit modifiedChanged(modified);
    }
    SetTitle(WithoutModifiedMark(m_title));
    emit itemsChanged();
    if (m_list) m_list->NotifyStateChanged();
}

void CKestrelleDoc::AddItems(std::vector<std::unique_ptr<CPasswordItem>> items, const QString& changeName) {
    InsertItems(std::move(items), nullptr, changeName);
}

void CKestrelleDoc::InsertItems(std::vector<std::unique_ptr<CPasswordItem>> items, CPasswordItem* before,
                                const QString& changeName) {
    std::erase(items, nullptr);
    if (items.empty() || IsLocked()) return;
    int first = m_profile.GetItemCount();
    if (before) {
        const std::vector<int> place = kestrelle::ChainPlaces(m_profile, {before});
        if (place.front() >= 0) first = place.front();
    }
    std::vector<int> places(items.size());
    for (std::size_t i = 0; i < places.size(); ++i) places[i] = first + static_cast<int>(i);
    PushItemChange(new kestrelle::CChainChange(m_profile, kestrelle::CChainChange::Kind::Insert, std::move(places),
                                               std::move(items), changeName));
}

void CKestrelleDoc::RemoveItems(const std::vector<const CPasswordItem*>& items, const QString& changeName) {
    if (IsLocked()) return;
    std::vector<int> places = kestrelle::ChainPlaces(m_profile, items);
    std::erase(places, -1);
    std::sort(places.begin(), places.end());
    places.erase(std::unique(places.begin(), places.end()), places.end());
    if (places.empty()) return;
    PushItemChange(new kestrelle::CChainChange(m_profile, kestrelle::CChainChange::Kind::Remove, std::move(places), {},
                                               changeName));
}

bool CKestrelleDoc::ChangeItem(const CPasswordItem* item, kestrelle::ItemContent content, const QString& changeName) {
    if (IsLocked()) return false;
    const int place = kestrelle::ChainPlaces(m_profile, {item}).front();
    if (place < 0) return false;
    PushItemChange(
        new kestrelle::CItemEdit(m_profile, place, kestrelle::ItemContent::Of(*item), std::move(content), changeName));
    return true;
}

bool CKestrelleDoc::CanUndo() const { return !IsLocked() && m_history->canUndo(); }

bool CKestrelleDoc::CanRedo() const { return !IsLocked() && m_history->canRedo(); }

void CKestrelleDoc::Undo() {
    if (!CanUndo()) return;
    m_history->undo();
    AfterHistoryStep();
}

void CKestrelleDoc::Redo() {
    if (!CanRedo()) return;
    m_history->redo();
    AfterHistoryStep();
}

void CKestrelleDoc::ClearHistory() {
    if (m_history->count() == 0) return;
    // Whatever is not saved stays a change once no step can take it back.
    m_changedOutsideHistory = m_modified;
    m_history->clear();
    if (m_list) m_list->NotifyStateChanged();
}

bool CKestrelleDoc::Unlock(const kestrelle::SecretText& password) {
    if (!IsLocked()) return true;
    if (!m_lockedImage->Open(m_profile, password.CStr())) return false;
    m_lockedImage.reset();
    emit lockChanged(false);
    if (m_list) m_list->NotifyStateChanged();
    return true;
}

void CKestrelleDoc::OnSetMasterPassword() {
    CKestrelleSetPWDP page;
    page.m_bHideOldPassword = false;
    page.m_bAskIfWeak = true;
    page.m_strDescription = MasterPasswordDescription();
    page.m_strNote.clear();  // the description gives the backup advice
    CPropertySheet sheet(tr("Set Master Password"), Window());
    sheet.AddPage(&page);
    for (;;) {
        if (sheet.DoModal() != QDialog::Accepted) return;
        // The old password may be typed as UTF-8 for a profile made with its
        // Windows-1252 bytes: the check tries both.
        if (!m_profile.CheckMasterPassword(page.m_strOldPassword.CStr())) {
            ShowMessageBox(tr("Can not change the master password for this profile, the old password you entered is "
                              "incorrect. "),
                           QMessageBox::Critical);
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
    CPropertySheet sheet(tr("Set Profile Name"), Window());
    sheet.AddPage(&page);
    if (sheet.DoModal() != QDialog::Accepted) return;

    if (page.m_strName == m_profile.m_szName) return;
    m_profile.SetName(page.m_strName);
    SetModifiedFlag(true);
    // An empty name falls back to the default title ("Profile<n>").
    SetTitle(m_list ? m_list->NextDefaultTitle() : QString());
}

bool CKestrelleDoc::CheckReplaceableOrReport(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    switch (CheckReplaceable(NativePath(path))) {
    case ReplaceBlock::None: return true;
    case ReplaceBlock::NotAFile:
        ShowMessageBox(tr("Nothing was saved to \"%1\": it is %2, not a file.\n\nThe profile still holds your unsaved "
                          "changes. Use Save As to save them under another name.")
                           .arg(shown, KindText(KindOf(NativePath(path)))),
                       QMessageBox::Critical);
        return false;
    case ReplaceBlock::ReadOnlyFile:
        ShowMessageBox(tr("The profile \"%1\" is read-only, so it was not replaced.\n\nThe file on disk was left as it "
                          "was, and the profile still holds your unsaved changes. Use Save As to save them under "
                          "another name.")
                           .arg(shown),
                       QMessageBox::Critical);
        return false;
    case ReplaceBlock::ReadOnlyFolder:
        ShowMessageBox(tr("The profile \"%1\" was not saved: its folder may not be changed.\n\nThe file on disk was "
                          "left as it was, and the profile still holds your unsaved changes. Use Save As to save them "
                          "in another folder.")
                           .arg(shown),
                       QMessageBox::Critical);
        return false;
    }
    return false;
}

bool CKestrelleDoc::LockForSave(const QString& path) {
    try {
        m_saveLock = std::make_unique<kestrelle::ProfileLock>(QFile::encodeName(path).toStdString(),
                                                              kestrelle::LockMode::Exclusive, SaveLockWait());
        m_lockedPath = path;
        return true;
    } catch (const kestrelle::ProfileLockError& e) {
        const QString shown = QDir::toNativeSeparators(path);
        if (e.Busy()) {
            const QString holder =
                e.Holder().empty() ? QObject::tr("another program") : QString::fromLocal8Bit(e.Holder().c_str());
            ShowMessageBox(tr("\"%1\" was not saved: it is being changed by another program (%2). Try again when it "
                              "is done.")
                               .arg(shown, holder),
                           QMessageBox::Critical);
        } else {
            ShowMessageBox(SaveFailedText(shown, QString::fromLocal8Bit(e.what())), QMessageBox::Critical);
        }
        return false;
    }
}

void CKestrelleDoc::UnlockAfterSave() {
    m_saveLock.reset();
    m_lockedPath.clear();
}

void CKestrelleDoc::OnCloseDocument() {
    if (m_closing) return;
    m_closing = true;
    for (CKestrelleView* view : Views()) {
        view->SetDocument(nullptr);
        if (auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget())) {
            if (QMdiArea* area = frame->mdiArea()) area->removeSubWindow(frame);
            frame->hide();
            frame->deleteLater();
        }
    }
    m_views.clear();
    ClearHistory();
    if (CProfileList* list = std::exchange(m_list, nullptr)) list->Remove(this);
    emit closed();
    deleteLater();
}

bool CKestrelleDoc::SaveModified() {
    if (!IsModified()) return true;
    const QString name = DistinctName();
    const QString question = tr("Save changes to %1?").arg(name);
    switch (ShowMessageBox(question, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    case QMessageBox::Yes: return DoFileSave();
    case QMessageBox::No:
        // The changes are given up: so is what an ended run kept of them.
        kestrelle::recovery::DropCopy(*this);
        return true;
    default: return false;
    }
}

void CKestrelleDoc::SetPathName(const QString& path, bool addToRecent) {
    m_pathName = CleanAbsolute(path);
    SetTitle(QFileInfo(m_pathName).fileName());
    if (addToRecent && m_list) m_list->AddToRecentFileList(m_pathName);
    WatchFile();
}

std::vector<CKestrelleView*> CKestrelleDoc::Views() const {
    std::vector<CKestrelleView*> views;
    for (const QPointer<CKestrelleView>& view : m_views)
        if (view) views.push_back(view.data());
    return views;
}

void CKestrelleDoc::AddView(CKestrelleView* view) {
    if (!view || view->GetDocument() == this) return;
    if (CKestrelleDoc* other = view->GetDocument()) other->RemoveView(view);
    m_views.emplace_back(view);
    view->SetDocument(this);
}

void CKestrelleDoc::RemoveView(CKestrelleView* view) {
    std::erase_if(m_views, [view](const QPointer<CKestrelleView>& v) { return !v || v == view; });
    if (view && view->GetDocument() == this) view->SetDocument(nullptr);
}

std::vector<QMdiSubWindow*> CKestrelleDoc::Frames() const {
    std::vector<QMdiSubWindow*> frames;
    for (CKestrelleView* view : Views())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget())) frames.push_back(frame);
    return frames;
}

QString CKestrelleDoc::DistinctName() const {
    const QString name = WithoutModifiedMark(m_title);
    if (m_pathName.isEmpty()) return name;
    const QString file = QFileInfo(m_pathName).fileName();
    if (name.isEmpty()) return file;
    if (name == file) return name;
    if (m_list) {
        for (const CKestrelleDoc* other : m_list->Documents()) {
            if (other != this && !other->IsClosing() && WithoutModifiedMark(other->GetTitle()) == name)
                return QStringLiteral("%1 (%2)").arg(name, file);
        }
    }
    return name;
}

QString CKestrelleDoc::ShownTitle() const {
    return m_title.endsWith(QLatin1String(" *")) ? DistinctName() + QStringLiteral(" *") : DistinctName();
}

void CKestrelleDoc::UpdateFrameTitles() {
    const std::vector<QMdiSubWindow*> frames = Frames();
    for (size_t i = 0; i < frames.size(); ++i)
        frames[i]->setWindowTitle(frames.size() > 1 ? ShownTitle() + QStringLiteral(":%1").arg(i + 1) : ShownTitle());
}

bool CKestrelleDoc::DoFileSave() {
    const FileBusy busy(*this);
    if (m_pathName.isEmpty()) return DoSave(QString());
    if (!CheckReplaceableOrReport(m_pathName)) return false;
    // Another program (or the user in a file manager) may have written,
    // replaced or removed the file since we last read or wrote it: ask
    // before its version is lost. The lock is held from this check to the
    // rename, so nothing lands unseen in between; it is let go while the
    // user is asked, and what was asked about is checked again after.
    if (!LockForSave(m_pathName)) return false;
    struct Unlock {
        CKestrelleDoc* document;
        ~Unlock() { document->UnlockAfterSave(); }
    } const unlock{this};
    std::optional<FileIdentity> accepted = m_diskIdentity;
    while (m_diskIdentity) {
        const std::optional<FileIdentity> now = IdentityOf(NativePath(m_pathName));
        if (now == accepted) break;
        UnlockAfterSave();
        const QString shown = QDir::toNativeSeparators(m_pathName);
        m_toldIdentity = now;
        if (now) {
            const QString question =
                tr("The profile \"%1\" was changed by another program since it was opened or last saved here.\n\n"
                   "Merge adds that file's items that this window lacks (both versions of an item changed on both "
                   "sides are kept), then saves; nothing is removed.\nOverwrite replaces that file with this window's "
                   "profile; the other program's changes are lost.\nSave As keeps that file and saves this profile "
                   "under another name.\nCancel saves nothing.")
                    .arg(shown);
            switch (AskWithChoices(question, QMessageBox::Warning, {tr("&Merge"), tr("&Overwrite"), tr("Save &As...")},
                                   0)) {
            case 0: return MergeAndSave();
            case 1: break;
            case 2: return DoSave(QString());
            default: return false;
            }
            if (!LockForSave(m_pathName)) return false;
            accepted = now;
            continue;
        }
        const QString question =
            tr("The profile \"%1\" was moved or deleted by another program since it was opened or last saved "
               "here.\n\nSave writes this window's profile there again.\nSave As saves it under another "
               "name.\nCancel saves nothing.")
                .arg(shown);
        switch (AskWithChoices(question, QMessageBox::Warning, {tr("&Save"), tr("Save &As...")}, kChoiceCancel)) {
        case 0: break;
        case 1: return DoSave(QString());
        default: return false;
        }
        if (!LockForSave(m_pathName)) return false;
        accepted = now;
    }
    return DoSave(m_pathName);
}

bool CKestrelleDoc::DoSave(const QString& path, bool replace) {
    const FileBusy busy(*this);
    QString target = path;
    if (target.isEmpty()) {
        QString proposed = m_pathName;
        if (proposed.isEmpty()) proposed = QDir(ProposedFolder(m_list)).filePath(ProposedFileName());
        target = GetSaveFileName(tr("Save As"), proposed, FileDialogFilter(), Extension().mid(1));
        if (target.isEmpty()) return false;
    }
    if (!OnSaveDocument(target)) return false;
    // Saved as this profile's file: what an ended run kept of it is out of date.
    if (replace || CleanAbsolute(target) == m_pathName) kestrelle::recovery::DropCopy(*this, target);
    if (replace || CleanAbsolute(target) == m_pathName) m_diskIdentity = m_savedIdentity;
    if (replace) SetPathName(target);
    return true;
}

QString CKestrelleDoc::ProposedFileName() const {
    QString name = m_title;
    static const QString kStops = QStringLiteral(" #%;/\\");
    for (int i = 0; i < name.size(); ++i) {
        if (kStops.contains(name[i])) {
            name.truncate(i);
            break;
        }
    }
    if (!name.endsWith(Extension(), Qt::CaseInsensitive)) name += Extension();
    return name;
}
