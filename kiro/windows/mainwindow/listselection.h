#pragma once

#include <QObject>

#include <functional>

class QListView;
class QModelIndex;

namespace kiro {

class PlayList;

// One selection: the play list's selected entry is the truth, and the view's selection
// model shows it. A choice made in the view (a click, the keys) goes to the list, which
// the view then follows; a change that starts in the list (a search, Undo, the jump
// window, playback) reaches the view the same way. Each side stops where it already
// shows what the other holds, so neither needs to know which side started.
class ListSelection : public QObject {
    Q_OBJECT
public:
    // `view` shows `list` as its model; both must outlive this object. While `holdBack`
    // answers true (during a command that edits the list), a change of the list's
    // selection waits for catchUp(): moving the view's current entry lays the view out,
    // and a command that fills and then sorts the list would have it laid out for each.
    ListSelection(PlayList &list, QListView &view, QObject *parent = nullptr,
                  std::function<bool()> holdBack = {});

    // Makes the view show the list's selection, an empty one when the list has none.
    void show();
    // show(), when a change of the list's selection has waited since the last show().
    void catchUp();

Q_SIGNALS:
    // The user chose the list's now selected entry in the view.
    void chosenInView();

private:
    void follow();
    void onCurrentChanged(const QModelIndex &current);
    void onViewSelectionChanged();

    PlayList &m_list;
    QListView &m_view;
    std::function<bool()> m_holdBack;
    bool m_waiting = false;
};

} // namespace kiro
