#pragma once

#include "logic/search/searchstream.h"
#include "logic/searchfile/firstsearch.h"

#include <QString>

#include <memory>
#include <optional>
#include <thread>

namespace trawlex {
class FS;
}

namespace kiro {

// Walks `dir` for `exts` with `fs` on a thread of its own, writing what it finds, says
// and shows to `stream`, which it ends when the walk is over (a start folder gone, or
// memory run out, ends it with what was found). `keep` is held by the thread for its
// whole life: whatever `fs` belongs to, when nothing else may outlive the walk. A
// `yielding` walk, and the threads it reads ahead with, run at a lower priority (a nice
// value of 10) to the end, since an unprivileged thread cannot raise it again.
std::jthread walkInto(trawlex::FS &fs, std::shared_ptr<SearchStream> stream, const QString &dir,
                      const QString &exts, std::shared_ptr<const void> keep = {}, bool yielding = false);

// A start-up search file's first search, walked while the program is still starting:
// the same walk that SearchRun starts, into a stream that nobody reads yet, yielding to
// the start itself (on two cores, walking at full priority showed the window 20 ms
// later). The first start of a search takes it over when it asks for the same folder
// and filter, and then shows it from its beginning, exactly as a walk of its own: only
// the wait is shorter. Any other first start leaves it, and it is stopped. A search file
// ends with its list sorted, and the weights of the collation a long list is sorted by
// are derived meanwhile too (DisplayOrder::prepareAhead). Lives on one thread (the
// window's).
class SearchAhead {
public:
    // Starts walking `search` into `built` (the list names the entries again when its
    // mode differs from the builder's by then), with a search control of its own that
    // reads the real file system as the player's does.
    SearchAhead(const DescribedSearch &search, PlayListBuilder built);
    // The same with `fs` (tests give it the reader of the run that is to take over).
    SearchAhead(const DescribedSearch &search, PlayListBuilder built, std::shared_ptr<trawlex::FS> fs);
    // Stops a walk nobody took and waits for its thread, which ends soon once stopped.
    ~SearchAhead();
    SearchAhead(const SearchAhead &) = delete;
    SearchAhead &operator=(const SearchAhead &) = delete;

    struct Walk {
        std::shared_ptr<SearchStream> stream;
        std::jthread thread;
    };
    // The walk, at the first call, when it is one of `dir` for `exts`; otherwise nothing,
    // and from then on nothing: a walk not taken by the first start is stopped.
    std::optional<Walk> take(const QString &dir, const QString &exts);
    // Stops a walk that no start has taken yet: the start-up step is over without it.
    // Nothing is taken afterwards.
    void stop();

private:
    // Stops the walk and lets go of what it found; its thread is joined at the end.
    void abandon();

    DescribedSearch m_search;
    std::shared_ptr<SearchStream> m_stream;
    std::jthread m_thread;
    std::jthread m_sortAhead;
    bool m_asked = false;
};

} // namespace kiro
