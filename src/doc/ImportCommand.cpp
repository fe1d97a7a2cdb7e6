// SPDX-License-Identifier: GPL-3.0-or-later
// File > Import: the store's import readers, the duplicate rule both
// programs share, and one step of the undo history for the whole source.
#include "doc/ImportCommand.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QPointer>
#include <QStringList>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

#include "doc/KestrelleDoc.h"
#include "doc/KestrelleView.h"
#include "platform/Dialogs.h"
#include "platform/FilePaths.h"
#include "platform/StoreMessages.h"
#include "store/ImportRules.h"
#include "store/ItemImport.h"
#include "store/PasswordItem.h"
#include "store/TextCodec.h"

using namespace kestrelle::platform;

namespace {

// Its texts are marked QT_TRANSLATE_NOOP with this context, for lupdate.
QString Tr(const char* text) { return QCoreApplication::translate("Import", text); }

// The filter entries, in the order of ImportFormat.
QStringList FormatFilters() {
    return {Tr(QT_TRANSLATE_NOOP("Import", "CSV files (*.csv)")),
            Tr(QT_TRANSLATE_NOOP("Import", "JSON files (*.json)")),
            Tr(QT_TRANSLATE_NOOP("Import", "KeePass XML files (*.xml)"))};
}

std::optional<kestrelle::ImportFormat> FormatOfFilter(const QString& filter) {
    switch (FormatFilters().indexOf(filter)) {
    case 0: return kestrelle::ImportFormat::Csv;
    case 1: return kestrelle::ImportFormat::Json;
    case 2: return kestrelle::ImportFormat::KeePassXml;
    default: return std::nullopt;
    }
}

// The store's sentences carry file names and item texts as bytes: shown as
// every stored text is, in the user's language where the sentence is known.
QString SentenceText(const char* sentence) {
    return kestrelle::StoreMessage(QString::fromStdString(kestrelle::StoredTextToUtf8(sentence)));
}

// The whole source, or nullopt when it could not be read (the user was told).
std::optional<kestrelle::ImportResult> ReadSource(const QString& path, const QString& chosenFilter) {
    const std::string native = NativePath(path);
    std::optional<kestrelle::ImportFormat> format = kestrelle::ImportFormatOfName(native);
    if (!format) format = FormatOfFilter(chosenFilter);
    try {
        if (!format) {
            // A separate look at the start: the readers take the source from its first byte.
            const auto probe = kestrelle::ImportSource::Open(native);
            format = kestrelle::ImportFormatOfContents(probe->Stream());
        }
        const auto source = kestrelle::ImportSource::Open(native);
        return kestrelle::ReadImport(*format, source->Stream(), native);
    } catch (const kestrelle::ImportSourceError& e) {
        ShowMessageBox(SentenceText(e.what()), QMessageBox::Critical);
    } catch (const kestrelle::ImportError& e) {
        ShowMessageBox(SentenceText(e.what()), QMessageBox::Critical);
    } catch (const std::bad_alloc&) {
        ShowMessageBox(
            Tr(QT_TRANSLATE_NOOP("Import", "%1: there is not enough memory to read it; nothing was imported."))
                .arg(QFileInfo(path).fileName()),
            QMessageBox::Critical);
    }
    return std::nullopt;
}

// Singular and plural apart, as German and English count.
QString Counted(std::size_t n, const char* one, const char* many) {
    return n == 1 ? Tr(one) : Tr(many).arg(static_cast<qulonglong>(n));
}

// What the import did, in the user's language: the same sentence as the
// tool's (ImportCountsSentence, ImportReport::Summary), made here from the
// counts so that it can be translated.
QString ReportText(std::size_t added, std::size_t skipped, const kestrelle::ImportReport& report) {
    QString text =
        Counted(added, QT_TRANSLATE_NOOP("Import", "1 item added"), QT_TRANSLATE_NOOP("Import", "%1 items added"));
    if (skipped > 0)
        text +=
            Counted(skipped, QT_TRANSLATE_NOOP("Import", ", 1 duplicate skipped (same description, user name and URL)"),
                    QT_TRANSLATE_NOOP("Import", ", %1 duplicates skipped (same description, user name and URL)"));
    text += QLatin1Char('.');
    QStringList parts;
    if (report.cellsKeptInNotes > 0)
        parts << Counted(report.cellsKeptInNotes,
                         QT_TRANSLATE_NOOP("Import", "1 cell with no text of its own kept in the notes as lines"),
                         QT_TRANSLATE_NOOP("Import", "%1 cells with no text of their own kept in the notes as lines"));
    if (report.cellsLeftOut > 0)
        parts << Counted(report.cellsLeftOut,
                         QT_TRANSLATE_NOOP("Import", "1 cell of times, icons, ids or default values left out"),
                         QT_TRANSLATE_NOOP("Import", "%1 cells of times, icons, ids or default values left out"));
    if (report.historyEntriesSkipped > 0)
        parts << Counted(report.historyEntriesSkipped, QT_TRANSLATE_NOOP("Import", "1 old version of entries skipped"),
                         QT_TRANSLATE_NOOP("Import", "%1 old versions of entries skipped"));
    if (report.recycledEntriesSkipped > 0)
        parts << Counted(report.recycledEntriesSkipped,
                         QT_TRANSLATE_NOOP("Import", "1 entry in the recycle bin skipped"),
                         QT_TRANSLATE_NOOP("Import", "%1 entries in the recycle bin skipped"));
    if (report.attachmentsNotImported > 0)
        parts << Counted(report.attachmentsNotImported, QT_TRANSLATE_NOOP("Import", "1 attachment not imported"),
                         QT_TRANSLATE_NOOP("Import", "%1 attachments not imported"));
    if (!parts.isEmpty()) text += QStringLiteral("\n\n") + parts.join(QStringLiteral("; ")) + QLatin1Char('.');
    return text;
}

QString ChangeName(std::size_t count) {
    return count == 1 ? Tr(QT_TRANSLATE_NOOP("Import", "Import Item"))
                      : Tr(QT_TRANSLATE_NOOP("Import", "Import %1 Items")).arg(count);
}

}  // namespace

