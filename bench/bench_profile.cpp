// Load and save of a large profile, and the raw cipher speed.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "store/BlockCipher.h"
#include "store/ByteStream.h"
#include "store/PasswordProfile.h"

namespace {

std::vector<std::uint8_t> MakeProfile(int items) {
    CPasswordProfile profile;
    profile.SetName("Bench");
    profile.SetMasterPassword("bench");
    for (int i = 0; i < items; ++i) {
        auto* item = new CPasswordItem(nullptr);
        const std::string description = "Item " + std::to_string(i);
        item->SetText(0, description.data(), description.size());
        const std::string filler(200, 'x');
        for (int t = 1; t < CPasswordItem::kTextCount; ++t) item->SetText(t, filler.data(), filler.size());
        profile.InsertItem(item, nullptr);
    }
    kestrelle::CMemoryStream stream;
    profile.Save(stream);
    return stream.Data();
}

void BM_LoadProfile(benchmark::State& state) {
    const auto bytes = MakeProfile(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        kestrelle::CMemoryStream stream(bytes);
        CPasswordProfile profile;
        benchmark::DoNotOptimize(profile.Load(stream, "bench"));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_LoadProfile)->Arg(100)->Arg(2000);

void BM_SaveProfile(benchmark::State& state) {
    const auto bytes = MakeProfile(static_cast<int>(state.range(0)));
    kestrelle::CMemoryStream in(bytes);
    CPasswordProfile profile;
    profile.Load(in, "bench");
    for (auto _ : state) {
        kestrelle::CMemoryStream out;
        benchmark::DoNotOptimize(profile.Save(out));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_SaveProfile)->Arg(100)->Arg(2000);

void BM_Rc6Encrypt(benchmark::State& state) {
    const std::uint8_t key[16] = {7};
    CBlockCipher cipher;
    cipher.Init(key, sizeof(key));
    std::vector<std::uint8_t> buffer(3056, 0x5A);
    std::uint32_t done = 0;
    for (auto _ : state) {
        cipher.EncryptBuffer(buffer.data(), buffer.data(), static_cast<std::uint32_t>(buffer.size()), done);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * buffer.size()));
}
BENCHMARK(BM_Rc6Encrypt);

}  // namespace
