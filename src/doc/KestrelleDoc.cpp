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

#include "doc/KestrelleView.h"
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
#include "session/ItemHistory.h"
#include "session/LockedImage.h"
#include "session/ProfileSession.h"
#include "store/TextCodec.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using kestrelle::FileIdentity;
using kestrelle::FileReadResult;
using kestrelle::KindOf;
using kestrelle::OpenResult;
using kestrelle::ReplaceBlock;
using kestrelle::SavePolicy;
using kestrelle::SaveResult;

namespace {
// The folder a first save proposes: where the user last saved or opened, else
// the documents folder.
QString ProposedFolder(const CProfileList* list) {
    if (list && !list->RecentFiles().Paths().isEmpty()) {
        const QString dir = QFileInfo(list->RecentFiles().Paths().first()).absolutePath();
        // A remembered folder can be gone by now, deleted or on an unmounted disk, so it is tested
        // before use; if the test fails, the documents folder is tried next and the home folder
        // last.
        if (QFileInfo(dir).isDir()) return dir;
    }
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (!documents.isEmpty() && QFileInfo(documents).isDir()) return documents;
    return QDir::homePath();
}

// Shown on the password page of a new profile and of a new master password.
QString MasterPasswordDescription() {
    // The text is looked up in the translation context of CKestrelleDoc, although this is a free
    // function, so it sits with the other texts of the class.
    return CKestrelleDoc::tr(
        "The master password is for protecting the profile itself.\n\nPlease always backup the master password in "
        "safe place, there is no chance to get the password back if you lost it.");
}

// Both values go into one two-argument arg() call, which fills the markers in a single pass. With
// chained calls, a file name that contains "%2" would have the reason inserted into it.
QString SaveFailedText(const QString& shownPath, const QString& reason) {
    return CKestrelleDoc::tr(
               "The profile could not be saved to \"%1\".\n\n%2\n\nThe file on disk was left as it was, and the "
               "profile still holds your unsaved changes.")
        .arg(shownPath, reason);
}
}  // namespace

// m_profile is initialised from m_session. Members are initialised in the order the class declares
// them, not in the order written here, so m_session has to be declared first.
CKestrelleDoc::CKestrelleDoc()
    : m_session(std::make_unique<kestrelle::CProfileSession>()), m_profile(m_session->Profile()) {
    // This connection carries a change of the session's modified state to the window marks and to
    // the document's own signal, so code that changes the state need not touch the frames. With
    // "this" as context object, Qt ends the connection when the document is destroyed.
    connect(m_session.get(), &kestrelle::CProfileSession::modifiedChanged, this, [this](bool modified) {
        for (QMdiSubWindow* frame : Frames()) frame->setWindowModified(modified);
        emit modifiedChanged(modified);
    });
    connect(m_session.get(), &kestrelle::CProfileSession::lockChanged, this, &CKestrelleDoc::lockChanged);
}

CKestrelleDoc::~CKestrelleDoc() {
    // OnCloseDocument has already cleared m_list, so this applies to a document destroyed without
    // being closed, which would otherwise leave a dangling pointer in the list.
    if (m_list) m_list->Remove(this);
}

QString CKestrelleDoc::FileTypeName() { return QCoreApplication::translate("CKestrelleApp", "Kestrelle Profile"); }

QString CKestrelleDoc::FileDialogFilter() {
    // Linux file names are case-sensitive: accept both spellings of the extension.
    const QString filter = QStringLiteral("%1 (*%2 *%3)").arg(FileTypeName(), Extension(), Extension().toLower());
    // Qt's file dialogs separate filters with ";;", and the first one is the initial choice.
    return filter + QStringLiteral(";;") + tr("All Files (*)");
}

QString CKestrelleDoc::OpenFailedText(const QString& path, const QString& reason) {
    return tr("The file \"%1\" could not be opened.\n\n%2").arg(QDir::toNativeSeparators(path), reason);
}

// Null for a document that is in no list, and also once OnCloseDocument has let go of the list, so
// users of this parent window must cope with null.
QWidget* CKestrelleDoc::Window() const { return m_list ? m_list->Window() : nullptr; }

