// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The pieces of the first commands that the later ones (analyze, import,
// merge, cp) share: the same questions, locks, load reports and output.
#include <string>
#include <string_view>
#include <vector>

#include "cli/SecretInput.h"
#include "store/PasswordProfile.h"
#include "store/SecretText.h"

namespace kestrelle::cli {

class ParsedArgs;

// Checks that path is a profile (and, for a change, that it can be replaced)
// and reads its master password; nothing is locked yet.
void AskProfilePassword(const std::string& path, SecretInput& input, SecretText& password, bool forChange,
                        const std::string& what = "master password");

// Loads a profile the caller has locked and reports on standard error what
// the load found; a change (willSave) that would leave parts of the file out
// stops with status 1 unless force.
void LoadProfileReporting(const std::string& path, const SecretText& password, CPasswordProfile& profile, bool willSave,
                          bool force);

// The read-only commands' way in: password, shared lock for the load.
void OpenProfileForReading(const std::string& path, SecretInput& input, CPasswordProfile& profile);

std::vector<CPasswordItem*> ProfileItems(const CPasswordProfile& profile);

// An index as ls shows it (from 1), and the item it names.
int ParseItemIndex(const std::string& text);
CPasswordItem* ProfileItemAt(const CPasswordProfile& profile, int index, const std::string& path);

void PrintOut(std::string_view text);
void WarnUser(const std::string& text);

// A description (or other stored text) on one line, controls made visible.
std::string ListedText(std::string_view stored);

void ExpectArgCount(const ParsedArgs& args, std::size_t least, std::size_t most, const char* what);

}  // namespace kestrelle::cli
