// SPDX-License-Identifier: GPL-3.0-or-later
// merge and cp: items from one profile into another. Nothing is removed.
#include <filesystem>
#include <memory>

#include "cli/Args.h"
#include "cli/CliError.h"
#include "cli/CommandSupport.h"
#include "cli/MoreCommands.h"
#include "cli/ProfileFile.h"
#include "cli/ProfileLock.h"
#include "cli/TextOutput.h"
#include "store/ItemMerge.h"
#include "store/PasswordItem.h"

namespace kestrelle::cli {

namespace {

// What the two files' prompts and errors call their master passwords.
std::string PasswordOf(const std::string& path) { return "master password of " + path; }

// Both profiles' master passwords, before any lock: the first file's is
// checked at a terminal before the second is asked for.
void AskBothPasswords(const std::string& first, bool firstChanges, const std::string& second, bool secondChanges,
                      SecretInput& input, SecretText& firstPassword, SecretText& secondPassword) {
    // Compares the files themselves, not the spellings, so a link or a "./" form of the same path
    // is caught too. With the error code, a path that cannot be examined gives false instead of an
    // exception.
    std::error_code error;
    if (std::filesystem::equivalent(first, second, error))
        throw UsageError(first + " and " + second + " are the same profile");
    AskProfilePassword(first, input, firstPassword, firstChanges, PasswordOf(first));
    if (!input.FromStdin()) CheckPassword(first, firstPassword.CStr());
    AskProfilePassword(second, input, secondPassword, secondChanges, PasswordOf(second));
}

// Loads a profile that is only read, holding its shared lock for the load.
void LoadForReading(const std::string& path, const SecretText& password, CPasswordProfile& profile) {
    // The lock is local and ends with this function, so a caller takes the other file's exclusive
    // lock without still holding this one.
    const ProfileLock lock(path, LockMode::Shared);
    LoadProfileReporting(path, password, profile, false, false);
}

// Appends a copy of item (texts and generator settings) to profile.
void AppendCopy(const CPasswordItem& item, CPasswordProfile& profile, const std::string& path) {
    std::unique_ptr<CPasswordItem> copy = CopyItem(item);
    if (!profile.InsertItem(std::move(copy), nullptr)) throw IoError(path + ": an item could not be added");
}

std::string Items(int n) { return std::to_string(n) + (n == 1 ? " item" : " items"); }

}  // namespace

int CmdMerge(const ParsedArgs& args) {
    ExpectArgCount(args, 2, 2, "FILE and OTHER");
    const std::string& path = args.Positionals()[0];
    const std::string& other = args.Positionals()[1];
    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    SecretText otherPassword;
    AskBothPasswords(path, true, other, false, input, password, otherPassword);

    CPasswordProfile source;
    LoadForReading(other, otherPassword, source);
    const ProfileLock lock(path, LockMode::Exclusive);
    CPasswordProfile profile;
    LoadProfileReporting(path, password, profile, true, args.Has("--force"));

    // Same description, user name and URL but other texts: both are kept
    // and the user is told, as nothing tells which one is right.
    const std::vector<MergeAddition> additions = PlanMerge(profile, source);
    const int count = profile.GetItemCount();
    int added = 0;
    std::string conflicts;
    for (const MergeAddition& addition : additions) {
        if (addition.conflict)
            conflicts += "conflict: " + ListedText(StoredText(addition.item->m_szDescription)) + " (item " +
                         std::to_string(count + added + 1) + " is the one from " + other + ")\n";
        AppendCopy(*addition.item, profile, path);
        ++added;
    }
    const int conflictCount = ConflictCount(additions);
    if (added > 0) SaveProfile(path, profile);
    std::string report = Items(added) + " added";
    if (conflictCount > 0)
        report += ", " + std::to_string(conflictCount) + (conflictCount == 1 ? " conflict" : " conflicts") +
                  " (same description, user name and URL, other texts; both kept)";
    PrintOut(report + "\n" + conflicts);
    return kExitOk;
}

int CmdCopy(const ParsedArgs& args) {
    ExpectArgCount(args, 3, static_cast<std::size_t>(-1), "FILE, INDEX and OTHER");
    const auto& positionals = args.Positionals();
    const std::string& path = positionals.front();
    const std::string& other = positionals.back();
    std::vector<int> indexes;
    for (std::size_t i = 1; i + 1 < positionals.size(); ++i) indexes.push_back(ParseItemIndex(positionals[i]));
    SecretInput input(args.Has("--password-stdin"));
    SecretText password;
    SecretText otherPassword;
    AskBothPasswords(path, false, other, true, input, password, otherPassword);

    CPasswordProfile source;
    LoadForReading(path, password, source);
    // Every index is checked before anything is copied.
    std::vector<const CPasswordItem*> chosen;
    for (int index : indexes) chosen.push_back(ProfileItemAt(source, index, path));

    const ProfileLock lock(other, LockMode::Exclusive);
    CPasswordProfile profile;
    LoadProfileReporting(other, otherPassword, profile, true, args.Has("--force"));
    for (const CPasswordItem* item : chosen) AppendCopy(*item, profile, other);
    SaveProfile(other, profile);
    PrintOut(Items(static_cast<int>(chosen.size())) + " copied\n");
    return kExitOk;
}

}  // namespace kestrelle::cli
