/*
 * Keeps the mark and the failures as persistent indexes and turns them into style options when an
 * entry is drawn. Signals from the playback, the player and the list change that state, and each
 * change asks the view to redraw the rows concerned. Measuring goes through initStyleOption as
 * drawing does, so both work from the same text and font.
 */
#include "windows/mainwindow/playingmarker.h"

#include "interfaces/mediaplayer.h"
#include "logic/playback/playback.h"
#include "logic/playlist/playlist.h"
#include "windows/mainwindow/panelwiring.h"

#include <QApplication>
#include <QIcon>
#include <QListView>

#include <utility>

namespace kiro {

PlayingMarker *PlayingMarker::attach(QListView *view, PlayList &list, Playback &playback, MediaPlayer &player)
{
    auto *marker = new PlayingMarker(view);
    view->setItemDelegate(marker);
    QObject::connect(&playback, &Playback::playingEntryChanged, marker, [marker, &list](int entry) {
        // An entry outside the list, such as -1, or 5 in a list of 5, gives an invalid index,
        // which clears the mark.
        marker->setPlaying(entry >= 0 && entry < list.count() ? list.index(entry) : QModelIndex());
    });
    QObject::connect(&player, &MediaPlayer::playStateChanged, marker, [marker, &player](int, int current) {
        if (current == int(PlayState::Stopped) && player.lastStopWasFailure())
            marker->markPlayingFailed();
    });
    connectListEdits(list, marker, [marker] { marker->clearFailed(); });
    return marker;
}

void PlayingMarker::setPlaying(const QModelIndex &index)
{
    if (m_playing == index)
        return;
    const QModelIndex before = m_playing;
    m_playing = index;
    // Both rows need a redraw: the old one to lose the mark, the new one to gain it.
    refresh(before);
    refresh(index);
}

void PlayingMarker::markPlayingFailed()
{
    if (m_playing.isValid() && !isFailed(m_playing)) {
        m_failed.append(m_playing);
        refresh(m_playing);
    }
}

void PlayingMarker::clearFailed()
{
    // The list is emptied before the redraws are asked for, so isFailed already answers false;
    // entries removed meanwhile have invalid indexes, which refresh skips.
    const QList<QPersistentModelIndex> failed = std::exchange(m_failed, {});
    for (const QPersistentModelIndex &index : failed)
        refresh(index);
}

bool PlayingMarker::isFailed(const QModelIndex &index) const
{
    return index.isValid() && m_failed.contains(QPersistentModelIndex(index));
}

void PlayingMarker::refresh(const QModelIndex &index)
{
    if (auto *view = qobject_cast<QAbstractItemView *>(parent()); view && index.isValid())
        view->update(index);
}

int PlayingMarker::playingRow() const
{
    return m_playing.isValid() ? m_playing.row() : -1;
}

QStyleOptionViewItem PlayingMarker::styleFor(const QStyleOptionViewItem &base, const QModelIndex &index) const
{
    QStyleOptionViewItem option = base;
    initStyleOption(&option, index);
    return option;
}

void PlayingMarker::initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const
{
    // The base fills the option from the model first; called later, it could overwrite the
    // strike-out or the mark.
    QStyledItemDelegate::initStyleOption(option, index);
    if (isFailed(index))
        option->font.setStrikeOut(true);
    if (isPlaying(index))
        addMark(option);
}

void PlayingMarker::addMark(QStyleOptionViewItem *option)
{
    static const QIcon glyph(QStringLiteral(":/icons/play.svg"));
    option->icon = glyph;
    // Without this flag the style would neither draw the icon nor leave room for it.
    option->features |= QStyleOptionViewItem::HasDecoration;
    // The glyph is as tall as the text, so marking an entry keeps the rows' height.
    const int side = option->fontMetrics.height();
    option->decorationSize = QSize(side, side);
    option->font.setBold(true);
}

QSize PlayingMarker::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    // Every entry is measured as if marked: the list's shared column width comes from
    // one entry's size, and any entry may come to be played.
    QStyleOptionViewItem marked = option;
    initStyleOption(&marked, index);
    addMark(&marked);
    const QWidget *widget = marked.widget;
    // The empty size leaves the style to work out the entry's size from the option's icon, text
    // and font.
    const QStyle *style = widget ? widget->style() : QApplication::style();
    return style->sizeFromContents(QStyle::CT_ItemViewItem, &marked, QSize(), widget);
}

} // namespace kiro
