#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <thread>
#include <vector>

namespace kiro {

// Spreads work on the items of a long list over a few threads, chunk by chunk. Below
// some tens of thousands of items one thread is faster than starting more.
class ChunkWork {
public:
    // Lists shorter than this are worked on by the calling thread alone.
    static constexpr size_t kParallelMinimum = 40000;

    // How many threads share n items: 1 for fewer than `minimum`, else the machine's
    // cores, at most 8 (past that, memory bandwidth rather than cores sets the pace).
    static size_t threadsFor(size_t n, size_t minimum = kParallelMinimum)
    {
        return n < minimum ? 1 : std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
    }

    // The size of the chunks that `threads` threads share n items in: a few each, so that
    // the quick ones take over from one that the machine holds up.
    static size_t chunkSizeFor(size_t n, size_t threads)
    {
        return threads <= 1 ? std::max<size_t>(1, n) : std::max<size_t>(1024, n / (threads * 4) + 1);
    }

    // Calls work(chunk, begin, end) for the chunks [begin, end) of `chunkSize` items that
    // cover [0, n) (the last may be shorter), on up to `threads` threads, the caller's
    // among them, each taking the next chunk left; returns once all are done. `work` must
    // not throw, and chunks must not touch each other's items.
    template<typename Work>
    static void run(size_t n, size_t chunkSize, size_t threads, const Work &work)
    {
        const size_t chunks = std::max<size_t>(1, (n + chunkSize - 1) / chunkSize);
        std::atomic<size_t> next{0};
        const auto take = [&] {
            for (size_t c = next++; c < chunks; c = next++)
                work(c, c * chunkSize, std::min(n, (c + 1) * chunkSize));
        };
        std::vector<std::thread> pool;
        for (size_t t = 1; t < std::min(threads, chunks); ++t) {
            try {
                pool.emplace_back(take);
            } catch (...) {
                break; // no thread to be had: the others do its share
            }
        }
        take();
        for (std::thread &thread : pool)
            thread.join();
    }

    // run() over n items split as chunkSizeFor() splits them for threadsFor(n) threads.
    template<typename Work>
    static void run(size_t n, const Work &work)
    {
        const size_t threads = threadsFor(n);
        run(n, chunkSizeFor(n, threads), threads, work);
    }
};

} // namespace kiro
