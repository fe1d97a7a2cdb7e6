// SPDX-License-Identifier: GPL-3.0-or-later
// The import readers: the csv export read back byte for byte, the peers'
// exports (fixtures made by their own tools), and sources refused with the
// real cause.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ItemTexts.h"
#include "store/ExportLayouts.h"
#include "store/ItemImport.h"

using kestrelle::ImportError;
using kestrelle::ImportFormat;
using kestrelle::ImportResult;
using kestrelle::ImportSource;
using kestrelle::ImportSourceError;
using kestrelle::ReadImport;

namespace fs = std::filesystem;

namespace {

using Texts = std::vector<std::string>;  // description, user, password, URL, notes

// Wraps the bytes in a stream and hands them to ReadImport under the name "src", which is why the
// messages expected below start with "src: ". The default limit of 1 MiB is far above the small
// sources used here; a test of the limit passes its own.
ImportResult Read(ImportFormat format, const std::string& bytes, std::uint64_t maxBytes = 1 << 20) {
    std::istringstream in(bytes);
    return ReadImport(format, in, "src", maxBytes);
}

// Flattens the items to plain vectors of strings, so that one EXPECT_EQ compares texts, their
// order and the number of items at once. The other members of the result, such as the report and
// the place of an item, have to be checked separately.
std::vector<Texts> TextsOf(const ImportResult& result) {
    std::vector<Texts> all;
    for (const auto& item : result.items) all.push_back(Texts(std::begin(item.texts), std::end(item.texts)));
    return all;
}

// Reads a fixture unchanged: binary mode keeps CR LF as it is. A file that cannot be opened gives
// an empty string and no error, so a caller that wants a clear failure has to check for that.
std::string Fixture(const std::string& name) {
    std::ifstream in(std::string(KESTRELLE_FIXTURES) + "/import/" + name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// ASCII and two-byte UTF-8 as UTF-16 little-endian with its byte order mark.
std::string Utf16Le(const std::string& utf8) {
    // FF FE is the byte order mark of little-endian UTF-16; the low byte of each unit must then
    // come first.
    std::string out = "\xFF\xFE";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        // The cast matters where char is signed: the byte C3 would otherwise become a negative
        // number and then a huge unsigned one.
        unsigned code = static_cast<unsigned char>(utf8[i]);
        // A lead byte gives its low five bits, the byte after it six more, and ++i steps over that
        // second byte. C3 A9 becomes (3 << 6) | 29 hex = E9, written out as E9 00. Longer UTF-8
        // sequences would come out wrong, so keep the input to what the comment above allows.
        if (code >= 0xC0) code = ((code & 0x1F) << 6) | (static_cast<unsigned char>(utf8[++i]) & 0x3F);
        out += static_cast<char>(code & 0xFF);
        out += static_cast<char>(code >> 8);
    }
    return out;
}

// The message of what reading bytes throws ("" if nothing).
template <typename Error>
std::string ErrorOf(ImportFormat format, const std::string& bytes, std::uint64_t maxBytes = 1 << 20) {
    // Catches just the named exception type. Any unrelated exception leaves this function and
    // fails the test, so a caller also states which kind of error it expects, not merely that
    // there is one.
    try {
        Read(format, bytes, maxBytes);
    } catch (const Error& e) {
        return e.what();
    }
    return "";
}

}  // namespace

// Sends items through the exporter and straight back through the reader in memory, and expects the
// same bytes. The texts are chosen to collide with the csv syntax itself: quotes, commas, line
// breaks, leading formula signs, and bytes that are not valid UTF-8.
TEST(ItemImport, CsvExportComesBackByteForByte) {
    // 598 bytes is the longest text the reader accepts, as the refusal messages further down show.
    // The 299 CR LF pairs built next reach the same length.
    const std::string longText(598, 'x');
    std::string breaks;
    for (int i = 0; i < 299; ++i) breaks += "\r\n";
    // The last item has five empty texts and must still come back as an item, not vanish like a
    // blank line. The second holds single high bytes that are no UTF-8, so a reader that insisted
    // on UTF-8 or replaced such bytes would fail here.
    const std::vector<Texts> items = {
        {"Bank, \"the\" one", "alice", "s3\"cr,et", "https://bank.example", "PIN\r\n1234\r\n"},
        {"Caf\xE9", "J\xFCrgen", "\x80\x9F\xFF", "C:\\Program Files\\x.exe", "Windows-1252 \xE9"},
        {"\xC3\xA9t\xC3\xA9 \xF0\x9F\x98\x80", "", "", "", ""},
        // Cells a spreadsheet would run, and texts that start with the mark itself.
        {"=1+2", "+49 30 1234", "-pw", "@home", "\tindented"},
        {"'=kept", "''+two", "'", "'plain", "\r\nfirst line empty"},
        // 598 bytes each: the mark and the quoting do not count against the limit.
        {longText, "=" + std::string(597, 'y'), std::string(598, '"'), std::string(299, ',') + std::string(299, '\''),
         breaks},
        {"", "", "", "", ""},
    };
    // The exporter takes plain pointers, so this vector owns the items and has to outlive the
    // export. Moving the unique_ptrs when the vector grows does not move the items they point to.
    std::vector<std::unique_ptr<CPasswordItem>> owned;
    std::vector<const CPasswordItem*> pointers;
    for (const Texts& t : items) {
        owned.push_back(testing_support::Item(t[0], t[1], t[2], t[3], t[4]));
        // Checks the test's own input first: a text cut short on its way into the item would
        // otherwise look like a loss in the export or the import.
        for (int i = 0; i < CPasswordItem::kTextCount; ++i)
            ASSERT_EQ(owned.back()->TextField(i).size(), t[static_cast<std::size_t>(i)].size()) << "fits";
        pointers.push_back(owned.back().get());
    }
    const std::string csv = kestrelle::ExportDocument(kestrelle::ExportLayout::Csv, "Home", "", 0, pointers);
    const ImportResult back = Read(ImportFormat::Csv, csv);
    EXPECT_EQ(TextsOf(back), items);
    EXPECT_EQ(back.report.items, items.size());
    // An empty summary means the reader had nothing to tell: it kept no foreign cells in the notes
    // and left nothing out that is worth a sentence.
    EXPECT_EQ(back.report.Summary(), "");
    // Rows are counted as csv records, with the header as row 1, so the second item is row 3. The
    // two line breaks inside the quoted notes of the first item must not push the number up.
    EXPECT_EQ(back.items[1].where, "row 3");
}

// Each source has its own column names. Texts that have a field of their own go there, other cells
// worth keeping become "name: value" lines at the end of the notes, and the rest are merely
// counted.
TEST(ItemImport, PeerCsvExports) {
    struct Case {
        const char* name;
        std::string source;
        std::vector<Texts> expected;
        // Both count cells with content. In the browser case formActionOrigin of the first row and
        // httpRealm of the second are kept, which gives 2; guid and the three times of those two
        // rows are left out, which gives 8. The third row has these cells empty and adds nothing.
        std::size_t kept, leftOut;
    };
    // The csv of the password manager has no mark for deleted entries, so "Old" comes in with its
    // Recycle Bin path as an ordinary item, unlike in the XML test below. In the last case the
    // header names three columns, so the fourth cell is kept under its number, and the lone CR
    // inside the quoted cell becomes CR LF.
    const std::vector<Case> cases = {
        {"a password manager's csv export",
         Fixture("database-export.csv"),
         {{"Bank", "alice", "s3\"cr,et", "https://bank.example", "PIN\r\n1234\r\nGroup: Passwords"},
          {"Webmail", "bob", "new-pass", "https://mail.example:8443/login",
           "Group: Passwords/Mail\r\n"
           "otpauth://totp/Webmail:bob?secret=JBFHX9CSUMMI2IFV&period=30&digits=6&issuer=Webmail"},
          {"Intranet", "carol@work.example", "=cmd|calc", "", "Caf\xC3\xA9 door\r\nGroup: Passwords/Mail/Work"},
          {"Old", "dora", "old", "", "Group: Passwords/Recycle Bin"}},
         5,
         12},
        {"a vault's csv with custom fields and one-time codes",
         Fixture("vault-export.csv"),
         {{"Chat", "dora", "p,w", "https://chat.example/login",
           "two\r\nlines\r\nfolder: Social\r\nfavorite: 1\r\nRecovery email: me@example.org\r\nPIN: 0000\r\n"
           "TOTP: JBFHX9CSUMMI2IFV"},
          {"Shop", "erin", "=1+1", "https://shop.example",
           "otpauth://totp/Shop:erin?secret=GEZDGNBVGY3TQOJQ&issuer=Shop"},
          {"Door code", "", "", "", "4711\r\ntype: note"}},
         6,
         5},
        {"a browser's, with no title: the host names the item",
         "url,username,password,httpRealm,formActionOrigin,guid,timeCreated,timeLastUsed,timePasswordChanged\n"
         "https://user@login.example.org:8443/a?b,dora,pw,,https://login.example.org,{1-2},1,2,3\n"
         "http://[::1]:8080/,root,x,Realm,,{3},1,2,3\n"
         "just-a-name,u,p,,,,,,\n",
         {{"login.example.org", "dora", "pw", "https://user@login.example.org:8443/a?b",
           "formActionOrigin: https://login.example.org"},
          {"[::1]", "root", "x", "http://[::1]:8080/", "httpRealm: Realm"},
          {"just-a-name", "u", "p", "just-a-name", ""}},
         2,
         8},
        {"old Mac line ends, our own header in another case, a cell beyond the header",
         "DESCRIPTION,user name,PASSWORD\r\"a\rb\",u,p,extra\rc,,\r",
         {{"a\r\nb", "u", "p", "", "Column 4: extra"}, {"c", "", "", "", ""}},
         1,
         0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An empty source here means that a fixture was not found. Without this check the reader
        // would throw that the source is empty, which hides the cause.
        ASSERT_FALSE(c.source.empty());
        const ImportResult result = Read(ImportFormat::Csv, c.source);
        EXPECT_EQ(TextsOf(result), c.expected);
        // The counts are compared as well as the texts, because a cell dropped without being
        // counted would leave the texts unchanged.
        EXPECT_EQ(result.report.cellsKeptInNotes, c.kept);
        EXPECT_EQ(result.report.cellsLeftOut, c.leftOut);
    }
}

// The same kind of database as the first csv case above, but with its structure intact, so the
// reader can tell deleted entries and old versions from live ones.
TEST(ItemImport, KeePassXmlExport) {
    const ImportResult result = Read(ImportFormat::KeePassXml, Fixture("database-export.xml"));
    // The top group is the database; the recycle bin and old versions are
    // left out, the attachment counted.
    const std::vector<Texts> expected = {
        {"Bank", "alice", "s3\"cr,et", "https://bank.example", "PIN\r\n1234"},
        {"Webmail", "bob", "new-pass", "https://mail.example:8443/login",
         "Group: Mail\r\notpauth://totp/Mail:bob?secret=JBFHX9CSUMMI2IFV&period=30&digits=6&issuer=Mail\r\n"
         "Recovery code: 1234-5678"},
        {"Intranet", "carol@work.example", "=cmd|calc", "", "Caf\xC3\xA9 door\r\nGroup: Mail/Work"},
    };
    EXPECT_EQ(TextsOf(result), expected);
    EXPECT_EQ(result.report.recycledEntriesSkipped, 1u);
    EXPECT_EQ(result.report.historyEntriesSkipped, 2u);
    EXPECT_EQ(result.report.attachmentsNotImported, 1u);
    // Counts the lines added to notes: the group, the one-time code and the recovery code of
    // Webmail, and the group of Intranet. Bank lies directly in the top group and gets no group
    // line.
    EXPECT_EQ(result.report.cellsKeptInNotes, 4u);
    // The summary joins the counts with semicolons and puts each noun in the singular or plural:
    // "4 cells" but "1 entry". The wording is compared in full, so a change to it has to be made
    // here too.
    EXPECT_EQ(result.report.Summary(),
              "4 cells with no text of their own kept in the notes as lines; 2 old versions of entries skipped; 1 "
              "entry in the recycle bin skipped; 1 attachment not imported");
    // XML has no rows, so the place is the number of the entry, counted from 1, with its title for
    // finding it again.
    EXPECT_EQ(result.items[2].where, "entry 3 (\"Intranet\")");
}

// Small documents written by hand for shapes that the fixture does not have. The name of a single
// top group is dropped from group paths; with two top groups the names are needed to tell them
// apart, so they stay.
TEST(ItemImport, KeePassXmlShapes) {
    // Ends inside <Root>, so each case has to close it. The first case gives its group A the same
    // UUID text as this recycle bin, and entry 1 must come in all the same instead of being
    // skipped as deleted.
    const std::string head =
        "<?xml version=\"1.0\"?><KeePassFile><Meta><RecycleBinUUID>AAAAAAAAAAAAAAAAAAAAAA=="
        "</RecycleBinUUID></Meta><Root>";
    // Pastes title and more into the XML without escaping, so the caller has to pass text that is
    // already valid there. What is in more follows the title, inside the same entry.
    auto entry = [](const std::string& title, const std::string& more = "") {
        return "<Entry><String><Key>Title</Key><Value>" + title + "</Value></String>" + more + "</Entry>";
    };
    struct Case {
        const char* name;
        std::string xml;
        std::vector<Texts> expected;
    };
    // In the second case entry 1 sits in subgroup S, ahead of entry 2 of the outer group, and the
    // result must keep that order. The notes of entry 2 come first with their line ends made CR
    // LF, then the added lines; the field with an empty value leaves no line.
    const std::vector<Case> cases = {
        {"two top groups keep their names; an all-zero recycle bin is none",
         head + "<Group><UUID>AAAAAAAAAAAAAAAAAAAAAA==</UUID><Name>A</Name>" + entry("1") +
             "</Group><Group><Name>B</Name><Group><Name>C</Name>" + entry("2") + "</Group></Group></Root>" +
             "<DeletedObjects><DeletedObject><UUID>x</UUID></DeletedObject></DeletedObjects></KeePassFile>",
         {{"1", "", "", "", "Group: A"}, {"2", "", "", "", "Group: B/C"}}},
        {"entries after subgroups keep file order; a bare otp secret; empty fields are nothing",
         head + "<Group><Name>R</Name><Group><Name>S</Name>" + entry("1") + "</Group>" +
             entry("2",
                   "<String><Key>otp</Key><Value>JBSWY3DP</Value></String><String><Key>Empty</Key><Value/></String>"
                   "<String><Key>Notes</Key><Value>a\nb\r\nc</Value></String><Tags>x;y</Tags>") +
             "</Group></Root></KeePassFile>",
         {{"1", "", "", "", "Group: S"}, {"2", "", "", "", "a\r\nb\r\nc\r\nTOTP: JBSWY3DP\r\nTags: x;y"}}},
        {"a UTF-16 file is XML all the same",
         Utf16Le("<KeePassFile><Root><Group><Name>G</Name><Entry><String><Key>Title</Key><Value>\xC3\xA9"
                 "</Value></String></Entry></Group></Root></KeePassFile>"),
         {{"\xC3\xA9", "", "", "", ""}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Turns a refusal into a failure with its message, so that the remaining cases still run.
        // Uncaught, the exception would end the whole test at this case.
        try {
            EXPECT_EQ(TextsOf(Read(ImportFormat::KeePassXml, c.xml)), c.expected);
        } catch (const ImportError& e) {
            ADD_FAILURE() << e.what();
        }
    }
}

// Each source is refused with a message that says where the trouble is and what it is. Some
// sources have more than one thing wrong with them, and then the message also shows which check
// comes first.
TEST(ItemImport, RefusesWithTheRealCause) {
    // The length is passed because the text holds NUL bytes; built from the pointer alone, the
    // string would stop after the first letter. It is 2 bytes of mark and 4 letters of 2 bytes
    // each.
    const std::string utf16("\xFF\xFEn\0a\0m\0e\0", 10);
    // Ten characters of two bytes without a byte order mark, so the reader has to recognise the
    // encoding from where the NULs stand. The case with 100 NUL bytes is the counterpart: it must
    // not be taken for UTF-16.
    const std::string utf16NoMark("n\0a\0m\0e\0,\0p\0a\0s\0s\0\n\0", 20);
    // Entities that expand into others can grow without measure, so the document is refused for
    // its declaration, before any expansion matters.
    const std::string laughs =
        "<?xml version=\"1.0\"?><!DOCTYPE lolz [<!ENTITY lol \"lol\"><!ENTITY lol2 \"&lol;&lol;&lol;&lol;\">]>"
        "<KeePassFile>&lol2;</KeePassFile>";
    // The common beginning of several XML cases, open up to the name of a field. Two of them never
    // close what it opens: the encrypted value and the long field have to be reported before the
    // reader complains of the missing end tags.
    const std::string entryOf = "<KeePassFile><Root><Group><Name>R</Name><Entry><String><Key>";
    // Well over the limit for one text. The messages expect the full 10000, so the reader has to
    // measure the whole cell and not stop counting at 598.
    const std::string bigCell(10000, 'z');
    struct Case {
        ImportFormat format;
        std::string source;
        std::string message;
    };
    // The 603 is 590 bytes of notes, 2 for CR LF and 11 for "Group: Root". The last XML case has
    // the same 590 bytes but lies in the single top group, whose name is not added, so it fits and
    // nothing is thrown. A blank line counts as a row, hence row 3 for the long notes.
    const std::vector<Case> cases = {
        {ImportFormat::Csv, "", "src: is empty"},
        {ImportFormat::Json, "", "src: is empty"},
        {ImportFormat::KeePassXml, "", "src: is empty"},
        {ImportFormat::Csv, utf16, "src: is UTF-16 text; save it as UTF-8"},
        {ImportFormat::Json, std::string("\xFE\xFF\0[", 4), "src: is UTF-16 text; save it as UTF-8"},
        {ImportFormat::Csv, utf16NoMark, "src: is UTF-16 text; save it as UTF-8"},
        {ImportFormat::Csv, std::string(100, '\0'), "src: holds NUL bytes (at byte 1); it is no text file"},
        {ImportFormat::Csv, "\r\n\r\n", "src: no header row"},
        {ImportFormat::Csv, "a,b\n1,2\n", "src: the header row names none of the known columns"},
        {ImportFormat::Csv, "name,password\n\"open,1\n", "src: row 2: a quoted field is not closed"},
        {ImportFormat::Csv, "name\n\"a\"b\n", "src: row 2: text after a closing quote"},
        {ImportFormat::Csv, "name,notes\n\nx," + bigCell + "\n",
         "src: row 3: the additional information is longer than 598 bytes (10000); nothing was imported"},
        {ImportFormat::Csv, "name,Extra\nx," + bigCell + "\n",
         "src: row 2: the \"Extra\" cell is longer than 598 bytes (10000)"},
        {ImportFormat::Csv, "name,notes,Group\nx," + std::string(590, 'n') + ",Root\n",
         "src: row 2: the additional information is longer than 598 bytes (603, with the other columns kept in it "
         "as lines); nothing was imported"},
        {ImportFormat::Csv, "name\n" + std::string(2000, ',') + "\n", "src: row 2: more than 1000 columns"},
        {ImportFormat::Json, "[{\"x\": " + std::string(1000, '[') + std::string(1000, ']') + "}]",
         "values nested more than 64 deep"},
        {ImportFormat::Json, "[{\"password\": \"" + bigCell + "\"}]",
         "src: item 1: the password is longer than 598 bytes (10000)"},
        {ImportFormat::KeePassXml, laughs, "src: holds a document type declaration (<!DOCTYPE>)"},
        {ImportFormat::KeePassXml, "<html><body/></html>",
         "src: is not a KeePass XML export (its outermost element is <html>, not <KeePassFile>)"},
        {ImportFormat::KeePassXml, "<KeePassFile><Meta/></KeePassFile>", "src: holds no <Root> of a KeePass export"},
        {ImportFormat::KeePassXml, "<KeePassFile><Root><Group>", "src: line 1: not well-formed XML"},
        {ImportFormat::KeePassXml, entryOf + "Password</Key><Value Protected=\"True\">c2VjcmV0</Value>",
         "src: entry 1: a value is encrypted (Protected=\"True\")"},
        {ImportFormat::KeePassXml,
         entryOf + "Title</Key><Value>T</Value></String><String><Key>Notes</Key><Value>" + bigCell +
             "</Value></String>",
         "src: entry 1 (\"T\"): the \"Notes\" field is longer than 598 bytes (10000); nothing was imported"},
        {ImportFormat::KeePassXml,
         entryOf + "Title</Key><Value>T</Value></String><String><Key>Notes</Key><Value>" + std::string(590, 'n') +
             "</Value></String></Entry><Group><Name>Sub</Name></Group></Group></Root></KeePassFile>",
         ""},
    };
    for (const Case& c : cases) {
        // Cut to 60 bytes because some sources are thousands of bytes long and would bury the
        // failure message.
        SCOPED_TRACE(c.source.substr(0, 60));
        const std::string message = ErrorOf<ImportError>(c.format, c.source);
        // Needs a branch of its own: an empty text is found in any string, so the search below
        // would pass even if the reader had refused the source.
        if (c.message.empty()) {
            EXPECT_EQ(message, "");
        } else {
            // Looks for a part of the message, so that details after it, such as a parser's own
            // words, may vary.
            EXPECT_NE(message.find(c.message), std::string::npos) << message;
        }
    }
    // The limit counts every byte read, wherever it comes from.
    EXPECT_EQ(ErrorOf<ImportSourceError>(ImportFormat::Csv, "name\n" + std::string(5000, 'a'), 4096),
              "src: is larger than 4096 bytes, the most an import reads");
    // The source is 5 + 4 = 9 bytes, exactly the limit, which is still allowed.
    EXPECT_EQ(ErrorOf<ImportSourceError>(ImportFormat::Csv, "name\nabc\n", 9), "");
}

// Gives each test a new folder of its own, so that tests running at the same time do not meet in
// the same files.
class ImportSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to be a writable array, because mkdtemp puts the real name in place of the six X
        // characters.
        char pattern[] = "/tmp/kestrelle-import-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        // Set only after the folder was made. TearDown runs even if SetUp failed, and then finds
        // an empty path instead of the unfilled pattern.
        dir = pattern;
    }
    void TearDown() override { fs::remove_all(dir); }

    // Gives the message of a refused Open, or "" if it succeeds. The limit defaults to the
    // library's own, so the size message is tested with the real number.
    static std::string OpenError(const std::string& path, std::uint64_t maxBytes = kestrelle::kMaxImportSourceBytes) {
        try {
            ImportSource::Open(path, maxBytes);
        } catch (const ImportSourceError& e) {
            return e.what();
        }
        return "";
    }
    fs::path dir;
};

// Open has to judge a path by what it is before reading from it: several of these paths would
// block or never come to an end if they were simply read.
TEST_F(ImportSourceTest, OnlyRegularFilesOfTheirStatedSize) {
    // Nobody opens this pipe for writing, so an ordinary blocking open for reading would wait here
    // for ever instead of failing.
    const std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    // Far beyond the limit, but sparse: nothing of it is read.
    const std::string huge = (dir / "huge.csv").string();
    {
        const int fd = ::open(huge.c_str(), O_CREAT | O_WRONLY, 0600);
        ASSERT_GE(fd, 0);
        // Sets the size to one byte over the limit, the smallest that has to be refused, without
        // writing any data.
        ASSERT_EQ(ftruncate(fd, static_cast<off_t>(kestrelle::kMaxImportSourceBytes) + 1), 0);
        ::close(fd);
    }
    struct Case {
        std::string path;
        std::string message;
    };
    // Files under /proc claim to be regular files, commonly with a size of 0, so the file type
    // alone does not tell them apart and they need a message of their own.
    const std::vector<Case> cases = {
        {dir.string(), dir.string() + ": is a folder"},
        {fifo, fifo + ": is a named pipe, not a regular file"},
        {"/dev/zero", "/dev/zero: is a character device, not a regular file"},
        {"/proc/self/status", "/proc/self/status: is a file of the kernel (/proc or /sys), not a regular file"},
        {(dir / "none").string(), (dir / "none").string() + ": does not exist"},
        {huge, huge + ": is larger than 256 MiB, the most an import reads"},
    };
    for (const Case& c : cases) EXPECT_EQ(OpenError(c.path), c.message);

    const fs::path good = dir / "good.csv";
    // The stream is a temporary and is closed at the end of this statement, so the content is in
    // the file before Open looks at it.
    std::ofstream(good, std::ios::binary) << "title,password\nBank,pw\n";
    const auto source = ImportSource::Open(good.string());
    EXPECT_EQ(source->Name(), good.string());
    // The whole path as a caller uses it: Open checks the file, ReadImport reads its stream, and
    // Name goes along for the messages.
    const ImportResult result = ReadImport(ImportFormat::Csv, source->Stream(), source->Name());
    EXPECT_EQ(TextsOf(result), (std::vector<Texts>{{"Bank", "", "pw", "", ""}}));
    // "-" stands for standard input. Just the name is checked; reading could block on a terminal.
    EXPECT_EQ(ImportSource::Open("-")->Name(), "standard input");
}

// A file that delivers more than its size said (as kernel files do, and as
// a file that grows does) is refused rather than read on.
TEST_F(ImportSourceTest, AFileThatGrowsWhileReadIsRefused) {
    const fs::path path = dir / "grows.csv";
    std::ofstream(path, std::ios::binary) << "title\n";
    // Must come before the append below: the size of 6 bytes seen at this point is what the later
    // reading is held to.
    const auto source = ImportSource::Open(path.string());
    // Adds 5 bytes behind the back of the open source, which makes 11 where 6 were stated.
    std::ofstream(path, std::ios::binary | std::ios::app) << "more\n";
    try {
        ReadImport(ImportFormat::Csv, source->Stream(), source->Name());
        // Reached only if nothing was thrown; without it the test would pass when the reader
        // simply reads on.
        ADD_FAILURE() << "read on";
    } catch (const ImportSourceError& e) {
        EXPECT_NE(std::string(e.what()).find("gives more bytes than its size"), std::string::npos) << e.what();
    }
}
