// analyze: which items have an empty, weak or reused password.
#include <cmath>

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

// "weak password (poor, 23 bits)"; "reused password (also items 4, 9)".
std::string Reasons(const PasswordAudit& audit, const PasswordFinding& finding) {
    // An empty password gets this reason alone, even if it is shared.
    if (finding.empty) return "empty password";
    std::string reasons;
    // The bits are rounded down, so 23.9 is reported as 23.
    if (finding.weak)
        reasons = std::string("weak password (") + StrengthWord(StrengthOf(finding.bits)) + ", " +
                  std::to_string(static_cast<int>(std::floor(finding.bits))) + " bits)";
    if (finding.Reused()) {
        const std::vector<std::size_t>& same = audit.sharing[static_cast<std::size_t>(finding.sharing)];
        std::string others;
        // The group holds zero-based indexes and includes this item, which is left out. For index
        // 2 in the group 2, 3, 8 the text becomes "4, 9".
        for (std::size_t other : same) {
            if (other == finding.index) continue;
            others += (others.empty() ? "" : ", ") + std::to_string(other + 1);
        }
        // The size counts this item too, so the plural needs more than two: three members mean two
        // others.
        reasons += std::string(reasons.empty() ? "" : "; ") + "reused password (also item" +
                   (same.size() > 2 ? "s " : " ") + others + ")";
    }
    return reasons;
}

}  // namespace

// Prints one line for each finding: item number counted from 1, description and reasons, separated
// by tabs. The exit code tells scripts the outcome: kExitOk when nothing was found, kExitNoMatch
// when at least one item is listed.
int CmdAnalyze(const std::vector<std::string>& argv) {
    ParsedArgs args(argv, {{"--password-stdin", false}});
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
