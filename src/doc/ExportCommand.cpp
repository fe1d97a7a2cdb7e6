// File > Export: a profile's items, in clear text, to a text file in one of
// the two layouts of store/ExportLayouts.h.
#include <QCoreApplication>
#include <QDir>
#include <QLocale>
#include <cstring>

#include "doc/ItemList.h"
#include "doc/ListCommands.h"
#include "pages/KestrelleExportP.h"
#include "platform/Dialogs.h"
#include "platform/FilePaths.h"
#include "platform/FrameworkIds.h"
#include "platform/PropertySheet.h"
#include "res/Resource.h"
#include "store/AtomicFile.h"
#include "store/ExportLayouts.h"
#include "store/PasswordItem.h"
#include "store/PasswordProfile.h"
#include "store/SecretText.h"

using namespace kestrelle::platform;
using namespace kestrelle::res;

namespace {
std::string ProfileNameBytes(const CPasswordProfile& profile) {
    return std::string(profile.m_szName, strnlen(profile.m_szName, sizeof profile.m_szName));
}

// A profile must never be replaced by its own clear text.
bool IsProfileFile(const QString& path) {
    std::string error;
    const auto file = kestrelle::CFileStream::OpenForReading(NativePath(path), error);
    return file && CPasswordProfile::StartsWithMark(*file);
}

void ReportExportFailure(const QString& path, const QString& reason) {
    QString text = QCoreApplication::translate("Export", "The items could not be exported to %1.\n\n%2");
    text.replace(QStringLiteral("%1"), QDir::toNativeSeparators(path));
    text.replace(QStringLiteral("%2"), reason);
    ShowMessageBox(text, MsgIcon::Error);
}
}  // namespace

bool kestrelle::ExportItems(CItemList& list, const CPasswordProfile& profile, QWidget* parent) {
    CKestrelleExportP page;
    {
        CPropertySheet sheet(QCoreApplication::translate("Export", "Export Profile"), parent);
        sheet.AddPage(&page);
        if (sheet.DoModal() != ids::kIdOk) return false;
    }
    const bool allItems = page.m_nExportRange == 0;
    const kestrelle::ExportLayout layout =
        page.m_nExportFormat == 0 ? kestrelle::ExportLayout::Normal : kestrelle::ExportLayout::Spreadsheet;

    // The dialog itself asks before it replaces a file.
    const QString path =
        GetSaveFileName(QString(), QString(), QCoreApplication::translate("Export", "Text Document (*.txt)"),
                        QStringLiteral("txt"), parent);
    if (path.isEmpty()) return false;
    // Checked before anything reads the target: a pipe must not block the
    // window, and a read-only file stays as its owner made it.
    switch (kestrelle::CheckReplaceable(NativePath(path))) {
    case kestrelle::ReplaceBlock::None: break;
    case kestrelle::ReplaceBlock::NotAFile:
        ReportExportFailure(path, QCoreApplication::translate("Export", "It is %1, not a file.")
                                      .arg(KindText(kestrelle::KindOf(NativePath(path)))));
        return false;
    case kestrelle::ReplaceBlock::ReadOnlyFile:
        ReportExportFailure(path,
                            QCoreApplication::translate("Export", "The file is read-only; it was left as it was."));
        return false;
    case kestrelle::ReplaceBlock::ReadOnlyFolder:
        ReportExportFailure(path, QCoreApplication::translate("Export", "Its folder may not be changed."));
        return false;
    }
    if (IsProfileFile(path)) {
        ReportExportFailure(path, QCoreApplication::translate(
                                      "Export", "The file is a Kestrelle profile; an export never replaces one."));
        return false;
    }

    const int total = list.RowCount();
    // The rows exported, in row order: the selected ones, or every row.
    std::vector<const CPasswordItem*> items;
    for (int row = allItems ? (total > 0 ? 0 : -1) : list.FirstSelected(); row >= 0 && row < total;
         row = allItems ? (row + 1 < total ? row + 1 : -1) : list.NextSelected(row)) {
        const CPasswordItem* item = list.ItemOfRow(row);
        if (!item) break;
        items.push_back(item);
    }

    const QString date = QLocale::system().toString(Now().date(), QLocale::LongFormat);
    const kestrelle::SecretText bytes = kestrelle::SecretText::Take(
        kestrelle::ExportDocument(layout, ProfileNameBytes(profile), date.toStdString(), total, items));
    std::string error;
    // Clear text: owner-only, also over a file others could read.
    const bool written = kestrelle::AtomicWriteFile(NativePath(path),
                                                    [&bytes](kestrelle::CByteStream& out, std::string&) {
                                                        out.Write(bytes.View().data(), bytes.View().size());
                                                        return true;
                                                    },
                                                    error, {.ownerOnly = true});
    if (!written) {
        // The old file, if any, is still whole; nothing else changed.
        ReportExportFailure(path, QString::fromStdString(error));
        return false;
    }
    // After an all-items export no row stays selected.
    if (allItems) list.SetAllSelected(false);
    return true;
}
