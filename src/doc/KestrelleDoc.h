// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CKestrelleDoc: one open profile as the windows see it. The file, the
// profile, the lock, the modified flag and the undo history live in its
// CProfileSession (session/ProfileSession.h), which never asks anyone; the
// document asks the user (sheets, questions), says what happened, forwards
// to the session, titles its windows after the profile name (with Qt's
// "[*]" mark, set from the modified flag) and carries the commands Close,
// Save, Save As, Password and Profile Name.
//
// Saving goes through an atomic replace, so a failed save never damages the
// file on disk (the user is told, the profile stays modified). The file's
// identity is taken at open and save, so Save asks before it overwrites a
// file another program changed (Merge, Overwrite, Save As, Cancel); the
// profile lock the tool takes too is held from that check to the rename (and
// for a merge from the read of the other version to the rename), so no write
// of another program can land in between and be lost. Nothing but a regular
// file is opened, and no read-only file is replaced.
//
// Every change of the profile's items goes through the undo history
// (AddItems, InsertItems, RemoveItems, ChangeItem), which then, as Undo and
// Redo do, sets the modified flag, retitles and emits itemsChanged, which
// every view of the profile follows. The modified flag follows the history:
// undoing back to what was last saved or opened clears it, unless the
// profile changed otherwise since (its name, its master password). Saving
// keeps the history; a lock and a close drop it, wiping what it held.
//
// The open file is watched (ProfileFileChanges.cpp): an unmodified profile
// is read again at once when another program changes its file; a modified
// one tells the user, and its Save offers the merge.
//
// One rule for the end of a profile: OnCloseDocument() closes its windows,
// clears its contents, takes it off the list of open profiles and deletes it
// later (a command of the profile itself may be running). Nothing else
// deletes one.
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "platform/CommandActions.h"
#include "store/ByteStream.h"
#include "store/FileSafety.h"
#include "store/PasswordProfile.h"
#include "store/SecretText.h"

class QMdiSubWindow;
class QUndoCommand;
class QUndoStack;
class QWidget;
class CKestrelleView;
class CProfileList;
namespace kestrelle {
class CLockedImage;
class CProfileFileWatch;
class CProfileSession;
struct ItemContent;
struct SaveResult;
}  // namespace kestrelle

class CKestrelleDoc : public QObject {
    Q_OBJECT
    // First, so that m_profile can refer into it.
    std::unique_ptr<kestrelle::CProfileSession> m_session;

public:
    CKestrelleDoc();
    ~CKestrelleDoc() override;

    // What profile files are called and their extension (".KSF", the same
    // in every language: file types and other programs know it).
    static QString FileTypeName();
    static QString Extension() { return QStringLiteral(".KSF"); }
    // A file-dialog filter: "Kestrelle Profile (*.KSF *.ksf)", then all files.
    static QString FileDialogFilter();
    // "The file "<path>" could not be opened." with the reason.
    static QString OpenFailedText(const QString& path, const QString& reason);

    // Asks a name and a master password; false when the user gave up.
    bool OnNewDocument();
    // Opens path once its master password proved right; false (the user was
    // told why) when it did not open. The file is read once: the password
    // is proved against those bytes and the items come from them.
    bool OnOpenDocument(const QString& path);
    // Writes through an atomic replace; on failure shows the reason with the
    // file name and returns false, leaving the modified flag set. Asks first
    // when the save would leave out what the open could not read (once
    // agreed, not again for this profile); No saves nothing. A locked
    // profile asks its master password first (AskUnlockToSave).
    bool OnSaveDocument(const QString& path);
    // Closes every window of the profile and schedules its deletion.
    void OnCloseDocument();
    // The profile name when it has one, else title; the windows follow.
    void SetTitle(const QString& title);
    bool IsModified() const;
    void SetModifiedFlag(bool modified = true);
    // Asks "Save changes to <DistinctName>?" when modified: Yes saves (false when the
    // save fails or is cancelled), No drops the changes, Cancel returns false.
    bool SaveModified();

