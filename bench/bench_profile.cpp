// SPDX-License-Identifier: GPL-3.0-or-later
// Save and Load of 1,000, 10,000 and 100,000 items with realistic field
// sizes, in items per second and against the raw cipher over the same bytes;
// the memory a loaded 100,000-item profile holds; and kestrelle-cli ls and
// search of that profile, as processes, against reading the file and
// decrypting it with Crypto++.
#include <benchmark/benchmark.h>
#include <cryptopp/modes.h>
#include <cryptopp/rc6.h>
#include <fcntl.h>
#include <malloc.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchSummary.h"
#include "ProfileMaker.h"
#include "store/BlockCipher.h"
#include "store/ByteStream.h"
#include "store/Digest.h"
#include "store/LittleEndian.h"
#include "store/PasswordProfile.h"

using kestrelle::bench::AddComparison;
using kestrelle::bench::kBenchPassword;
using kestrelle::bench::RatioKind;
using kestrelle::bench::TimeBase;

// Measures the profile store at three levels: Load and Save in memory, loading from a file, and
// whole runs of the command-line program. Each is set against a cipher-only or read-and-decrypt
// reference, so the ratio shows what the store adds to that work. ProfileBytes and ProfileFile
// build each profile once and share it between benchmarks. RegisterAll names the benchmarks and
// pairs them for the summary, so it must run before RunWithSummary. The child processes are timed
// by hand, which is why their comparisons use TimeBase::kManual.
extern char** environ;

