#include "cli/ProfileFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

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

bool StartsWithMagic(CByteStream& stream) {
    if (stream.GetLength() < sizeof kProfileMagic) return false;
    stream.SeekToBegin();
    char magic[sizeof kProfileMagic] = {};
    if (stream.Read(magic, sizeof magic) != sizeof magic) return false;
    return std::memcmp(magic, kProfileMagic, sizeof magic) == 0;
}

// Refuses a file that cannot be a profile, saying what it is (the window
// program says the same).
void RefuseNonProfile(const std::string& path, CByteStream& stream) {
    const ShapeReport shape = CPasswordProfile::ExamineFile(stream);
    if (shape.shape != FileShape::Profile) throw ProfileError(NotAProfileText(path, shape));
}

CliError WrongPassword(const std::string& path) { return ProfileError(path + ": " + kWrongMasterPasswordText); }

// Saving over a symbolic link replaces the file it points to, not the link.
std::string ResolvedPath(const std::string& path) {
    char buffer[PATH_MAX];
    if (realpath(path.c_str(), buffer)) return buffer;
    return path;
}

void ReplaceWithProfile(const std::string& path, CPasswordProfile& profile) {
    std::string error;
    const bool ok = AtomicReplaceFile(
        path,
        [&profile](CByteStream& out, std::string& err) {
            if (!profile.Save(out)) {
                err = "an item could not be encrypted";
                return false;
            }
            return true;
        },
        error);
    if (!ok) throw IoError(path + ": cannot save (" + error + "); the file on disk is unchanged");
}

// Claims path for a new file: fails when anything is there already, so two
// writers cannot both believe they made it.
void ClaimNewPath(const std::string& path) {
    const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) {
        if (errno == EEXIST) throw IoError(path + ": already exists; refusing to overwrite it");
        throw IoError(path + ": cannot create: " + std::strerror(errno));
    }
    close(fd);
}

}  // namespace

bool PathExists(const std::string& path) {
    struct stat st;
    return lstat(path.c_str(), &st) == 0;
}

bool IsProfileFile(const std::string& path) {
    auto stream = OpenOrThrow(path);
    return StartsWithMagic(*stream);
}

std::string ReadName(const std::string& path) {
    auto stream = OpenOrThrow(path);
    try {
        RefuseNonProfile(path, *stream);
        return CPasswordProfile::ReadProfileName(*stream);
    } catch (const StreamError& e) {
        throw IoError(path + ": " + e.what());
    }
}

void CheckIsProfile(const std::string& path) {
    auto stream = OpenOrThrow(path);
    try {
        RefuseNonProfile(path, *stream);
    } catch (const StreamError& e) {
        throw IoError(path + ": " + e.what());
    }
}

kestrelle::LoadReport LoadProfile(const std::string& path, const char* password, CPasswordProfile& profile) {
    auto stream = OpenOrThrow(path);
    bool loaded = false;
    try {
        RefuseNonProfile(path, *stream);
        PrepareHeapForLoad(stream->GetLength());
        loaded = profile.Load(*stream, password);
    } catch (const StreamError& e) {
        throw IoError(path + ": " + e.what());
    }
    if (!loaded) throw WrongPassword(path);
    return profile.GetLoadReport();
}

void CheckPassword(const std::string& path, const char* password) {
    auto stream = OpenOrThrow(path);
    CPasswordProfile probe;
    bool accepted = false;
    try {
        RefuseNonProfile(path, *stream);
        accepted = probe.ReadHeader(*stream, password);
    } catch (const StreamError& e) {
        throw IoError(path + ": " + e.what());
    }
    probe.m_pCipher.reset();
    if (!accepted) throw WrongPassword(path);
}

void RefuseUnreplaceable(const std::string& path) {
    std::string refusal = ReplaceRefusal(path);
    if (refusal.empty()) return;
    refusal[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(refusal[0])));
    throw IoError(path + ": cannot be changed: " + refusal);
}

void SaveProfile(const std::string& path, CPasswordProfile& profile) {
    const std::string target = ResolvedPath(path);
    // The file was a profile when it was read; make sure nothing else has
    // taken its place since (the password prompt may have waited long).
    if (!IsProfileFile(target)) throw ProfileError(path + ": is no longer a Kestrelle profile; not overwriting it");
    ReplaceWithProfile(target, profile);
}

void CreateProfile(const std::string& path, CPasswordProfile& profile) {
    ClaimNewPath(path);
    try {
        ReplaceWithProfile(path, profile);
    } catch (...) {
        unlink(path.c_str());
        throw;
    }
}

void WriteNewFile(const std::string& path, std::string_view bytes, bool replace) {
    bool claimed = false;
    if (!replace || !PathExists(path)) {
        ClaimNewPath(path);
        claimed = true;
    }
    std::string error;
    bool ok = false;
    try {
        ok = AtomicReplaceFile(
            ResolvedPath(path),
            [bytes](CByteStream& out, std::string&) {
                out.Write(bytes.data(), bytes.size());
                return true;
            },
            error);
    } catch (...) {
        if (claimed) unlink(path.c_str());
        throw;
    }
    if (!ok) {
        if (claimed) unlink(path.c_str());
        throw IoError(path + ": cannot write (" + error + ")");
    }
}

}  // namespace kestrelle::cli