    const QString& GetTitle() const { return m_title; }
    const QString& GetPathName() const { return m_pathName; }
    // Sets the path, retitles with the file's name and (optionally) adds it
    // to the recent-file list.
    void SetPathName(const QString& path, bool addToRecent = true);
    // The list of open profiles holding this one (nullptr once closed).
    CProfileList* List() const { return m_list; }
    void SetList(CProfileList* list) { m_list = list; }
    // The window the profile's sheets belong to: the list's (nullptr without one).
    QWidget* Window() const;

    // The views showing this profile, and the windows they are in, in
    // creation order. A view joins with AddView and leaves with RemoveView.
    std::vector<CKestrelleView*> Views() const;
    std::vector<QMdiSubWindow*> Frames() const;
    void AddView(CKestrelleView* view);
    void RemoveView(CKestrelleView* view);
    // Retitles every window (with ":n" when the profile has several).
    void UpdateFrameTitles();
    // The title and, when another open profile goes by the same title, the
    // file's name in brackets after it.
    QString DistinctName() const;
    // DistinctName with " *" while modified, as the windows show it.
    QString ShownTitle() const;
    // A profile window's title as the main window and the Window menu show
    // it: the shown title, then ":n" when the profile has several windows.
    // (The window's own title carries Qt's "[*]" mark.)
    static QString ShownWindowTitle(const QMdiSubWindow& window);

    // Save: Save As when the profile has no path yet. When the file on disk
    // is no longer the one last opened or saved here (changed, replaced or
    // gone), asks first: merge the other version in and save (changed or
    // replaced only), overwrite it, save under another name, or cancel.
    bool DoFileSave();
    // Save As when path is empty (the file dialog proposes ProposedFileName()),
    // otherwise save to path. replace: the profile takes the new path.
    bool DoSave(const QString& path, bool replace = true);
    // The name a first save proposes: the title cut before its first blank or
    // any of # % ; / \, followed by ".KSF".
    QString ProposedFileName() const;
    bool IsClosing() const { return m_closing; }
    // The identity of the file as this profile last read or wrote it
    // (nullopt: no file yet).
    const std::optional<kestrelle::FileIdentity>& DiskIdentity() const;

    // What watches the file for changes by other programs (nullptr before
    // the profile has a file).
    kestrelle::CProfileFileWatch* FileWatch() const { return m_fileWatch.get(); }

    // The profile name as it is shown (stored bytes read as text).
    QString ProfileNameText() const;

    // Locking (LockedImage.h): the profile sealed into memory as a save
    // would write it, its items and digest wiped; title, path and the
    // modified flag stay. Lock is false when the profile could not be
    // written (it stays open); Unlock is false for a wrong password.
    bool IsLocked() const;
    // The sealed image while locked (nullptr otherwise).
    const kestrelle::CLockedImage* SealedImage() const;
    bool Lock();
    bool Unlock(const kestrelle::SecretText& password);

    // ---- changes of the items, each one undoable step named changeName
    // ("Import 12 Items"): the menu shows "Undo Import 12 Items".
    // Detached items (no profile, no links) go in at the end of the chain.
    void AddItems(std::vector<std::unique_ptr<CPasswordItem>> items, const QString& changeName);
    // The same, in front of before (an item of this profile; null: the end).
    void InsertItems(std::vector<std::unique_ptr<CPasswordItem>> items, CPasswordItem* before,
                     const QString& changeName);
    // Takes the items (of this profile) out of the chain.
    void RemoveItems(const std::vector<const CPasswordItem*>& items, const QString& changeName);
    // Gives an item of this profile new texts and settings; false when it is
    // not this profile's.
    bool ChangeItem(const CPasswordItem* item, kestrelle::ItemContent content, const QString& changeName);
    // Edit > Undo and Redo; nothing while locked or with nothing to do.
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    const QUndoStack& History() const;
    // Drops every step (what they hold is wiped). The modified flag stays.
    void ClearHistory();
    // The last lock dropped steps (said once in the status bar, then false).
    bool TakeHistoryDroppedByLock();

