#pragma once

#include "logic/playlist/playlist.h"

#include <QObject>
#include <QString>

#include <deque>
#include <vector>

namespace kiro {

// Undo for the list edits a user can lose most by: Clear list, Remove, Replace, Add file
// and Add many. Each edit is kept as its inverse (a cleared list as its whole contents,
// moved aside without a copy; a sort as its order), so undoing gives back the same
// entries in the same order, under the same display, with the same entry selected.
// Any other change of the list's paths or order, or a new list (a search, Load list, a
// display mode that sorts, a drop), ends the history: an older step would no longer fit
// the list. New names (tags, a display mode switched on an empty list) and random marks
// do not; a cleared list given back after a switch is named and sorted for the mode in
// force, which ends the older steps when that sort moves an entry. Never touches files
// on disk.
class ListUndo : public QObject {
    Q_OBJECT
public:
    // At most this many edits are kept; the oldest goes first.
    static constexpr size_t kSteps = 20;

    // `list` must outlive this object.
    explicit ListUndo(PlayList &list, QObject *parent = nullptr);

    // Whether a change of the list of `kinds`, not made through here, ends the history.
    static bool endsHistory(ListChange::Kinds kinds);

    bool canUndo() const { return !m_steps.empty(); }
    // Reverses the latest kept edit; does nothing when there is none.
    void undo();

    // The edits, done through here so that they are kept. Each does exactly what the
    // plain list call does.
    // PlayList::clear().
    void clear();
    // PlayList::removeAt(index).
    void removeAt(int index);
    // PlayList::replacePath(index, path), then PlayList::sort().
    void replaceAndSort(int index, const QString &path);
    // PlayList::appendPaths(paths), then PlayList::sort().
    void appendAndSort(const QStringList &paths);

Q_SIGNALS:
    // canUndo() changed.
    void availabilityChanged(bool canUndo);

private:
    struct Step {
        enum class Kind { Cleared, Removed, Replaced, Added } kind;
        PlayList::Contents contents; // Cleared
        int index = -1;              // Removed, Replaced
        QString path;                // Removed, Replaced: the path that was there
        int added = 0;               // Added: how many entries
        std::vector<int> order;      // Replaced, Added: the sort that followed
        int selected = -1;           // the selected entry before the edit
        bool renamed = false;        // Cleared: a display mode was chosen on the empty list since
    };
    void push(Step &&step);
    void forget();
    void listChanged(const ListChange &change);
    void unsort(const std::vector<int> &order);

    PlayList &m_list;
    std::deque<Step> m_steps;
    bool m_editing = false; // the list changes through here: no reason to forget
};

} // namespace kiro
