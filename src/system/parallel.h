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

// A helper thread that calls tick(context) every `period` seconds (the first
// one period after the start) until stop_ticker, which waits for a call
// under way to end. tick never runs at once with the caller's code between
// lock_ticker and unlock_ticker. Returns nullptr where there are no threads
// or none can be started: then nothing is called, and lock_ticker,
// unlock_ticker and stop_ticker do nothing with it.
struct Ticker;
Ticker* start_ticker(double period, void (*tick)(void*), void* context);
void lock_ticker(Ticker* ticker);
void unlock_ticker(Ticker* ticker);
void stop_ticker(Ticker* ticker);