const std::vector<Command<CKestrelleDoc>>& CKestrelleDoc::Commands() {
    // The table is built at the first call and shared by all documents, which is why each action
    // takes the document as a parameter. QT_TRANSLATE_NOOP merely marks the texts for translation;
    // the table holds the source texts, to be translated where they are shown. Close is the one
    // entry without kNeedsUnlocked, so that flag does not stand in the way of closing a locked
    // profile.
    static const std::vector<Command<CKestrelleDoc>> commands{
        {{ID_FILE_CLOSE, QT_TRANSLATE_NOOP("Commands", "&Close"), nullptr,
          QT_TRANSLATE_NOOP("Commands", "Close the active profile"), QT_TRANSLATE_NOOP("Commands", "Close")},
         [](CKestrelleDoc& d) {
             // SaveModified gives false both for Cancel and for a save that did not succeed; in
             // either case the document stays open with its changes.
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
             // The step's name is filled in only while there is a step to undo; otherwise
             // undoText() is empty and the entry would end in a stray blank.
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

QString CKestrelleDoc::ProfileNameText() const { return m_session->ProfileName(); }

bool CKestrelleDoc::IsModified() const { return m_session->IsModified(); }

const std::optional<FileIdentity>& CKestrelleDoc::DiskIdentity() const { return m_session->DiskIdentity(); }

const kestrelle::CLockedImage* CKestrelleDoc::SealedImage() const { return m_session->SealedImage(); }

const QUndoStack& CKestrelleDoc::History() const { return m_session->History(); }

bool CKestrelleDoc::TakeHistoryDroppedByLock() { return m_session->TakeHistoryDroppedByLock(); }

void CKestrelleDoc::SetTitle(const QString& title) {
    // A name stored in the profile wins over the title passed in, which is only a fallback. With a
    // profile named "Work", SetPathName passes the file name, yet the title stays "Work"; with an
    // empty name the file name becomes the title.
    m_title = m_profile.m_szName[0] != '\0' ? ProfileNameText() : title;
    // With a list, the list retitles every window (one profile's title can
    // change another's).
    if (!m_list) UpdateFrameTitles();
    // Emitted on every call, even if the title is the same as before. AfterHistoryStep relies on
    // this when it passes m_title back in to get the titles refreshed.
    emit titleChanged(m_title);
}

// The flag is kept in the session, not here; the frames and the listeners of this document hear of
// a change through the connection made in the constructor.
void CKestrelleDoc::SetModifiedFlag(bool modified) { m_session->SetModified(modified); }

bool CKestrelleDoc::AcceptEmptyPassword(const kestrelle::SecretText& password) {
    // A password that is not empty passes without a question, so callers can run this check on
    // whatever the page returned. False means that the user wants to go back to the page, not that
    // the whole task is cancelled.
    if (!password.Empty()) return true;
    return ShowMessageBox(tr("No master password: anyone who gets this file can read it.\n\nKeep the profile without a "
                             "master password?"),
                          QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No,
                          QMessageBox::No) == QMessageBox::Yes;
}

bool CKestrelleDoc::OnNewDocument() {
    // The link to an earlier file is cut before anything is asked. A cancelled sheet therefore
    // returns false with a document that has no path and is not modified.
    m_pathName.clear();
    m_session->ForgetFile();
    SetModifiedFlag(false);

    // The title the document already has is the proposed profile name, and it is used again below
    // if the user empties the field. It therefore has to be set before this method is called.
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
    // The sheet and its pages live outside the loop, so a further round works on the same page
    // objects and does not start from new ones.
    for (;;) {
        if (sheet.DoModal() != QDialog::Accepted) return false;
        // A password page never shown leaves the new password empty: that,
        // too, is asked about, and No shows the password page again.
        if (AcceptEmptyPassword(passwordPage.m_strNewPassword)) break;
        // Pages count from 0 in the order they were added: 0 is the name page, 1 the password
        // page.
        sheet.SetActivePage(1);
    }

    m_profile.SetName(namePage.m_strName.empty() ? defaultTitle.toStdString() : namePage.m_strName);
    m_profile.SetMasterPassword(passwordPage.m_strNewPassword.CStr());
    // The new profile exists only in memory, so it counts as modified from the start and closing
    // it asks about saving. As m_pathName is empty, the first save goes through the Save As
    // dialog.
    SetModifiedFlag(true);
    SetTitle(ProfileNameText());
    return true;
}

// Returns true once a password has proved the file. This method does not itself set m_pathName;
// that is the work of SetPathName, which also sets the title and starts the file watch.
bool CKestrelleDoc::OnOpenDocument(const QString& path) {
    // The file is read once: the password is proved against those bytes
    // and the items come from them, whatever happens to the file meanwhile.
    const FileReadResult read = m_session->ReadFile(path);
    switch (read.status) {
    case FileReadResult::Status::Read: break;
    case FileReadResult::Status::NotAFile: {
        // A folder, a pipe or a device is refused at once, with a word.
        QString text = tr("\"%1\" cannot be opened: it is %2, not a profile file.");
        text.replace(QStringLiteral("%1"), QDir::toNativeSeparators(path));
        text.replace(QStringLiteral("%2"), KindText(read.kind));
        ShowMessageBox(text, QMessageBox::Critical);
        return false;
    }
    case FileReadResult::Status::NotAProfile:
        // Refused before any password is asked, in the words the tool uses.
        ShowMessageBox(kestrelle::StoreMessage(read.error), QMessageBox::Critical);
        return false;
    case FileReadResult::Status::Failed:
        // A missing or unreadable file is said too, never a silent no.
        ShowMessageBox(OpenFailedText(path, kestrelle::StoreMessage(read.error)), QMessageBox::Critical);
        return false;
    }

    CKestrellePWDP passwordPage;
    passwordPage.m_strPrompt = tr("Please enter the correct master password to open the profile.");
    // This name comes from the read done before any password was given, so the page can tell the
    // user which profile it is asking about.
    passwordPage.m_strProfileName = read.storedName;
    // A wrong password is said, and the page comes back with the text
    // selected until the password proves the header or the user cancels.
    CPropertySheet sheet(tr("Open Profile"), Window());
    sheet.AddPage(&passwordPage);
    for (;;) {
        if (sheet.DoModal() != QDialog::Accepted) {
            // The session still holds the bytes read above for the next attempt at a password;
            // when the user gives up, they have to be let go here.
            m_session->DropRead();
            return false;
        }
        const OpenResult opened = m_session->Prove(passwordPage.m_strPassword.CStr());
        if (opened.Ok()) break;
        // There are three outcomes: Ok leaves the loop, Failed ends the opening because no other
        // password would help, and whatever remains is treated as a wrong password and brings the
        // page back.
        if (opened.status == OpenResult::Status::Failed) {
            const QString reason = opened.error.empty()
                                       ? QObject::tr("The file is not a profile, or it was changed while being opened.")
                                       : QString::fromStdString(opened.error);
            ShowMessageBox(OpenFailedText(path, reason), QMessageBox::Critical);
            return false;
        }
        ShowMessageBox(tr("The master password is wrong."), QMessageBox::Critical);
        passwordPage.m_editPassword->setFocus(Qt::OtherFocusReason);
        passwordPage.m_editPassword->selectAll();
    }
    // Said once the profile is open; the file stays as it is until a save.
    ReportLoad();
    // This comes after the password loop because it works on the opened document. Its outcome does
    // not affect the result: the profile counts as opened either way.
    kestrelle::recovery::OfferCopy(*this, path);
    return true;
}

void CKestrelleDoc::ReportLoad() const {
    const kestrelle::LoadReport& report = m_session->GetLoadReport();
    // Each kind of damage adds one paragraph, and the paragraphs are shown together in a single
    // box. A file without findings gets no box at all.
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
    // SaveLeavesOut decides how the box ends. Records beyond the declared count are kept by a
    // save, so they alone need no warning; where something would be lost, the question announced
    // here is the one in AgreeToLeaveOut.
    found << (report.SaveLeavesOut() ? tr("The file has not been changed. If you save the profile, what could not be "
                                          "read will be left out of the file for good; you will be asked first.")
                                     : tr("The file has not been changed."));
    ShowMessageBox(found.join(QStringLiteral("\n\n")), QMessageBox::Warning);
}

bool CKestrelleDoc::OnSaveDocument(const QString& path) {
    // The policy lives outside the loop, so an answer given in one round still holds in the next.
    // A save may go Locked, unlock, LeavesOut, agree, Saved: three calls of Save with the
    // leave-out question asked once.
    SavePolicy policy;
    for (;;) {
        const SaveResult result = m_session->Save(path, policy);
        if (result.Ok()) {
            // Only noted here. AfterSave passes it on to the session if the target is the
            // profile's own file; a copy written elsewhere must not change what the session knows
            // about that file.
            m_savedIdentity = result.written;
            return true;
        }
        if (result.status == SaveResult::Status::Locked) {
            if (!kestrelle::AskUnlockToSave(*this)) return false;
            continue;
        }
        if (result.status == SaveResult::Status::LeavesOut) {
            if (!AgreeToLeaveOut()) return false;
            policy.leaveOut = true;
            continue;
        }
        // Saved, Locked and LeavesOut are dealt with above. This method does not switch on
        // checkDisk, and ReportSaveResult would return false without a message for ChangedOnDisk
        // or GoneFromDisk; DoFileSave is the method that asks about those two.
        return ReportSaveResult(result, path);
    }
}

bool CKestrelleDoc::IsLocked() const { return m_session->IsLocked(); }

bool CKestrelleDoc::Lock() {
    // True means that the profile is locked when the call returns, whether or not this call did
    // it. False means that it is closing or that the session refused.
    if (IsLocked()) return true;
    if (IsClosing()) return false;
    if (!m_session->Lock()) return false;
    // The commands' states follow the lock.
    if (m_list) m_list->NotifyStateChanged();
    return true;
}

void CKestrelleDoc::PushItemChange(QUndoCommand* change) {
    // The session takes over the raw pointer, so callers pass a fresh object and must not delete
    // it. The push also carries out the change, which is why listeners are told only afterwards:
    // they then see the new items.
    m_session->Push(change);
    AfterHistoryStep();
}

// The common end of a push, an undo and a redo. Titles are refreshed because the step may have
// changed the modified mark, then item listeners are told, and last the list, whose command states
// depend on the history.
void CKestrelleDoc::AfterHistoryStep() {
    SetTitle(m_title);
    emit itemsChanged();
    if (m_list) m_list->NotifyStateChanged();
}

void CKestrelleDoc::AddItems(std::vector<std::unique_ptr<CPasswordItem>> items, const QString& changeName) {
    InsertItems(std::move(items), nullptr, changeName);
}

void CKestrelleDoc::InsertItems(std::vector<std::unique_ptr<CPasswordItem>> items, CPasswordItem* before,
                                const QString& changeName) {
    // Null entries go first, so that the number of places worked out below matches the number of
    // items.
    std::erase(items, nullptr);
    // The items were passed by value: if the profile is locked, they are freed with the vector on
    // return, and the caller gets no sign of it.
    if (items.empty() || IsLocked()) return;
    int first = m_profile.GetItemCount();
    if (before) {
        // One item is looked up, so the result has one entry. It is negative if "before" is not in
        // the chain, and the new items then go to the end, as they do when "before" is null.
        const std::vector<int> place = kestrelle::ChainPlaces(m_profile, {before});
        if (place.front() >= 0) first = place.front();
    }
    // The new items take consecutive places in the order given. With five items in the chain,
    // "before" at place 2 and three new ones, the places are 2, 3 and 4, and the old item from
    // place 2 ends up at 5.
    std::vector<int> places(items.size());
    for (std::size_t i = 0; i < places.size(); ++i) places[i] = first + static_cast<int>(i);
    PushItemChange(new kestrelle::CChainChange(m_profile, kestrelle::CChainChange::Kind::Insert, std::move(places),
                                               std::move(items), changeName));
}

void CKestrelleDoc::RemoveItems(const std::vector<const CPasswordItem*>& items, const QString& changeName) {
    if (IsLocked()) return;
    std::vector<int> places = kestrelle::ChainPlaces(m_profile, items);
    // Items that are not in the chain have place -1 and are dropped. The sort must come before
    // unique(), which removes equal neighbours only: 4, -1, 1, 4 becomes 4, 1, 4, then 1, 4, 4 and
    // finally 1, 4. An item named twice is thus removed once.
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
    // This check must stay ahead of the copy made below: "item" is dereferenced in this method
    // only after it was found in the chain. The copy takes the present content before the push, so
    // that the edit has both the old and the new content.
    if (place < 0) return false;
    PushItemChange(
        new kestrelle::CItemEdit(m_profile, place, kestrelle::ItemContent::Of(*item), std::move(content), changeName));
    return true;
}

bool CKestrelleDoc::CanUndo() const { return m_session->CanUndo(); }

bool CKestrelleDoc::CanRedo() const { return m_session->CanRedo(); }

void CKestrelleDoc::Undo() {
    // The session returns false if no step was taken; nothing has changed then, and nobody needs
    // to be told.
    if (m_session->Undo()) AfterHistoryStep();
}

void CKestrelleDoc::Redo() {
    if (m_session->Redo()) AfterHistoryStep();
}

void CKestrelleDoc::ClearHistory() {
    // The session is asked first, so the history is cleared even without a list. The list is told
    // only if the session reports that this changed something.
    if (m_session->ClearHistory() && m_list) m_list->NotifyStateChanged();
}

bool CKestrelleDoc::Unlock(const kestrelle::SecretText& password) {
    // For a profile that is not locked the result is true without a look at the password, so true
    // means "unlocked now" and is no proof that the password was right.
    if (!IsLocked()) return true;
    if (!m_session->Unlock(password.CStr())) return false;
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
            // A wrong old password ends the command, unlike in OnOpenDocument, where the page
            // comes back. The sheet returns only if the user declines an empty new password, and
            // the old one is then checked again.
            return;
        }
        if (AcceptEmptyPassword(page.m_strNewPassword)) break;
    }
    // Takes effect in the file at the next save, which seals everything anew.
    m_profile.SetMasterPassword(page.m_strNewPassword.CStr());
    // The new password is set directly and not as a step of the history, so the modified flag has
    // to be set by hand. The same holds for a new profile name.
    SetModifiedFlag(true);
    SetTitle(ProfileNameText());
}

void CKestrelleDoc::OnSetProfileName() {
    CKestrelleSetNameP page;
    page.m_strName = m_profile.m_szName;
    CPropertySheet sheet(tr("Set Profile Name"), Window());
    sheet.AddPage(&page);
    if (sheet.DoModal() != QDialog::Accepted) return;

    // OK without a change leaves the profile unmodified, so closing it later does not ask about
    // saving.
    if (page.m_strName == m_profile.m_szName) return;
    m_profile.SetName(page.m_strName);
    SetModifiedFlag(true);
    // An empty name falls back to the default title ("Profile<n>").
    SetTitle(m_list ? m_list->NextDefaultTitle() : QString());
}

bool CKestrelleDoc::ReportReplaceBlock(ReplaceBlock block, const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    switch (block) {
    // True means that nothing stands in the way of replacing the file. The other cases explain
    // themselves to the user and return false, so a caller needs no message of its own.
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

// True means that the save lock is held, and the caller must end it with UnlockAfterSave. A
// failure is reported through the same messages as a failed save.
bool CKestrelleDoc::LockForSave(const QString& path) { return ReportSaveResult(m_session->HoldSaveLock(path), path); }

void CKestrelleDoc::UnlockAfterSave() { m_session->ReleaseSaveLock(); }

bool CKestrelleDoc::ReportSaveResult(const SaveResult& result, const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    switch (result.status) {
    case SaveResult::Status::Saved: return true;
    case SaveResult::Status::NotReplaceable: return ReportReplaceBlock(result.block, path);
    case SaveResult::Status::LockBusy: {
        // The holder of the lock is not always known; the message then says "another program"
        // where the holder would stand.
        const QString holder =
            result.holder.empty() ? QObject::tr("another program") : QString::fromLocal8Bit(result.holder.c_str());
        ShowMessageBox(tr("\"%1\" was not saved: it is being changed by another program (%2). Try again when it "
                          "is done.")
                           .arg(shown, holder),
                       QMessageBox::Critical);
        return false;
    }
    case SaveResult::Status::LockFailed:
        ShowMessageBox(SaveFailedText(shown, QString::fromLocal8Bit(result.error.c_str())), QMessageBox::Critical);
        return false;
    case SaveResult::Status::WriteFailed:
        ShowMessageBox(
            SaveFailedText(shown, result.notEncrypted ? QObject::tr("An item of the profile could not be encrypted.")
                                                      : kestrelle::StoreMessage(result.error)),
            QMessageBox::Critical);
        return false;
    // Asked about by the callers before they come here.
    case SaveResult::Status::Locked:
    // These return false without a message, so a caller that can get one of them has to ask its
    // question before it calls this method.
    case SaveResult::Status::LeavesOut:
    case SaveResult::Status::ChangedOnDisk:
    case SaveResult::Status::GoneFromDisk: return false;
    }
    return false;
}

void CKestrelleDoc::OnCloseDocument() {
    // Taking the windows apart, leaving the list and emitting closed() can all lead back here; the
    // flag makes the second call do nothing. No question about unsaved changes is asked in this
    // method, so SaveModified has to run before it.
    if (m_closing) return;
    m_closing = true;
    // Views() returns a separate vector, so the loop stays valid even if a view is taken out of
    // m_views meanwhile. Each view is detached before its frame goes, because the frame outlives
    // this call and the document may be deleted first.
    for (CKestrelleView* view : Views()) {
        view->SetDocument(nullptr);
        if (auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget())) {
            // removeSubWindow does not delete the frame, so that is done here. It is put off with
            // deleteLater because the close may have started in an event that the frame is still
            // handling.
            if (QMdiArea* area = frame->mdiArea()) area->removeSubWindow(frame);
            frame->hide();
            frame->deleteLater();
        }
    }
    m_views.clear();
    // Runs while m_list is still set, so that the list hears that there is nothing left to undo.
    ClearHistory();
    // m_list is null before Remove runs, so code called back from there no longer sees a list, and
    // the destructor does not remove the document a second time.
    if (CProfileList* list = std::exchange(m_list, nullptr)) list->Remove(this);
    emit closed();
    // Deletion waits for the event loop, so receivers of closed() and the caller of this method
    // can still use the object until they return.
    deleteLater();
}

bool CKestrelleDoc::SaveModified() {
    // The result answers "may the document be closed?". It is true if there is nothing to save, if
    // the save succeeded or if the changes were given up.
    if (!IsModified()) return true;
    const QString name = DistinctName();
    const QString question = tr("Save changes to %1?").arg(name);
    switch (ShowMessageBox(question, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel)) {
    // A save that fails, or whose questions are cancelled, gives false here, and the document then
    // stays open instead of losing the changes.
    case QMessageBox::Yes: return DoFileSave();
    case QMessageBox::No:
        // The changes are given up: so is what an ended run kept of them.
        kestrelle::recovery::DropCopy(*this);
        return true;
    default: return false;
    }
}

void CKestrelleDoc::SetPathName(const QString& path, bool addToRecent) {
    // The path is stored before SetTitle runs, because window titles go through DistinctName,
    // which reads it. It is kept in the form CleanAbsolute gives, and AfterSave brings its target
    // into the same form before comparing the two.
    m_pathName = CleanAbsolute(path);
    m_session->SetPath(m_pathName);
    SetTitle(QFileInfo(m_pathName).fileName());
    if (addToRecent && m_list) m_list->AddToRecentFileList(m_pathName);
    WatchFile();
}

std::vector<CKestrelleView*> CKestrelleDoc::Views() const {
    // A view deleted elsewhere leaves a null QPointer behind, which is skipped here. The order is
    // that in which the views were added, and the window numbers ":1" and ":2" follow it.
    std::vector<CKestrelleView*> views;
    for (const QPointer<CKestrelleView>& view : m_views)
        if (view) views.push_back(view.data());
    return views;
}

void CKestrelleDoc::AddView(CKestrelleView* view) {
    if (!view || view->GetDocument() == this) return;
    // A view belongs to one document at a time: it leaves the other document's list before it
    // enters this one, otherwise both would count its window as theirs.
    if (CKestrelleDoc* other = view->GetDocument()) other->RemoveView(view);
    m_views.emplace_back(view);
    view->SetDocument(this);
}

void CKestrelleDoc::RemoveView(CKestrelleView* view) {
    // Entries of views that no longer exist are swept out on the way. The view's own pointer is
    // cleared only if it still points here, so a view that has since moved to another document
    // keeps it.
    std::erase_if(m_views, [view](const QPointer<CKestrelleView>& v) { return !v || v == view; });
    if (view && view->GetDocument() == this) view->SetDocument(nullptr);
}

std::vector<QMdiSubWindow*> CKestrelleDoc::Frames() const {
    std::vector<QMdiSubWindow*> frames;
    // Only a view placed directly in an MDI window counts; views with another parent, or none,
    // have no frame to title or mark.
    for (CKestrelleView* view : Views())
        if (auto* frame = qobject_cast<QMdiSubWindow*>(view->parentWidget())) frames.push_back(frame);
    return frames;
}

QString CKestrelleDoc::DistinctName() const {
    const QString& name = m_title;
    // A profile without a file has nothing to be told apart by, so it shows its bare title even if
    // another profile has the same one.
    if (m_pathName.isEmpty()) return name;
    const QString file = QFileInfo(m_pathName).fileName();
    if (name.isEmpty()) return file;
    if (name == file) return name;
    if (m_list) {
        for (const CKestrelleDoc* other : m_list->Documents()) {
            // With two open profiles titled "Work", the one stored in the file "home" is shown as
            // "Work (home)". Closing documents are left out, so a name does not stay long because
            // of a profile that is going away.
            if (other != this && !other->IsClosing() && other->GetTitle() == name)
                return QStringLiteral("%1 (%2)").arg(name, file);
        }
    }
    return name;
}

QString CKestrelleDoc::ShownTitle() const {
    return IsModified() ? DistinctName() + QStringLiteral(" *") : DistinctName();
}

QString CKestrelleDoc::ShownWindowTitle(const QMdiSubWindow& window) {
    const auto* view = qobject_cast<const CKestrelleView*>(window.widget());
    if (const CKestrelleDoc* document = view ? view->GetDocument() : nullptr) {
        const std::vector<QMdiSubWindow*> frames = document->Frames();
        const auto at = std::find(frames.begin(), frames.end(), &window);
        // The title is put together from the document and not read from the window, whose text
        // holds the "[*]" marker. Two windows of a modified profile "Work" give "Work *:1" and
        // "Work *:2"; a single window has no number.
        if (at != frames.end()) {
            // The mark stays beside the name; the number ends the title.
            if (frames.size() == 1) return document->ShownTitle();
            return document->ShownTitle() + QStringLiteral(":%1").arg(at - frames.begin() + 1);
        }
    }
    QString title = window.windowTitle();
    const QString mark = window.isWindowModified() ? QStringLiteral(" *") : QString();
    // The form with the blank is replaced first. The other way round, a modified "Name [*]" would
    // end up with two blanks before the star; this way it becomes "Name *", or plain "Name" if not
    // modified.
    title.replace(QLatin1String(" [*]"), mark).replace(QLatin1String("[*]"), mark);
    return title;
}

void CKestrelleDoc::UpdateFrameTitles() {
    // The mark is Qt's "[*]", shown while the window is modified.
    const std::vector<QMdiSubWindow*> frames = Frames();
    const QString name = DistinctName();
    const bool modified = IsModified();
    for (size_t i = 0; i < frames.size(); ++i) {
        // One window shows the bare name, two show "Work:1" and "Work:2". All titles are set anew
        // each time, as a second window also changes the title of the first.
        const QString numbered = frames.size() > 1 ? name + QStringLiteral(":%1").arg(i + 1) : name;
        // A maximised window's title goes into the main window's, which shows
        // "[*]" as " *"; a window's own title bar shows it as "*", so there
        // the blank comes first.
        frames[i]->setWindowTitle(numbered +
                                  (frames[i]->isMaximized() ? QStringLiteral("[*]") : QStringLiteral(" [*]")));
        // Set after the title, since Qt warns if a window is marked as modified while its title
        // has no "[*]".
        frames[i]->setWindowModified(modified);
    }
}

bool CKestrelleDoc::DoFileSave() {
    // Lives until the method returns, so it also covers the questions below. DoSave, which can be
    // reached from here, makes another one for the same document, so FileBusy has to allow
    // nesting.
    const FileBusy busy(*this);
    if (m_pathName.isEmpty()) return DoSave(QString());
    // Another program (or the user in a file manager) may have written,
    // replaced or removed the file since we last read or wrote it: the
    // session finds that under the save lock, which it holds from that
    // check to the rename, and the user is asked before that version is
    // lost. The lock is let go while the user is asked, and what was asked
    // about is checked again after.
    SavePolicy policy;
    // The policy gathers the user's answers over the rounds: the version that may be replaced and
    // the consent to leave something out both stay set when the loop goes round again.
    policy.checkDisk = true;
    for (;;) {
        const SaveResult result = m_session->Save(m_pathName, policy);
        const QString shown = QDir::toNativeSeparators(m_pathName);
        switch (result.status) {
        case SaveResult::Status::Saved: m_savedIdentity = result.written; return AfterSave(m_pathName, true);
        case SaveResult::Status::ChangedOnDisk: {
            m_toldIdentity = result.onDisk;
            const QString question =
                tr("The profile \"%1\" was changed by another program since it was opened or last saved here.\n\n"
                   "Merge adds that file's items that this window lacks (both versions of an item changed on both "
                   "sides are kept), then saves; nothing is removed.\nOverwrite replaces that file with this window's "
                   "profile; the other program's changes are lost.\nSave As keeps that file and saves this profile "
                   "under another name.\nCancel saves nothing.")
                    .arg(shown);
            switch (AskWithChoices(question, QMessageBox::Warning, {tr("&Merge"), tr("&Overwrite"), tr("Save &As...")},
                                   0)) {
            // The cases are positions in the list of buttons above, so a button added or moved
            // there has to be followed here. Whatever is not listed, such as Cancel, saves
            // nothing.
            case 0: return MergeAndSave();
            case 1: break;
            case 2: return DoSave(QString());
            default: return false;
            }
            // The consent covers just the version the user was told about. If the file is written
            // once more while the question is open, the next Save finds a different version and
            // the question comes again.
            policy.replacing = result.onDisk;
            continue;
        }
        case SaveResult::Status::GoneFromDisk: {
            m_toldIdentity = result.onDisk;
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
            // As above, the consent is tied to the state just reported and the save is tried again
            // from the start, because the file may have come back while the user was deciding.
            policy.replacing = result.onDisk;
            continue;
        }
        case SaveResult::Status::Locked:
            if (!kestrelle::AskUnlockToSave(*this)) return false;
            continue;
        case SaveResult::Status::LeavesOut:
            if (!AgreeToLeaveOut()) return false;
            policy.leaveOut = true;
            continue;
        // What is left are the failures that no answer can resolve: a target that cannot be
        // replaced, a lock that is busy or failed, and a failed write.
        default: return ReportSaveResult(result, m_pathName);
        }
    }
}

bool CKestrelleDoc::AgreeToLeaveOut() const {
    const kestrelle::LoadReport& report = m_session->GetLoadReport();
    const QString question =
        tr("Saving this profile leaves out what could not be read when it was opened: %n damaged item record(s) "
           "and %1 unreadable bytes. They will be gone from the file for good.\n\nSave anyway?",
           nullptr, report.recordsSkipped)
            .arg(static_cast<qulonglong>(report.cutShortBytes + report.TrailingBytesLeftOut()));
    return ShowMessageBox(question, QMessageBox::Warning, QMessageBox::Yes | QMessageBox::No, QMessageBox::No) ==
           QMessageBox::Yes;
}

bool CKestrelleDoc::AfterSave(const QString& target, bool replace) {
    // Saved as this profile's file: what an ended run kept of it is out of date.
    if (replace || CleanAbsolute(target) == m_pathName) {
        kestrelle::recovery::DropCopy(*this, target);
        m_session->SetDiskIdentity(m_savedIdentity);
    }
    // Comes last, so that DropCopy still sees the document with its old path beside the new
    // target, and the session has the new file's identity before the watch is set up.
    if (replace) SetPathName(target);
    return true;
}

bool CKestrelleDoc::DoSave(const QString& path, bool replace) {
    const FileBusy busy(*this);
    QString target = path;
    // An empty path means "ask the user". The dialog starts from the present file or, for a
    // profile never saved, from a name made from the title in the proposed folder; cancelling it
    // returns false with nothing written.
    if (target.isEmpty()) {
        QString proposed = m_pathName;
        if (proposed.isEmpty()) proposed = QDir(ProposedFolder(m_list)).filePath(ProposedFileName());
        target = GetSaveFileName(tr("Save As"), proposed, FileDialogFilter(), Extension().mid(1));
        if (target.isEmpty()) return false;
    }
    if (!OnSaveDocument(target)) return false;
    return AfterSave(target, replace);
}

QString CKestrelleDoc::ProposedFileName() const {
    QString name = m_title;
    static const QString kStops = QStringLiteral(" #%;/\\");
    // The name is cut at the first blank or other stop character, so that no path separator gets
    // into the file name: "Bank/Home" gives "Bank", and "Work 2" gives "Work".
    for (int i = 0; i < name.size(); ++i) {
        if (kStops.contains(name[i])) {
            name.truncate(i);
            break;
        }
    }
    // The comparison ignores case, so a title that already ends in the extension, in either
    // spelling, does not get it twice.
    if (!name.endsWith(Extension(), Qt::CaseInsensitive)) name += Extension();
    return name;
}
