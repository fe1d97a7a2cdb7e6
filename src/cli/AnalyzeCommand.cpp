// analyze: which items have an empty, weak or reused password.
#include <cmath>
#include <map>

#include "cli/Args.h"
#include "cli/CliError.h"
#include "cli/CommandSupport.h"
#include "cli/MoreCommands.h"
#include "cli/TextOutput.h"
#include "store/PasswordItem.h"
#include "store/PasswordStrength.h"

namespace kestrelle::cli {

namespace {

// The password's strength; the item's description and user name count as
// words an attacker knows.
double ItemPasswordBits(const CPasswordItem& item) {
    SecretText password;
    AppendDisplayText(StoredText(item.m_szPassword), password);
    return PasswordBits(password.View(), {DisplayText(item.m_szDescription), DisplayText(item.m_szUserName)});
}

}  // namespace

int CmdAnalyze(const std::vector<std::string>& argv) {
    ParsedArgs args(argv, {{"--password-stdin", false}});
    ExpectArgCount(args, 1, 1, "FILE");
    const std::string& path = args.Positionals()[0];
    SecretInput input(args.Has("--password-stdin"));
    CPasswordProfile profile;
    OpenProfileForReading(path, input, profile);
    const auto items = ProfileItems(profile);

    // Equal stored passwords, by the indexes that hold them.
    std::map<std::string_view, std::vector<int>> holders;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::string_view password = StoredText(items[i]->m_szPassword);
        if (!password.empty()) holders[password].push_back(static_cast<int>(i) + 1);
    }

    std::string out;
    int found = 0;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const CPasswordItem& item = *items[i];
        const int index = static_cast<int>(i) + 1;
        const std::string_view password = StoredText(item.m_szPassword);
        std::vector<std::string> reasons;
        if (password.empty()) {
            reasons.push_back("empty password");
        } else {
            const double bits = ItemPasswordBits(item);
            if (bits < kWeakBelowBits)
                reasons.push_back(std::string("weak password (") + StrengthWord(StrengthOf(bits)) + ", " +
                                  std::to_string(static_cast<int>(std::floor(bits))) + " bits)");
            const std::vector<int>& same = holders[password];
            if (same.size() > 1) {
                std::string others;
                for (int other : same) {
                    if (other == index) continue;
                    others += (others.empty() ? "" : ", ") + std::to_string(other);
                }
                reasons.push_back(std::string("reused password (also item") + (same.size() > 2 ? "s " : " ") + others +
                                  ")");
            }
        }
        if (reasons.empty()) continue;
        ++found;
        out += std::to_string(index) + "\t" + ListedText(StoredText(item.m_szDescription)) + "\t";
        for (std::size_t r = 0; r < reasons.size(); ++r) out += (r == 0 ? "" : "; ") + reasons[r];
        out += "\n";
    }
    PrintOut(out);
    return found == 0 ? kExitOk : kExitNoMatch;
}

}  // namespace kestrelle::cli
