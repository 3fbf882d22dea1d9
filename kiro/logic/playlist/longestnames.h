#pragma once

#include <QList>

namespace kiro {

class PlayList;

// The indexes of the `limit` entries of `list` whose display names have the most
// characters, in list order; every index when the list has at most `limit` entries.
// Ties at the shortest length taken go to the earlier entries. Each name's size is
// asked for once in lists of up to 200,000 entries (kept meanwhile), three times in
// longer ones, whose names are read in place; memory for the lengths' histogram besides.
QList<int> longestDisplayNames(const PlayList &list, int limit);

} // namespace kiro
