#pragma once

#include "interfaces/busypointer.h"
#include "interfaces/searchhost.h"
#include "logic/search/searchstream.h"

#include <QObject>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace trawlex {
class FS;
}

namespace kiro {

class MessageBoxes;
class SearchAhead;
class PlayList;
class FileTests;
struct SearchState;

// What a search run works on. Every reference must outlive the SearchRun.
struct SearchRunContext {
    SearchHost &host;          // the main window
    PlayList &list;            // the play list
    SearchState &search;       // `Exts` and `SDir`
    QStringList &lstRaw;       // the hidden result list; the found entries bypass it, so it stays empty
    trawlex::FS &FS;           // the file-search control; its message sink shows the search's messages
    const FileTests &quellin;  // `FolderExists`
    MessageBoxes &messages;    // the clear-first question
    BusyPointer &pointer;      // the hourglass
    // A walk started ahead of the first search, which takes it over when it is the same
    // search; may be null. Must outlive the SearchRun.
    SearchAhead *ahead = nullptr;
};

// The search run `Reload`: fills the play list from a search of `SDir` for `Exts`.
//
// The walk runs on a worker thread. What it shows (progress captions, messages) and what
// it finds reach this object's thread in the order the walk produced them, and only
// there touch the host, the message sink and the list; the thread never runs a nested
// event loop for it; it takes what the walk wrote in batches, every SearchStream::kGather.
// A search that ends within kWaitAtStart is shown in full before
// Reload returns, so a small search looks exactly as it always did; a longer one goes on
// from the event loop, in slices of at most kSlice, so the window repaints, resizes and
// answers its desktop controls meanwhile.
class SearchRun : public QObject {
    Q_OBJECT
public:
    // How long Reload waits for the walk before leaving the rest to the event loop.
    static constexpr std::chrono::milliseconds kWaitAtStart{50};
    // The longest the event loop is held for showing what the walk did.
    static constexpr std::chrono::milliseconds kSlice{10};

    explicit SearchRun(const SearchRunContext &context, QObject *parent = nullptr);
    // Stops every walk still running and waits for its thread.
    ~SearchRun() override;

    // Searches `SDir` for `Exts` and puts the found paths at the top of the list, in
    // search order, ahead of the entries already there.
    //
    // AskQ true (Refresh, the search dialog's OK): a missing `SDir` opens the search
    // dialog through the host instead; a non-empty list first asks "Do you want to
    // clear the list first?" (title "Search", Yes/No/Cancel, question icon): Cancel
    // returns with nothing changed, Yes runs the host's Clear list, No keeps the
    // entries. AskQ false (search files): a missing `SDir` does nothing, nothing is
    // asked.
    //
    // During the search the hourglass shows, the window is disabled and the window's
    // caption shows the progress; the window is enabled again as soon as the walk is
    // over, the hourglass stays until the end. Afterwards `lstRaw` is empty, the first
    // entry is selected when the list is not empty, and listFilled() has been emitted.
    // All of this has happened when Reload returns, unless the search was still running
    // after kWaitAtStart: it then ends later, from the event loop, and searchFinished()
    // tells when.
    //
    // A start folder that vanished after the check ends the search with nothing found;
    // the run then finishes as usual. Other exceptions (memory, or thrown by the host,
    // the message sink or a receiver of listFilled()) pass to the caller of Reload, with
    // the window enabled, the arrow back and searchFinished() emitted; in a search that
    // ends from the event loop they end the run the same way and go no further.
    //
    // While a search runs, a Reload(false) (the next search of a search file) waits its
    // turn with the `SDir` and `Exts` of the moment, its folder looked for when its turn
    // comes; Reload(true) returns at once without doing anything.
    void Reload(bool AskQ);

    // True from the moment the hourglass shows until the run has ended; a window that
    // is asked to close meanwhile should wait for searchFinished().
    bool isRunning() const { return m_running; }

    // Ends the running search where the window is in it: what the window has already
    // shown is kept and brought in, nothing after it is shown, and the walk is told to
    // stop (its thread ends by itself, soon). Searches waiting their turn are dropped and
    // every Reload returns at once until the outermost Reload or Batch has ended and no
    // search is left, so the searches of a search file still to come are skipped. Does
    // nothing while no search runs.
    void requestStop();
    bool stopRequested() const { return m_stop; }

    // Calls then(stopped) once every search started or waiting has ended: at once when
    // none is, otherwise after the last one's searchFinished(). stopped tells whether a
    // stop was requested meanwhile.
    void whenSearched(std::function<void(bool stopped)> then);

    // Holds a stop requested during one of several searches (a search file) until the
    // whole batch has ended. The run must outlive it.
    class Batch {
    public:
        explicit Batch(SearchRun &run);
        ~Batch();
        Batch(const Batch &) = delete;
        Batch &operator=(const Batch &) = delete;

    private:
        SearchRun &m_run;
    };

Q_SIGNALS:
    // Emitted while a run ends, the results in the list and the first entry selected,
    // the hourglass still showing: the window brings its menus and title bar into line
    // (the title still shows the last progress text).
    void listFilled();
    // Emitted after every run that reached the search, once the hourglass is gone and
    // isRunning() is false.
    void searchFinished();

private:
    // A search waiting its turn, or (then set) a call for whenSearched.
    struct Pending {
        QString dir;
        QString exts;
        std::function<void(bool)> then;
    };
    // A stopped walk's thread, left to end by itself.
    struct Retired {
        std::shared_ptr<SearchStream> stream;
        std::jthread thread;
    };

    // Starts a walk and shows it until it ends or kWaitAtStart has passed.
    void start(const QString &dir, const QString &exts);
    // Shows what the walk did, in order, until until. True when the run is over: the
    // walk ended and everything was shown, or a stop was requested.
    bool consume(std::chrono::steady_clock::time_point until);
    void show(const SearchEvent &event);
    // Continues a run from the event loop.
    void deliver();
    void postDeliver();
    // Ends the run with what the window accepted.
    void finish();
    // Ends a run that failed, without bringing anything in; never throws.
    void abandon() noexcept;
    void stopWalk();
    void runPending();

    void enter() { ++m_depth; }
    void leave();
    void settleStop();

    SearchRunContext m_context;
    bool m_running = false;
    bool m_stop = false;
    int m_depth = 0;

    std::shared_ptr<SearchStream> m_stream;
    std::jthread m_worker;
    std::vector<Retired> m_retired;
    std::deque<SearchEvent> m_events;
    size_t m_accepted = 0;
    std::optional<BusyGuard> m_busy;
    std::optional<SearchWindowDisabledGuard> m_disabled;
    // Takes what the walk wrote meanwhile, every SearchStream::kGather while a run goes on
    // from the event loop: the walk itself wakes the window only at its end.
    QTimer m_gather;
    // Set while events are shown: a message box's own event loop may call deliver().
    bool m_delivering = false;
    bool m_deliverAgain = false;
    bool m_runningPending = false;
    std::deque<Pending> m_pending;
};

} // namespace kiro
