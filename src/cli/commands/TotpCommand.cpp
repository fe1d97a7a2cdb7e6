// SPDX-License-Identifier: GPL-3.0-or-later
// totp: the current one-time code of an item whose notes hold its seed.
#include <charconv>
#include <chrono>
#include <cstdint>

#include "cli/Args.h"
#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/commands/CommandRows.h"
#include "store/OneTimeCode.h"
#include "store/TextCodec.h"

namespace kestrelle::cli {

namespace {

// Computes the time-based code of one item from the seed in its additional info. Run picks the
// item by index or description, takes the time from --at or the clock, opens the profile, finds
// the seed in the notes and prints the code, alone or as JSON. ParseUnixTime turns the text of
// --at into seconds and throws a usage error for anything but a whole number, before the profile
// is opened.
std::int64_t ParseUnixTime(const std::string& text) {
    std::int64_t value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "12x" is caught by the end check
    // and a number too large for 64 bits by ec. A leading space or plus sign is refused, a minus
    // sign is taken.
    if (text.empty() || ec != std::errc{} || end != text.data() + text.size())
        throw UsageError("--at takes a number of seconds since 1970-01-01 UTC");
    return value;
}

int Run(const ParsedArgs& args) {
    const auto description = args.Value("--description");
    // --description takes the place of INDEX: with it FILE must stand alone, without it both are
    // required. The lines below index the positionals on the strength of this check.
    ExpectPositionals(args, description ? 1 : 2, description ? 1 : 2, "FILE and INDEX");
    const std::string& path = args.Positionals()[0];
    // 0 only holds the place until the description is looked up, which needs the open profile.
    int index = description ? 0 : ParseIndex(args.Positionals()[1]);
    // Read before any password is asked, so a wrong value costs no question.
    const auto at = args.Value("--at");
    // Taken once and used for both the code and the seconds left, so the two cannot fall on
    // different sides of a change.
    const std::int64_t now =
        at ? ParseUnixTime(*at)
           : std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
                 .count();

    SecretInput input(args.Has("--password-stdin"));
    CPasswordProfile profile;
    OpenProfile(path, input, profile);
    if (description) index = IndexOfDescription(profile, *description, path);
    const CPasswordItem* item = ItemAt(profile, index, path);

    // The notes hold the seed: they are read into a wiped text.
    SecretText notes;
    AppendDisplayText(StoredText(item->m_szAdditionalInfo), notes);
    const OtpInNotes found = FindOneTimeCode(notes.View());
    const std::string which = "item " + std::to_string(index) + " of " + path;
    // Two separate failures: no seed in the notes, or one that was found but could not be parsed,
    // which reports the parser's reason. Both must be ruled out before spec is dereferenced.
    if (!found.found) throw ProfileError(which + " has no one-time code.");
    if (!found.parse.Ok()) throw ProfileError(which + ": " + found.parse.error);
    const OtpSpec& spec = *found.parse.spec;
    const std::string code = TotpCode(spec, now);
    // The code is a JSON string, not a number, because it can begin with zeros that a number would
    // not keep.
    if (args.Has("--json"))
        Print("{\"code\":\"" + code + "\",\"seconds_left\":" + std::to_string(TotpSecondsLeft(spec, now)) + "}\n");
    else
        Print(code + "\n");
    return kExitOk;
}

}  // namespace

CommandRow TotpCommand() {
    return {.name = "totp",
            .synopsis = "FILE INDEX [--json]",
            .summary = "print an item's current one-time code",
            .text = std::string("Usage: kestrelle-cli totp FILE INDEX|--description TEXT [--json] [--at T]\n"
                                "                    [--password-stdin]\n"
                                "\n"
                                "Prints the time-based one-time code of the chosen item. Its seed is the\n"
                                "first line of the item's additional info that is an otpauth://totp/ link\n"
                                "or reads \"TOTP: \" and a Base32 secret.\n"
                                "\n") +
                    kChooseItemText,
            .options = {{.name = "--json",
                         .takesValue = false,
                         .help = "print one JSON object: the code and seconds_left, the\n"
                                 "seconds until it changes"},
                        {.name = "--at",
                         .takesValue = true,
                         .valueName = "T",
                         .help = "the code at that time instead of now (seconds since\n"
                                 "1970-01-01 UTC)"},
                        ChooseByDescriptionOption(),
                        PasswordStdinOption()},
            .run = Run};
}

}  // namespace kestrelle::cli
