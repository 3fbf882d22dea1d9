#pragma once

#include "interfaces/tagsource.h"
#include "logic/jump/jumpindex.h"
#include "logic/playlist/listchange.h"
#include "logic/tags/tagtable.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>

#include <optional>

namespace kiro {

class PlayList;

// The entries of the play list that match what is typed in the jump window, in list
// order, as a model for the window's list. Shows each entry as the play list does.
// The index of the list's texts is built by prepare() or at the first query after the
// list changed, and a query that only grew narrows the last matches instead of scanning
// the list.
class JumpResults : public QAbstractListModel {
    Q_OBJECT
public:
    // `list` must outlive this model. `tags` (may be null, must outlive it) gives the
    // title, artist and album known for a path.
    explicit JumpResults(PlayList &list, TagsView tags = {},
                         QObject *parent = nullptr);

    // Folds the list's texts now, on several threads while this one waits, so that the
    // first query finds the index built; does nothing when it is built. The threads read
    // the list in place: nothing can change it meanwhile.
    void prepare();
    // True when a query would find the index built.
    bool isReady() const { return m_index.has_value(); }

    // Shows the entries matching `query` (every blank-separated word, ignoring case and
    // accents). An empty query shows every entry.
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
    void listChanged();
    static void touchRoom(JumpIndex::Rows &buffer, size_t rows);

    PlayList &m_list;
    TagsView m_tags;
    std::optional<JumpIndex> m_index;
    QString m_query;
    std::vector<QByteArray> m_words;
    JumpIndex::Rows m_rows;
    JumpIndex::Rows m_spare; // the next query's matches go here, then trade places
    bool m_allRows = true; // m_rows is not filled: every row of the list matches
};

} // namespace kiro
