#include "windows/mainwindow/listview.h"

#include "logic/playlist/playlist.h"
#include "windows/appearance/widestentry.h"
#include "windows/mainwindow/playlistview.h"

#include <QListView>

namespace kiro {

PlayListView *buildListView(PlayList &list, QWidget *parent)
{
    auto *view = new PlayListView(parent);
    view->setObjectName(QStringLiteral("LV"));
    view->setViewMode(QListView::ListMode);
    view->setFlow(QListView::TopToBottom);
    view->setWrapping(true);
    view->setMovement(QListView::Static);
    view->setResizeMode(QListView::Adjust);
    // Every entry has the same size (see layOutListView), so a million entries lay out
    // by arithmetic instead of asking each one for its size.
    view->setUniformItemSizes(true);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setModel(&list);
    view->setAcceptDrops(true);
    view->viewport()->setAcceptDrops(true);
    return view;
}

void layOutListView(QListView &view, const PlayList &list)
{
    // All columns share one width, wide enough for the widest name.
    const int count = list.count();
    if (count == 0) {
        view.setGridSize(QSize());
    } else {
        auto *ours = qobject_cast<PlayListView *>(&view);
        const int widest = widestEntry(list, view.fontMetrics(), ours ? &ours->nameWidths() : nullptr);
        const QSize cell = view.sizeHintForIndex(list.index(widest));
        const int slack = 2 * view.fontMetrics().averageCharWidth();
        view.setGridSize(QSize(cell.width() + slack, cell.height()));
    }
    view.doItemsLayout();
}

} // namespace kiro
