#pragma once
// CKestrelleDoc: one open profile. It owns the CPasswordProfile, creates a new
// one by asking a name and a master password, opens a file only after its
// master password proved right, saves the whole profile anew, keeps the
// window title equal to the profile name (plus " *" while modified) and
// carries the commands Close, Save, Save As, Password and Profile Name.
//
// Saving goes through an atomic replace, so a failed save never damages the
// file on disk (the user is told, the profile stays modified). The file's
// identity is taken at open and save, so Save asks before it overwrites a
// file another program changed (Overwrite, Save As, Cancel); the profile
// lock the tool takes too is held from that check to the rename, so no write
// of another program can land in between and be lost. Nothing but a regular
// file is opened, and no read-only file is replaced.
//
// After every change of the profile's items a command calls, in this order:
// SetModifiedFlag(true), SetTitle(profile name), then emits itemsChanged,
// which every view of the profile follows.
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
#include <vector>

#include "platform/CommandActions.h"
#include "store/ByteStream.h"
#include "store/FileSafety.h"
#include "store/PasswordProfile.h"
#include "store/SecretText.h"

class QMdiSubWindow;
class QWidget;
class CKestrelleView;
class CProfileList;
namespace kestrelle {
class CLockedImage;
class ProfileLock;
}  // namespace kestrelle

class CKestrelleDoc : public QObject {
    Q_OBJECT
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
    // told why) when it did not open.
    bool OnOpenDocument(const QString& path);
    // Writes through an atomic replace; on failure shows the reason with the
    // file name and returns false, leaving the modified flag set. Asks first
    // when the save would leave out what the open could not read (once
    // agreed, not again for this profile); No saves nothing. A locked
    // profile asks its master password first (AskUnlockToSave).
    bool OnSaveDocument(const QString& path);
    // Closes every window of the profile and schedules its deletion.
    void OnCloseDocument();
    bool ReadFrom(kestrelle::CByteStream& in, QString& error);
    bool WriteTo(kestrelle::CByteStream& out, QString& error);
    // The profile name when it has one, else title; " *" while modified.
    void SetTitle(const QString& title);
    bool IsModified() const { return m_modified; }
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
    // The title without the modified mark and, when another open profile
    // goes by the same title, the file's name in brackets after it.
    QString DistinctName() const;
    // DistinctName with the modified mark the title carries, for the titles.
    QString ShownTitle() const;

    // Save: Save As when the profile has no path yet. When the file on disk
    // is no longer the one last opened or saved here (changed, replaced or
    // gone), asks first: overwrite it, save under another name, or cancel.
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
    const std::optional<kestrelle::FileIdentity>& DiskIdentity() const { return m_diskIdentity; }

    // The profile name as it is shown (stored bytes read as text).
    QString ProfileNameText() const;

    // Locking (LockedImage.h): the profile sealed into memory as a save
    // would write it, its items and digest wiped; title, path and the
    // modified flag stay. Lock is false when the profile could not be
    // written (it stays open); Unlock is false for a wrong password.
    bool IsLocked() const;
    // The sealed image while locked (nullptr otherwise).
    const kestrelle::CLockedImage* SealedImage() const { return m_lockedImage.get(); }
    bool Lock();
    bool Unlock(const kestrelle::SecretText& password);

    void OnSetMasterPassword();
    void OnSetProfileName();
    static const std::vector<kestrelle::platform::Command<CKestrelleDoc>>& Commands();

    CPasswordProfile m_profile;
    // What the open found among the item records (damaged ones, a cut file,
    // anything after the declared records).
    kestrelle::LoadReport m_loadReport;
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
    // Reads the file through ReadFrom, after the master password proved right.
    bool ReadFile(const QString& path);
    // Says what the open found, when there was anything to say.
    void ReportLoad() const;
    // True when the user wants the empty new password (asked first).
    static bool AcceptEmptyPassword(const kestrelle::SecretText& password);
    // Tells the user why path may not be replaced; false then.
    bool CheckReplaceableOrReport(const QString& path);
    // Takes the exclusive lock of path for a save, or tells the user who
    // holds it and returns false.
    bool LockForSave(const QString& path);
    void UnlockAfterSave();

    QString m_title;
    QString m_pathName;
    std::optional<kestrelle::FileIdentity> m_diskIdentity;
    std::optional<kestrelle::FileIdentity> m_savedIdentity;  // of the last OnSaveDocument
    std::unique_ptr<kestrelle::ProfileLock> m_saveLock;
    QString m_lockedPath;  // the path m_saveLock is held for
    bool m_modified = false;
    bool m_closing = false;
    // The user agreed to a save that leaves unreadable parts out.
    bool m_leaveOutAgreed = false;
    CProfileList* m_list = nullptr;  // the list outlives its profiles
    std::vector<QPointer<CKestrelleView>> m_views;
    std::unique_ptr<kestrelle::CLockedImage> m_lockedImage;
};
