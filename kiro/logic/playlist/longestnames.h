#pragma once

#include <QList>

namespace kiro {

class PlayList;

// The indexes of the `limit` entries of `list` whose display names have the most
// characters, in list order; every index when the list has at most `limit` entries.
// Ties at the shortest length taken go to the earlier entries. Two passes over the list
// and memory for the lengths' histogram, however long the list.
QList<int> longestDisplayNames(const PlayList &list, int limit);

} // namespace kiro
