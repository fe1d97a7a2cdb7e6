#pragma once
// CKestrelleDoc: one open profile. It owns the CPasswordProfile, creates a new
// one by asking a name and a master password, opens a file only after its
// master password proved right, saves the whole profile anew (through the
// platform's atomic replace: a failed save leaves the file on disk as it was
// and the document modified), keeps the window title equal to the profile
// name (plus " *" while modified) and carries the commands Password (32781)
// and Profile Name (32782).
//
// After every change of the profile a command calls, in this order:
// SetModifiedFlag(true), SetTitle(profile name), UpdateAllViews(nullptr).
#include <QString>

#include "platform/Document.h"
#include "store/PasswordProfile.h"

class CKestrelleDoc : public kestrelle::platform::CDocumentBase {
    Q_OBJECT
public:
    CKestrelleDoc();
    ~CKestrelleDoc() override;

    bool OnNewDocument() override;
    bool OnOpenDocument(const QString& path) override;
    bool Serialize(kestrelle::platform::CArchive& archive) override;
    void SetTitle(const QString& title) override;

    // The profile name as it is shown (stored bytes read as text).
    QString ProfileNameText() const;

    void OnSetMasterPassword();
    void OnSetProfileName();

    CPasswordProfile m_profile;
    // Item records the last load could not read (damaged, or missing from
    // the end of the file); saving leaves them out.
    int m_nSkippedItems = 0;
};
