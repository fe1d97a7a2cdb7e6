// SPDX-License-Identifier: GPL-3.0-or-later
// import: items from another program's CSV or KeePass XML export, or from a
// JSON list, read by the store's import readers.
#include <memory>
#include <new>

#include "cli/Args.h"
#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/ProfileFile.h"
#include "cli/ProfileLock.h"
#include "cli/TextOutput.h"
#include "cli/commands/CommandRows.h"
#include "store/ImportRules.h"
#include "store/ItemImport.h"
#include "store/PasswordItem.h"

namespace kestrelle::cli {

namespace {

// Adds the items of a foreign file to a profile. Run reads and converts the whole source first,
// then asks for the password, locks and loads the profile, and appends the items one by one in
// memory. SaveProfile runs once after the loop, so an error at any item before it leaves the
// profile file as it was. The counts kept in the loop and the reader's own report make up the
// closing message.
int Run(const ParsedArgs& args) {
    ExpectPositionals(args, 2, 2, "FILE and SOURCE");
    const std::string& path = args.Positionals()[0];
    const std::string& source = args.Positionals()[1];
    const auto format = args.Value("--format");
    // The format must be named; it is not guessed from the source's name or content.
    if (!format) throw UsageError("missing --format (csv, json or xml)");
    // Csv is the starting value, so "csv" needs no branch of its own and passes through the last
    // comparison.
    ImportFormat kind = ImportFormat::Csv;
    if (*format == "json")
        kind = ImportFormat::Json;
    else if (*format == "xml")
        kind = ImportFormat::KeePassXml;
    else if (*format != "csv")
        throw UsageError("--format must be csv, json or xml, not '" + *format + "'");

    // Two readers on one stream would each take what the other needs: the password line would be
    // read as part of the items.
    if (source == "-" && args.Has("--password-stdin"))
        throw UsageError("SOURCE - and --password-stdin cannot both read standard input");

    // The source is read and checked before any password is asked.
    ImportResult result;
    // Three kinds of failure are told apart: a source that cannot be read is an I/O error, content
    // that the reader refuses is a usage error, and running out of memory is an I/O error with its
    // own text. No profile is loaded yet, so nothing needs undoing.
    try {
        // The source is closed at the end of this block, while result is used long after it;
        // result must therefore hold its own texts.
        const auto input = ImportSource::Open(source);
        result = ReadImport(kind, input->Stream(), input->Name());
    } catch (const ImportSourceError& e) {
        throw IoError(e.what());
    } catch (const ImportError& e) {
        throw UsageError(e.what());
    } catch (const std::bad_alloc&) {
        throw IoError(source + ": there is not enough memory to read it; nothing was imported");
    }
    const std::vector<ImportedItem>& items = result.items;

    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    AskMasterPassword(path, input, password, true);
    // Taken after the prompt and held until Run returns, so that load, change and save see no
    // other holder of the lock in between.
    const ProfileLock lock(path, LockMode::Exclusive);
    CPasswordProfile profile;
    LoadAndReport(path, password, profile, true, args.Has("--force"));

    // Built from the loaded profile before the first insertion, so that it starts with the items
    // that were already there.
    ImportDuplicates duplicates(profile);
    const bool keep = args.Has("--keep-duplicates");
    std::size_t added = 0;
    std::size_t skipped = 0;
    for (const ImportedItem& imported : items) {
        // Owned by the unique_ptr until it is inserted, so a skipped item is freed at the
        // continue.
        auto item = std::make_unique<CPasswordItem>(&profile);
        // Texts are matched by position: imported.texts[t] becomes text t of the item. The reader
        // and CPasswordItem must therefore agree on the order. The size is passed along with the
        // data.
        for (int t = 0; t < CPasswordItem::kTextCount; ++t)
            item->SetText(t, imported.texts[t].data(), imported.texts[t].size());
        // Note stands first so that it runs for every imported item; with the operands swapped,
        // --keep-duplicates would skip the call.
        if (duplicates.Note(*item) && !keep) {
            ++skipped;
            continue;
        }
        // The profile takes over the item here. A refusal throws before SaveProfile, so the items
        // inserted earlier in the loop are lost with profile and the file keeps its old content.
        if (!profile.InsertItem(std::move(item), nullptr))
            throw IoError(path + ": " + imported.where + " could not be added; nothing was imported");
        ++added;
    }
    // When every item was skipped or the source had none, the profile is not rewritten. With 5
    // items of which 2 are skipped, added is 3 and the file is saved once.
    if (added > 0) SaveProfile(path, profile);
    std::string report = ImportCountsSentence(added, skipped) + "\n";
    // The summary tells what the reader moved to the notes or left out; an empty one adds no blank
    // line.
    if (const std::string summary = result.report.Summary(); !summary.empty()) report += summary + "\n";
    Print(report);
    return kExitOk;
}

// The options' names are long: their help starts further right.
constexpr std::size_t kImportColumn = 25;

}  // namespace

// The two limits in the help come from the constants, so the text follows when they change. The
// shift by 20 bits turns bytes into whole MiB, 1048576 bytes giving 1, and drops any remainder.
CommandRow ImportCommand() {
    const std::string maxText = std::to_string(kMaxTextLength);
    return {.name = "import",
            .synopsis = "FILE SOURCE ...",
            .summary = "add the items of a CSV, JSON or KeePass XML file",
            .text =
                "Usage: kestrelle-cli import FILE SOURCE --format csv|json|xml\n"
                "                    [--keep-duplicates] [--force] [--password-stdin]\n"
                "\n"
                "Adds the items of SOURCE at the end of FILE and says how many were added,\n"
                "and what was kept in the notes or left out. SOURCE is a regular file of at\n"
                "most " +
                std::to_string(kMaxImportSourceBytes >> 20) +
                " MiB, or - for standard input (then not with --password-stdin).\n"
                "\n"
                "CSV (RFC 4180, UTF-8) needs a header row; its columns are found by name, in\n"
                "any letter case: Description, Title or name; User Name, Username or\n"
                "login_username; Password or login_password; Program/URL, URL or login_uri;\n"
                "Additional Info, Notes or note. That reads the csv export of this tool and\n"
                "those of the usual password managers and browsers; without a title column\n"
                "the URL's host is the description. Other non-empty cells become lines of the\n"
                "notes: \"Name: value\", a TOTP secret \"TOTP: secret\", an otpauth:// address\n"
                "alone. Times, icon numbers, ids and default values are left out and counted.\n"
                "XML is an unencrypted KeePass XML export: Title, UserName, Password, URL\n"
                "and Notes become the five texts; the group path (without the database's\n"
                "own top group) as a \"Group: a/b\" line, the otp field and other fields as\n"
                "lines of the notes; old versions, the recycle bin and attachments are left\n"
                "out and counted. A document type declaration is refused. JSON is a list of\n"
                "objects with the keys description, user-name, password, path-or-url, info\n"
                "(or a show --json object with such a list as \"items\").\n"
                "\n"
                "Texts are stored as given, line breaks as CR LF. A text longer than " +
                maxText +
                " bytes\n"
                "is refused with its row or entry, and nothing is imported.\n",
            .options = {{.name = "--format",
                         .takesValue = true,
                         .valueName = "csv|json|xml",
                         .help = "the kind of SOURCE",
                         .choices = {"csv", "json", "xml"},
                         .helpColumn = kImportColumn},
                        {.name = "--keep-duplicates",
                         .takesValue = false,
                         .help = "also add items whose description, user name and URL\n"
                                 "equal those of an item already there (skipped\n"
                                 "without)",
                         .helpColumn = kImportColumn},
                        ForceOption(),
                        PasswordStdinOption()},
            .run = Run};
}

}  // namespace kestrelle::cli
