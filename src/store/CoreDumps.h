// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A crash of a program holding open profiles would write their decrypted
// items and master-password digests into a core file (or a crash
// collector's store), outside the user's control: both programs ask for
// none. Not being dumpable also keeps other processes of the same user
// from attaching a debugger to read the memory.
namespace kestrelle {

// Returns false when the kernel refused either setting (the program runs on).
bool KeepSecretsOutOfCoreDumps();

}  // namespace kestrelle
