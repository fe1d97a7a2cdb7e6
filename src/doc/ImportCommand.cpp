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
#include "store/ImportRules.h"
#include "store/ItemImport.h"
#include "store/PasswordItem.h"
#include "store/TextCodec.h"

using namespace kestrelle::platform;

namespace {

QString Tr(const char* text) { return QCoreApplication::translate("Import", text); }

// The filter entries, in the order of ImportFormat.
QStringList FormatFilters() {
    return {Tr("CSV files (*.csv)"), Tr("JSON files (*.json)"), Tr("KeePass XML files (*.xml)")};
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
// every stored text is.
QString SentenceText(const char* sentence) { return QString::fromStdString(kestrelle::StoredTextToUtf8(sentence)); }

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
        ShowMessageBox(SentenceText(e.what()), MsgIcon::Error);
    } catch (const kestrelle::ImportError& e) {
        ShowMessageBox(SentenceText(e.what()), MsgIcon::Error);
    } catch (const std::bad_alloc&) {
        ShowMessageBox(
            Tr("%1: there is not enough memory to read it; nothing was imported.").arg(QFileInfo(path).fileName()),
            MsgIcon::Error);
    }
    return std::nullopt;
}

QString ChangeName(std::size_t count) { return count == 1 ? Tr("Import Item") : Tr("Import %1 Items").arg(count); }

}  // namespace

QString kestrelle::ImportFileFilter() { return (FormatFilters() << Tr("All Files (*)")).join(QStringLiteral(";;")); }

bool kestrelle::ImportItems(CKestrelleView& view, QWidget* parent) {
    const QPointer<CKestrelleDoc> document = view.GetDocument();
    if (!document || document->IsLocked()) return false;
    QString chosenFilter;
    const QString path = GetOpenFileName(Tr("Import"), ImportFileFilter(), parent, &chosenFilter);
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

    QString report = QString::fromStdString(ImportCountsSentence(added, skipped)) + QLatin1Char('.');
    if (const std::string summary = result->report.Summary(); !summary.empty())
        report += QStringLiteral("\n\n") + QString::fromStdString(summary) + QLatin1Char('.');
    ShowMessageBox(report, MsgIcon::Information);
    return added > 0;
}
