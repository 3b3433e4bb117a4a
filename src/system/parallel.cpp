/*
 * Runs numbered tasks on several threads, and a periodic callback on a thread of its own. In
 * run_parallel the caller and its helpers draw task numbers from one atomic counter until they run
 * out. A Ticker runs its callback with its mutex held, so lock_ticker keeps the callback out and
 * stop_ticker waits for one under way. Without DFTMUL_THREADS the tasks run in a plain loop and
 * start_ticker returns nullptr.
 */
#include "system/parallel.h"

#ifdef DFTMUL_THREADS
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <new>
#include <system_error>
#include <thread>
#endif

namespace {

#ifdef DFTMUL_THREADS

// More threads than this buy nothing on the memory-bound passes of -q.
constexpr int THREAD_MAXIMUM = 64;

// Lives on the stack of run_parallel and is reached by the helpers through a pointer. The fields
// after next are set before the first helper starts and only read from then on.
struct Shared {
    std::atomic<std::size_t> next{0};
    std::size_t count = 0;
    void (*task)(std::size_t, void*) = nullptr;
    void* context = nullptr;
};

// Takes the next task until none is left.
void work(Shared* shared)
{
    // Each atomic increment yields a different index, so no task runs twice. Every thread
    // overshoots once: 3 tasks on 2 threads leave next at 5.
    for (std::size_t i = shared->next++; i < shared->count; i = shared->next++) {
        shared->task(i, shared->context);
    }
}

#endif

}  // namespace

void run_parallel(std::size_t count, int threads, void (*task)(std::size_t, void*), void* context)
{
#ifdef DFTMUL_THREADS
    threads = threads < THREAD_MAXIMUM ? threads : THREAD_MAXIMUM;
    const std::size_t helpers = threads > 1 ? (count < static_cast<std::size_t>(threads)
                                                   ? count
                                                   : static_cast<std::size_t>(threads)) -
                                                  1
                                            : 0;
    if (helpers > 0) {
        Shared shared;
        shared.count = count;
        shared.task = task;
        shared.context = context;
        std::thread started[THREAD_MAXIMUM];
        std::size_t running = 0;
        try {
            for (; running < helpers; ++running) {
                started[running] = std::thread(work, &shared);
            }
        } catch (const std::system_error&) {
            // Fewer helpers: the caller takes their tasks.
        }
        work(&shared);
        // The helpers must end before shared goes out of scope, and destroying a std::thread that
        // is still joinable would terminate the program.
        for (std::size_t i = 0; i < running; ++i) {
            started[i].join();
        }
        return;
    }
#else
    (void)threads;
#endif
    for (std::size_t i = 0; i < count; ++i) {
        task(i, context);
    }
}

int available_processors()
{
#ifdef DFTMUL_THREADS
    const unsigned count = std::thread::hardware_concurrency();
    if (count > 1) {
        return count < THREAD_MAXIMUM ? static_cast<int>(count) : THREAD_MAXIMUM;
    }
#endif
    return 1;
}

#ifdef DFTMUL_THREADS

struct Ticker {
    std::mutex mutex;  // held by a tick, and between lock_ticker and unlock_ticker
    std::condition_variable wake;
    bool stopping = false;
    std::chrono::duration<double> period{1.0};
    void (*tick)(void*) = nullptr;
    void* context = nullptr;
    std::thread thread;
};

namespace {

void tick_until_stopped(Ticker* ticker)
{
    std::unique_lock<std::mutex> lock(ticker->mutex);
    while (!ticker->stopping) {
        // The mutex is free while the thread waits; a wake-up that is not
        // the period's end (a stop, or a spurious one) calls nothing.
        if (ticker->wake.wait_for(lock, ticker->period) == std::cv_status::timeout &&
            !ticker->stopping) {
            ticker->tick(ticker->context);
        }
    }
}

}  // namespace

Ticker* start_ticker(double period, void (*tick)(void*), void* context)
{
    auto* const ticker = new (std::nothrow) Ticker;
    if (ticker == nullptr) {
        return nullptr;
    }
    ticker->period = std::chrono::duration<double>(period);
    ticker->tick = tick;
    ticker->context = context;
    try {
        // The new thread reads period, tick and context without further notice, so they are set
        // before it starts.
        ticker->thread = std::thread(tick_until_stopped, ticker);
    } catch (const std::system_error&) {
        delete ticker;
        return nullptr;
    }
    return ticker;
}

void lock_ticker(Ticker* ticker)
{
    if (ticker != nullptr) {
        ticker->mutex.lock();
    }
}

void unlock_ticker(Ticker* ticker)
{
    if (ticker != nullptr) {
        ticker->mutex.unlock();
    }
}

void stop_ticker(Ticker* ticker)
{
    if (ticker == nullptr) {
        return;
    }
    {
        // Setting the flag under the mutex keeps it from changing between the thread's test and
        // its wait, where the notification would be lost and a whole period waited out. The caller
        // must have called unlock_ticker before.
        const std::lock_guard<std::mutex> lock(ticker->mutex);
        ticker->stopping = true;
    }
    ticker->wake.notify_one();
    // The thread uses the mutex and the condition variable until it ends, so only after the join
    // may they be deleted.
    ticker->thread.join();
    delete ticker;
}

#else

struct Ticker {};

Ticker* start_ticker(double, void (*)(void*), void*)
{
    return nullptr;
}

void lock_ticker(Ticker*)
{
}

void unlock_ticker(Ticker*)
{
}

void stop_ticker(Ticker*)
{
}

#endif