QString kestrelle::ImportFileFilter() {
    return (FormatFilters() << Tr(QT_TRANSLATE_NOOP("Import", "All Files (*)"))).join(QStringLiteral(";;"));
}

bool kestrelle::ImportItems(CKestrelleView& view, QWidget* parent) {
    const QPointer<CKestrelleDoc> document = view.GetDocument();
    if (!document || document->IsLocked()) return false;
    QString chosenFilter;
    const QString path =
        GetOpenFileName(Tr(QT_TRANSLATE_NOOP("Import", "Import")), ImportFileFilter(), parent, &chosenFilter);
    if (path.isEmpty()) return false;
    std::optional<ImportResult> result = ReadSource(path, chosenFilter);
    if (!result) return false;
    // Taken after the dialogs: a lock or a close while they were open leaves
    // nothing to add to.
    if (!document || document->IsLocked()) return false;

    ImportDuplicates duplicates(document->m_profile);
    std::vector<std::unique_ptr<CPasswordItem>> items;
    std::size_t skipped = 0;
    for (ImportedItem& imported : result->items) {
        auto item = std::make_unique<CPasswordItem>();
        for (int t = 0; t < CPasswordItem::kTextCount; ++t)
            item->SetText(t, imported.texts[t].data(), imported.texts[t].size());
        imported = ImportedItem();  // wiped now: the item holds the texts
        if (duplicates.Note(*item)) {
            ++skipped;
            continue;
        }
        items.push_back(std::move(item));
    }
    const std::size_t added = items.size();
    if (added > 0) document->AddItems(std::move(items), ChangeName(added));

    ShowMessageBox(ReportText(added, skipped, result->report), QMessageBox::Information);
    return added > 0;
}
