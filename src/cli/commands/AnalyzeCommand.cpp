// SPDX-License-Identifier: GPL-3.0-or-later
// analyze: which items have an empty, weak or reused password.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/CliError.h"
#include "cli/CommandOptions.h"
#include "cli/CommandSupport.h"
#include "cli/TextOutput.h"
#include "cli/commands/CommandRows.h"
#include "store/PasswordAudit.h"
#include "store/PasswordItem.h"
#include "store/PasswordStrength.h"

namespace kestrelle::cli {

namespace {

// A reuse group is named once, at its first item, and at most this many of
// its items are listed there; every other item of the group points to that
// first one. So the output grows with the items, not with their pairs.
constexpr std::size_t kListedPerGroup = 20;

// "reused password (by 3 items: 3, 5, 9)" or "reused password (by 500 items,
// the first 20: 1, 2, ..., 20)" at the first item of a group; "reused
// password (same as item 3)" at the others.
std::string ReuseReason(const PasswordAudit& audit, const PasswordFinding& finding) {
    const std::vector<std::size_t>& group = audit.sharing[static_cast<std::size_t>(finding.sharing)];
    if (group.front() != finding.index)
        return "reused password (same as item " + std::to_string(group.front() + 1) + ")";
    const std::size_t shown = std::min(group.size(), kListedPerGroup);
    std::string reason = "reused password (by " + std::to_string(group.size()) + " items";
    reason += shown < group.size() ? ", the first " + std::to_string(shown) + ": " : ": ";
    for (std::size_t k = 0; k < shown; ++k) reason += (k ? ", " : "") + std::to_string(group[k] + 1);
    return reason + ")";
}

// "weak password (poor, 23 bits)"; both reasons joined by "; ".
std::string Reasons(const PasswordAudit& audit, const PasswordFinding& finding) {
    if (finding.empty) return "empty password";
    std::string reasons;
    if (finding.weak)
        reasons = std::string("weak password (") + StrengthWord(StrengthOf(finding.bits)) + ", " +
                  std::to_string(static_cast<int>(std::floor(finding.bits))) + " bits)";
    if (finding.Reused()) reasons += (reasons.empty() ? "" : "; ") + ReuseReason(audit, finding);
    return reasons;
}

int Run(const ParsedArgs& args) {
    ExpectPositionals(args, 1, 1, "FILE");
    const std::string& path = args.Positionals()[0];
    SecretInput input(args.Has("--password-stdin"));
    CPasswordProfile profile;
    OpenProfile(path, input, profile);

    const PasswordAudit audit = AuditPasswords(profile);
    std::string out;
    for (const PasswordFinding& finding : audit.findings) {
        out += std::to_string(finding.index + 1) + "\t";
        AppendListedText(StoredText(finding.item->m_szDescription), out);
        out += "\t" + Reasons(audit, finding) + "\n";
    }
    Print(out);
    return audit.findings.empty() ? kExitOk : kExitNoMatch;
}

}  // namespace

CommandRow AnalyzeCommand() {
    return {.name = "analyze",
            .synopsis = "FILE",
            .summary = "list empty, weak and reused passwords",
            .text =
                "Usage: kestrelle-cli analyze FILE [--password-stdin]\n"
                "\n"
                "Lists the items whose password is empty, weak or reused, one a line: the\n"
                "index, a tab, the description, a tab, the reasons. A password is weak when\n"
                "the zxcvbn estimate is below 50 bits (poor below 25, weak below 50; good\n"
                "below 80, excellent from 80); reused when another item of FILE has the same\n"
                "one. The first item of a reused password lists the items that share it (at\n"
                "most " +
                std::to_string(kListedPerGroup) +
                "); each of the others names that first item. Exit status 0 when\n"
                "nothing was found, 1 otherwise.\n",
            .options = {PasswordStdinOption()},
            .run = Run};
}

}  // namespace kestrelle::cli
