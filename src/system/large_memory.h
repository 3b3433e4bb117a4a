#pragma once

#include <cstddef>

// A block of memory for long vectors: from std::malloc; from 16 MiB on,
// starting on a 2 MiB boundary and offered to the system for large pages,
// which saves most of the page faults of first touching tens of MiB. Freed
// with the object.
class LargeMemory {
public:
    LargeMemory() = default;
    LargeMemory(const LargeMemory&) = delete;
    LargeMemory& operator=(const LargeMemory&) = delete;
    ~LargeMemory();

    // Takes size bytes; false when there is no memory for them.
    bool allocate(std::size_t size);

    void* data() const
    {
        return aligned_;
    }

private:
    void* block_ = nullptr;
    void* aligned_ = nullptr;
};