namespace {

constexpr int kCounts[] = {1000, 10000, 100000};

const std::vector<std::uint8_t>& ProfileBytes(int items) {
    static std::map<int, std::vector<std::uint8_t>> cache;
    // An empty entry means not built yet. Adding other counts to a std::map leaves references to
    // its elements valid, so callers may keep the one returned.
    auto& bytes = cache[items];
    if (bytes.empty()) bytes = kestrelle::bench::MakeProfileBytes(items);
    return bytes;
}

void SetItemCounters(benchmark::State& state, int items, std::size_t bytes) {
    // This kind of counter is multiplied by the iterations and divided by the time: 1,000 items
    // loaded in 2 ms show as 500,000 items/s. The byte count below must be multiplied by hand.
    state.counters["items/s"] =
        benchmark::Counter(static_cast<double>(items), benchmark::Counter::kIsIterationInvariantRate);
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void Load(benchmark::State& state, int items) {
    const auto& bytes = ProfileBytes(items);
    for (auto _ : state) {
        // Building the stream and the profile is left out of the time. Both are new in each
        // iteration, so every load starts at the beginning of the data and with an empty profile.
        state.PauseTiming();
        auto stream = std::make_unique<kestrelle::CMemoryStream>(bytes);
        auto profile = std::make_unique<CPasswordProfile>();
        state.ResumeTiming();
        const bool loaded = profile->Load(*stream, kBenchPassword);
        benchmark::DoNotOptimize(loaded);
        state.PauseTiming();
        // A load that stopped early would look fast, so the item count is checked too, with the
        // timer still paused.
        if (!loaded || profile->GetItemCount() != items) state.SkipWithError("profile did not load whole");
        profile.reset();  // freeing the items is not part of the load
        stream.reset();
        state.ResumeTiming();
    }
    SetItemCounters(state, items, bytes.size());
}

// Where a save goes in the benchmark: counted and dropped, so that the time
// is the profile's own and not that of growing a buffer or of a disk.
class CCountingSink : public kestrelle::CByteStream {
public:
    std::uint64_t GetLength() override { return m_bytes; }
    void SeekToBegin() override { m_bytes = 0; }
    std::size_t Read(void*, std::size_t) override { return 0; }
    void Write(const void* buffer, std::size_t n) override {
        // Makes the compiler treat the bytes as read, or it could drop the work that produced
        // them.
        benchmark::DoNotOptimize(buffer);
        m_bytes += n;
    }

private:
    std::uint64_t m_bytes = 0;
};

void Save(benchmark::State& state, int items) {
    CPasswordProfile profile;
    kestrelle::bench::FillProfile(profile, items);
    const std::size_t size = ProfileBytes(items).size();
    for (auto _ : state) {
        CCountingSink out;
        benchmark::DoNotOptimize(profile.Save(out));
        // The same count gives the same texts, so this must come to as many bytes as the profile
        // ProfileBytes built; the rates are worked out from that size.
        if (out.GetLength() != size) state.SkipWithError("saved profile has an unexpected size");
    }
    SetItemCounters(state, items, size);
}

// The cipher alone over as many bytes as the profile file has.
void RawOurs(benchmark::State& state, std::size_t bytes, bool encrypt) {
    const std::uint8_t key[16] = {9, 8, 7};
    CBlockCipher cipher;
    cipher.Init(key, sizeof(key));
    // Rounds down to whole 16-byte cipher blocks: 1,000,007 bytes become 1,000,000. The file has
    // lengths and a header beside its encrypted records, so its size need not be a multiple of 16.
    std::vector<std::uint8_t> buffer(bytes / 16 * 16, 0x3C);
    kestrelle::bench::TimeCipherInPlace(state, cipher, buffer.data(), buffer.size(), encrypt);
}

// The counterpart of RawOurs, with the same key, fill and rounding, so that only the
// implementation differs. Mode sets the direction.
template <typename Mode>
void RawCryptoPp(benchmark::State& state, std::size_t bytes) {
    const std::uint8_t key[16] = {9, 8, 7};
    Mode mode(key, sizeof(key));
    std::vector<std::uint8_t> buffer(bytes / 16 * 16, 0x3C);
    for (auto _ : state) {
        mode.ProcessData(buffer.data(), buffer.data(), buffer.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}

// A profile file on disk for the file benchmarks, removed at exit.
const std::string& ProfileFile(int items) {
    static std::map<int, std::string> paths;
    auto& path = paths[items];
    // The path is set only after the whole file was written. On failure it stays empty, the next
    // call tries again, and the benchmarks that open it report an error.
    if (path.empty()) {
        char pattern[] = "/tmp/kestrelle-bench-XXXXXX";
        const int fd = mkstemp(pattern);
        const auto& bytes = ProfileBytes(items);
        if (fd >= 0 && write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size())) path = pattern;
        if (fd >= 0) close(fd);
        // One static object removes the files of all counts. It is constructed after paths and so
        // destroyed before it, which keeps the map alive while the destructor walks it.
        static struct Cleanup {
            ~Cleanup() {
                for (const auto& [n, p] : paths) unlink(p.c_str());
            }
        } cleanup;
    }
    return path;
}

// What kestrelle-cli ls needs from the store: the file opened and loaded.
void LoadFile(benchmark::State& state, int items) {
    const std::string& path = ProfileFile(items);
    for (auto _ : state) {
        std::string error;
        auto stream = kestrelle::CFileStream::OpenForReading(path, error);
        CPasswordProfile profile;
        if (!stream || !profile.Load(*stream, kBenchPassword)) state.SkipWithError("cannot load the file");
        state.PauseTiming();
        profile.RemoveAllItems();
        state.ResumeTiming();
    }
    SetItemCounters(state, items, ProfileBytes(items).size());
}

// The reference for it: read the same file and decrypt every record once
// with Crypto++, record by record, parsing nothing.
void ReadAndDecryptWithCryptoPp(benchmark::State& state, int items) {
    const std::string& path = ProfileFile(items);
    std::uint8_t key[16];
    // The 16-byte digest of the password is the cipher key. It is worked out once, outside the
    // time.
    DigestText(kBenchPassword, key);
    for (auto _ : state) {
        std::FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) return state.SkipWithError("cannot open the file");
        std::vector<std::uint8_t> bytes(ProfileBytes(items).size());
        const std::size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
        // Set up inside the loop, so its key schedule counts once for each reading of the file.
        // ECB carries nothing from one block to the next, so one object can decrypt all the
        // records.
        CryptoPP::ECB_Mode<CryptoPP::RC6>::Decryption rc6(key, sizeof(key));
        std::uint8_t block[kMaxItemBlockLength];
        // magic, name length and name, header length and header, then records
        std::size_t at = 6;
        auto word = [&bytes](std::size_t p) { return kestrelle::LoadLe32(bytes.data() + p); };
        // Each line steps over a four-byte length and the bytes it counts: with a 9-byte name, at
        // goes from 6 to 19.
        at += 4 + word(at);
        at += 4 + word(at);
        while (at + 4 <= got) {
            const std::size_t length = word(at);
            at += 4;
            // The first test keeps the record within block, the second within the bytes really
            // read.
            if (length > sizeof(block) || at + length > got) break;
            rc6.ProcessData(block, bytes.data() + at, length);
            benchmark::DoNotOptimize(block);
            at += length;
        }
    }
    SetItemCounters(state, items, ProfileBytes(items).size());
}

// A file holding the master password and a newline, for --password-stdin.
const std::string& PasswordFile() {
    static std::string path;
    if (path.empty()) {
        char pattern[] = "/tmp/kestrelle-bench-XXXXXX";
        const int fd = mkstemp(pattern);
        const std::string line = std::string(kBenchPassword) + "\n";
        if (fd >= 0 && write(fd, line.data(), line.size()) == static_cast<ssize_t>(line.size())) path = pattern;
        if (fd >= 0) close(fd);
        static struct Cleanup {
            ~Cleanup() { unlink(path.c_str()); }
        } cleanup;
    }
    return path;
}

// Runs kestrelle-cli COMMAND PROFILE [ARGS] --password-stdin as the user
// would, its output going to /dev/null. The time is the child's CPU time
// (user and system), which the other builds on the machine disturb least;
// the wall-clock time is a counter beside it.
void CliCommand(benchmark::State& state, const std::string& command, const std::vector<std::string>& extra,
                int expectedStatus) {
    const std::string program = std::string(KESTRELLE_BIN_DIR) + "/kestrelle-cli";
    if (!std::filesystem::exists(program)) return state.SkipWithError("build the kestrelle-cli target first");
    const std::string& profile = ProfileFile(100000);
    std::vector<std::string> args = {program, command, profile};
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back("--password-stdin");
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not change from here on.
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    // The file is opened anew for each child, so each reads the password from its beginning; a
    // descriptor shared by all would be at the end after the first.
    posix_spawn_file_actions_addopen(&files, 0, PasswordFile().c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    double wall = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        pid_t pid = 0;
        if (posix_spawn(&pid, program.c_str(), &files, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start kestrelle-cli");
            break;
        }
        int status = 0;
        struct rusage usage = {};
        // Waits again when a signal interrupts it. wait4 gives the usage of this one child, where
        // getrusage would add up all children waited for so far.
        while (wait4(pid, &status, 0, &usage) < 0) {
        }
        const auto end = std::chrono::steady_clock::now();
        // The expected status is not always 0: the search without a match must end with 1.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != expectedStatus) {
            state.SkipWithError("kestrelle-cli ended with an unexpected status");
            break;
        }
        auto seconds = [](const timeval& t) {
            return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
        };
        // Becomes the manual time of the iteration: 0.20 s user and 0.05 s system count as 0.25 s,
        // however long the child waited.
        state.SetIterationTime(seconds(usage.ru_utime) + seconds(usage.ru_stime));
        wall += std::chrono::duration<double>(end - start).count();
    }
    posix_spawn_file_actions_destroy(&files);
    // The mean wall time in milliseconds: 0.5 s over 10 iterations gives 50. The divisor is at
    // least 1, so a run without iterations does not divide by zero.
    state.counters["wall_ms"] = benchmark::Counter(
        wall * 1e3 / static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1)));
}

