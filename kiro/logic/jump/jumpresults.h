#pragma once

#include "interfaces/tagsource.h"
#include "logic/jump/jumpindex.h"

#include <QAbstractListModel>
#include <QHash>
#include <QPointer>

#include <future>
#include <optional>

namespace kiro {

class PlayList;

// The entries of the play list that match what is typed in the jump window, in list
// order, as a model for the window's list. Shows each entry as the play list does.
// The index of the list's texts is built at the first query after the list changed,
// and a query that only grew narrows the last matches instead of scanning the list.
class JumpResults : public QAbstractListModel {
    Q_OBJECT
public:
    // `list` must outlive this model. `tags` (may be null, must outlive it) gives the
    // title, artist and album known for a path.
    explicit JumpResults(PlayList &list, const QHash<QString, TagInfo> *tags = nullptr,
                         QObject *parent = nullptr);

    // Starts folding the list's texts on other threads, so that the first query finds
    // the index ready; does nothing when it is built or being built. The list is read
    // here, on the calling thread: edits made afterwards are seen by the next query.
    void prepare();
    // True when a query would find the index built (it need not wait for prepare()).
    bool isReady() const;

    // Shows the entries matching `query` (every blank-separated word, ignoring case and
    // accents). An empty query shows every entry.
    void setQuery(const QString &query);
    const QString &query() const { return m_query; }

    // The play list row shown at `resultRow`, -1 when out of range.
    int listRow(int resultRow) const;
    // The result row that shows play list row `row`, -1 when it is not shown.
    int resultRow(int row) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    void listChanged();
    void ensureIndex();

    PlayList &m_list;
    const QHash<QString, TagInfo> *m_tags;
    std::optional<JumpIndex> m_index;
    std::future<JumpIndex> m_pending; // the index being built by prepare()
    QString m_query;
    std::vector<QByteArray> m_words;
    std::vector<int> m_rows;
    bool m_allRows = true; // m_rows is not filled: every row of the list matches
};

} // namespace kiro
