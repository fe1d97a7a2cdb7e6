// SPDX-License-Identifier: GPL-3.0-or-later
#include "pages/KestrelleAboutP.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include "pages/PageForm.h"
#include "platform/DataFiles.h"
#include "res/Resource.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;
using namespace kestrelle::pages;

namespace kestrelle {

QString GetInternalVersion() {
    if (QCoreApplication::instance() == nullptr) return QString();
    const QString path = SharedDataPath(QStringLiteral("InternalVersion"));
    // Only a regular file: a pipe or device there would block or never end.
    if (!QFileInfo(path).isFile()) return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    constexpr qsizetype kMaxBytes = 199;  // what fits a 200-byte buffer with its NUL
    // The cap bounds the memory used even if the file has no line break at all.
    QByteArray line = file.readLine(4096);
    // The cut at a NUL comes before the trimming, so blanks in front of it go too: "1.2 ", NUL,
    // "x" is cut to "1.2 " and trimmed to "1.2".
    if (const qsizetype nul = line.indexOf('\0'); nul >= 0) line.truncate(nul);
    line = line.trimmed();
    // Counted in bytes after trimming. A longer line is dropped whole, so no UTF-8 character is
    // ever cut in half.
    if (line.size() > kMaxBytes) return QString();
    return QString::fromUtf8(line);
}

}  // namespace kestrelle

CKestrelleAboutP::CKestrelleAboutP() = default;

void CKestrelleAboutP::CreateControls() {
    QVBoxLayout* column = PageColumn(this);
    auto* top = new QHBoxLayout;
    auto* icon = new QLabel;
    icon->setPixmap(QIcon(QStringLiteral(":/res/icons/kestrelle.svg")).pixmap(32, 32));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    auto* names = new QVBoxLayout;
    m_labelProductName = TextLabel(tr("Kestrelle"));
    m_labelProductName->setFont(EmphasisFont(10, QFont::Bold));
    m_labelVersion = TextLabel(tr("Version 1.1"));
    names->addWidget(m_labelProductName);
    names->addWidget(m_labelVersion);
    names->addWidget(TextLabel(tr("Made by Velmora.")));
    top->addLayout(names, 1);
    column->addLayout(top);
    column->addStretch();
    auto* legal = new QFrame;
    legal->setFrameStyle(QFrame::Box | QFrame::Sunken);
    auto* notices = new QVBoxLayout(legal);
    // The licence notice the GPL asks an interactive program to show.
    m_labelLicence =
        TextLabel(tr("Kestrelle is free software: you can redistribute it and/or modify it under the terms of the "
                     "GNU General Public License as published by the Free Software Foundation, either version 3 "
                     "of the License, or (at your option) any later version."));
    m_labelWarranty =
        TextLabel(tr("It is distributed in the hope that it will be useful, but WITHOUT ANY WARRANTY; "
                     "without even the implied warranty of MERCHANTABILITY or FITNESS FOR A PARTICULAR "
                     "PURPOSE. See the GNU General Public License (GPL-3.0-or-later) for more details."));
    notices->addWidget(m_labelLicence);
    notices->addWidget(m_labelWarranty);
    column->addWidget(legal);
    m_labelWebSite = LinkLabel(tr("www.velmora.example/kestrelle"), QString::fromUtf8(kMakerWebSite));
    m_labelWebSite->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // As wide as its text: the focused link is marked, not the whole row.
    column->addWidget(m_labelWebSite, 0, Qt::AlignRight);
}

void CKestrelleAboutP::Load() {
    m_strVersion = kestrelle::GetInternalVersion();
    if (m_strVersion.isEmpty()) m_strVersion = tr("Version 1.1");
    m_labelVersion->setText(m_strVersion);
    // Without a sheet there are no buttons to change, and the page still loads.
    if (CPropertySheet* sheet = Sheet()) sheet->CancelToClose();
}

// Enter closes the page, as in any about box; the link is a Tab away.
QWidget* CKestrelleAboutP::FirstFocus() const {
    CPropertySheet* sheet = Sheet();
    return sheet ? sheet->OkButton() : nullptr;
}
