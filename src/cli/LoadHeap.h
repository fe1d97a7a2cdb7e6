// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Readying the heap for a profile's load.
#include <cstdint>

namespace kestrelle::cli {

// A profile's load makes six small allocations per item. Left to itself the
// heap grows a page at a time and every new 4 KiB page costs a page fault,
// which on a virtual machine is most of the load's time. This grows the heap
// once by about what a profile file of fileSize bytes needs, backed by huge
// pages where the kernel allows them and made present in one call; the
// memory stays with the heap for the items. Small files are left alone, and
// nothing here can fail: without it the load is only slower.
void PrepareHeapForLoad(std::uint64_t fileSize);

}  // namespace kestrelle::cli
