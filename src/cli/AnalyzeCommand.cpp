// SPDX-License-Identifier: GPL-3.0-or-later
// analyze: which items have an empty, weak or reused password.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "cli/Args.h"
#include "cli/CliError.h"
#include "cli/CommandSupport.h"
#include "cli/MoreCommands.h"
#include "cli/TextOutput.h"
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

}  // namespace

int CmdAnalyze(const ParsedArgs& args) {
    ExpectArgCount(args, 1, 1, "FILE");
    const std::string& path = args.Positionals()[0];
    SecretInput input(args.Has("--password-stdin"));
    CPasswordProfile profile;
    OpenProfileForReading(path, input, profile);

    const PasswordAudit audit = AuditPasswords(profile);
    std::string out;
    for (const PasswordFinding& finding : audit.findings)
        out += std::to_string(finding.index + 1) + "\t" + ListedText(StoredText(finding.item->m_szDescription)) + "\t" +
               Reasons(audit, finding) + "\n";
    PrintOut(out);
    return audit.findings.empty() ? kExitOk : kExitNoMatch;
}

}  // namespace kestrelle::cli
