#pragma once

#include <QFlags>

#include <memory>
#include <vector>

namespace kiro {

// One change of the play list as PlayList::changed tells it: what changed and on which
// rows. Views keep the model's own signals; everything else that follows the list reads
// this instead, so that "what changed" is decided once, where the change is made.
struct ListChange {
    enum Kind : unsigned {
        // Entries added or removed, or an entry's path replaced. The rows are those added
        // (as numbered after), removed (as numbered before) or replaced.
        Paths = 0x1,
        // The same entries in another order: a sort, a permutation. Every row.
        Order = 0x2,
        // What entries are called changed, not what they are: display names after a
        // display mode switch, names and tool tips from tags. Every row; none when the
        // display mode was switched on an empty list, which is a change all the same.
        Names = 0x4,
        // Random marks set or cleared.
        Marks = 0x8,
        // The whole list replaced at once: cleared, taken out, given back. Every row of
        // the new list (none when it is empty).
        Reset = 0x10,
    };
    Q_DECLARE_FLAGS(Kinds, Kind)

    Kinds kinds;
    // The rows touched, first to last; an empty range (last < first) for none.
    int first = 0;
    int last = -1;
    // With Order: row i now holds the entry that was at (*order)[i], for whoever keeps
    // something per row and would rather move it than make it again. Null otherwise.
    std::shared_ptr<const std::vector<int>> order;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(ListChange::Kinds)

} // namespace kiro
