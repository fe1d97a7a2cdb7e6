// SPDX-License-Identifier: GPL-3.0-or-later
// The choices around the import readers: which reader a source gets when
// nobody said, and which items count as already in the profile.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "store/ImportRules.h"
#include "store/PasswordItem.h"
#include "store/PasswordProfile.h"

using kestrelle::ImportDuplicates;
using kestrelle::ImportFormat;

namespace {

std::unique_ptr<CPasswordItem> Item(const std::vector<std::string>& texts, CPasswordProfile* profile = nullptr) {
    auto item = std::make_unique<CPasswordItem>(profile);
    for (int t = 0; t < CPasswordItem::kTextCount && t < static_cast<int>(texts.size()); ++t)
        item->SetText(t, texts[t].data(), texts[t].size());
    return item;
}

}  // namespace

TEST(ImportRules, FormatOfName) {
    const std::vector<std::pair<std::string, std::optional<ImportFormat>>> cases = {
        {"/home/a/export.csv", ImportFormat::Csv},
        {"EXPORT.CSV", ImportFormat::Csv},
        {"vault.Json", ImportFormat::Json},
        {"/tmp/db.xml", ImportFormat::KeePassXml},
        // Only the last extension counts, and only a whole one.
        {"db.xml.txt", std::nullopt},
        {"notes.csv.bak", std::nullopt},
        {"xml", std::nullopt},
        {"archive.xmlx", std::nullopt},
        {"/home/a.csv/export", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [name, expected] : cases) EXPECT_EQ(kestrelle::ImportFormatOfName(name), expected) << name;
}

TEST(ImportRules, FormatOfContents) {
    const std::vector<std::pair<std::string, ImportFormat>> cases = {
        {"<?xml version=\"1.0\"?><KeePassFile/>", ImportFormat::KeePassXml},
        {"\xEF\xBB\xBF<KeePassFile/>", ImportFormat::KeePassXml},
        {" \r\n\t<KeePassFile/>", ImportFormat::KeePassXml},
        {"[{\"title\":\"a\"}]", ImportFormat::Json},
        {"\xEF\xBB\xBF\n  {\"items\":[]}", ImportFormat::Json},
        {"title,username\r\na,b\r\n", ImportFormat::Csv},
        {"\"<quoted>\",b\r\n", ImportFormat::Csv},
        {"", ImportFormat::Csv},
        {"   \n", ImportFormat::Csv},
        // A broken mark is text, not a mark to pass over.
        {"\xEF\xBB<x/>", ImportFormat::Csv},
        {"\xEF<x/>", ImportFormat::Csv},
    };
    for (const auto& [bytes, expected] : cases) {
        std::istringstream in(bytes);
        EXPECT_EQ(kestrelle::ImportFormatOfContents(in), expected) << bytes;
    }
}

TEST(ImportRules, DuplicatesAreTheSameDescriptionUserAndUrl) {
    CPasswordProfile profile;
    for (const std::vector<std::string>& texts : {std::vector<std::string>{"Bank", "alice", "pw", "https://bank", "n"},
                                                  std::vector<std::string>{"Mail", "", "", "", ""}}) {
        auto item = Item(texts, &profile);
        ASSERT_TRUE(profile.InsertItem(std::move(item), nullptr));
    }
    ImportDuplicates duplicates(profile);
    struct Case {
        const char* name;
        std::vector<std::string> texts;
        bool duplicate;
    };
    // Each case is noted after it is asked, so later cases see earlier ones.
    const std::vector<Case> cases = {
        {"another password and notes", {"Bank", "alice", "other", "https://bank", "else"}, true},
        {"an item with empty fields", {"Mail"}, true},
        {"another user", {"Bank", "bob", "pw", "https://bank", "n"}, false},
        {"the same again within the source", {"Bank", "bob", "x", "https://bank", ""}, true},
        {"another URL", {"Bank", "alice", "pw", "https://bank/", "n"}, false},
        {"case counts", {"bank", "alice", "pw", "https://bank", "n"}, false},
        // The texts are not run together: the user name does not slide into the description.
        {"a split in another place", {"Banka", "lice", "", "https://bank"}, false},
        {"the user name moved to the URL", {"Mail", "", "", "x"}, false},
        {"a user name for the URL-less one", {"Mail", "x"}, false},
    };
    for (const Case& c : cases) EXPECT_EQ(duplicates.Note(*Item(c.texts)), c.duplicate) << c.name;
}
