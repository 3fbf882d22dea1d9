#include "logic/jump/jumpresults.h"

#include "logic/playlist/playlist.h"

#include <algorithm>

namespace kiro {

JumpResults::JumpResults(PlayList &list, TagsView tags, QObject *parent)
    : QAbstractListModel(parent), m_list(list), m_tags(tags)
{
    connect(&m_list, &PlayList::changed, this, [this](const ListChange &change) {
        if (makesStale(change.kinds))
            listChanged();
    });
}

bool JumpResults::makesStale(ListChange::Kinds kinds)
{
    return kinds.testAnyFlags(ListChange::Paths | ListChange::Order | ListChange::Names | ListChange::Reset);
}

void JumpResults::listChanged()
{
    m_index.reset();
    // Without an index nothing is narrowed: the query runs afresh over the new list.
    // An empty query (the closed window's) needs no index at all.
    setQuery(QString(m_query));
}

void JumpResults::touchRoom(JumpIndex::Rows &buffer, size_t rows)
{
    if (buffer.capacity() >= rows)
        return;
    buffer.clear();
    buffer.resize(rows);
    buffer.clear();
}

void JumpResults::prepare()
{
    if (m_index)
        return;
    // Room for every row in both match buffers, touched now: the first keystroke would
    // otherwise pay a page fault for every page of its matches.
    const size_t rows = size_t(m_list.count());
    if (m_allRows)
        touchRoom(m_rows, rows);
    touchRoom(m_spare, rows);
    // A path is folded as its folder and its own part, read in place: a million paths
    // put together as strings would cost more than folding them.
    const PlayList &list = m_list;
    const TagsView tags = m_tags.isEmpty() ? TagsView() : m_tags;
    m_index.emplace(list.count(), JumpIndex::EntryPieces([&list, tags](int row, JumpIndex::EntryText &text) {
        text.append(list.Folder(row));
        text.append(list.entry(row).Tail());
        text.endPart();
        if (!tags)
            return;
        const std::optional<TagInfo> found = tags.find(list.Path(row));
        if (!found)
            return;
        for (const QString *part : {&found->title, &found->artist, &found->album}) {
            text.append(*part);
            text.endPart();
        }
    }));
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
        prepare();
        m_index->matchInto(words, narrow ? &m_rows : nullptr, m_spare);
        std::swap(m_rows, m_spare);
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
