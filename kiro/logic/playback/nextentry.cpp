/*
 * Chooses what plays from the modes, a view of the list and at most one random draw, and leaves
 * carrying it out to the caller. Random choices turn the draw into a position through
 * pickPosition(), which nextEntry() then maps onto the unplayed entries.
 */
#include "logic/playback/nextentry.h"

#include <algorithm>

namespace kiro {

namespace {

// The k-th entry (from 0) that was not played in this round, or -1.
int nthUnplayed(const RoundView &list, int k)
{
    for (int i = 0; i < list.count; ++i) {
        // k drops only at unplayed entries: with 0 and 2 played and k = 1, entry 1 lowers k to 0
        // and entry 3 is returned.
        if (!list.played(i) && k-- == 0)
            return i;
    }
    return -1;
}

} // namespace

int pickPosition(double u, int n)
{
    // n must be at least 1, or the upper bound falls below the lower. For u = 0.5 and n = 5 the
    // result is int(2.5) = 2.
    return std::clamp(int(u * n), 0, n - 1);
}

StartChoice startEntry(OrderModes modes, bool randomFree, const RoundView &list,
                       const std::function<double()> &draw)
{
    if (list.count == 0)
        return {};
    if (randomFree && modes.random)
        return {pickPosition(draw(), list.count), true};
    return {list.selected, false};
}

OrderStep nextEntry(OrderModes modes, const RoundView &list, const std::function<double()> &draw)
{
    using Act = OrderStep::Act;
    if (list.count == 0)
        return {Act::Refresh, -1};
    // Tested before Random, so with both on the marks do not end the round.
    if (modes.repeat)
        return {Act::Restart, -1};
    if (!modes.random) {
        if (list.selected < list.count - 1)
            return {Act::PlayNext, list.selected + 1};
        return {Act::Refresh, -1};
    }
    if (list.unplayed <= 0)
        return {Act::Stop, -1};
    const int entry = nthUnplayed(list, pickPosition(draw(), list.unplayed));
    // The count of unplayed entries disagreeing with the marks would leave nothing to pick.
    if (entry < 0)
        return {Act::Stop, -1};
    return {Act::PlayPicked, entry};
}

OrderStep previousEntry(OrderModes modes, const RoundView &list, const QList<int> &played)
{
    using Act = OrderStep::Act;
    if (list.count == 0 || list.selected < 0)
        return {};
    // With 4, 1, 7 played and 7 selected, this goes back to 1; if another entry is selected, the
    // list order decides.
    if (modes.random && played.size() >= 2 && played.last() == list.selected) {
        const int before = played.at(played.size() - 2);
        if (before >= 0 && before < list.count)
            return {Act::PlayBack, before};
    }
    if (list.selected > 0)
        return {Act::PlayBack, list.selected - 1};
    return {};
}

} // namespace kiro
