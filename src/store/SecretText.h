// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SecretText: the one type that carries a secret (a master password, an item
// password) through the program. Its bytes are wiped whenever they are given
// up: on destruction, on assignment, when its buffer grows (the allocator
// wipes the old block) and when it is moved from. Copies are explicit
// (Copy()), so a secret does not spread by accident.
#include <cstddef>
#include <new>
#include <string>
#include <string_view>
#include <utility>

#include "store/SecureMemory.h"

namespace kestrelle {

// Wipes every block before handing it back, so a reallocation leaves no copy.
template <class T>
struct WipingAllocator {
    using value_type = T;
    WipingAllocator() noexcept = default;
    template <class U>
    WipingAllocator(const WipingAllocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(::operator new(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept {
        SecureZero(p, n * sizeof(T));
        ::operator delete(p);
    }
    template <class U>
    bool operator==(const WipingAllocator<U>&) const noexcept {
        return true;
    }
};

class SecretText {
public:
    using Bytes = std::basic_string<char, std::char_traits<char>, WipingAllocator<char>>;

    SecretText() = default;
    explicit SecretText(std::string_view text) : m_bytes(text.data(), text.size()) {}
    // Moving hands a heap block over as it is (no copy is made); a short text
    // held inside the object is copied and then wiped at its source.
    SecretText(SecretText&& other) noexcept : m_bytes(std::move(other.m_bytes)) { other.Clear(); }
    SecretText& operator=(SecretText&& other) noexcept {
        if (this != &other) {
            Clear();
            m_bytes = std::move(other.m_bytes);
            other.Clear();
        }
        return *this;
    }
    SecretText(const SecretText&) = delete;
    SecretText& operator=(const SecretText&) = delete;
    ~SecretText() { Clear(); }

    SecretText Copy() const { return SecretText(View()); }

    // Takes over a secret that arrives in a plain string (from code that
    // returns one) and wipes that string's bytes, even when copying fails.
    static SecretText Take(std::string&& plain) {
        try {
            SecretText taken(plain);
            SecureClear(plain);
            return taken;
        } catch (...) {
            SecureClear(plain);
            throw;
        }
    }

    // Replaces the text; the old bytes are wiped first.
    void Assign(std::string_view text) {
        Clear();
        m_bytes.assign(text.data(), text.size());
    }
    void Append(std::string_view text) { m_bytes.append(text.data(), text.size()); }
    void PushBack(char c) { m_bytes.push_back(c); }
    // Wipes the whole buffer (also a short text held inside the object).
    void Clear() noexcept {
        SecureZero(m_bytes.data(), m_bytes.capacity());
        m_bytes.clear();
    }
    // Keeps the first n bytes.
    void Truncate(std::size_t n) {
        if (n < m_bytes.size()) {
            SecureZero(m_bytes.data() + n, m_bytes.size() - n);
            m_bytes.resize(n);
        }
    }

    std::string_view View() const noexcept { return {m_bytes.data(), m_bytes.size()}; }
    const char* CStr() const noexcept { return m_bytes.c_str(); }
    std::size_t Size() const noexcept { return m_bytes.size(); }
    bool Empty() const noexcept { return m_bytes.empty(); }
    bool operator==(const SecretText& other) const noexcept { return View() == other.View(); }

private:
    Bytes m_bytes;
};

}  // namespace kestrelle
