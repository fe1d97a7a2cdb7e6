// SPDX-License-Identifier: GPL-3.0-or-later
// generate: a password or a passphrase from the system's secure random source.
#include <string>
#include <vector>

#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/commands/CommandRows.h"
#include "store/PasswordGenerator.h"

namespace kestrelle::cli {

namespace {

// Prints one generated password or passphrase and touches no profile. Run picks the path by
// --words: GeneratePassphrase draws words, GenerateCharacters draws characters, and each refuses
// or is shielded from the options of the other. Both fill the SecretText that Run owns, which gets
// a line end and is printed. The options are the shared generator options joined with those that
// GenerateOnlyOptions adds, and the section names below group the latter in the help.
const std::string kLengthSection = "Generator options";
const std::string kPassphraseSection = "Passphrase options";

// What only generate offers: items keep no record of these choices, so add
// and edit do not take them.
std::vector<OptionSpec> GenerateOnlyOptions() {
    // The entropy figures follow from the size of the list: log2(7776) is about 12.925 bits a
    // word, and six words give 77.55. Both are cut to one decimal, which is why 77.5 is not six
    // times 12.9. They must change if the list does.
    return {
        {.name = "--length",
         .takesValue = true,
         .valueName = "N",
         .help = "exactly N characters, 1 to " + std::to_string(kMaxTextLength) + " (as --min N --max N)",
         .section = kLengthSection},
        {.name = "--every-class",
         .takesValue = false,
         .help = "at least one character of each class that is on",
         .section = kLengthSection},
        {.name = "--words",
         .takesValue = true,
         .valueName = "N",
         .help = "a passphrase of N words from a list of 7776 instead\n"
                 "(12.9 bits of entropy a word, 77.5 for six)",
         .section = kPassphraseSection},
        {.name = "--separator",
         .takesValue = true,
         .valueName = "S",
         .help = "the text between the words (default a space)",
         .section = kPassphraseSection},
        {.name = "--capitalize",
         .takesValue = false,
         .help = "each word starts with a capital letter",
         .section = kPassphraseSection},
    };
}

// The options that shape characters, which a passphrase has no use for.
const char* const kCharacterOptions[] = {"--min",        "--max",      "--length", "--no-numerals",
                                         "--no-letters", "--no-other", "--case",   "--every-class"};

// Needs --words to be present, as its value is read without a check; Run calls this in that case
// alone. An option for characters is refused rather than ignored, so that nobody believes it had
// an effect.
void GeneratePassphrase(const ParsedArgs& args, SecretText& out) {
    for (const char* option : kCharacterOptions) {
        if (args.Has(option)) throw UsageError(std::string(option) + " does not apply to a passphrase (--words)");
    }
    const int words = ParseNumber(*args.Value("--words"), "--words");
    // The space stands in for a missing option only; a separator given as an empty text stays
    // empty.
    const std::string separator = args.Value("--separator").value_or(" ");
    try {
        SecureRandomSource random;
        // The qualified name reaches the generator in the enclosing kestrelle namespace, not this
        // file's function of the same name.
        const std::string error =
            kestrelle::GeneratePassphrase(words, separator, args.Has("--capitalize"), random, out);
        // A text returned by the generator is about the request, so it becomes a usage error; a
        // failing random source is reported as an I/O error below.
        if (!error.empty()) throw UsageError("--words: " + error);
    } catch (const RandomSourceError& e) {
        throw IoError(e.what());
    }
}

// Tells whether the classes found in text are exactly those switched on. With numerals and letters
// on and other off, "a7" passes and "ab" fails for want of a digit. The ranges are plain ASCII, so
// each byte outside them counts as other.
bool HasEveryClass(std::string_view text, const GeneratorChoice& choice) {
    bool digit = false, letter = false, other = false;
    for (char c : text) {
        if (c >= '0' && c <= '9')
            digit = true;
        else if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'))
            letter = true;
        else
            other = true;
    }
    return digit == choice.numerals && letter == choice.letters && other == choice.other;
}

// Reads the options into a choice and draws characters into out, once or, with --every-class,
// until the result fits.
void GenerateCharacters(const ParsedArgs& args, SecretText& out) {
    GeneratorChoice choice;
    if (auto v = args.Value("--length")) {
        // --length 12 means --min 12 --max 12, so a second statement about the length could
        // contradict it.
        if (args.Has("--min") || args.Has("--max")) throw UsageError("--length excludes --min and --max");
        const int length = ParseNumber(*v, "--length");
        if (length < 1 || length > static_cast<int>(kMaxTextLength))
            throw UsageError("--length must be 1 to " + std::to_string(kMaxTextLength));
        // The generator's own checks still see every other option.
        choice = ReadGeneratorOptions(args);
        // Set after ReadGeneratorOptions, which would otherwise overwrite both bounds with its own
        // result.
        choice.minimum = choice.maximum = length;
    } else {
        choice = ReadGeneratorOptions(args);
    }
    if (!args.Has("--every-class")) {
        Generate(choice, out);
        return;
    }
    // Each class that is on adds 1: numerals and letters without other make 2. The minimum is
    // compared because a draw may be that short. With all three on and a length of 2 no text could
    // hold every class, and the loop below would not end.
    const int classes = int{choice.numerals} + int{choice.letters} + int{choice.other};
    if (choice.minimum < classes)
        throw UsageError("--every-class needs a length of at least " + std::to_string(classes) +
                         ", one character of each class");
    // Drawing again until every class occurs keeps each such password as
    // likely as the others; a drawn password that misses one is wiped.
    do {
        Generate(choice, out);
    } while (!HasEveryClass(out.View(), choice));
}

int Run(const ParsedArgs& args) {
    ExpectPositionals(args, 0, 0, "");
    SecretText password;
    if (args.Has("--words")) {
        GeneratePassphrase(args, password);
    } else {
        // Checked here because GenerateCharacters does not look at these two, and they would be
        // dropped without a word.
        for (const char* option : {"--separator", "--capitalize"}) {
            if (args.Has(option)) throw UsageError(std::string(option) + " needs --words");
        }
        GenerateCharacters(args, password);
    }
    // The line end joins the password in its SecretText, so one Print writes both and no plain
    // string holds a copy.
    password.PushBack('\n');
    Print(password.View());
    return kExitOk;
}

}  // namespace

CommandRow GenerateCommand() {
    return {.name = "generate",
            .synopsis = "...",
            .summary = "print a generated password",
            .text =
                "Usage: kestrelle-cli generate [GENERATOR OPTIONS]\n"
                "       kestrelle-cli generate --words N [--separator S] [--capitalize]\n"
                "\n"
                "Prints a password made from the system's secure random source, or with\n"
                "--words a passphrase of words drawn from the EFF large word list.\n",
            .options = Join({GeneratorOptions(), GenerateOnlyOptions()}),
            .run = Run};
}

}  // namespace kestrelle::cli
