#pragma once

class QListView;
class QWidget;

namespace kiro {

class PlayList;
class PlayListView;

// The play list's view `LV` over `list`, as a child of `parent`: the names run down in
// columns, the next column to the right, as a file manager lists file names, and the
// list scrolls sideways. One entry is selected at a time, nothing is edited in place,
// and every entry has the same size. Files and folders dropped on it are left to the
// caller's event filter; the model takes none. The view has no empty-list hint until the
// caller gives it one. `list` must outlive the view.
PlayListView *buildListView(PlayList &list, QWidget *parent);

// Gives every column the width of the widest name, so that the view places a million
// entries by arithmetic; costs time linear in the list. `list` is the view's model.
void layOutListView(QListView &view, const PlayList &list);

} // namespace kiro
