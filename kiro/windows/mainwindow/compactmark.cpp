/*
 * Works the mark out afresh from the held index and the marker whenever the playing entry changes,
 * the list may have lost entries, or the label names another entry.
 */
#include "windows/mainwindow/compactmark.h"

#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"
#include "windows/appearance/frmsml.h"
#include "windows/mainwindow/playingmarker.h"

namespace kiro {

CompactMark::CompactMark(frmSml &window, PlayList &list, const PlayingMarker &marker, Playback &playback,
                         QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_list(list)
    , m_marker(marker)
{
    connect(&playback, &Playback::playingEntryChanged, this, &CompactMark::refresh);
    // Removing the named entry takes its mark, as in the list.
    connect(&list, &PlayList::changed, this, [this](const ListChange &change) {
        if (mayDropEntry(change.kinds))
            refresh();
    });
}

bool CompactMark::mayDropEntry(ListChange::Kinds kinds)
{
    return kinds.testAnyFlags(ListChange::Paths | ListChange::Reset);
}

void CompactMark::labelShows(int row)
{
    // A persistent index moves with its row and turns invalid when that row is removed.
    m_shown = row >= 0 && row < m_list.count() ? QPersistentModelIndex(m_list.index(row)) : QPersistentModelIndex();
    refresh();
}

void CompactMark::refresh()
{
    // Validity is tested first, so the marker is not asked about an entry that is gone.
    m_window.setPlayingMark(m_shown.isValid() && m_marker.isPlaying(m_shown));
}

} // namespace kiro
