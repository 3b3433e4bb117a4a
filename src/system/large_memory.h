#pragma once

#include <cstddef>

// Memory for long vectors: from std::malloc; from 1 MiB on, starting on a
// 2 MiB boundary, rounded up to whole 2 MiB pages and offered to the system
// for large pages, which saves most of the page faults of first touching
// it (see large_memory.cpp for the measurements behind the threshold).
//
// Returns the usable start of size bytes, or nullptr when there is no
// memory; block receives what release_large must free. (Plain functions
// rather than an object with a destructor: the program has no unwinding
// code, and needs none.)
void* allocate_large(std::size_t size, void*& block);

// The bytes allocate_large(size) asks the system for: size, or from 1 MiB
// on whole large pages and one more to move the start to a boundary.
std::size_t large_allocation_size(std::size_t size);

void release_large(void* block);
