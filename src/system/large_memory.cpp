#include "system/large_memory.h"

#include <cstdint>
#include <cstdlib>

#include "system/system_calls.h"

namespace {

// The size of a large page on x86-64 and (by default) aarch64 Linux.
constexpr std::size_t LARGE_PAGE = std::size_t{1} << 21;

// Below this a large page costs more (clearing 2 MiB at once) than the page
// faults it saves; from two of them on, the faults of small pages cost more
// (a 15 MiB vector: 3600 faults, a third of -q's time at 10^6 digits).
constexpr std::size_t LARGE_PAGES_FROM = 2 * LARGE_PAGE;

}  // namespace

void* allocate_large(std::size_t size, void*& block)
{
    if (size < LARGE_PAGES_FROM) {
        block = std::malloc(size);
        return block;
    }
    // Room to move the start to the next boundary; std::aligned_alloc is
    // missing from the Windows C library.
    block = std::malloc(size + LARGE_PAGE);
    if (block == nullptr) {
        return nullptr;
    }
    const auto address = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t start = (address + LARGE_PAGE - 1) & ~std::uintptr_t{LARGE_PAGE - 1};
    void* const aligned = static_cast<char*>(block) + (start - address);
    system_prefer_large_pages(aligned, size);
    return aligned;
}

void release_large(void* block)
{
    std::free(block);
}
