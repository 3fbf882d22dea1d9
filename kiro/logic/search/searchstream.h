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
// the order it was written, and at the end the found entries it accepted. Consecutive
// results make one event, so they reach the window in batches.
class SearchStream final : public trawlex::ResultList,
                           public trawlex::StatusCaption,
                           public trawlex::MessageSink {
public:
    // The found entries go into built (from PlayList::builder()).
    explicit SearchStream(PlayListBuilder built);

    // Worker side. AddItem returns false only when memory ran out (the list is "full");
    // once the window closed the stream everything is dropped. showMessage returns at
    // once: the window shows the message when it comes to it.
    bool AddItem(const QString &text) override;
    void setCaption(const QString &caption) override;
    void showMessage(const QString &text) override;
    // The worker is done: nothing more will be written.
    void end();

    // Window side. wake is called, from any thread, when events wait or the worker ended
    // and nobody was told since the last take(); called at once when that is already so.
    void setWaker(std::function<void()> wake);
    // Appends the waiting events to out in order. Returns true once the worker has ended
    // and every event was taken.
    bool take(std::deque<SearchEvent> &out);
    // Blocks until an event waits or the worker ended, or until deadline; returns
    // whether something is there to take.
    bool waitUntil(std::chrono::steady_clock::time_point deadline);
    // Drops whatever the worker writes from now on and returns the first accepted found
    // entries. Call once.
    PlayListBuilder close(size_t accepted);
    // Whether the worker has ended.
    bool ended() const;

private:
    // Adds event (merging results) and returns the waker to call, if any.
    std::function<void()> push(SearchEvent &&event);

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
