// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ProfileFile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <functional>

#include "cli/CliError.h"
#include "cli/LoadHeap.h"
#include "store/AtomicFile.h"
#include "store/ByteStream.h"

namespace kestrelle::cli {

namespace {

std::unique_ptr<CFileStream> OpenOrThrow(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode))
        throw IoError(path + ": is " + FileKindName(st.st_mode) + ", not a profile file");
    std::string error;
    auto stream = CFileStream::OpenForReading(path, error);
    if (!stream) throw IoError(path + ": " + (error.empty() ? "cannot open the file" : error));
    return stream;
}

// Opens a profile, refusing a file that cannot be one and saying what it is
// (the window program says the same).
std::unique_ptr<CFileStream> OpenProfile(const std::string& path) {
    auto stream = OpenOrThrow(path);
    try {
        const ShapeReport shape = CPasswordProfile::ExamineFile(*stream);
        if (shape.shape != FileShape::Profile) throw ProfileError(NotAProfileText(path, shape));
    } catch (const StreamError& e) {
        throw IoError(path + ": " + e.what());
    }
    return stream;
}

CliError WrongPassword(const std::string& path) { return ProfileError(path + ": " + kWrongMasterPasswordText); }

// The interrupts AtomicWriteFile holds back during a write.
sigset_t InterruptSignals() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&set, s);
    return set;
}

std::string g_committedPath;

// Holds the interrupts across one write. When the write fails they are let
// through (nothing changed, so ending is honest); once the new file is in
// place they stay held until the tool ends, which then says the interrupt
// came too late instead of dying as if nothing had been saved.
class CommitSignals {
public:
    CommitSignals() {
        const sigset_t set = InterruptSignals();
        pthread_sigmask(SIG_BLOCK, &set, &m_previous);
    }
    ~CommitSignals() {
        if (!m_committed) pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    CommitSignals(const CommitSignals&) = delete;
    CommitSignals& operator=(const CommitSignals&) = delete;
    void Committed(const std::string& path) {
        m_committed = true;
        g_committedPath = path;
    }

private:
    sigset_t m_previous{};
    bool m_committed = false;
};

// Writes through the atomic helper with the interrupts held; throws an
// input/output error ("<path><failure><error>)") when it fails, or an
// "already exists" refusal for a new file. Saving over a symbolic link
// replaces the file it points to, not the link.
void WriteAtomically(const std::string& path, const std::function<bool(CByteStream&, std::string&)>& writer,
                     const kestrelle::AtomicWriteOptions& options, const std::string& failure) {
    CommitSignals signals;
    bool exists = false;
    kestrelle::AtomicWriteOptions withExists = options;
    withExists.alreadyExists = &exists;
    std::string error;
    if (!AtomicWriteFile(path, writer, error, withExists)) {
        if (exists) throw IoError(path + ": already exists; refusing to overwrite it");
        throw IoError(path + failure + error + ")" + (options.createOnly ? "" : "; the file on disk is unchanged"));
    }
    signals.Committed(path);
}

bool WriteProfile(CPasswordProfile& profile, CByteStream& out, std::string& err) {
    if (profile.Save(out)) return true;
    err = "an item could not be encrypted";
    return false;
}

// Reads the header alone: true when it proves the password.
bool HeaderAccepts(const std::string& path, CByteStream& stream, const char* password) {
    CPasswordProfile probe;
    bool accepted = false;
    try {
        accepted = probe.ReadHeader(stream, password);
    } catch (const StreamError& e) {
        throw IoError(path + ": " + e.what());
    }
    probe.m_pCipher.reset();
    return accepted;
}

}  // namespace

bool PathExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool IsProfileFile(const std::string& path) { return CPasswordProfile::StartsWithMark(*OpenOrThrow(path)); }

std::string ReadName(const std::string& path) {
    auto stream = OpenProfile(path);
    try {
        return CPasswordProfile::ReadProfileName(*stream);
    } catch (const StreamError& e) {
        throw IoError(path + ": " + e.what());
    }
}

void CheckIsProfile(const std::string& path) { OpenProfile(path); }

kestrelle::LoadReport LoadProfile(const std::string& path, const char* password, CPasswordProfile& profile) {
    auto stream = OpenProfile(path);
    // Memory is set aside for the items only once the header has proved the
    // password: a wrong one must not cost the size of the file.
    if (!HeaderAccepts(path, *stream, password)) throw WrongPassword(path);
    bool loaded = false;
    try {
        PrepareHeapForLoad(stream->GetLength());
        loaded = profile.Load(*stream, password);
    } catch (const StreamError& e) {
        throw IoError(path + ": " + e.what());
    }
    if (!loaded) throw WrongPassword(path);
    return profile.GetLoadReport();
}

void CheckPassword(const std::string& path, const char* password) {
    auto stream = OpenProfile(path);
    if (!HeaderAccepts(path, *stream, password)) throw WrongPassword(path);
}

void RefuseUnreplaceable(const std::string& path) {
    std::string refusal = ReplaceRefusal(path);
    if (refusal.empty()) return;
    refusal[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(refusal[0])));
    throw IoError(path + ": cannot be changed: " + refusal);
}

void SaveProfile(const std::string& path, CPasswordProfile& profile) {
    // The file was a profile when it was read; make sure nothing else has
    // taken its place since (the password prompt may have waited long).
    if (!IsProfileFile(path)) throw ProfileError(path + ": is no longer a Kestrelle profile; not overwriting it");
    WriteAtomically(
        path, [&profile](CByteStream& out, std::string& err) { return WriteProfile(profile, out, err); }, {},
        ": cannot save (");
}

void CreateProfile(const std::string& path, CPasswordProfile& profile) {
    WriteAtomically(
        path, [&profile](CByteStream& out, std::string& err) { return WriteProfile(profile, out, err); },
        {.createOnly = true}, ": cannot create (");
}

void WriteNewFile(const std::string& path, std::string_view bytes, bool replace) {
    // Clear text: readable by its owner only, also when it replaces a file.
    WriteAtomically(
        path,
        [bytes](CByteStream& out, std::string&) {
            out.Write(bytes.data(), bytes.size());
            return true;
        },
        {.ownerOnly = true, .createOnly = !replace}, ": cannot write (");
}

bool TakeLateInterrupt(std::string& path) {
    if (g_committedPath.empty()) return false;
    const sigset_t interrupts = InterruptSignals();
    sigset_t pending;
    if (sigpending(&pending) != 0) return false;
    bool any = false;
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) any = any || sigismember(&pending, s) == 1;
    if (!any) return false;
    // Taken from the queue, so that it cannot end the tool on its way out.
    const struct timespec none {};
    while (sigtimedwait(&interrupts, nullptr, &none) > 0) {
    }
    path = g_committedPath;
    return true;
}

}  // namespace kestrelle::cli
