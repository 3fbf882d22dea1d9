#pragma once

#include "interfaces/tagsource.h"
#include "logic/jump/jumpindex.h"
#include "logic/jump/jumpkeeper.h"
#include "logic/playlist/listchange.h"
#include "logic/tags/tagtable.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>

#include <memory>

namespace kiro {

class PlayList;

// The entries of the play list that match what is typed in the jump window, in list
// order, as a model for the window's list. Shows each entry as the play list does.
// The index of the list's texts is kept by a JumpKeeper, current in the background; a
// query that only grew narrows the last matches instead of scanning the list, and an
// edit of the list moves the matches with its rows, testing only rows added or changed.
// Rows the keeper folds in the background (many added at once, tags changed) join the
// matches once folded, as one reset of the model.
class JumpResults : public QAbstractListModel {
    Q_OBJECT
public:
    // `list` must outlive this model. `tags` (may be null, must outlive it) gives the
    // title, artist and album known for a path. The model keeps an index of its own.
    explicit JumpResults(PlayList &list, TagsView tags = {},
                         QObject *parent = nullptr);
    // Over the index `keeper` keeps (which must outlive this model).
    explicit JumpResults(JumpKeeper &keeper, QObject *parent = nullptr);

    // Makes the index current now (see JumpKeeper::makeCurrent), nothing when it is, and
    // makes room for the matches, so that the first query costs only its search.
    void prepare();
    // True when a query would find the index current.
    bool isReady() const { return m_keeper->isCurrent(); }

    // Shows the entries matching `query` (every blank-separated word, ignoring case and
    // accents). An empty query shows every entry. Makes the index current first.
    void setQuery(const QString &query);
    const QString &query() const { return m_query; }

    // The play list row shown at `resultRow`, -1 when out of range.
    int listRow(int resultRow) const;
    // The result row that shows play list row `row`, -1 when it is not shown.
    int resultRow(int row) const;

    // Whether a change of the list of `kinds` makes the index and the matches stale: any
    // change of its rows, order or names (titles are matched too); random marks, which
    // change on every new file, do not.
    static bool makesStale(ListChange::Kinds kinds);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void connectKeeper();
    void listChanged(const ListChange &change);
    // Moves the matches with the rows of `change`, a change of Paths, and tests the rows
    // it added or replaced.
    void followPaths(const ListChange &change);
    // Searches the whole index again for the current words.
    void searchAgain();
    static void touchRoom(JumpIndex::Rows &buffer, size_t rows);

    std::unique_ptr<JumpKeeper> m_ownKeeper;
    JumpKeeper *m_keeper;
    PlayList &m_list;
    QString m_query;
    std::vector<QByteArray> m_words;
    JumpIndex::Rows m_rows;
    JumpIndex::Rows m_spare; // the next query's matches go here, then trade places
    bool m_allRows = true; // m_rows is not filled: every row of the list matches
    int m_count = 0; // the list's rows when m_rows last followed it
};

} // namespace kiro
