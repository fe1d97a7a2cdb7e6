// SPDX-License-Identifier: GPL-3.0-or-later
// What a profile window does when another program changes its file: an
// unmodified profile is read again at once, a modified one is told about,
// and its Save can merge the other version in instead of overwriting it.
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <chrono>
#include <unordered_set>

#include "doc/ItemList.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/Locking.h"
#include "doc/ProfileFileWatch.h"
#include "doc/ProfileList.h"
#include "pages/KestrellePWDP.h"
#include "platform/Dialogs.h"
#include "platform/FilePaths.h"
#include "platform/PropertySheet.h"
#include "platform/StoreMessages.h"
#include "session/ProfileSession.h"
#include "store/ItemMerge.h"
#include "store/ProfileLock.h"
#include "store/TextCodec.h"

using namespace kestrelle::platform;
using kestrelle::FileIdentity;

namespace {

// A program writing the file holds its lock only for the write: the look
// comes again soon rather than keeping the window waiting.
constexpr int kLockBusyRetryMs = 200;

using DiskRead = kestrelle::DiskVersionResult::Status;

QString ItemsText(int n) { return n == 1 ? CKestrelleDoc::tr("1 item") : CKestrelleDoc::tr("%1 items").arg(n); }

QString StoredAsText(const char* stored) { return QString::fromStdString(kestrelle::StoredTextToUtf8(stored)); }

// How a conflicting item is named in the report: its description, and its
// user name when it has one.
QString ConflictName(const CPasswordItem& item) {
    const QString description = StoredAsText(item.m_szDescription);
    if (item.m_szUserName.empty()) return description;
    return CKestrelleDoc::tr("%1 (%2)").arg(description, StoredAsText(item.m_szUserName));
}

}  // namespace

CKestrelleDoc::FileBusy::FileBusy(CKestrelleDoc& owner) : document(owner) { ++document.m_fileBusy; }

CKestrelleDoc::FileBusy::~FileBusy() {
    // What came while it ran is looked at now (our own save finds nothing).
    if (--document.m_fileBusy == 0 && document.m_fileWatch) document.m_fileWatch->LookAgain();
}

void CKestrelleDoc::ShowStatus(const QString& text) {
    // The main window shows what the profile's windows say.
    const std::vector<CKestrelleView*> views = Views();
    if (!views.empty()) emit views.front()->statusMessage(text);
}

void CKestrelleDoc::WatchFile() {
    if (!m_fileWatch) {
        m_fileWatch = std::make_unique<kestrelle::CProfileFileWatch>();
        connect(m_fileWatch.get(), &kestrelle::CProfileFileWatch::changed, this, &CKestrelleDoc::OnFileMayHaveChanged);
        // A locked profile is looked at again once it is open.
        connect(this, &CKestrelleDoc::lockChanged, m_fileWatch.get(), [this](bool locked) {
            if (!locked) m_fileWatch->LookAgain();
        });
    }
    m_fileWatch->SetPath(m_pathName);
}

void CKestrelleDoc::OnFileMayHaveChanged() {
    const std::optional<FileIdentity>& known = m_session->DiskIdentity();
    if (m_closing || m_pathName.isEmpty() || !known) return;
    if (m_fileBusy > 0 || IsLocked()) return;  // looked at again when that ends
    if (QApplication::activeModalWidget()) {
        // A dialog may be showing one of the items a reload would replace.
        m_fileWatch->LookAfterModal(Window());
        return;
    }
    const std::optional<FileIdentity> now = kestrelle::IdentityOf(NativePath(m_pathName));
    // Gone (perhaps only for a moment): Save asks. The same: nothing changed,
    // or the change was our own save.
    if (!now || *now == *known) return;
    if (!IsModified()) {
        ReloadFromFile();
        return;
    }
    if (m_toldIdentity == now) return;
    m_toldIdentity = now;
    QString text =
        tr("The file of \"%1\" was changed by another program. Your changes are not saved yet; Save will "
           "offer to merge them.");
    text.replace(QStringLiteral("%1"), DistinctName());
    ShowMessageBox(text, QMessageBox::Warning);
}

