/*
 * Carries a walk's captions, messages and found entries between two threads, one mutex guarding
 * the shared state. Found texts collect in m_built, while the event queue holds only their counts,
 * in order with captions and messages. Writing an event signals nobody; end() alone notifies a
 * waiter or calls the waker. The window drains the queue with take and finally passes close the
 * count it accepted.
 */
#include "logic/search/searchstream.h"

#include <algorithm>
#include <new>

namespace kiro {

SearchStream::SearchStream(PlayListBuilder built) : m_built(std::move(built)) {}

bool SearchStream::AddItem(const QString &text)
{
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return true;
    try {
        m_built.append(text);
    } catch (const std::bad_alloc &) {
        // The walk then shows its full-list message and ends, as a list out of room.
        return false;
    }
    pushResults(1);
    return true;
}

trawlex::ResultList::Added SearchStream::AddItems(std::span<const QString> texts, const std::stop_token &stop)
{
    std::lock_guard lock(m_mutex);
    if (m_closed)
        return {texts.size(), false};
    if (stop.stop_requested())
        return {};
    // With 10 texts and room for 7, the walk gets {7, true}.
    const size_t added = m_built.append(texts);
    if (added > 0)
        pushResults(qsizetype(added));
    // Short of memory: the walk shows its full-list message and ends.
    return {added, added < texts.size()};
}

void SearchStream::setCaption(const QString &caption)
{
    std::lock_guard lock(m_mutex);
    if (!m_closed)
        push(SearchEvent{SearchEvent::Kind::Caption, caption, 0});
}

void SearchStream::showMessage(const QString &text)
{
    std::lock_guard lock(m_mutex);
    if (!m_closed)
        push(SearchEvent{SearchEvent::Kind::Message, text, 0});
}

void SearchStream::push(SearchEvent &&event)
{
    m_events.push_back(std::move(event));
}

void SearchStream::pushResults(qsizetype added)
{
    // Only the last event can grow, which keeps the order: 3 and then 2 entries make one event of
    // 5, unless a caption came between.
    if (!m_events.empty() && m_events.back().kind == SearchEvent::Kind::Results) {
        m_events.back().count += added;
        return;
    }
    push(SearchEvent{SearchEvent::Kind::Results, QString(), added});
}

void SearchStream::end()
{
    std::function<void()> wake;
    {
        std::lock_guard lock(m_mutex);
        m_ended = true;
        m_changed.notify_all();
        if (!m_told && m_wake) {
            m_told = true;
            wake = m_wake;
        }
    }
    // Called with the lock released: a waker that calls back into the stream would otherwise
    // deadlock.
    if (wake)
        wake();
}

void SearchStream::setWaker(std::function<void()> wake)
{
    bool now = false;
    {
        std::lock_guard lock(m_mutex);
        m_wake = wake;
        m_told = false;
        if (m_wake && m_ended) {
            m_told = true;
            now = true;
        }
    }
    if (now)
        wake();
}

bool SearchStream::take(std::deque<SearchEvent> &out)
{
    std::lock_guard lock(m_mutex);
    m_told = false;
    if (out.empty())
        out.swap(m_events);
    else {
        for (SearchEvent &event : m_events)
            out.push_back(std::move(event));
        m_events.clear();
    }
    // Read under the same lock that emptied the queue, so true means no event is left behind.
    return m_ended;
}

bool SearchStream::waitUntil(std::chrono::steady_clock::time_point deadline)
{
    using Clock = std::chrono::steady_clock;
    std::unique_lock lock(m_mutex);
    for (;;) {
        // Events do not notify, so each round sleeps up to kGather before looking at the queue:
        // one written 1 ms into a round is seen after about 5 ms.
        const Clock::time_point until = std::min(deadline, Clock::now() + kGather);
        if (m_changed.wait_until(lock, until, [this] { return m_ended; }) || !m_events.empty())
            return true;
        if (Clock::now() >= deadline)
            return false;
    }
}

PlayListBuilder SearchStream::close(size_t accepted)
{
    std::lock_guard lock(m_mutex);
    m_closed = true;
    m_wake = nullptr;
    m_events.clear();
    // Cuts off entries the window never accepted: of 12 stored with 9 accepted, the first 9
    // remain.
    m_built.truncate(accepted);
    PlayListBuilder built = std::move(m_built);
    m_built.clear();
    return built;
}

bool SearchStream::ended() const
{
    std::lock_guard lock(m_mutex);
    return m_ended;
}

} // namespace kiro
