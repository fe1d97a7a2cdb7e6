// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProfileMaker.h"

#include <memory>
#include <random>
#include <string>

#include "store/ByteStream.h"
#include "store/PasswordProfile.h"

namespace kestrelle::bench {
namespace {

// Fills a profile with made-up items drawn from one seeded generator, and can hand back its saved
// bytes. The two text helpers share the caller's generator and each draw moves it on, so changing
// the number or order of the draws changes the texts that follow, and with them the size of the
// saved profile. FillProfile does the building; MakeProfileBytes saves its result into memory.
std::string Word(std::mt19937& rng, std::size_t least, std::size_t most) {
    static const char letters[] = "abcdefghijklmnopqrstuvwxyz";
    std::string word(least + rng() % (most - least + 1), ' ');
    for (char& c : word) c = letters[rng() % 26];
    return word;
}

std::string Password(std::mt19937& rng) {
    static const char chars[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789!#$%&*+-=?@";
    std::string password(12 + rng() % 13, ' ');
    // sizeof counts the closing NUL, so one is taken off to keep it out of the passwords.
    for (char& c : password) c = chars[rng() % (sizeof(chars) - 1)];
    return password;
}

}  // namespace

void FillProfile(CPasswordProfile& profile, int items) {
    profile.SetName("Benchmark");
    profile.SetMasterPassword(kBenchPassword);
    // Seeded with the count alone, so a benchmark can compare a fresh profile's size with one made
    // earlier.
    std::mt19937 rng(static_cast<unsigned>(items));
    // Built back to front by inserting before the first item, which costs the
    // same with any chain implementation.
    for (int i = items - 1; i >= 0; --i) {
        auto item = std::make_unique<CPasswordItem>(nullptr);
        const std::string texts[CPasswordItem::kTextCount] = {
            Word(rng, 4, 20) + " " + std::to_string(i),
            Word(rng, 5, 12) + "@" + Word(rng, 4, 10) + ".example",
            Password(rng),
            "https://www." + Word(rng, 4, 16) + ".example/login",
            rng() % 5 < 2 ? "Account " + Word(rng, 8, 30) + " since " + std::to_string(1990 + rng() % 35) : "",
        };
        for (int t = 0; t < CPasswordItem::kTextCount; ++t) item->SetText(t, texts[t].data(), texts[t].size());
        item->m_genSettings = {1, 1, 0, 0, 12, 24};
        // For three items i runs 2, 1, 0, so the chain ends up in the order 0, 1, 2.
        profile.InsertItem(std::move(item), profile.m_pFirstItem);
    }
}

std::vector<std::uint8_t> MakeProfileBytes(int items) {
    CPasswordProfile profile;
    FillProfile(profile, items);
    CMemoryStream stream;
    profile.Save(stream);
    return stream.Data();
}

}  // namespace kestrelle::bench
