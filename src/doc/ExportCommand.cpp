// SPDX-License-Identifier: GPL-3.0-or-later
// File > Export: a profile's items (all of them, the selected rows or the
// rows a search shows), in clear text, to a text file in one of the layouts
// of store/ExportLayouts.h (normal text, tab-separated, CSV).
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <algorithm>
#include <cstring>
#include <vector>

#include "doc/ItemList.h"
#include "doc/ItemRange.h"
#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "doc/ListCommands.h"
#include "pages/KestrelleExportP.h"
#include "platform/Dialogs.h"
#include "platform/FilePaths.h"
#include "platform/PropertySheet.h"
#include "platform/StoreMessages.h"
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

// The entry of a table a page's button index names; fallback for none.
template <typename T>
T Pick(const std::vector<T>& table, int index, T fallback) {
    return index >= 0 && static_cast<std::size_t>(index) < table.size() ? table[static_cast<std::size_t>(index)]
                                                                        : fallback;
}

void ReportExportFailure(const QString& path, const QString& reason) {
    QString text = QCoreApplication::translate("Export", "The items could not be exported to %1.\n\n%2");
    text.replace(QStringLiteral("%1"), QDir::toNativeSeparators(path));
    text.replace(QStringLiteral("%2"), reason);
    ShowMessageBox(text, QMessageBox::Critical);
}
}  // namespace

bool kestrelle::ExportItems(CKestrelleView& view, QWidget* parent) {
    const std::vector<kestrelle::ItemRange> ranges = kestrelle::OfferedRanges(view);
    CKestrelleExportP page;
    if (std::find(ranges.begin(), ranges.end(), kestrelle::ItemRange::Shown) != ranges.end())
        page.m_shownItemsChoice = kestrelle::ShownItemsChoice(view.List()->RowCount(), view.ProfileItemCount());
    {
        CPropertySheet sheet(QCoreApplication::translate("Export", "Export Profile"), parent);
        sheet.AddPage(&page);
        if (sheet.DoModal() != QDialog::Accepted) return false;
    }
    // The pages' buttons stand in the order of these tables.
    const kestrelle::ItemRange range = Pick(ranges, page.m_nExportRange, kestrelle::ItemRange::Selected);
    const kestrelle::ExportLayout layout =
        Pick(std::vector{kestrelle::ExportLayout::Normal, kestrelle::ExportLayout::Spreadsheet,
                         kestrelle::ExportLayout::Csv},
             page.m_nExportFormat, kestrelle::ExportLayout::Normal);

    // The dialog itself asks before it replaces a file. It proposes the
    // profile's own file name in its folder, with the layout's extension.
    const bool csv = layout == kestrelle::ExportLayout::Csv;
    const QString suffix = csv ? QStringLiteral("csv") : QStringLiteral("txt");
    const QString filter = csv ? QCoreApplication::translate("Export", "CSV files (*.csv)")
                               : QCoreApplication::translate("Export", "Text Document (*.txt)");
    QString proposed;
    if (const CKestrelleDoc* document = view.GetDocument(); document && !document->GetPathName().isEmpty()) {
        const QFileInfo profileFile(document->GetPathName());
        proposed =
            QDir(profileFile.absolutePath()).filePath(profileFile.completeBaseName() + QLatin1Char('.') + suffix);
    }
    const QString path = GetSaveFileName(QString(), proposed, filter, suffix, parent);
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

    // Taken now, after the dialogs: a lock while they were open has freed
    // the items, and then there are none.
    const CKestrelleDoc* document = view.GetDocument();
    if (!document || document->IsLocked()) return false;
    const std::vector<const CPasswordItem*> items = kestrelle::ItemsOfRange(view, range);
    const int total = view.ProfileItemCount();

    const QString date = QLocale::system().toString(Now().date(), QLocale::LongFormat);
    const kestrelle::SecretText bytes = kestrelle::SecretText::Take(
        kestrelle::ExportDocument(layout, ProfileNameBytes(document->m_profile), date.toStdString(), total, items));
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
        ReportExportFailure(path, kestrelle::StoreMessage(error));
        return false;
    }
    kestrelle::ClearSelectionAfter(view, range);
    return true;
}
