// SPDX-License-Identifier: GPL-3.0-or-later
// Every heap block is cleared before it goes back to the allocator.
//
// Item texts and master passwords pass through buffers this program never
// sees (Qt's strings, layouts and clipboard conversions, the C++ library's
// temporaries); once freed, their bytes would stay in the heap until reused.
// Replacing free and realloc in the program itself (the dynamic linker gives
// every library this definition) clears each block first, whoever frees it.
// malloc stays glibc's own. Not built with the sanitizers: they bring their
// own allocator.
#include <malloc.h>
#include <cerrno>
#include <cstddef>
#include <cstring>

extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void __libc_free(void* block) noexcept;
}

namespace {
inline void ClearBlock(void* block, std::size_t size) noexcept { explicit_bzero(block, size); }
}  // namespace

extern "C" {

void free(void* block) noexcept {
    if (block == nullptr) return;
    ClearBlock(block, malloc_usable_size(block));
    __libc_free(block);
}

// glibc's realloc may move a block and free the old one without clearing it,
// or give the tail of a shrunk block to others: growing copies here, and a
// block shrunk by less than half keeps its place.
void* realloc(void* block, std::size_t size) noexcept {
    if (block == nullptr) return __libc_malloc(size);
    if (size == 0) {
        free(block);
        return nullptr;
    }
    const std::size_t old = malloc_usable_size(block);
    if (size <= old && size >= old / 2) return block;
    void* moved = __libc_malloc(size);
    if (moved == nullptr) return nullptr;  // the old block stays valid
    std::memcpy(moved, block, size < old ? size : old);
    free(block);
    return moved;
}

void* reallocarray(void* block, std::size_t count, std::size_t size) noexcept {
    std::size_t total = 0;
    if (__builtin_mul_overflow(count, size, &total)) {
        errno = ENOMEM;
        return nullptr;
    }
    return realloc(block, total);
}

}  // extern "C"
