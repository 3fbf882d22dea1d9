/*
 * Redraws the whole viewport whenever the text or the rows change, since the hint spans the full
 * area while the base view may repaint only part of it. paintEvent then decides from the model's
 * present row count.
 */
#include "windows/mainwindow/playlistview.h"

#include <QPainter>

namespace kiro {

void PlayListView::setEmptyHint(const QString &text)
{
    m_emptyHint = text;
    viewport()->update();
}

bool PlayListView::emptyHintShown() const
{
    return !m_emptyHint.isEmpty() && model() && model()->rowCount(rootIndex()) == 0;
}

void PlayListView::paintEvent(QPaintEvent *event)
{
    QListView::paintEvent(event);
    if (!emptyHintShown())
        return;
    // Painted last, so that it lies over the background picture the list's look draws.
    QPainter painter(viewport());
    painter.setFont(font());
    painter.setPen(palette().color(QPalette::Text));
    const int margin = 2 * fontMetrics().averageCharWidth();
    painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                     Qt::AlignCenter | Qt::TextWordWrap, m_emptyHint);
}

void PlayListView::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QListView::rowsInserted(parent, start, end);
    viewport()->update();
}

void PlayListView::rowsAboutToBeRemoved(const QModelIndex &parent, int start, int end)
{
    QListView::rowsAboutToBeRemoved(parent, start, end);
    // The rows are still in the model here; update() only schedules the paint, which runs once
    // they are gone.
    viewport()->update();
}

void PlayListView::reset()
{
    QListView::reset();
    viewport()->update();
}

} // namespace kiro
