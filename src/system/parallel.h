#pragma once

#include <cstddef>

// Independent tasks on several threads of the standard library: task(i,
// context) for i = 0 to count - 1, on at most `threads` threads, the
// caller's among them; returns when every task has finished. Which thread
// runs which task never changes a task's result, so callers whose tasks write
// disjoint memory get the same bytes with any thread count.
//
// Where the standard library has no threads (MinGW's default thread model,
// WebAssembly without shared memory), or the system refuses a new thread,
// the tasks run one after another on the caller's thread.
void run_parallel(std::size_t count, int threads, void (*task)(std::size_t, void*), void* context);

// The processors the system offers this program, at least 1.
int available_processors();
