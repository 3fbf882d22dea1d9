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
    m_index.reset();
    const QString query = m_query;
    m_query = QStringLiteral("\x01"); // forces the search below to start afresh
    m_words.clear();
    setQuery(query);
}

void JumpResults::ensureIndex()
{
    if (m_index)
        return;
    m_index.emplace(m_list.count(), [this](int row, QStringList &parts) {
        const QString &path = m_list.Path(row);
        parts.append(path);
        if (!m_tags)
            return;
        const auto found = m_tags->constFind(path);
        if (found != m_tags->cend())
            parts << found->title << found->artist << found->album;
    });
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
