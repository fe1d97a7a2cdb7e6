// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CKestrelleAboutP: the About page. The product name in bold, the installed
// version (GetInternalVersion, else "Version 1.1"), the maker's notice, the
// licence notice (GPL version 3 or later, no warranty) and a link to the maker's web site. The sheet's OK becomes
// "Close" and its Cancel is disabled: there is nothing to cancel.
#include <QString>

#include "platform/PropertySheet.h"

class QLabel;

namespace kestrelle {
// The installed version label: the first line of the shipped file
// "InternalVersion" (see platform/DataFiles.h), without surrounding blanks.
// Empty when there is no application object, the file is missing or not a
// regular file, or the line is longer than 199 bytes.
QString GetInternalVersion();
}  // namespace kestrelle

class CKestrelleAboutP : public kestrelle::platform::CPropertyPage {
    Q_OBJECT

public:
    CKestrelleAboutP();

    QString m_strVersion;

    QLabel* m_labelProductName = nullptr;
    QLabel* m_labelVersion = nullptr;
    QLabel* m_labelWebSite = nullptr;
    QLabel* m_labelLicence = nullptr;
    QLabel* m_labelWarranty = nullptr;

    QString Caption() const override { return tr("About Kestrelle"); }
    void Load() override;
    QWidget* FirstFocus() const override;

protected:
    void CreateControls() override;
};
