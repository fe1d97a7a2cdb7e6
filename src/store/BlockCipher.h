// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// RC6-32/20/b applied block by block (no chaining) to whole buffers.
#include <cstddef>
#include <cstdint>

namespace kestrelle {

// The ways the cipher can run over a buffer; all give the same bytes. The
// fastest the CPU supports is chosen when a cipher is made.
enum class Rc6Path {
    kPortable,     // one block at a time, plain C++
    kInterleaved,  // several blocks at once, plain C++
    kAvx2,         // eight blocks in 256-bit registers
    kAvx512,       // sixteen blocks in 512-bit registers
};
inline constexpr Rc6Path kRc6Paths[] = {Rc6Path::kPortable, Rc6Path::kInterleaved, Rc6Path::kAvx2, Rc6Path::kAvx512};
const char* Rc6PathName(Rc6Path path);
// Whether this CPU (and build) can run path.
bool Rc6PathAvailable(Rc6Path path);
Rc6Path Rc6FastestPath();

}  // namespace kestrelle

class CBlockCipher {
public:
    CBlockCipher();
    ~CBlockCipher();
    CBlockCipher(const CBlockCipher&) = delete;
    CBlockCipher& operator=(const CBlockCipher&) = delete;

    // Runs the key schedule; keys of 1 to 176 bytes. Returns m_bReady.
    bool Init(const std::uint8_t* key, std::size_t keyLength);

    // Process the whole 16-byte blocks of length bytes (in may equal out).
    // outLength receives 16 x blocks done; false for length < 16 or no key.
    bool EncryptBuffer(const std::uint8_t* in, std::uint8_t* out, std::uint32_t length, std::uint32_t& outLength) const;
    bool DecryptBuffer(const std::uint8_t* in, std::uint8_t* out, std::uint32_t length, std::uint32_t& outLength) const;

    bool IsReady() const { return m_bReady; }

    // Chooses the code path (tests and benchmarks compare them); false, and
    // nothing changed, when this CPU cannot run it.
    bool SetPath(kestrelle::Rc6Path path);
    kestrelle::Rc6Path Path() const { return m_path; }

    static constexpr int kRounds = 20;
    static constexpr int kTableWords = 2 * kRounds + 4;  // 44

private:
    void ReleaseTable() noexcept;

    bool m_bReady = false;
    std::uint32_t* m_pKeyTable = nullptr;
    std::int32_t m_nRounds = 0;
    kestrelle::Rc6Path m_path;
};