void CKestrelleDoc::ReloadFromFile() {
    const FileBusy busy(*this);
    // Our tool writes under the profile's lock: never read its write half done.
    std::unique_ptr<kestrelle::ProfileLock> lock;
    try {
        lock = std::make_unique<kestrelle::ProfileLock>(QFile::encodeName(m_pathName).toStdString(),
                                                        kestrelle::LockMode::Shared, std::chrono::milliseconds(0));
    } catch (const kestrelle::ProfileLockError& e) {
        if (e.Busy()) {
            m_fileWatch->LookAgain(kLockBusyRetryMs);
            return;
        }
        // No lock to be had: the file is read all the same, as the tool does.
    }
    CPasswordProfile fresh;
    const kestrelle::DiskVersionResult version = m_session->ReadDiskVersion(fresh, nullptr);
    lock.reset();
    if (version.status == DiskRead::Missing) return;  // Save will ask
    if (version.status == DiskRead::Refused) {
        if (m_toldPasswordRefused) return;
        m_toldPasswordRefused = true;
        QString text =
            tr("The file of \"%1\" was changed by another program, and this profile's master password no "
               "longer opens it (it may have been changed there).\n\nThis window keeps the profile as it "
               "was. Save will ask for that file's master password to merge the two.");
        text.replace(QStringLiteral("%1"), DistinctName());
        ShowMessageBox(text, QMessageBox::Warning);
        return;
    }
    // A file cut short may still be being written by a program that does
    // not replace files whole: what it held so far is no reason to drop items.
    if (version.status == DiskRead::Read && fresh.GetLoadReport().endedEarly) {
        if (m_toldIdentity == version.identity) return;
        m_toldIdentity = version.identity;
        QString text =
            tr("The file of \"%1\" was changed by another program, but it ends before its last item.\n\n"
               "This window keeps the profile as it was.");
        text.replace(QStringLiteral("%1"), DistinctName());
        ShowMessageBox(text, QMessageBox::Warning);
        return;
    }
    if (version.status != DiskRead::Read) {
        if (m_toldIdentity == version.identity) return;
        m_toldIdentity = version.identity;
        QString text =
            tr("The file of \"%1\" was changed by another program and cannot be read now.\n\n%2\n\nThis "
               "window keeps the profile as it was.");
        text.replace(QStringLiteral("%1"), DistinctName());
        text.replace(QStringLiteral("%2"), kestrelle::StoreMessage(version.error));
        ShowMessageBox(text, QMessageBox::Warning);
        return;
    }

    // Each view's selected items, found again among the new ones.
    std::vector<std::unordered_set<const CPasswordItem*>> selections;
    const std::vector<CKestrelleView*> views = Views();
    for (CKestrelleView* view : views) {
        std::vector<const CPasswordItem*> selected;
        kestrelle::CItemList* list = view->List();
        for (int row = list->FirstSelected(); row >= 0; row = list->NextSelected(row))
            selected.push_back(list->ItemOfRow(row));
        const std::vector<const CPasswordItem*> found = kestrelle::FindSameItems(fresh, selected);
        selections.emplace_back(found.begin(), found.end());
    }

    // The history's steps name places in the chain that is replaced now.
    ClearHistory();
    m_profile.RemoveAllItems();
    m_profile.TakeItemsFrom(fresh);
    m_profile.SetName(fresh.GetName());
    m_profile.m_nItemCount = fresh.m_nItemCount;
    m_session->TookNewVersion(fresh.GetLoadReport(), version.identity);
    m_toldIdentity.reset();
    m_toldPasswordRefused = false;
    emit itemsChanged();
    SetTitle(ProfileNameText());
    if (m_list) m_list->UpdateAllTitles();

    for (std::size_t i = 0; i < views.size(); ++i) {
        kestrelle::CItemList* list = views[i]->List();
        list->SetAllSelected(false);
        for (int row = 0; row < list->RowCount(); ++row)
            if (selections[i].count(list->ItemOfRow(row)) > 0) list->SetRowSelected(row, true);
        list->EnsureRowVisible(list->FirstSelected());
    }
    QString status = tr("%1 was reloaded: another program changed its file.");
    status.replace(QStringLiteral("%1"), DistinctName());
    ShowStatus(status);
    ReportLoad();
}

