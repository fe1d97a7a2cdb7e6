// SPDX-License-Identifier: GPL-3.0-or-later
// import: items from another program's CSV or KeePass XML export, or from a
// JSON list, read by the store's import readers.
#include <memory>
#include <new>

#include "cli/Args.h"
#include "cli/CliError.h"
#include "cli/CommandSupport.h"
#include "cli/MoreCommands.h"
#include "cli/ProfileFile.h"
#include "cli/ProfileLock.h"
#include "cli/TextOutput.h"
#include "store/ImportRules.h"
#include "store/ItemImport.h"
#include "store/PasswordItem.h"

namespace kestrelle::cli {

// Adds the items of an export file to an existing profile and saves it once at the end. The
// arguments and the source are checked first, then the password is asked, the profile locked and
// loaded, and each item either inserted or skipped as a duplicate. All insertions happen in
// memory, so an error before the save leaves the profile file as it was.
int CmdImport(const ParsedArgs& args) {
    ExpectArgCount(args, 2, 2, "FILE and SOURCE");
    const std::string& path = args.Positionals()[0];
    const std::string& source = args.Positionals()[1];
    const auto format = args.Value("--format");
    if (!format) throw UsageError("missing --format (csv, json or xml)");
    ImportFormat kind = ImportFormat::Csv;
    if (*format == "json")
        kind = ImportFormat::Json;
    else if (*format == "xml")
        kind = ImportFormat::KeePassXml;
    else if (*format != "csv")
        throw UsageError("--format must be csv, json or xml, not '" + *format + "'");

    if (source == "-" && args.Has("--password-stdin"))
        throw UsageError("SOURCE - and --password-stdin cannot both read standard input");

    // The source is read and checked before any password is asked.
    ImportResult result;
    try {
        const auto input = ImportSource::Open(source);
        result = ReadImport(kind, input->Stream(), input->Name());
    } catch (const ImportSourceError& e) {
        throw IoError(e.what());
    } catch (const ImportError& e) {
        // Content the reader rejects ends as a usage error, unlike a source that cannot be read,
        // which is an input error.
        throw UsageError(e.what());
    } catch (const std::bad_alloc&) {
        throw IoError(source + ": there is not enough memory to read it; nothing was imported");
    }
    const std::vector<ImportedItem>& items = result.items;

    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    AskProfilePassword(path, input, password, true);
    // Held until the function returns, so one exclusive lock covers the load, the changes and the
    // save.
    const ProfileLock lock(path, LockMode::Exclusive);
    CPasswordProfile profile;
    LoadProfileReporting(path, password, profile, true, args.Has("--force"));

    ImportDuplicates duplicates(profile);
    const bool keep = args.Has("--keep-duplicates");
    std::size_t added = 0;
    std::size_t skipped = 0;
    for (const ImportedItem& imported : items) {
        auto item = std::make_unique<CPasswordItem>(&profile);
        for (int t = 0; t < CPasswordItem::kTextCount; ++t)
            item->SetText(t, imported.texts[t].data(), imported.texts[t].size());
        // Note stands first so that it runs for every item, also with --keep-duplicates. Of five
        // items with two duplicates, three are added and two skipped; with the option all five are
        // added.
        if (duplicates.Note(*item) && !keep) {
            ++skipped;
            continue;
        }
        if (!profile.InsertItem(std::move(item), nullptr))
            throw IoError(path + ": " + imported.where + " could not be added; nothing was imported");
        ++added;
    }
    // When every item was skipped the file is not rewritten, but the counts are still printed and
    // the command succeeds.
    if (added > 0) SaveProfile(path, profile);
    std::string report = ImportCountsSentence(added, skipped) + "\n";
    if (const std::string summary = result.report.Summary(); !summary.empty()) report += summary + "\n";
    PrintOut(report);
    return kExitOk;
}

}  // namespace kestrelle::cli
