// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// CFindHistory: the search text, the options and the history of search texts,
// one program-wide object owned by the application and handed to the views. The history and the last
// text live in the "Find" section of the per-user store: "Last" holds the
// last confirmed text, and every history text has a value of its own named by
// a fresh UUID (36 characters, lower case, no braces). The options are not
// stored: every run starts with the four fields on and case sensitivity off.
//
// The texts search user names, addresses and notes, and the store keeps
// them in clear: with "Remember find history" off (the plain key of
// kRememberFindHistoryKey) nothing of them is written, and what was written
// is removed. Either way the texts in memory are wiped at a lock.
#include <string>
#include <vector>

#include "store/FindMatch.h"

class CFindHistory {
public:
    CFindHistory() = default;

    // Reads the "Find" section: every non-empty text in the store's
    // (stable) order, "Last" also as the last text. A value whose name has
    // 100 characters or more, or whose text has 600 bytes or more, is skipped.
    // False only without an application object.
    bool LoadHistory();
    // Makes text the last search text, writes "Last" and, for a non-empty
    // text not yet in the history (bytes compared), adds and writes an entry.
    // True when an entry was added.
    bool AddToHistory(const std::string& text);
    bool SaveLastText(const std::string& text);
    // Writes one new UUID-named value; false for an empty text.
    bool SaveHistoryEntry(const std::string& text);
    // (Both write nothing and return false while the history is not remembered.)

    // Whether the store keeps the history: "Remember find history".
    static bool Remembered();
    // Switches the keeping on or off; off removes the "Find" section from the
    // store. True when the store took it.
    static bool SetRemembered(bool remembered);
    // Removes the whole "Find" section from the store (the texts in memory stay).
    static bool ForgetStored();

    // Overwrites every search text held here (the history and the last text)
    // before they are let go: a locked program keeps none of them.
    void WipeFromMemory();

    kestrelle::FindOptions Options() const;

    // Texts are stored bytes (UTF-8 when typed).
    std::vector<std::string> m_history;
    std::string m_strLastText;
    bool m_bInDescription = true;
    bool m_bInPathOrUrl = true;
    bool m_bInUserName = true;
    bool m_bInAdditionalInfo = true;
    bool m_bCaseSensitive = false;
};
