#pragma once

#include <QList>
#include <QPersistentModelIndex>
#include <QStyledItemDelegate>

class QListView;

namespace kiro {

class MediaPlayer;
class Playback;
class PlayList;

// Draws the list's entries, the one handed to the player with a play glyph and in bold,
// which the selection's highlight does not replace. The entry is followed through sorts,
// display-mode switches and insertions by a persistent index; removing it, or a new list,
// takes the mark away. Entries that failed to play are struck through until the next
// edit of the list (entries added, removed or replaced, or a new list).
class PlayingMarker : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Installs a marker as `view`'s delegate and keeps it on the entry `playback` hands to
    // the player. `list` is the view's model; all four must outlive the view's delegate.
    // Call it before `playback` is connected to `player`, so that a failure is seen while
    // the failed entry is still the marked one.
    static PlayingMarker *attach(QListView *view, PlayList &list, Playback &playback, MediaPlayer &player);

    // Marks the entry at `index` (of the view's model); an invalid index clears the mark.
    void setPlaying(const QModelIndex &index);
    // The marked entry's present row; -1 when none is marked.
    int playingRow() const;
    // True when `index` is the marked entry.
    bool isPlaying(const QModelIndex &index) const { return m_playing.isValid() && index == m_playing; }
    // Marks the entry playing now as failed; clearFailed() forgets every such mark.
    void markPlayingFailed();
    void clearFailed();
    bool isFailed(const QModelIndex &index) const;
    // How the entry at `index` is drawn: `base` with the mark when it is the marked one.
    QStyleOptionViewItem styleFor(const QStyleOptionViewItem &base, const QModelIndex &index) const;

    // The size of the entry at `index` as it would be drawn marked, whether it is or not.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override;

private:
    static void addMark(QStyleOptionViewItem *option);
    void refresh(const QModelIndex &index);

    QPersistentModelIndex m_playing;
    QList<QPersistentModelIndex> m_failed;
};

} // namespace kiro
