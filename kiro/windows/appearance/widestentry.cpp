/*
 * Measures only the candidate names in pixels and keeps the widest so far. The strict comparison
 * leaves the first of equal widths, and -1 survives when nothing is measured.
 */
#include "windows/appearance/widestentry.h"

#include "logic/playlist/longestnames.h"
#include "logic/playlist/playlist.h"

#include <QFontMetrics>

namespace kiro {

int widestEntry(const PlayList &list, const QFontMetrics &metrics)
{
    int widest = -1;
    int widestPixels = -1;
    for (const int index : longestDisplayNames(list, kWidestCandidates)) {
        const int pixels = metrics.horizontalAdvance(list.Display(index));
        if (pixels > widestPixels) {
            widestPixels = pixels;
            widest = index;
        }
    }
    return widest;
}

} // namespace kiro
