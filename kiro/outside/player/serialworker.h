#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

namespace kiro {

// Runs jobs one after another, in the order they were posted, on a thread of its own,
// so that a caller hands over work that may block (a pipeline opening a file) without
// waiting for it. The thread starts with the first job.
class SerialWorker {
public:
    SerialWorker() = default;
    // Runs every job still queued, then ends the thread. Blocks until then.
    ~SerialWorker();
    SerialWorker(const SerialWorker &) = delete;
    SerialWorker &operator=(const SerialWorker &) = delete;

    // Queues `job` behind every job posted before it and returns at once. Jobs must not
    // throw. Safe to call from any thread, also from inside a job.
    void post(std::function<void()> job);
    // Blocks until every job posted before this call has run. Not from inside a job.
    void drain();

private:
    void run();

    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    std::deque<std::function<void()>> m_jobs;
    bool m_busy = false;
    bool m_ending = false;
    std::thread m_thread;
};

} // namespace kiro