// Heap bytes in use after a Load of 100,000 items, against the file's size.
void LoadedMemory(benchmark::State& state, int items) {
    const auto& bytes = ProfileBytes(items);
    double held = 0;
    for (auto _ : state) {
        // Made before the first reading of the heap, so that whatever it holds is not counted as
        // the profile's.
        kestrelle::CMemoryStream stream(bytes);
        malloc_trim(0);
        const struct mallinfo2 before = mallinfo2();
        CPasswordProfile profile;
        profile.Load(stream, kBenchPassword);
        // Taken while the profile is still alive. uordblks counts blocks in use, so what Load has
        // freed again does not show.
        const struct mallinfo2 after = mallinfo2();
        // The fields are unsigned, so they are converted before subtracting; a fall in use would
        // otherwise wrap to a huge number.
        held = static_cast<double>(after.uordblks) - static_cast<double>(before.uordblks);
    }
    state.counters["heap_MB"] = held / 1e6;
    state.counters["bytes/item"] = held / items;
    state.counters["file_MB"] = static_cast<double>(bytes.size()) / 1e6;
    state.counters["heap/file"] = held / static_cast<double>(bytes.size());
}

void RegisterAll() {
    for (const int items : kCounts) {
        const std::string n = std::to_string(items);
        // The raw benchmarks need the byte count now, so all three profiles are built at
        // registration, even those that a filter on the command line then leaves out.
        const std::size_t bytes = ProfileBytes(items).size();
        const std::string load = "profile/load/" + n, save = "profile/save/" + n;
        const std::string rawDecrypt = "raw-cipher/decrypt/" + n + "-items-bytes/ours";
        const std::string rawEncrypt = "raw-cipher/encrypt/" + n + "-items-bytes/ours";
        const std::string ppDecrypt = "raw-cipher/decrypt/" + n + "-items-bytes/crypto++";
        const std::string ppEncrypt = "raw-cipher/encrypt/" + n + "-items-bytes/crypto++";
        benchmark::RegisterBenchmark(load.c_str(), Load, items)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(save.c_str(), Save, items)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(rawDecrypt.c_str(), RawOurs, bytes, false)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(rawEncrypt.c_str(), RawOurs, bytes, true)->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(ppDecrypt.c_str(), RawCryptoPp<CryptoPP::ECB_Mode<CryptoPP::RC6>::Decryption>,
                                     bytes)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(ppEncrypt.c_str(), RawCryptoPp<CryptoPP::ECB_Mode<CryptoPP::RC6>::Encryption>,
                                     bytes)
            ->Unit(benchmark::kMillisecond);
        AddComparison("Load " + n + " items vs our raw decryption", load, rawDecrypt, RatioKind::kTime, "<= 2.0");
        AddComparison("Load " + n + " items vs Crypto++ raw decryption", load, ppDecrypt, RatioKind::kTime);
        AddComparison("Save " + n + " items vs our raw encryption", save, rawEncrypt, RatioKind::kTime, "<= 2.0");
        AddComparison("Save " + n + " items vs Crypto++ raw encryption", save, ppEncrypt, RatioKind::kTime);
    }
    // These names are the keys the summary looks up, so a change must be made in AddComparison
    // below as well.
    benchmark::RegisterBenchmark("profile/load-file/100000", LoadFile, 100000)->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark("reference/read-and-decrypt-file/100000/crypto++", ReadAndDecryptWithCryptoPp, 100000)
        ->Unit(benchmark::kMillisecond);
    AddComparison("Load 100000 items from a file vs reading it and decrypting with Crypto++",
                  "profile/load-file/100000", "reference/read-and-decrypt-file/100000/crypto++", RatioKind::kTime,
                  "<= 2.0");
    // kestrelle-cli against the same reference. search for a text in no item
    // reads every field; the second finds about one item in 26.
    const std::string reference = "reference/read-and-decrypt-file/100000/crypto++";
    struct CliCase {
        const char* name;
        const char* command;
        std::vector<std::string> extra;
        int status;
        const char* label;
    };
    static const CliCase cases[] = {
        {"cli/ls/100000", "ls", {}, 0, "kestrelle-cli ls, 100000 items, vs reading+decrypting"},
        {"cli/search-no-match/100000", "search", {"no such text"}, 1, "kestrelle-cli search (no match) vs the same"},
        {"cli/search-some/100000", "search", {"qz"}, 0, "kestrelle-cli search (some match) vs the same"},
    };
    for (const CliCase& c : cases) {
        // UseManualTime makes the printed name end in /manual_time. The summary adds that ending
        // itself, so c.name is passed without it.
        benchmark::RegisterBenchmark(c.name, CliCommand, std::string(c.command), c.extra, c.status)
            ->UseManualTime()
            ->Unit(benchmark::kMillisecond);
        AddComparison(c.label, c.name, reference, RatioKind::kTime, "<= 2.0", TimeBase::kManual);
    }
    // One iteration is enough, since held keeps only the last reading.
    benchmark::RegisterBenchmark("memory/loaded-profile/100000", LoadedMemory, 100000)
        ->Iterations(1)
        ->Unit(benchmark::kMillisecond);
}

}  // namespace

int main(int argc, char** argv) {
    RegisterAll();
    return kestrelle::bench::RunWithSummary(argc, argv);
}
