#pragma once

#include "logic/playlist/listchange.h"

#include <QObject>
#include <QPersistentModelIndex>

namespace kiro {

class Playback;
class PlayList;
class PlayingMarker;
class frmSml;

// Keeps the compact window's playing mark on its label in step with the list's: the
// label names one entry (the one selected when the label was last set), and it is marked
// while that entry is the one the list marks as playing. The entry is followed through
// sorts and edits; once it leaves the list the mark goes.
class CompactMark : public QObject {
    Q_OBJECT
public:
    // Every reference must outlive this object. Connect it after `marker` is attached
    // to `playback`, so that the marker has moved when this one looks.
    CompactMark(frmSml &window, PlayList &list, const PlayingMarker &marker, Playback &playback,
                QObject *parent = nullptr);

    // The label now names the entry at `row`; -1 for none.
    void labelShows(int row);

    // Whether a change of the list of `kinds` may have taken the named entry out of it:
    // paths and a new list may; an order, names and marks keep every entry.
    static bool mayDropEntry(ListChange::Kinds kinds);

private:
    void refresh();

    frmSml &m_window;
    PlayList &m_list;
    const PlayingMarker &m_marker;
    QPersistentModelIndex m_shown;
};

} // namespace kiro
