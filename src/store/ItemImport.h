// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Items read from another program's export (CSV, JSON, KeePass XML) for
// both programs' import. Texts come out in their stored form (line breaks as
// CR LF, each within the item limit); anything that would not fit stops the
// whole import with a sentence naming the row or entry, so a source is
// taken whole or not at all. What has no place in an item is kept in the
// notes as "Name: value" lines, and what is left out is counted.
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "store/PasswordItem.h"

namespace kestrelle {

enum class ImportFormat { Csv, Json, KeePassXml };

// The most an import reads from one source.
constexpr std::uint64_t kMaxImportSourceBytes = 256ull * 1024 * 1024;

// The source cannot be read as it should (wrong kind of file, too large,
// cut off): an input/output failure rather than a fault in its contents.
class ImportSourceError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The contents are not what the format expects, or a text would not fit.
class ImportError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// One item to be: the five texts in file order, and where it was found
// ("row 3", "entry 2 (\"Bank\")") for messages. Texts may be secrets.
struct ImportedItem {
    ImportedItem() = default;
    ImportedItem(ImportedItem&& other) noexcept;
    ImportedItem& operator=(ImportedItem&& other) noexcept;
    ImportedItem(const ImportedItem&) = delete;
    ImportedItem& operator=(const ImportedItem&) = delete;
    ~ImportedItem();

    std::string texts[CPasswordItem::kTextCount];
    std::string where;
};

struct ImportReport {
    std::size_t items = 0;
    // Cells and fields with no text of their own, kept as notes lines.
    std::size_t cellsKeptInNotes = 0;
    // Book-keeping columns (times, icon numbers, ids) that are not kept.
    std::size_t cellsLeftOut = 0;
    // KeePass XML: old versions of entries, entries in the recycle bin and
    // attached files, none of which is imported.
    std::size_t historyEntriesSkipped = 0;
    std::size_t recycledEntriesSkipped = 0;
    std::size_t attachmentsNotImported = 0;

    // What was kept in the notes or left out, as one sentence; empty when
    // every cell found its own text.
    std::string Summary() const;
};

struct ImportResult {
    std::vector<ImportedItem> items;
    ImportReport report;
};

// Reads a whole source. sourceName starts every message. At most maxBytes
// are read (ImportSourceError beyond); memory stays near the largest row
// plus the items kept.
ImportResult ReadImport(ImportFormat format, std::istream& in, const std::string& sourceName,
                        std::uint64_t maxBytes = kMaxImportSourceBytes);

// A source opened by the store's file rules: a regular file on disk (never
// a folder, pipe, device or a file of /proc or /sys, which is refused
// without waiting or reading), or standard input for "-".
class ImportSource {
public:
    // Throws ImportSourceError naming the cause.
    static std::unique_ptr<ImportSource> Open(const std::string& path, std::uint64_t maxBytes = kMaxImportSourceBytes);
    ~ImportSource();
    ImportSource(const ImportSource&) = delete;
    ImportSource& operator=(const ImportSource&) = delete;

    std::istream& Stream();
    // The path, or "standard input".
    const std::string& Name() const { return m_name; }

private:
    class Buffer;
    ImportSource(int fd, bool ownsFd, std::string name, long long fixedSize);

    std::unique_ptr<Buffer> m_buffer;
    std::unique_ptr<std::istream> m_stream;
    std::string m_name;
};

}  // namespace kestrelle
