#include "system/parallel.h"

#ifdef DFTMUL_THREADS
#include <atomic>
#include <system_error>
#include <thread>
#endif

namespace {

#ifdef DFTMUL_THREADS

// More threads than this buy nothing on the memory-bound passes of -q.
constexpr int THREAD_MAXIMUM = 64;

struct Shared {
    std::atomic<std::size_t> next{0};
    std::size_t count = 0;
    void (*task)(std::size_t, void*) = nullptr;
    void* context = nullptr;
};

// Takes the next task until none is left.
void work(Shared* shared)
{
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
