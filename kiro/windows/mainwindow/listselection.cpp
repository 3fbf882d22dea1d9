#include "windows/mainwindow/listselection.h"

#include "logic/playlist/playlist.h"

#include <QItemSelectionModel>
#include <QListView>

namespace kiro {

ListSelection::ListSelection(PlayList &list, QListView &view, QObject *parent, std::function<bool()> holdBack)
    : QObject(parent)
    , m_list(list)
    , m_view(view)
    , m_holdBack(std::move(holdBack))
{
    connect(&m_list, &PlayList::selectionChanged, this, &ListSelection::follow);
    QItemSelectionModel *selection = m_view.selectionModel();
    connect(selection, &QItemSelectionModel::currentChanged, this,
            [this](const QModelIndex &current) { onCurrentChanged(current); });
    connect(selection, &QItemSelectionModel::selectionChanged, this, &ListSelection::onViewSelectionChanged);
}

void ListSelection::follow()
{
    if (m_holdBack && m_holdBack())
        m_waiting = true;
    else
        show();
}

void ListSelection::catchUp()
{
    if (m_waiting)
        show();
}

void ListSelection::show()
{
    m_waiting = false;
    const int selected = m_list.SelectedEntry();
    const QModelIndex index = selected >= 0 && selected < m_list.count() ? m_list.index(selected) : QModelIndex();
    QItemSelectionModel *selection = m_view.selectionModel();
    if (index.isValid()) {
        if (selection->currentIndex() != index || !selection->isSelected(index))
            selection->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    } else if (selection->hasSelection() || selection->currentIndex().isValid()) {
        selection->clear();
    }
}

void ListSelection::onCurrentChanged(const QModelIndex &current)
{
    // The view following the list arrives here with the list's own entry. While a change
    // of the list's waits (inside a command), the view moves only as rows come and go
    // under it, never by a choice of the user's.
    if (m_waiting || !current.isValid() || current.row() == m_list.SelectedEntry())
        return;
    m_list.select(current.row());
    Q_EMIT chosenInView();
}

void ListSelection::onViewSelectionChanged()
{
    // A control-click can empty the view's selection; the list always keeps one entry.
    if (!m_view.selectionModel()->hasSelection() && !m_list.isEmpty())
        show();
}

} // namespace kiro
