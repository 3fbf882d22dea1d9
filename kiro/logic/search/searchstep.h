#pragma once

namespace kiro {

// What the window's thread does next with what a search's worker has written.
enum class SearchStep {
    Show,   // show the next event
    Yield,  // give the event loop its turn; the events wait
    Wait,   // nothing to show yet: look again, or wait for the worker
    Finish, // the run is over: bring in what was shown
};

// The step for a stop asked for (stop), events waiting to be shown (waiting), a worker
// that has ended (ended) and time left in the window's slice (timeLeft). A stop ends the
// run before anything more is shown; an ended walk ends it once everything is shown.
constexpr SearchStep nextSearchStep(bool stop, bool waiting, bool ended, bool timeLeft)
{
    if (stop)
        return SearchStep::Finish;
    if (waiting)
        return timeLeft ? SearchStep::Show : SearchStep::Yield;
    return ended ? SearchStep::Finish : SearchStep::Wait;
}

} // namespace kiro
