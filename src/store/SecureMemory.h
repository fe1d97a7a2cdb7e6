// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Clearing of secret buffers and the operating system's secure random source.
#include <cstddef>
#include <cstdint>
#include <string>

namespace kestrelle {

// Overwrites n bytes with zeros in a way the optimiser may not drop.
void SecureZero(void* p, std::size_t n) noexcept;

// Clears a string's bytes (including unused capacity) before it is freed.
void SecureClear(std::string& s) noexcept;

// Fills n bytes from the kernel's secure random source (getrandom).
// Returns false only if the kernel refuses, which callers treat as a failure.
bool SecureRandomBytes(void* p, std::size_t n) noexcept;

}  // namespace kestrelle
