// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fuzzed readers of outside input, one entry per libFuzzer target. The
// regression test replays stored inputs through the same entries, so a
// finding is checked in the normal and the sanitizer builds alike. Each entry
// aborts when a reader breaks one of its own promises (a round trip that
// changes what was read, a result outside its limits).
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "FuzzProfile.h"

namespace kestrelle::fuzz {

// The item block of a profile after decryption: the input is sealed under a
// known key and read as one item record.
void ReadItemRecordBytes(const std::uint8_t* data, std::size_t size);
// The clipboard block given to Paste.
void ParseClipboardBytes(const std::uint8_t* data, std::size_t size);
// The settings value of the per-user store.
void ParseSettingsBytes(const std::uint8_t* data, std::size_t size);
// The tips file: the first two bytes are the stored position, the rest the file.
void ReadTipsBytes(const std::uint8_t* data, std::size_t size);
// The message a second start sends to the running instance.
void DecodeInstanceBytes(const std::uint8_t* data, std::size_t size);
// The per-user store file, read for the search history values.
void ReadFindHistoryBytes(const std::uint8_t* data, std::size_t size);
// The command-line tool's arguments, separated by NUL bytes.
void ParseCliArgsBytes(const std::uint8_t* data, std::size_t size);
// An import source: the first byte chooses CSV, JSON or KeePass XML, the
// rest is the source.
void ReadImportBytes(const std::uint8_t* data, std::size_t size);

struct Target {
    std::string_view name;  // the libFuzzer target, and its folders of seeds and findings
    void (*entry)(const std::uint8_t* data, std::size_t size);
};

inline const std::vector<Target>& Targets() {
    static const std::vector<Target> targets = {
        {"fuzz_profile_load", LoadProfileBytes},
        {"fuzz_item_record", ReadItemRecordBytes},
        {"fuzz_item_clipboard", ParseClipboardBytes},
        {"fuzz_settings_record", ParseSettingsBytes},
        {"fuzz_tips_file", ReadTipsBytes},
        {"fuzz_instance_message", DecodeInstanceBytes},
        {"fuzz_find_history", ReadFindHistoryBytes},
        {"fuzz_cli_args", ParseCliArgsBytes},
        {"fuzz_item_import", ReadImportBytes},
    };
    return targets;
}

}  // namespace kestrelle::fuzz
