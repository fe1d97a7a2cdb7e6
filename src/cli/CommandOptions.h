// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The options several commands take, each with its help in one row, and
// what add, edit and generate make of the item and generator options.
#include <initializer_list>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/SecretInput.h"
#include "store/PasswordItem.h"
#include "store/SecretText.h"

namespace kestrelle::cli {

// ---- rows ------------------------------------------------------------------

OptionSpec PasswordStdinOption();
// Saves even what would leave records or bytes of the file out.
OptionSpec ForceOption();
OptionSpec AllowEmptyPasswordOption();
// ls and search: one JSON array of indexes and descriptions.
OptionSpec JsonListOption();
// --description TEXT choosing an item, which ChooseItemText explains.
OptionSpec ChooseByDescriptionOption();
// --field F of show and clip, with its help.
OptionSpec FieldOption(const std::string& help);
// The item's texts and its password (add, edit).
std::vector<OptionSpec> FieldOptions();
// The generator's choices (add, edit, generate), under their own heading.
std::vector<OptionSpec> GeneratorOptions();

std::vector<OptionSpec> Join(std::initializer_list<std::vector<OptionSpec>> parts);

// The paragraph of the help of the commands that choose an item.
extern const char* const kChooseItemText;

// ---- the generator -----------------------------------------------------------

struct GeneratorChoice {
    int minimum = 12;
    int maximum = 20;
    bool numerals = true;
    bool letters = true;
    bool other = true;
    int matchCase = 0;
};

// Usage errors for every value the generator cannot take.
GeneratorChoice ReadGeneratorOptions(const ParsedArgs& args);
void Generate(const GeneratorChoice& choice, SecretText& out);

// ---- the item options of add and edit ------------------------------------------

// Checks the password options of add and edit before anything is read.
void CheckPasswordOptions(const ParsedArgs& args);
// Refuses a text option longer than an item text holds.
void CheckFieldLengths(const ParsedArgs& args);
// Whether any option changes a text; with keepDescription, --description does not.
bool AnyFieldChange(const ParsedArgs& args, bool keepDescription);
void ApplyFields(const ParsedArgs& args, CPasswordItem& item, bool keepDescription = false);

// Reads the item's password from --generate or --secret-stdin into secret
// (and the generator's settings into settings); returns false when neither
// was given. Done before the lock is taken: standard input may be slow.
bool ReadSecretOption(const ParsedArgs& args, SecretInput& input, SecretText& secret, GeneratorSettings& settings);

}  // namespace kestrelle::cli
