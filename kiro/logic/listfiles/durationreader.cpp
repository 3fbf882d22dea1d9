#include "logic/listfiles/durationreader.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

namespace kiro {

namespace {

constexpr int kCancelPoll = 50; // milliseconds

// The failure of the lowest position, or every length. Every position before a failed
// one was taken before it, so all of them have run.
DurationReader::Outcome outcomeOf(std::vector<DurationProbe::Result> &results, const std::vector<char> &probed)
{
    DurationReader::Outcome outcome;
    for (size_t index = 0; index < results.size(); ++index) {
        if (!probed[index])
            break;
        if (!results[index].ok) {
            outcome.failedIndex = int(index);
            outcome.failure = std::move(results[index]);
            return outcome;
        }
    }
    outcome.seconds.reserve(qsizetype(results.size()));
    for (const DurationProbe::Result &result : results)
        outcome.seconds.append(result.seconds);
    return outcome;
}

} // namespace

DurationReader::DurationReader(DurationProbe &probe, SaveProgress &progress)
    : m_probe(probe)
    , m_progress(progress)
{
}

DurationReader::Outcome DurationReader::read(const QStringList &paths)
{
    const int total = int(paths.size());
    std::vector<DurationProbe::Result> results(static_cast<size_t>(total));
    std::vector<char> probed(static_cast<size_t>(total), 0);
    std::atomic<int> next{0};
    std::atomic<bool> stop{false};
    // Apart from `stop`: a failure lets the probes already running finish, so the failure
    // of the lowest position is the one reported; a cancel stops them all.
    std::atomic<bool> cancel{false};

    m_progress.start(total);
    // Progress and the end of the work reach this thread as queued calls on `context`;
    // whatever is still queued when it goes is dropped with it.
    QObject context;
    QEventLoop loop;
    int done = 0;
    int running = std::clamp(m_probe.parallelism(), 1, std::max(total, 1));
    const int workers = running;
    const bool withEvents = QCoreApplication::instance() != nullptr;

    // The user's cancel arrives as an event; a slow probe may leave long gaps between
    // the progress calls, so it is looked for on a timer too.
    const auto checkCancel = [&] {
        if (m_progress.cancelled()) {
            cancel.store(true);
            stop.store(true);
        }
    };

    auto work = [&] {
        for (;;) {
            if (stop.load())
                break;
            const int index = next.fetch_add(1);
            if (index >= total)
                break;
            DurationProbe::Result result;
            try {
                result = m_probe.probeUntil(paths.at(index), cancel);
            } catch (...) {
                result.ok = false;
                result.errorNumber = DurationProbe::MediaFailure;
                result.description = QStringLiteral("The duration could not be read (") + paths.at(index)
                    + QLatin1Char(')');
            }
            if (!result.ok)
                stop.store(true);
            results[size_t(index)] = std::move(result);
            probed[size_t(index)] = 1;
            if (withEvents) {
                QMetaObject::invokeMethod(&context, [&] {
                    m_progress.setDone(++done);
                    checkCancel();
                }, Qt::QueuedConnection);
            }
        }
        if (withEvents) {
            QMetaObject::invokeMethod(&context, [&] {
                if (--running == 0)
                    loop.quit();
            }, Qt::QueuedConnection);
        }
    };

    QTimer poll;
    poll.setInterval(kCancelPoll);
    QObject::connect(&poll, &QTimer::timeout, &context, checkCancel);

    std::vector<std::thread> threads;
    threads.reserve(size_t(workers));
    for (int i = 0; i < workers; ++i)
        threads.emplace_back(work);
    if (withEvents && total > 0) {
        poll.start();
        loop.exec(m_progress.cancellable() ? QEventLoop::AllEvents : QEventLoop::ExcludeUserInputEvents);
        poll.stop();
    }
    for (std::thread &thread : threads)
        thread.join();
    checkCancel();
    m_progress.finish();

    if (cancel.load()) {
        Outcome outcome;
        outcome.cancelled = true;
        return outcome;
    }
    return outcomeOf(results, probed);
}

} // namespace kiro
