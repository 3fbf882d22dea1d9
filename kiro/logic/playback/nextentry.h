#pragma once

#include <QList>

#include <functional>

namespace kiro {

// The choice of what plays, apart from acting on it: these functions change nothing and
// ask the outside nothing beyond the one random value they may draw.

struct OrderModes {
    bool repeat = false;
    bool random = false;
};

// The play list as the choice sees it.
struct RoundView {
    int count = 0;                   // entries in the list
    int selected = -1;               // the selected entry; -1 only when count is 0
    std::function<bool(int)> played; // whether an entry was played in this round (RandomDone)
    int unplayed = 0;                // entries not played in this round
};

// What to do next. `entry` is a position in the list when the act names one.
struct OrderStep {
    enum class Act {
        Refresh,     // nothing starts; the commands are brought up to date
        Restart,     // Repeat: start as the Play command does (startEntry decides)
        PlayNext,    // select `entry`, then start as the Play command does
        PlayPicked,  // select `entry`, mark it played and load it (a random continuation)
        PlayBack,    // select `entry` and play it as chosen, without a pick or a mark
        Stop,        // the round is over: stop and clear every mark
        Nothing,     // nothing to do at all
    };
    Act act = Act::Nothing;
    int entry = -1;

    bool operator==(const OrderStep &) const = default;
};

// The position 1 + floor(u * n) of the one-based pick, as a zero-based position in
// 0..n-1; u in [0, 1). Rounding that carries u * n up to n gives n - 1.
int pickPosition(double u, int n);

// The entry the Play command starts. With Random on and `randomFree` true, a draw over
// every entry, played or not, which is also marked played; otherwise the selected entry,
// unmarked. `draw` is called at most once, and only for a random pick.
struct StartChoice {
    int entry = -1;
    bool mark = false;
    bool operator==(const StartChoice &) const = default;
};
StartChoice startEntry(OrderModes modes, bool randomFree, const RoundView &list,
                       const std::function<double()> &draw);

// What the end of the loaded file leads to. An empty list: Refresh. Repeat: Restart.
// Sequential: PlayNext with the entry after the selected one, or Refresh after the last.
// Random: PlayPicked with an entry drawn uniformly among the unplayed ones (one draw; the
// k-th unplayed entry in list order for k = floor(u * unplayed)), or Stop when every
// entry was played. `draw` is called at most once, and only for that pick.
OrderStep nextEntry(OrderModes modes, const RoundView &list, const std::function<double()> &draw);

// The Previous command. With Random on and `played` ending in the selected entry (the
// entries the random order played in this round, oldest first), PlayBack with the one
// played before it. Otherwise PlayBack with the entry above the selected one, or Nothing
// when the first entry (or none) is selected.
OrderStep previousEntry(OrderModes modes, const RoundView &list, const QList<int> &played);

} // namespace kiro
