#include "system/large_memory.h"

#include <cstdint>
#include <cstdlib>

#include "system/system_calls.h"

namespace {

// The size of a large page on x86-64 and (by default) aarch64 Linux.
constexpr std::size_t LARGE_PAGE = std::size_t{1} << 21;

// First touching a small page costs a page fault, about 12 us on a virtual
// machine like the one CI runs on (3 ms per MiB), a large page about 1.5 ms
// (clearing 2 MiB at once). From half a large page on they break even, so
// memory that is all touched takes large pages from 1 MiB on: 1.5 ms
// instead of 3 ms at 1 MiB, 3 ms instead of 9 ms at 3 MiB, and at 64 MiB
// 60 ms instead of 450 ms. On hardware with cheaper page faults the choice
// costs little either way at these sizes.
constexpr std::size_t LARGE_PAGES_FROM = std::size_t{1} << 20;

// A buffer filled from its start keeps small pages for this much: 64 page
// faults at most for short contents (10^5 digits: 50 instead of clearing a
// large page), large pages from there on.
constexpr std::size_t SMALL_START = std::size_t{1} << 18;

// `small` bytes (0 or less than LARGE_PAGE) on small pages, then size - small
// rounded up to whole large pages from a large page boundary.
void* allocate_aligned(std::size_t size, std::size_t small, void*& block)
{
    block = nullptr;
    if (size > SIZE_MAX - 3 * LARGE_PAGE) {
        return nullptr;
    }
    const std::size_t large = (size - small + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
    // Room to move the boundary up to the next one; std::aligned_alloc is
    // missing from the Windows C library.
    block = std::malloc(small + large + LARGE_PAGE);
    if (block == nullptr) {
        return nullptr;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(block) + small;
    const std::uintptr_t boundary = (address + LARGE_PAGE - 1) & ~std::uintptr_t{LARGE_PAGE - 1};
    char* const start = static_cast<char*>(block) + (boundary - address);
    system_prefer_large_pages(start + small, large);
    return start;
}

}  // namespace

void* allocate_large(std::size_t size, void*& block)
{
    if (size < LARGE_PAGES_FROM) {
        block = std::malloc(size);
        return block;
    }
    return allocate_aligned(size, 0, block);
}

void* allocate_large_from_start(std::size_t size, void*& block)
{
    if (size <= SMALL_START) {
        block = std::malloc(size);
        return block;
    }
    return allocate_aligned(size, SMALL_START, block);
}

void release_large(void* block)
{
    std::free(block);
}
