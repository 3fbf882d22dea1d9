#include "logic/search/searchrun.h"

#include "interfaces/messageboxes.h"
#include "interfaces/filetests.h"
#include "logic/playlist/playlist.h"
#include "logic/search/searchahead.h"
#include "logic/search/searchstate.h"
#include "logic/search/searchstep.h"

#include "trawlex/fs.h"
#include "trawlex/messagesink.h"

#include <QMetaObject>

#include <algorithm>

namespace kiro {

namespace {

using Clock = std::chrono::steady_clock;

// Sets a flag for its lifetime.
class FlagGuard {
public:
    explicit FlagGuard(bool &flag) : m_flag(flag) { m_flag = true; }
    ~FlagGuard() { m_flag = false; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &m_flag;
};

} // namespace

SearchRun::Batch::Batch(SearchRun &run) : m_run(run)
{
    m_run.enter();
}

SearchRun::Batch::~Batch()
{
    m_run.leave();
}

void SearchRun::leave()
{
    --m_depth;
    settleStop();
}

// A stop holds until nothing of the batch it ended is left.
void SearchRun::settleStop()
{
    if (m_depth == 0 && !m_running && m_pending.empty())
        m_stop = false;
}

SearchRun::SearchRun(const SearchRunContext &context, QObject *parent)
    : QObject(parent), m_context(context)
{
    m_gather.setSingleShot(true);
    m_gather.setTimerType(Qt::PreciseTimer);
    m_gather.setInterval(SearchStream::kGather);
    connect(&m_gather, &QTimer::timeout, this, [this] { deliver(); });
}

SearchRun::~SearchRun()
{
    // The walks read through the file-search control, which goes with the window.
    m_worker.request_stop();
    for (Retired &retired : m_retired)
        retired.thread.request_stop();
    if (m_worker.joinable())
        m_worker.join();
    m_retired.clear();
}

void SearchRun::requestStop()
{
    if (!m_running)
        return;
    m_stop = true;
    std::erase_if(m_pending, [](const Pending &pending) { return !pending.then; });
    m_worker.request_stop();
    // Showing stops at the next event; between events, the run ends from the loop.
    if (!m_delivering)
        postDeliver();
}

void SearchRun::whenSearched(std::function<void(bool stopped)> then)
{
    if (!m_running && m_pending.empty()) {
        then(m_stop);
        return;
    }
    m_pending.push_back({QString(), QString(), std::move(then)});
}

void SearchRun::Reload(bool AskQ)
{
    if (m_stop)
        return;
    if (m_running) {
        // The window is disabled while a search runs: only a search file's next search
        // comes in now, and it takes its turn.
        if (!AskQ)
            m_pending.push_back({m_context.search.SDir, m_context.search.Exts, {}});
        return;
    }
    Batch batch(*this);

    if (!m_context.quellin.FolderExists(m_context.search.SDir)) {
        if (AskQ)
            m_context.host.openSearchDialog();
        return;
    }

    if (AskQ && !m_context.list.isEmpty()) {
        const MessageBoxes::Answer answer = m_context.messages.show(
            QStringLiteral("Search"), QStringLiteral("Do you want to clear the list first?"),
            MessageBoxes::Buttons::YesNoCancel, MessageBoxes::Icon::Question);
        if (answer == MessageBoxes::Answer::Yes)
            m_context.host.clearList();
        else if (answer != MessageBoxes::Answer::No)
            return;
    }

    start(m_context.search.SDir, m_context.search.Exts);
}

void SearchRun::start(const QString &dir, const QString &exts)
{
    // Walks stopped earlier that have ended by now need no keeping.
    std::erase_if(m_retired, [](const Retired &retired) { return retired.stream->ended(); });

    m_running = true;
    m_accepted = 0;
    m_events.clear();
    try {
        m_busy.emplace(m_context.pointer);
        m_disabled.emplace(m_context.host);
        // A walk started ahead for this very search is shown as if started here.
        std::optional<SearchAhead::Walk> ahead;
        if (m_context.ahead)
            ahead = m_context.ahead->take(dir, exts);
        if (ahead) {
            m_stream = std::move(ahead->stream);
            m_worker = std::move(ahead->thread);
        } else {
            m_stream = std::make_shared<SearchStream>(m_context.list.builder());
            m_worker = walkInto(m_context.FS, m_stream, dir, exts);
        }
    } catch (...) {
        abandon();
        throw;
    }

    const Clock::time_point deadline = Clock::now() + kWaitAtStart;
    for (;;) {
        bool over = false;
        try {
            FlagGuard delivering(m_delivering);
            over = consume(deadline);
        } catch (...) {
            abandon();
            throw;
        }
        if (over) {
            finish();
            return;
        }
        if (Clock::now() >= deadline || (m_events.empty() && !m_stream->waitUntil(deadline)))
            break;
    }

    // Too long to wait for: the rest comes through the event loop.
    SearchStream *stream = m_stream.get();
    m_stream->setWaker([this, stream] {
        QMetaObject::invokeMethod(this, [this, stream] {
            if (m_stream.get() == stream)
                deliver();
        }, Qt::QueuedConnection);
    });
    if (!m_events.empty())
        postDeliver();
    else
        m_gather.start();
}

bool SearchRun::consume(Clock::time_point until)
{
    bool ended = m_stream->take(m_events);
    bool lookedAgain = false;
    for (;;) {
        switch (nextSearchStep(m_stop, !m_events.empty(), ended, Clock::now() < until)) {
        case SearchStep::Finish:
            return true;
        case SearchStep::Yield:
            return false;
        case SearchStep::Wait:
            // What was shown took time: the walk may have gone on meanwhile.
            if (lookedAgain)
                return false;
            ended = m_stream->take(m_events);
            lookedAgain = true;
            break;
        case SearchStep::Show:
            show(m_events.front());
            m_events.pop_front();
            lookedAgain = false;
            break;
        }
    }
}

void SearchRun::show(const SearchEvent &event)
{
    switch (event.kind) {
    case SearchEvent::Kind::Caption:
        m_context.host.setCaption(event.text);
        break;
    case SearchEvent::Kind::Results:
        m_accepted += size_t(event.count);
        break;
    case SearchEvent::Kind::Message:
        m_context.FS.messageSink().showMessage(event.text);
        break;
    }
}

void SearchRun::postDeliver()
{
    QMetaObject::invokeMethod(this, [this] { deliver(); }, Qt::QueuedConnection);
}

void SearchRun::deliver()
{
    if (!m_running)
        return;
    if (m_delivering) {
        m_deliverAgain = true;
        return;
    }
    bool over = false;
    try {
        FlagGuard delivering(m_delivering);
        m_deliverAgain = false;
        over = consume(Clock::now() + kSlice);
    } catch (...) {
        // Nothing may leave a queued call: the run ends as a failed one does.
        abandon();
        runPending();
        return;
    }
    if (over) {
        try {
            finish();
        } catch (...) {
            // The run has ended all the same; a receiver's failure goes no further.
        }
        runPending();
        return;
    }
    if (!m_events.empty() || m_deliverAgain)
        postDeliver();
    else
        m_gather.start();
}

void SearchRun::stopWalk()
{
    if (!m_worker.joinable())
        return;
    m_worker.request_stop();
    if (m_stream && !m_stream->ended()) {
        // Its thread ends once the walk notices; the window need not wait for that.
        m_retired.push_back({m_stream, std::move(m_worker)});
        m_worker = std::jthread();
    } else {
        m_worker.join();
    }
}

void SearchRun::finish()
{
    m_gather.stop();
    PlayListBuilder built = m_stream->close(m_accepted);
    stopWalk();
    m_stream.reset();
    m_events.clear();
    m_disabled.reset();

    PlayList &list = m_context.list;
    try {
        // One insertion for the whole result keeps a large search linear.
        list.insertBuilt(0, std::move(built));
        if (!list.isEmpty())
            list.select(0);
        Q_EMIT listFilled();
    } catch (...) {
        m_busy.reset();
        m_running = false;
        Q_EMIT searchFinished();
        settleStop();
        throw;
    }
    m_busy.reset();
    m_running = false;
    Q_EMIT searchFinished();
    settleStop();
}

void SearchRun::abandon() noexcept
{
    m_gather.stop();
    if (m_stream)
        m_stream->close(0);
    stopWalk();
    m_stream.reset();
    m_events.clear();
    m_disabled.reset();
    m_busy.reset();
    m_running = false;
    try {
        Q_EMIT searchFinished();
    } catch (...) {
        // A failed run has nothing more to report.
    }
    settleStop();
}

// Takes the searches that waited their turn, one at a time.
void SearchRun::runPending()
{
    if (m_runningPending)
        return;
    FlagGuard running(m_runningPending);
    try {
        while (!m_running && !m_pending.empty()) {
            Pending next = std::move(m_pending.front());
            m_pending.pop_front();
            if (next.then) {
                next.then(m_stop);
                continue;
            }
            if (m_stop || !m_context.quellin.FolderExists(next.dir))
                continue;
            start(next.dir, next.exts);
        }
    } catch (...) {
        // Called from the event loop, where nothing may leave: what failed has ended.
    }
    settleStop();
}

} // namespace kiro
