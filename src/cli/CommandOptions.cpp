// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CommandOptions.h"

#include <algorithm>

#include "cli/CliError.h"
#include "cli/CommandSupport.h"
#include "store/PasswordGenerator.h"

namespace kestrelle::cli {

namespace {

// The item text limit as the help and the errors write it.
std::string MaxText() { return std::to_string(kMaxTextLength); }

// Ties an option to the item text it sets through a pointer to member, so that CheckFieldLengths,
// AnyFieldChange and ApplyFields can share one table. The password has no row, since
// ReadSecretOption obtains it.
struct FieldChange {
    const char* option;
    CItemText CPasswordItem::*area;
    const char* what;
};

// The option names must match the rows of FieldOptions: the parser stores values under those
// names, and a row spelled differently here would find nothing.
const FieldChange kFieldChanges[] = {
    {"--description", &CPasswordItem::m_szDescription, "the description"},
    {"--user-name", &CPasswordItem::m_szUserName, "the user name"},
    {"--path-or-url", &CPasswordItem::m_szPathOrUrl, "the program path or URL"},
    {"--info", &CPasswordItem::m_szAdditionalInfo, "the additional information"},
};

// Goes by the rows of GeneratorOptions, so an option added there is covered without a change here.
// "--generate" itself is a row of FieldOptions and does not count.
bool AnyGeneratorOption(const ParsedArgs& args) {
    const std::vector<OptionSpec> options = GeneratorOptions();
    return std::any_of(options.begin(), options.end(), [&args](const OptionSpec& s) { return args.Has(s.name); });
}

// Carries the choices over to the settings type that ReadSecretOption hands back beside the
// generated password.
GeneratorSettings SettingsOf(const GeneratorChoice& choice) {
    GeneratorSettings s;
    s.bNumerals = choice.numerals;
    s.bLetters = choice.letters;
    s.bOtherChars = choice.other;
    s.nMatchCase = choice.matchCase;
    s.nMinLength = choice.minimum;
    s.nMaxLength = choice.maximum;
    return s;
}

}  // namespace

// ---- rows ------------------------------------------------------------------

OptionSpec PasswordStdinOption() {
    // Members left out of a designated initializer keep the defaults of OptionSpec; those named
    // must stay in the order the struct declares them.
    return {.name = "--password-stdin",
            .takesValue = false,
            .help = "read the master password from the first line of standard input"};
}

OptionSpec ForceOption() {
    // The status 1 promised here is the ProfileError that LoadAndReport throws when a save would
    // leave something out and force is not set.
    return {.name = "--force",
            .takesValue = false,
            .help =
                "save even when the file holds damaged item records or bytes\n"
                "that are no item record, which the save leaves out (without\n"
                "it such a change stops with status 1 and changes nothing)"};
}

OptionSpec AllowEmptyPasswordOption() {
    // RefuseEmptyMasterPassword looks for this exact name.
    return {.name = "--allow-empty-password",
            .takesValue = false,
            .help =
                "accept an empty new master password (anyone who gets the\n"
                "file can read it); without it an empty one is refused"};
}

OptionSpec JsonListOption() {
    return {.name = "--json",
            .takesValue = false,
            .help =
                "print one JSON array instead: [{\"index\": 1, \"description\":\n"
                "\"...\"}, ...], texts as UTF-8"};
}

// FieldOptions has a row of the same name that sets a new description. The keepDescription
// argument of AnyFieldChange and ApplyFields keeps this option's text from being treated as such a
// change.
OptionSpec ChooseByDescriptionOption() { return {.name = "--description", .takesValue = true, .valueName = "TEXT"}; }

// The choices come from the table that FieldNamed searches, so what the shells complete is what
// the command accepts.
OptionSpec FieldOption(const std::string& help) {
    return {.name = "--field",
            .takesValue = true,
            .shortName = "-a",
            .valueName = "F",
            .help = help,
            .choices = FieldNames()};
}

// The first four rows are applied through kFieldChanges; the last two name the source of the
// password, which CheckPasswordOptions checks and ReadSecretOption reads.
std::vector<OptionSpec> FieldOptions() {
    return {
        {.name = "--description", .takesValue = true, .valueName = "D", .help = "the description"},
        {.name = "--user-name", .takesValue = true, .valueName = "U", .help = "the user name"},
        {.name = "--path-or-url", .takesValue = true, .valueName = "P", .help = "the program path or URL"},
        {.name = "--info", .takesValue = true, .valueName = "I", .help = "the additional information"},
        {.name = "--secret-stdin",
         .takesValue = false,
         .help = "read the item's password from standard input, from the line\n"
                 "after the master password (needs --password-stdin)"},
        {.name = "--generate", .takesValue = false, .help = "give the item a generated password (options below)"},
    };
}

// The defaults 12 and 20 are written out in the help, so they must be changed together with those
// of GeneratorChoice. The choices of "--case" must likewise match the words ReadGeneratorOptions
// compares.
std::vector<OptionSpec> GeneratorOptions() {
    const std::string section = "Generator options";
    return {
        {.name = "--min",
         .takesValue = true,
         .valueName = "N",
         .help = "shortest length, 1 to " + MaxText() + " (default 12)",
         .section = section},
        {.name = "--max",
         .takesValue = true,
         .valueName = "N",
         .help = "longest length, MIN to " + MaxText() +
                 " (default 20); the length is drawn\n"
                 "from MIN up to one less than MAX, or is MIN when both are equal",
         .section = section},
        {.name = "--no-numerals", .takesValue = false, .help = "no digits", .section = section},
        {.name = "--no-letters", .takesValue = false, .help = "no letters", .section = section},
        {.name = "--no-other",
         .takesValue = false,
         .help = "none of the characters ~!@#$%^&*()_+|{}:\"<>,.?/;'",
         .section = section},
        {.name = "--case",
         .takesValue = true,
         .valueName = "any|upper|lower",
         .help = "letter case (default any)",
         .choices = {"any", "upper", "lower"},
         .section = section},
    };
}

// Keeps the order of the parts and does not drop duplicates; if two rows share a name, ParsedArgs
// goes by the later one.
std::vector<OptionSpec> Join(std::initializer_list<std::vector<OptionSpec>> parts) {
    std::vector<OptionSpec> all;
    for (const auto& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// The extern declaration in the header gives this constant external linkage; a const at namespace
// scope would otherwise be local to this file. IndexOfDescription carries out the matching by
// description told here.
const char* const kChooseItemText =
    "An item is chosen by its INDEX (as ls shows it) or by --description TEXT, its\n"
    "whole description in any letter case; when no item or more than one has it,\n"
    "the command stops with status 1 and lists those that do.\n";

// ---- the generator -----------------------------------------------------------

GeneratorChoice ReadGeneratorOptions(const ParsedArgs& args) {
    // Starts from the defaults of GeneratorChoice, so an option that was not given leaves its
    // member as it is.
    GeneratorChoice choice;
    if (auto v = args.Value("--min")) choice.minimum = ParseNumber(*v, "--min");
    if (auto v = args.Value("--max")) choice.maximum = ParseNumber(*v, "--max");
    choice.numerals = !args.Has("--no-numerals");
    choice.letters = !args.Has("--no-letters");
    choice.other = !args.Has("--no-other");
    if (auto v = args.Value("--case")) {
        if (*v == "any")
            choice.matchCase = 0;
        else if (*v == "upper")
            choice.matchCase = 1;
        else if (*v == "lower")
            choice.matchCase = 2;
        else
            throw UsageError("--case must be any, upper or lower, not '" + *v + "'");
    }
    // These three checks together ensure 1 <= minimum <= maximum <= kMaxTextLength. They run after
    // all values are read because a default takes part too: "--min 25" alone meets the maximum of
    // 20 and is refused, which is why the message names the 20.
    if (choice.minimum < 1) throw UsageError("--min must be at least 1");
    if (choice.maximum > static_cast<int>(kMaxTextLength)) throw UsageError("--max must be at most " + MaxText());
    if (choice.maximum < choice.minimum) throw UsageError("--max (20 unless given) must not be less than --min");
    if (!choice.numerals && !choice.letters && !choice.other)
        throw UsageError("--no-numerals, --no-letters and --no-other leave no characters to choose from");
    return choice;
}

void Generate(const GeneratorChoice& choice, SecretText& out) {
    try {
        out = SecretText::Take(GeneratePassword(choice.minimum, choice.maximum, choice.numerals, choice.letters,
                                                choice.other, choice.matchCase));
    } catch (const RandomSourceError& e) {
        // A failing random source is no mistake in the options, so it ends with the I/O status 3
        // instead of the usage status 2.
        throw IoError(e.what());
    }
    if (out.Empty()) throw UsageError("the generator options allow no password");
}

// ---- the item options of add and edit ------------------------------------------

void CheckPasswordOptions(const ParsedArgs& args) {
    if (args.Has("--secret-stdin") && args.Has("--generate"))
        throw UsageError("--secret-stdin and --generate exclude each other");
    // Both secrets are then lines of the same input, the master password first.
    if (args.Has("--secret-stdin") && !args.Has("--password-stdin"))
        throw UsageError(
            "--secret-stdin needs --password-stdin (the item's password is the line "
            "after the master password)");
    if (AnyGeneratorOption(args) && !args.Has("--generate")) throw UsageError("generator options need --generate");
    // The result is dropped here; ReadSecretOption reads the options again when it generates.
    if (args.Has("--generate")) ReadGeneratorOptions(args);  // refuse bad options before the password is asked
}

void CheckFieldLengths(const ParsedArgs& args) {
    for (const FieldChange& f : kFieldChanges) {
        // Counts bytes, not characters, and allows a text of exactly kMaxTextLength. SetText has
        // the same limit, but would refuse the text only once ApplyFields is already changing the
        // item.
        if (auto v = args.Value(f.option); v && v->size() > kMaxTextLength)
            throw UsageError(std::string(f.option) + " is longer than " + MaxText() + " bytes");
    }
}

bool AnyFieldChange(const ParsedArgs& args, bool keepDescription) {
    return std::any_of(std::begin(kFieldChanges), std::end(kFieldChanges), [&](const FieldChange& f) {
        return args.Has(f.option) && !(keepDescription && f.area == &CPasswordItem::m_szDescription);
    });
}

void ApplyFields(const ParsedArgs& args, CPasswordItem& item, bool keepDescription) {
    for (const FieldChange& f : kFieldChanges) {
        if (keepDescription && f.area == &CPasswordItem::m_szDescription) continue;
        // An option that was not given leaves the text alone, while one given with an empty value
        // clears it.
        if (auto v = args.Value(f.option)) SetText(item.*(f.area), *v, kMaxTextLength, f.what);
    }
}

bool ReadSecretOption(const ParsedArgs& args, SecretInput& input, SecretText& secret, GeneratorSettings& settings) {
    // CheckPasswordOptions must have run before, as it refuses both sources at once; without it
    // "--generate" would silently win.
    if (args.Has("--generate")) {
        const GeneratorChoice choice = ReadGeneratorOptions(args);
        Generate(choice, secret);
        settings = SettingsOf(choice);
        return true;
    }
    if (args.Has("--secret-stdin")) {
        // The master password must already have been read from this input, or its line would be
        // taken for the item's password. The settings stay as the caller passed them, since
        // nothing was generated.
        input.ReadStdinLine("the item's password", secret);
        if (secret.Size() > kMaxTextLength)
            throw UsageError("the item's password is longer than " + MaxText() + " bytes");
        return true;
    }
    return false;
}

}  // namespace kestrelle::cli
