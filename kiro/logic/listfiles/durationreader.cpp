#include "logic/listfiles/durationreader.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QPointer>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace kiro {

DurationReader::DurationReader(DurationProbe &probe, SaveProgress &progress)
    : m_probe(probe)
    , m_progress(progress)
{
}

namespace {

// The probe's answer for `path`; a probe that throws counts as one that failed.
DurationProbe::Result probeOne(DurationProbe &probe, const QString &path)
{
    try {
        return probe.probe(path);
    } catch (...) {
        DurationProbe::Result result;
        result.ok = false;
        result.errorNumber = DurationProbe::MediaFailure;
        result.description = QStringLiteral("The duration could not be read (") + path + QLatin1Char(')');
        return result;
    }
}

// One read of a list: worker threads take the next position until the list is done or a
// probe has failed; what they find is kept by position. With an event loop, progress and
// the workers' ends reach the calling thread as queued calls on `context`, and whatever
// is still queued when the run goes is dropped with it.
class ProbeRun {
public:
    ProbeRun(DurationProbe &probe, SaveProgress &progress, const QStringList &paths)
        : m_probe(probe)
        , m_progress(progress)
        , m_paths(paths)
        , m_results(size_t(paths.size()))
        , m_probed(size_t(paths.size()), 0)
        , m_withEvents(QCoreApplication::instance() != nullptr)
    {
    }

    // Runs `workers` threads and returns once all have ended; the calling thread keeps
    // handling its events (user input excluded) meanwhile.
    void run(int workers)
    {
        m_running = workers;
        std::vector<std::thread> threads;
        threads.reserve(size_t(workers));
        for (int i = 0; i < workers; ++i)
            threads.emplace_back([this] { work(); });
        if (m_withEvents && !m_paths.isEmpty())
            m_loop.exec(QEventLoop::ExcludeUserInputEvents);
        for (std::thread &thread : threads)
            thread.join();
    }

    // The first failure in list order, or every length. Every position before a failed
    // one was taken before it, so all of them have run.
    DurationReader::Outcome outcome() const
    {
        DurationReader::Outcome outcome;
        for (size_t index = 0; index < m_results.size(); ++index) {
            if (!m_probed[index])
                break;
            if (!m_results[index].ok) {
                outcome.failedIndex = int(index);
                outcome.failure = m_results[index];
                return outcome;
            }
        }
        outcome.seconds.reserve(m_paths.size());
        for (const DurationProbe::Result &result : m_results)
            outcome.seconds.append(result.seconds);
        return outcome;
    }

private:
    // One worker: probes positions in turn; the first failure stops every worker from
    // taking another.
    void work()
    {
        const int total = int(m_paths.size());
        for (;;) {
            if (m_stop.load())
                break;
            const int index = m_next.fetch_add(1);
            if (index >= total)
                break;
            DurationProbe::Result result = probeOne(m_probe, m_paths.at(index));
            if (!result.ok)
                m_stop.store(true);
            m_results[size_t(index)] = std::move(result);
            m_probed[size_t(index)] = 1;
            if (m_withEvents)
                QMetaObject::invokeMethod(&m_context, [this] { m_progress.setDone(++m_done); }, Qt::QueuedConnection);
        }
        if (m_withEvents) {
            QMetaObject::invokeMethod(&m_context, [this] {
                if (--m_running == 0)
                    m_loop.quit();
            }, Qt::QueuedConnection);
        }
    }

    DurationProbe &m_probe;
    SaveProgress &m_progress;
    const QStringList &m_paths;
    std::vector<DurationProbe::Result> m_results;
    std::vector<char> m_probed;
    std::atomic<int> m_next{0};
    std::atomic<bool> m_stop{false};
    const bool m_withEvents;
    // Calling thread only.
    int m_done = 0;
    int m_running = 0;
    QObject m_context;
    QEventLoop m_loop;
};

} // namespace

DurationReader::Outcome DurationReader::read(const QStringList &paths)
{
    const int total = int(paths.size());
    m_progress.start(total);
    ProbeRun run(m_probe, m_progress, paths);
    run.run(std::clamp(m_probe.parallelism(), 1, std::max(total, 1)));
    m_progress.finish();
    return run.outcome();
}

} // namespace kiro
