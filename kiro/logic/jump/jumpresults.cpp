#include "logic/jump/jumpresults.h"

#include "logic/playlist/playlist.h"

#include <algorithm>

namespace kiro {

JumpResults::JumpResults(PlayList &list, const QHash<QString, TagInfo> *tags, QObject *parent)
    : QAbstractListModel(parent), m_list(list), m_tags(tags)
{
    // Any change of the list's rows or order makes the index and the matches stale.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(&m_list, signal, this, &JumpResults::listChanged);
    connect(&m_list, &QAbstractItemModel::layoutChanged, this, &JumpResults::listChanged);
    connect(&m_list, &QAbstractItemModel::modelReset, this, &JumpResults::listChanged);
    // Random marks change on every new file; only a changed path matters here.
    connect(&m_list, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &, const QModelIndex &, const QList<int> &roles) {
                if (roles.isEmpty() || roles.contains(Qt::DisplayRole) || roles.contains(PlayList::PathRole))
                    listChanged();
            });
}

void JumpResults::listChanged()
{
    if (m_pending.valid())
        m_pending.get(); // built from a copy of the old list: finished, then dropped
    m_index.reset();
    // Without an index nothing is narrowed: the query runs afresh over the new list.
    // An empty query (the closed window's) needs no index at all.
    setQuery(QString(m_query));
}

void JumpResults::prepare()
{
    if (m_index || m_pending.valid())
        return;
    // A copy of the paths and tags (shared strings: a reference count each) lets the
    // threads fold them while the window thread goes on with the list.
    QStringList paths;
    paths.reserve(m_list.count());
    for (int row = 0; row < m_list.count(); ++row)
        paths.append(m_list.Path(row));
    const QHash<QString, TagInfo> tags = m_tags ? *m_tags : QHash<QString, TagInfo>();
    m_pending = std::async(std::launch::async, [paths = std::move(paths), tags] {
        return JumpIndex(int(paths.size()), [&](int row, QStringList &parts) {
            const QString &path = paths[row];
            parts.append(path);
            const auto found = tags.constFind(path);
            if (found != tags.cend())
                parts << found->title << found->artist << found->album;
        });
    });
}

bool JumpResults::isReady() const
{
    return m_index
        || (m_pending.valid() && m_pending.wait_for(std::chrono::seconds(0)) == std::future_status::ready);
}

void JumpResults::ensureIndex()
{
    if (m_index)
        return;
    prepare();
    m_index.emplace(m_pending.get());
}

void JumpResults::setQuery(const QString &query)
{
    std::vector<QByteArray> words = jumpWords(query);
    const bool narrow = !m_allRows && m_index && jumpNarrows(m_words, words);
    beginResetModel();
    if (words.empty()) {
        m_rows.clear();
        m_allRows = true;
    } else {
        ensureIndex();
        m_rows = m_index->match(words, narrow ? &m_rows : nullptr);
        m_allRows = false;
    }
    m_query = query;
    m_words = std::move(words);
    endResetModel();
}

int JumpResults::listRow(int resultRow) const
{
    if (resultRow < 0 || resultRow >= rowCount())
        return -1;
    return m_allRows ? resultRow : m_rows[size_t(resultRow)];
}

int JumpResults::resultRow(int row) const
{
    if (row < 0 || row >= m_list.count())
        return -1;
    if (m_allRows)
        return row;
    const auto found = std::lower_bound(m_rows.begin(), m_rows.end(), row);
    return found != m_rows.end() && *found == row ? int(found - m_rows.begin()) : -1;
}

int JumpResults::rowCount(const QModelIndex &parent) const
{
    if (parent.isValid())
        return 0;
    return m_allRows ? m_list.count() : int(m_rows.size());
}

QVariant JumpResults::data(const QModelIndex &index, int role) const
{
    const int row = listRow(index.row());
    if (row < 0)
        return {};
    return m_list.data(m_list.index(row), role);
}

} // namespace kiro