    void OnSetMasterPassword();
    void OnSetProfileName();
    static const std::vector<kestrelle::platform::Command<CKestrelleDoc>>& Commands();

    // The file's life without windows: open, save, lock, modified, history.
    kestrelle::CProfileSession& Session() { return *m_session; }
    const kestrelle::CProfileSession& Session() const { return *m_session; }

    // The session's profile.
    CPasswordProfile& m_profile;
    // The recovery copy of a profile that has no file yet (RecoveryCopies.h):
    // made at its first keeping, or the copy it was restored from.
    QString m_recoveryCopyPath;

signals:
    // Items were added, removed or changed.
    void itemsChanged();
    void titleChanged(const QString& title);
    void modifiedChanged(bool modified);
    // The profile is closing: its windows are gone, it is off the list.
    void closed();
    // Locked: sent before the items are freed (views let go of them);
    // unlocked: sent once they are back.
    void lockChanged(bool locked);

private:
    // Tells the user why a save did not happen (false), or nothing (true).
    bool ReportSaveResult(const kestrelle::SaveResult& result, const QString& path);
    // Says what the open found, when there was anything to say.
    void ReportLoad() const;
    // True when the user wants the empty new password (asked first).
    static bool AcceptEmptyPassword(const kestrelle::SecretText& password);
    // Tells the user why path may not be replaced; false then.
    bool ReportReplaceBlock(kestrelle::ReplaceBlock block, const QString& path);
    // Asks whether a save may leave out what the open could not read.
    bool AgreeToLeaveOut() const;
    // After a save to target: the file's identity and recovery copy, and
    // (replace) the new path.
    bool AfterSave(const QString& target, bool replace);
    // Takes the exclusive lock of path for a save, or tells the user who
    // holds it and returns false.
    bool LockForSave(const QString& path);
    void UnlockAfterSave();
    // Pushes a step (its redo makes the change) and follows it.
    void PushItemChange(QUndoCommand* change);
    // After a step: the title, the views.
    void AfterHistoryStep();

    // Changes of the file by other programs (ProfileFileChanges.cpp).
    // The answer Merge: reads the file as it is now (with this profile's
    // digest, else a password the user gives), adds its items this profile
    // lacks, saves, and says what it did; the save lock is held from the
    // read to the rename.
    bool MergeAndSave();
    // Watches the file at the current path (none without one).
    void WatchFile();
    // The watch saw something: reloads, tells or waits, as the state of the
    // file and of the profile decide.
    void OnFileMayHaveChanged();
    // Reads the changed file into the unmodified profile in place of what
    // it held, keeping the views' selections where the items are still there.
    void ReloadFromFile();
    void ShowStatus(const QString& text);
    // While a save, a merge or a reload of its own runs, the file is not
    // looked at; it is once that ends.
    struct FileBusy {
        explicit FileBusy(CKestrelleDoc& document);
        ~FileBusy();
        FileBusy(const FileBusy&) = delete;
        FileBusy& operator=(const FileBusy&) = delete;
        CKestrelleDoc& document;
    };

    QString m_title;
    QString m_pathName;
    std::optional<kestrelle::FileIdentity> m_savedIdentity;  // of the last OnSaveDocument
    bool m_closing = false;
    CProfileList* m_list = nullptr;  // the list outlives its profiles
    std::vector<QPointer<CKestrelleView>> m_views;
    std::unique_ptr<kestrelle::CProfileFileWatch> m_fileWatch;
    int m_fileBusy = 0;
    // The version of the file the user was last told about (or asked about).
    std::optional<kestrelle::FileIdentity> m_toldIdentity;
    // The user was told that this profile's master password no longer opens its file.
    bool m_toldPasswordRefused = false;
};