bool CKestrelleDoc::MergeAndSave() {
    const FileBusy busy(*this);
    // The merge needs this profile's items.
    if (IsLocked() && !kestrelle::AskUnlockToSave(*this)) return false;
    const QString shown = QDir::toNativeSeparators(m_pathName);
    kestrelle::SecretText password;
    bool otherPassword = false;
    for (;;) {
        // Held from the read of the other version to the rename of ours.
        if (!LockForSave(m_pathName)) return false;
        CPasswordProfile theirs;
        const kestrelle::DiskVersionResult version =
            m_session->ReadDiskVersion(theirs, otherPassword ? password.CStr() : nullptr);
        if (version.status == DiskRead::Refused) {
            // Not while the user is asked: the other program may go on.
            UnlockAfterSave();
            if (otherPassword)
                ShowMessageBox(QString::fromUtf8(kestrelle::kWrongMasterPasswordText), QMessageBox::Critical);
            CKestrellePWDP page;
            page.m_strProfileName = version.storedName;
            page.m_strPrompt =
                tr("Another program saved this profile's file under another master password. Enter "
                   "that password to merge the file's items into this profile, which keeps its own "
                   "master password.");
            CPropertySheet sheet(tr("Merge Profile"), Window());
            sheet.AddPage(&page);
            if (sheet.DoModal() != QDialog::Accepted) return false;
            password = std::move(page.m_strPassword);
            otherPassword = true;
            continue;
        }
        if (version.status == DiskRead::NotAProfile || version.status == DiskRead::Failed) {
            UnlockAfterSave();
            QString text =
                tr("\"%1\" was not saved: its file, changed by another program, could not be read to merge "
                   "it.\n\n%2\n\nThe profile still holds your unsaved changes.");
            text.replace(QStringLiteral("%1"), shown);
            text.replace(QStringLiteral("%2"), kestrelle::StoreMessage(version.error));
            ShowMessageBox(text, QMessageBox::Critical);
            return false;
        }

        // Gone since it was asked about: there is nothing to merge, and the
        // save writes this profile there again.
        std::vector<std::unique_ptr<CPasswordItem>> copies;
        QStringList conflicts;
        if (version.status == DiskRead::Read) {
            for (const kestrelle::MergeAddition& addition : kestrelle::PlanMerge(m_profile, theirs)) {
                if (addition.conflict) conflicts << ConflictName(*addition.item);
                copies.push_back(kestrelle::CopyItem(*addition.item));
            }
        }
        const int added = static_cast<int>(copies.size());
        if (added > 0) AddItems(std::move(copies), added == 1 ? tr("Merge 1 Item") : tr("Merge %1 Items").arg(added));
        const bool saved = OnSaveDocument(m_pathName);
        if (saved) {
            m_session->SetDiskIdentity(m_savedIdentity);
            m_toldIdentity.reset();
            m_toldPasswordRefused = false;
        }
        UnlockAfterSave();
        if (!saved) return false;
        SetPathName(m_pathName);  // retitled without the mark, as every save

        QString status = tr("%1 was merged with the version another program saved: %2 added.");
        status.replace(QStringLiteral("%1"), DistinctName());
        status.replace(QStringLiteral("%2"), ItemsText(added));
        ShowStatus(status);
        if (!conflicts.isEmpty() || otherPassword) {
            QString text = status;
            if (!conflicts.isEmpty())
                text += QStringLiteral("\n\n") +
                        tr("%1 of them have the description, user name and address of another item here, with "
                           "other texts. Both are kept; check which one is right:")
                            .arg(conflicts.size()) +
                        QStringLiteral("\n    ") + conflicts.join(QStringLiteral("\n    "));
            if (otherPassword)
                text += QStringLiteral("\n\n") + tr("The file is now saved under this window's master password.");
            ShowMessageBox(text, QMessageBox::Information);
        }
        return true;
    }
}
