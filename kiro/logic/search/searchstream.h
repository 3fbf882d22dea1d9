#pragma once

#include "logic/playlist/playlist.h"

#include "trawlex/messagesink.h"
#include "trawlex/resultlist.h"
#include "trawlex/statuscaption.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <span>
#include <stop_token>

namespace kiro {

// One thing a search on a worker thread did, for the window's thread to show.
struct SearchEvent {
    enum class Kind { Caption, Results, Message };
    Kind kind = Kind::Caption;
    QString text;        // Caption: the progress text; Message: the message
    qsizetype count = 0; // Results: how many more found entries, following the last ones
};

// The one way from a search's worker thread to the window's thread. The walk writes to
// it through trawlex's interfaces on the worker; the window takes what was written, in
// the order it was written, and at the end the found entries it accepted. A folder's
// files and consecutive results make one event, so they reach the window in batches.
//
// The worker never wakes the window for an event: the window takes what gathered every
// kGather (waitUntil, or a timer of its own), so a walk that writes thousands of events
// a second costs a handful of wake-ups. Only the worker's end wakes it at once.
class SearchStream final : public trawlex::ResultList,
                           public trawlex::StatusCaption,
                           public trawlex::MessageSink {
public:
    // How long the window leaves the worker's events to gather before it takes them.
    static constexpr std::chrono::milliseconds kGather{5};

    // The found entries go into built (from PlayList::builder()).
    explicit SearchStream(PlayListBuilder built);

    // Worker side. AddItem returns false only when memory ran out (the list is "full");
    // AddItems takes the texts under one lock, adding none once stop is requested, and
    // ends where memory ran out; once the window closed the stream everything is
    // dropped. showMessage returns at once: the window shows the message when it comes
    // to it.
    bool AddItem(const QString &text) override;
    Added AddItems(std::span<const QString> texts, const std::stop_token &stop) override;
    void setCaption(const QString &caption) override;
    void showMessage(const QString &text) override;
    // The worker is done: nothing more will be written.
    void end();

    // Window side. wake is called, from any thread, once the worker ended; at once when
    // it already has and nobody was told since the last take().
    void setWaker(std::function<void()> wake);
    // Appends the waiting events to out in order. Returns true once the worker has ended
    // and every event was taken.
    bool take(std::deque<SearchEvent> &out);
    // Blocks until the worker ended, or events waited kGather, or until deadline;
    // returns whether something is there to take.
    bool waitUntil(std::chrono::steady_clock::time_point deadline);
    // Drops whatever the worker writes from now on and returns the first accepted found
    // entries. Call once.
    PlayListBuilder close(size_t accepted);
    // Whether the worker has ended.
    bool ended() const;

private:
    // Adds one event; call with the lock held.
    void push(SearchEvent &&event);
    // Counts added more found entries, following the last ones; call with the lock held.
    void pushResults(qsizetype added);

    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<SearchEvent> m_events;
    PlayListBuilder m_built;
    std::function<void()> m_wake;
    bool m_told = false;
    bool m_ended = false;
    bool m_closed = false;
};

} // namespace kiro
