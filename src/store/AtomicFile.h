// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Replacing a file so that a failure never leaves it half written.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "store/ByteStream.h"
#include "store/FileSafety.h"

namespace kestrelle {

// How AtomicWriteFile treats the file at the path.
struct AtomicWriteOptions {
    // Clear text: the new file is readable by its owner only, even when it
    // replaces one that others could read, and any name its temporary gets
    // is noted in the clear-text journal (CleartextJournal.h) while it may
    // exist, so that the next start of either program removes what a kill
    // left. Otherwise a replaced file keeps its mode and a new one is
    // owner-only.
    bool ownerOnly = false;
    // Only a new file is made: anything at the path (even a dangling link)
    // is left alone and the write fails with alreadyExists set. Nothing ever
    // stands at the path half-written, not even an empty file.
    bool createOnly = false;
    // Set when createOnly found something at the path.
    bool* alreadyExists = nullptr;
    // The new file's identity when the write succeeds (else nullopt), taken
    // from the written file before it goes into place: what is left to do
    // (sync, rename) changes neither its size nor its modification time, so
    // no other writer can slip in between.
    std::optional<FileIdentity>* identity = nullptr;
};

// Writes a new version of path: an anonymous file in the same folder (where
// the file system has them; else a temporary named ".<name>.kestrelle-tmp-
// XXXXXX"), filled by writer, flushed, synced and renamed over path, so that
// a process killed at any moment leaves the old or the new file whole and no
// other file beside it. A new file gets mode 0600; an existing one keeps its
// mode, and when root replaces it also its owner and group. The writer
// returns false (or throws StreamError) to abandon the write, optionally
// setting error. On any failure path is untouched, no temporary file is
// left, error holds a readable reason and the result is false. Any other
// exception from the writer leaves path untouched too and propagates
// unchanged, so that the caller's own error (and its meaning) reaches it.
//
// Named temporaries of ours that a killed process left for the same path are
// removed on the way (those a live writer still holds are not).
//
// Only a regular file the user may write is replaced (see ReplaceRefusal). A
// symbolic link is followed: its target is replaced and the link stays. The
// temporary name fits the folder's file-name limit whatever the name of path.
// Interrupts (SIGINT, SIGTERM, SIGHUP, SIGQUIT) and SIGXFSZ are held back in
// the calling thread from the creation of the temporary file until it is
// renamed or gone, so that they end the program only when the old or the
// new file is whole and no temporary file is left.
bool AtomicReplaceFile(const std::string& path, const std::function<bool(CByteStream& out, std::string& error)>& writer,
                       std::string& error);
bool AtomicWriteFile(const std::string& path, const std::function<bool(CByteStream& out, std::string& error)>& writer,
                     std::string& error, const AtomicWriteOptions& options);

// Why AtomicReplaceFile would refuse to replace the file at path, or the
// empty text when it would not: anything there that is not a regular file
// (folder, named pipe, device, a link to a missing file), or a file without
// write permission for the user. Nothing at path is no refusal.
std::string ReplaceRefusal(const std::string& path);

// Whether name is one of the temporary names AtomicWriteFile gives a
// file while it is written next to the file named base.
bool IsTemporaryNameFor(const std::string& name, const std::string& base);
// Whether name is a temporary name AtomicWriteFile gives, for any file.
bool IsTemporaryName(const std::string& name);

namespace testing {
// Makes every later atomic write in this process (both programs' saves and
// exports) write through the stream wrap makes of its temporary file, which
// may fail as a full disk would; an empty function ends it.
using WriteWrapper = std::function<std::unique_ptr<CByteStream>(CByteStream& file)>;
void WrapAtomicWrites(WriteWrapper wrap);
// Makes later writes use named temporary files, as on a file system
// without anonymous ones.
void UseNamedTemporaries(bool named);
// Runs hook in every later write the moment before a named, finished file
// is renamed into place (a test's child ends there to play a kill); an
// empty function ends it.
void BeforeRename(std::function<void()> hook);
}  // namespace testing

}  // namespace kestrelle
