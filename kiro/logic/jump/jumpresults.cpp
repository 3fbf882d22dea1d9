/*
 * Turns a typed query into the list rows that match it and serves them as a flat Qt model. While
 * the query has words, m_rows holds the matching row numbers in ascending order; without words it
 * stays empty and rows map one to one to the list. A query, a list change and a finished
 * background fold each compute new matches into m_spare, swap the buffers and reset the model. The
 * keeper must have followed a list change before the matches do, so edits arrive through its
 * signal, not the list's.
 */
#include "logic/jump/jumpresults.h"

#include "logic/playlist/playlist.h"

#include <algorithm>

namespace kiro {

// m_ownKeeper is declared before m_keeper, so it is already filled when the pointer is taken from
// it.
JumpResults::JumpResults(PlayList &list, TagsView tags, QObject *parent)
    : QAbstractListModel(parent), m_ownKeeper(std::make_unique<JumpKeeper>(list, tags)),
      m_keeper(m_ownKeeper.get()), m_list(list)
{
    connectKeeper();
}

JumpResults::JumpResults(JumpKeeper &keeper, QObject *parent)
    : QAbstractListModel(parent), m_keeper(&keeper), m_list(keeper.list())
{
    connectKeeper();
}

void JumpResults::connectKeeper()
{
    m_count = m_list.count();
    connect(m_keeper, &JumpKeeper::followed, this, &JumpResults::listChanged);
    connect(m_keeper, &JumpKeeper::indexed, this, [this] {
        // Without a query every row shows whether or not it is folded, so there is nothing to
        // update.
        if (m_allRows)
            return;
        beginResetModel();
        searchAgain();
        endResetModel();
    });
}

bool JumpResults::makesStale(ListChange::Kinds kinds)
{
    return kinds.testAnyFlags(ListChange::Paths | ListChange::Order | ListChange::Names | ListChange::Reset);
}

void JumpResults::listChanged(const ListChange &change)
{
    if (!makesStale(change.kinds))
        return;
    beginResetModel();
    if (!m_allRows) {
        // An exact comparison, not a flag test: Paths combined with Order or Names can alter rows
        // outside the changed range, which shifting cannot repair.
        if (change.kinds == ListChange::Paths)
            followPaths(change);
        else
            searchAgain();
    }
    // Updated only after followPaths(), which derives the number of rows added or removed from the
    // old count.
    m_count = m_list.count();
    endResetModel();
}

void JumpResults::searchAgain()
{
    m_keeper->index().matchInto(m_words, nullptr, m_spare);
    std::swap(m_rows, m_spare);
    m_count = m_list.count();
}

void JumpResults::followPaths(const ListChange &change)
{
    const JumpIndex &index = m_keeper->index();
    const int now = m_list.count();
    const int first = change.first;
    // The rows the change added or replaced, to test; matches at or after `first`
    // move by `shift`; matches in [first, first + dropped) go.
    int tested = 0;
    int shift = 0;
    int dropped = 0;
    if (now > m_count) {
        tested = shift = now - m_count;
    } else if (now < m_count) {
        dropped = m_count - now;
        shift = -dropped;
    } else {
        tested = dropped = change.last - change.first + 1;
    }
    // With matches {2, 5, 9} of 10 rows, adding two rows at 4 keeps 2, tests rows 4 and 5, and
    // moves 5 and 9 to 7 and 11. Removing three rows at 4 instead drops 5 and moves 9 to 6.
    const auto from = std::lower_bound(m_rows.begin(), m_rows.end(), first);
    const auto to = std::lower_bound(from, m_rows.end(), first + dropped);
    const size_t kept = size_t(m_rows.end() - to);
    m_spare.assign(m_rows.begin(), from);
    // Tested rows go between the kept head and the shifted tail, which keeps the matches ascending
    // for the binary searches.
    for (int row = first; row < first + tested; ++row) {
        if (index.matches(row, m_words))
            m_spare.push_back(row);
    }
    const size_t after = m_spare.size();
    m_spare.resize(after + kept);
    for (size_t i = 0; i < kept; ++i)
        m_spare[after + i] = *(to + qsizetype(i)) + shift;
    std::swap(m_rows, m_spare);
}

void JumpResults::touchRoom(JumpIndex::Rows &buffer, size_t rows)
{
    if (buffer.capacity() >= rows)
        return;
    // Clearing first spares copying old elements into the new storage; the last clear keeps the
    // capacity.
    buffer.clear();
    buffer.resize(rows);
    buffer.clear();
}

void JumpResults::prepare()
{
    // Room for every row in both match buffers, touched now: the first keystroke would
    // otherwise pay a page fault for every page of its matches.
    const size_t rows = size_t(m_list.count());
    // touchRoom() may empty the buffer, so m_rows is touched only while it holds no matches;
    // m_spare never holds any that are still needed.
    if (m_allRows)
        touchRoom(m_rows, rows);
    touchRoom(m_spare, rows);
    m_keeper->makeCurrent();
}

void JumpResults::setQuery(const QString &query)
{
    std::vector<QByteArray> words = jumpWords(query);
    // Rows indexed just now were not among the last matches: they are searched afresh.
    const bool current = m_keeper->isCurrent();
    const bool narrow = !m_allRows && current && jumpNarrows(m_words, words);
    beginResetModel();
    if (words.empty()) {
        m_rows.clear();
        m_allRows = true;
    } else {
        // Runs after `narrow` is decided, since it makes the keeper current. makeCurrent() tells
        // no indexed(), so no second reset starts inside this one.
        prepare();
        // When narrowing, m_rows is the input, so the matches must go to the other buffer.
        m_keeper->index().matchInto(words, narrow ? &m_rows : nullptr, m_spare);
        std::swap(m_rows, m_spare);
        m_allRows = false;
    }
    m_query = query;
    m_words = std::move(words);
    m_count = m_list.count();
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
    // With matches {2, 6}, row 6 gives 1, while row 5 stops at the 6 and gives -1.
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
    // An invalid index has row -1, which listRow() rejects, so it yields an empty value.
    const int row = listRow(index.row());
    if (row < 0)
        return {};
    return m_list.data(m_list.index(row), role);
}

} // namespace kiro
