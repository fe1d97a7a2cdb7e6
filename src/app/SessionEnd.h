// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The end of the program from outside: an ending signal (a logout, a
// shutdown, a closed terminal, systemctl stop) or the session manager.
//
// An ending signal keeps every modified profile as a recovery copy
// (doc/RecoveryCopies.h) before the program ends as it does today. The
// session manager's save request does the same; where the manager lets the
// program ask, its commit asks to save each modified profile as an exit
// does ("Save changes to ...?"), and Cancel there cancels the logout.
class CKestrelleApp;

namespace kestrelle::platform {
class CEndingSignals;
}

namespace kestrelle::app {

// Connects the ending signals and the session manager to the recovery
// copies and the questions; before InitInstance, so that a signal during
// start-up keeps what is open by then.
void KeepUnsavedWorkAtEnd(CKestrelleApp& app, platform::CEndingSignals& endingSignals);

// The session manager's commit. mayAsk: each modified profile is asked
// about as at exit, then every profile is closed (its changes saved or given
// up); false when the user cancelled, with a copy kept of what is still
// modified. Without asking: the copies only. True otherwise.
bool CommitSession(CKestrelleApp& app, bool mayAsk);

// At start-up, for each kept copy of a profile that had no file yet: "Kestrelle
// ended before the new profile "<name>" was saved. Restore it?" Yes opens it
// (its master password asked; cancelled, it is offered again next time), No
// deletes it.
void OfferUnsavedCopies(CKestrelleApp& app);

}  // namespace kestrelle::app
