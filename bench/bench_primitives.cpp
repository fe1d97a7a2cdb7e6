// SPDX-License-Identifier: GPL-3.0-or-later
// RC6 and MD5 against the references (Crypto++'s RC6, OpenSSL's MD5), each
// comparison measured in the same run and printed as a ratio at the end.
#include <benchmark/benchmark.h>
#include <cryptopp/modes.h>
#include <cryptopp/rc6.h>
#include <openssl/md5.h>

#include <cstring>
#include <string>
#include <vector>

#include "BenchSummary.h"
#include "store/BlockCipher.h"
#include "store/Digest.h"

using kestrelle::bench::AddComparison;
using kestrelle::bench::RatioKind;

namespace {

// Times one RC6 or MD5 call per iteration over a fixed buffer, with the store's own code and with
// the library it is held against. RegisterAll pairs the two by benchmark name: the summary looks
// times up by the names printed, so a comparison has to be given exactly the registered name. Keys
// and buffers are set up before each timing loop, so key schedules and allocation do not count.
// Both RC6 sides use this key.
constexpr std::uint8_t kKey[16] = {0x01, 0x23, 0x45, 0x67, 0x89, 0xab, 0xcd, 0xef,
                                   0x01, 0x12, 0x23, 0x34, 0x45, 0x56, 0x67, 0x78};

struct Size {
    std::size_t bytes;
    const char* name;
};
// 64 KiB, and one item block of the largest size (3,056 bytes).
constexpr Size kCipherSizes[] = {{65536, "64KiB"}, {3056, "item-block"}};

std::vector<std::uint8_t> Filled(std::size_t n) {
    std::vector<std::uint8_t> bytes(n);
    // 131 is odd, so the bytes run through 256 different values before repeating: 7, 138, 13 and
    // so on.
    for (std::size_t i = 0; i < n; ++i) bytes[i] = static_cast<std::uint8_t>(i * 131 + 7);
    return bytes;
}

void OursRc6(benchmark::State& state, bool encrypt, std::size_t bytes, kestrelle::Rc6Path path) {
    CBlockCipher cipher;
    cipher.Init(kKey, sizeof(kKey));
    // A path this CPU lacks is reported as an error, and the summary leaves out its comparison
    // because runs with an error are not kept.
    if (!cipher.SetPath(path)) {
        state.SkipWithError("code path not available on this CPU");
        return;
    }
    auto buffer = Filled(bytes);
    kestrelle::bench::TimeCipherInPlace(state, cipher, buffer.data(), bytes, encrypt);
}

// Encryption and decryption are separate types in Crypto++, so the direction is a template
// argument here and not a flag. ECB takes whole 16-byte blocks only: 65,536 bytes are 4,096 blocks
// and 3,056 are 191.
template <typename Mode>
void CryptoPpRc6(benchmark::State& state, std::size_t bytes) {
    Mode mode(kKey, sizeof(kKey));
    auto buffer = Filled(bytes);
    for (auto _ : state) {
        mode.ProcessData(buffer.data(), buffer.data(), buffer.size());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void OursMd5(benchmark::State& state, std::size_t bytes) {
    std::string text(bytes, 'k');  // DigestText reads a NUL-terminated text
    std::uint8_t digest[16];
    for (auto _ : state) {
        DigestText(text.c_str(), digest);
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void OpenSslMd5(benchmark::State& state, std::size_t bytes) {
    // The same text as OursMd5 hashes, but MD5 is given its length while DigestText must find the
    // end itself.
    std::string text(bytes, 'k');
    unsigned char digest[16];
    for (auto _ : state) {
        // The one-shot call, OpenSSL's quickest way to a single digest.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
        MD5(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
#pragma GCC diagnostic pop
        benchmark::DoNotOptimize(digest);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes));
}

void RegisterAll() {
    for (const Size& size : kCipherSizes) {
        for (const bool encrypt : {true, false}) {
            const std::string base = std::string("rc6/") + (encrypt ? "encrypt/" : "decrypt/") + size.name + "/";
            const std::string reference = base + "crypto++";
            if (encrypt)
                benchmark::RegisterBenchmark(reference.c_str(),
                                             CryptoPpRc6<CryptoPP::ECB_Mode<CryptoPP::RC6>::Encryption>, size.bytes);
            else
                benchmark::RegisterBenchmark(reference.c_str(),
                                             CryptoPpRc6<CryptoPP::ECB_Mode<CryptoPP::RC6>::Decryption>, size.bytes);
            // The one reference run serves the comparisons of every path for this size and
            // direction.
            for (const kestrelle::Rc6Path path : kestrelle::kRc6Paths) {
                const std::string name = base + kestrelle::Rc6PathName(path);
                benchmark::RegisterBenchmark(name.c_str(), OursRc6, encrypt, size.bytes, path);
                AddComparison(name, name, reference, RatioKind::kSpeed, ">= 1.0 (goal 2.0)");
            }
        }
    }
    // MD5 pads its input, so 64 bytes take two 64-byte blocks and the padding is half the work; at
    // 64 KiB it hardly counts.
    for (const Size& size : {Size{64, "64B"}, Size{65536, "64KiB"}}) {
        const std::string ours = std::string("md5/") + size.name + "/DigestText";
        const std::string reference = std::string("md5/") + size.name + "/openssl";
        benchmark::RegisterBenchmark(reference.c_str(), OpenSslMd5, size.bytes);
        benchmark::RegisterBenchmark(ours.c_str(), OursMd5, size.bytes);
        AddComparison(ours, ours, reference, RatioKind::kTime, "<= 1.3");
    }
}

}  // namespace

int main(int argc, char** argv) {
    // Has to come first: the run covers the benchmarks registered by then.
    RegisterAll();
    return kestrelle::bench::RunWithSummary(argc, argv);
}
