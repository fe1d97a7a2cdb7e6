#pragma once
// RC6-32/20/b applied block by block (no chaining) to whole buffers.
#include <cstddef>
#include <cstdint>

class CBlockCipher {
public:
    CBlockCipher() = default;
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

    static constexpr int kRounds = 20;
    static constexpr int kTableWords = 2 * kRounds + 4;  // 44

private:
    void EncryptBlock(std::uint8_t* block) const;
    void DecryptBlock(std::uint8_t* block) const;
    void ReleaseTable() noexcept;

    bool m_bReady = false;
    std::uint32_t* m_pKeyTable = nullptr;
    std::int32_t m_nRounds = 0;
};
