#include "pages/KestrelleAboutP.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLabel>

#include "platform/DataFiles.h"
#include "platform/Resources.h"
#include "res/Resource.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace kestrelle {

QString GetInternalVersion() {
    if (QCoreApplication::instance() == nullptr) return QString();
    const QString path = SharedDataPath(QStringLiteral("InternalVersion"));
    // Only a regular file: a pipe or device there would block or never end.
    if (!QFileInfo(path).isFile()) return QString();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    constexpr qsizetype kMaxBytes = 199;  // what fits a 200-byte buffer with its NUL
    QByteArray line = file.readLine(4096);
    if (const qsizetype nul = line.indexOf('\0'); nul >= 0) line.truncate(nul);
    line = line.trimmed();
    if (line.size() > kMaxBytes) return QString();
    return QString::fromUtf8(line);
}

}  // namespace kestrelle

CKestrelleAboutP::CKestrelleAboutP()
    : CPropertyPage(IDD_ABOUT), m_lblProductName("", 100, 700, false, QColor(0, 0, 0)) {}

void CKestrelleAboutP::DoDataExchange(CDataExchange& dx) {
    CPropertyPage::DoDataExchange(dx);
    ExchangeText(dx, IDC_ABOUT_VERSION, m_strVersion);
}

bool CKestrelleAboutP::OnInitDialog() {
    m_strVersion = kestrelle::GetInternalVersion();
    if (m_strVersion.isEmpty()) m_strVersion = LoadResString(IDS_DEFAULT_VERSION);
    if (auto* link = ItemAs<QLabel>(IDC_ABOUT_WEB_SITE)) {
        m_linkWebSite.m_strTarget = QString::fromUtf8(kMakerWebSite);
        m_linkWebSite.Attach(link);
    }
    if (auto* name = ItemAs<QLabel>(IDC_ABOUT_PRODUCT_NAME)) m_lblProductName.Attach(name);
    const bool result = CPropertyPage::OnInitDialog();
    if (CPropertySheet* sheet = Sheet()) sheet->CancelToClose();
    return result;
}
