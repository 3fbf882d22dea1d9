/*
 * Character counts narrow the list first, then font measurement picks the winner among the few
 * names left.
 */
#include "windows/appearance/widestentry.h"

#include "logic/playlist/longestnames.h"
#include "logic/playlist/playlist.h"
#include "windows/appearance/namewidths.h"

#include <QFontMetrics>

namespace kiro {

int widestEntry(const PlayList &list, const QFontMetrics &metrics, NameWidths *widths)
{
    int widest = -1;
    int widestPixels = -1;
    for (const int index : longestDisplayNames(list, kWidestCandidates)) {
        const QString name = list.Display(index);
        const int pixels = widths ? widths->advance(metrics, name) : metrics.horizontalAdvance(name);
        // Strictly greater, so the first of equally wide names wins; starting from -1 lets even a
        // zero-width name be chosen.
        if (pixels > widestPixels) {
            widestPixels = pixels;
            widest = index;
        }
    }
    return widest;
}

} // namespace kiro
