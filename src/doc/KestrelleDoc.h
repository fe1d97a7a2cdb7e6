#pragma once
// CKestrelleDoc: one open profile. It owns the CPasswordProfile, creates a new
// one by asking a name and a master password, opens a file only after its
// master password proved right, saves the whole profile anew (through the
// platform's atomic replace: a failed save leaves the file on disk as it was
// and the document modified), keeps the window title equal to the profile
// name (plus " *" while modified) and carries the commands Password
// (ID_FILE_SET_MASTER_PASSWORD) and Profile Name (ID_FILE_SET_PROFILE_NAME).
//
// After every change of the profile's items a command calls, in this order:
// SetModifiedFlag(true), SetTitle(profile name), then emits itemsChanged,
// which every view of the document follows.
#include <QString>
#include <memory>

#include "platform/CommandActions.h"
#include "platform/Document.h"
#include "store/PasswordProfile.h"
#include "store/SecretText.h"

namespace kestrelle {
class CLockedImage;
}

class CKestrelleDoc : public kestrelle::platform::CDocumentBase {
    Q_OBJECT
public:
    CKestrelleDoc();
    ~CKestrelleDoc() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    // Asks first when the save would leave out what the open could not read
    // (once agreed, not again for this document); No saves nothing. A
    // locked profile asks its master password first (AskUnlockToSave).
    bool OnSaveDocument(const QString& path) override;
    bool ReadFrom(kestrelle::CByteStream& in, QString& error) override;
    bool WriteTo(kestrelle::CByteStream& out, QString& error) override;
    void SetTitle(const QString& title) override;

    // The profile name as it is shown (stored bytes read as text).
    QString ProfileNameText() const;

    // Locking (LockedImage.h): the profile sealed into memory as a save
    // would write it, its items and digest wiped; title, path and the
    // modified flag stay. Lock is false when the profile could not be
    // written (it stays open); Unlock is false for a wrong password.
    bool IsLocked() const;
    bool Lock();
    bool Unlock(const kestrelle::SecretText& password);

    void OnSetMasterPassword();
    void OnSetProfileName();
    // Close, Save and Save As (handled by the document base), Password and
    // Profile Name.
    static const std::vector<kestrelle::platform::Command<CKestrelleDoc>>& Commands();

    CPasswordProfile m_profile;
    // What the open found among the item records (damaged ones, a cut file,
    // anything after the declared records).
    kestrelle::LoadReport m_loadReport;

signals:
    // Items were added, removed or changed.
    void itemsChanged();
    // Locked: sent before the items are freed (views let go of them);
    // unlocked: sent once they are back.
    void lockChanged(bool locked);

private:
    // Says what the open found, when there was anything to say.
    void ReportLoad() const;
    // True when the user wants the empty new password (asked first).
    static bool AcceptEmptyPassword(const kestrelle::SecretText& password);
    // The user agreed to a save that leaves unreadable parts out.
    bool m_leaveOutAgreed = false;
    std::unique_ptr<kestrelle::CLockedImage> m_lockedImage;
};
