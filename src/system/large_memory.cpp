#include "system/large_memory.h"

#include <cstdint>
#include <cstdlib>

#include "system/system_calls.h"

namespace {

// The size of a large page on x86-64 and (by default) aarch64 Linux.
constexpr std::size_t LARGE_PAGE = std::size_t{1} << 21;

// First touching a small page costs a page fault, about 12 us on a virtual
// machine like the one CI runs on (3 ms per MiB); a large page 55 to 200 us
// (clearing 2 MiB at once), and up to 2.5 ms when the machine's host has
// taken the memory back and must hand it out again. So memory that is all
// touched takes large pages from 1 MiB on: at 1 MiB 0.1 ms instead of 3 ms,
// at 64 MiB 2 to 6 ms instead of 200 ms. On hardware with cheaper page faults the
// choice costs little either way at these sizes.
constexpr std::size_t LARGE_PAGES_FROM = std::size_t{1} << 20;

}  // namespace

void* allocate_large(std::size_t size, void*& block)
{
    block = nullptr;
    if (size < LARGE_PAGES_FROM) {
        block = std::malloc(size);
        return block;
    }
    if (size > SIZE_MAX - 2 * LARGE_PAGE) {
        return nullptr;
    }
    const std::size_t large = (size + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1);
    // Room to move the start up to the next boundary; std::aligned_alloc is
    // missing from the Windows C library.
    block = std::malloc(large + LARGE_PAGE);
    if (block == nullptr) {
        return nullptr;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t boundary = (address + LARGE_PAGE - 1) & ~std::uintptr_t{LARGE_PAGE - 1};
    char* const start = static_cast<char*>(block) + (boundary - address);
    system_prefer_large_pages(start, large);
    return start;
}

std::size_t large_allocation_size(std::size_t size)
{
    if (size < LARGE_PAGES_FROM || size > SIZE_MAX - 2 * LARGE_PAGE) {
        return size;
    }
    return ((size + LARGE_PAGE - 1) & ~(LARGE_PAGE - 1)) + LARGE_PAGE;
}

void release_large(void* block)
{
    std::free(block);
}
