#include "logic/playlist/playlist.h"

#include "logic/playlist/chunkwork.h"
#include "logic/playlist/displayorder.h"
#include "logic/tags/tagtext.h"
#include "logic/text/elidedtext.h"

#include "common/freedmemory.h"
#include "common/hugepages.h"

#include <QLocale>

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <new>
#include <utility>

namespace kiro {

namespace {

constexpr char16_t kSeparator = u'/';

// The last separator in src[0, end), -1 when there is none. A plain loop: Qt's own
// search for one character in a string view goes through its general substring search,
// which costs a list of a million paths a good part of its load.
qsizetype lastSeparator(QStringView src, qsizetype end)
{
    const char16_t *chars = src.utf16();
    // The decrement comes before the read, so end itself is never looked at and an end of 0 reads
    // nothing.
    while (end > 0) {
        if (chars[--end] == kSeparator)
            return end;
    }
    return -1;
}

// True when `order` (as PlayList::sort returns it) takes some entry elsewhere.
bool movesAny(const std::vector<int> &order)
{
    for (size_t i = 0; i < order.size(); ++i) {
        if (order[i] != int(i))
            return true;
    }
    return false;
}

} // namespace

// For "/music/abc/x.mp3" the separators are at 0, 6 and 10: file name mode gives 11 ("x.mp3"),
// folder and file mode gives 7 ("abc/x.mp3"), full path mode gives 0.
qsizetype displayOffset(QStringView src, int mode)
{
    switch (mode) {
    case ShowFileName:
        // Without a separator, -1 + 1 gives 0 and the whole path is the name.
        return lastSeparator(src, src.size()) + 1;
    case ShowFolderAndFile: {
        const qsizetype last = lastSeparator(src, src.size());
        // No separator, or only the leading one of a file at the root: the path as it is.
        if (last <= 0)
            return 0;
        // Searching [0, last) leaves out the separator just found. "abc/x.mp3" has no earlier one,
        // so this gives 0 and keeps the folder.
        return lastSeparator(src, last) + 1;
    }
    case ShowFullPath:
        return 0;
    default:
        return src.size();
    }
}

QString GetDisplay(const QString &src, int mode)
{
    return src.mid(displayOffset(src, mode));
}

PlayList::PlayList(QObject *parent)
    : QAbstractListModel(parent)
{
}

PlayList::~PlayList()
{
    releaseEntries();
}

void PlayList::releaseEntries() noexcept
{
    // Swapping with a temporary frees the buffer; clear() alone would keep the capacity.
    std::vector<PlayListEntry>().swap(m_entries);
    m_store.clear();
}

void PlayList::dropWaste()
{
    if (m_store.wasteful())
        m_store.rebuild(m_entries, 0);
}

QStringList PlayList::paths() const
{
    QStringList result;
    result.reserve(count());
    for (const PlayListEntry &e : m_entries)
        result.append(m_store.path(e));
    return result;
}

void PlayList::announce(ListChange::Kinds kinds, int first, int last)
{
    Q_EMIT changed(ListChange{kinds, first, last, nullptr});
}

void PlayList::announceOrder(ListChange::Kinds kinds, std::vector<int> order)
{
    Q_EMIT changed(ListChange{kinds | ListChange::Order, 0, count() - 1,
                              std::make_shared<const std::vector<int>>(std::move(order))});
}

// With force the signal goes out even for an unchanged index, which removeAt needs when another
// entry moves into the selected row.
void PlayList::setSelected(int index, bool force)
{
    if (index == m_selected && !force)
        return;
    m_selected = index;
    Q_EMIT selectionChanged(index);
}

void PlayList::select(int index)
{
    if (index < 0 || index >= count())
        return;
    setSelected(index);
}

void PlayList::setShowMode(int mode)
{
    m_showMode = (mode >= ShowFileName && mode <= ShowTitle) ? mode : ShowFolderAndFile;
}

std::optional<TagInfo> PlayList::tagsOf(const QString &path) const
{
    if (m_tags.isEmpty())
        return std::nullopt;
    return m_tags.find(path);
}

QString PlayList::GetDisplay(const QString &src) const
{
    if (m_showMode == ShowTitle) {
        if (const std::optional<TagInfo> tags = tagsOf(src)) {
            QString title = tagTitle(*tags);
            if (!title.isEmpty())
                return title;
        }
    }
    return kiro::GetDisplay(src, nameMode());
}

QString PlayList::titleDisplay(int index) const
{
    const PlayListEntry &e = entry(index);
    if (titled()) {
        if (const std::optional<TagInfo> tags = tagsOf(m_store.path(e))) {
            QString title = tagTitle(*tags);
            if (!title.isEmpty())
                return title;
        }
    }
    return e.Display().toString();
}

void PlayListBuilder::reserve(size_t count)
{
    // Ordinary pages, as for the paths' blocks (see PathStore): a fresh huge page costs
    // anything from nothing to five times as much, run by run.
    m_entries.reserve(count);
}

void PlayListBuilder::append(QString path)
{
    append(QStringView(path));
}

void PlayListBuilder::append(QStringView path)
{
    m_entries.push_back(m_store.add(path, m_mode));
}

size_t PlayListBuilder::append(std::span<const QString> paths) noexcept
{
    size_t added = 0;
    try {
        for (const QString &path : paths) {
            m_entries.push_back(m_store.add(path, m_mode));
            ++added;
        }
    } catch (const std::bad_alloc &) {
        // The entries made so far are whole; the caller learns where it ended.
    }
    return added;
}

void PlayListBuilder::clear()
{
    m_entries.clear();
    m_store.clear();
}

void PlayListBuilder::truncate(size_t count)
{
    if (count >= m_entries.size())
        return;
    // The dropped entries' paths stay in the store as waste, for the list to drop.
    for (auto it = m_entries.begin() + std::ptrdiff_t(count); it != m_entries.end(); ++it)
        m_store.release(*it);
    m_entries.erase(m_entries.begin() + std::ptrdiff_t(count), m_entries.end());
}

void PlayList::insertPaths(int index, const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    // The entries are completed before any signal goes out, so an exception while building them
    // leaves the rows as they were.
    std::vector<PlayListEntry> entries;
    entries.reserve(size_t(paths.size()));
    tonvella::HugePages::advise(entries);
    m_store.reserveShared(size_t(paths.size()));
    // The paths are shared with the caller's list rather than copied: a caller that
    // holds a long list while it is inserted does not hold it twice.
    for (const QString &path : paths)
        entries.push_back(m_store.share(path, nameMode()));
    insertEntries(index, std::move(entries));
}

void PlayList::insertBuilt(int index, PlayListBuilder &&built)
{
    std::vector<PlayListEntry> entries = std::move(built.m_entries);
    PathStore store = std::move(built.m_store);
    built.m_entries.clear();
    if (entries.empty())
        return;
    // The names must be split for the list's present mode before the entries join it, or rows of
    // two modes would stand side by side.
    if (built.m_mode != nameMode())
        store.derive(entries, nameMode());
    if (m_entries.empty()) {
        m_store = std::move(store);
        dropWaste();
    } else {
        // These entries still refer to the builder's store, which ends with this call, so each is
        // taken over into the list's own store first.
        for (PlayListEntry &e : entries)
            e = m_store.adopt(store, e);
    }
    insertEntries(index, std::move(entries));
}

void PlayList::insertEntries(int index, std::vector<PlayListEntry> &&entries)
{
    index = std::clamp(index, 0, count());
    const int added = int(entries.size());

    beginInsertRows(QModelIndex(), index, index + added - 1);
    if (m_entries.empty()) {
        m_entries = std::move(entries);
    } else {
        m_entries.insert(m_entries.begin() + index, entries.begin(), entries.end());
    }
    m_unmarked += added;
    endInsertRows();
    prepareSorting();
    announce(ListChange::Paths, index, index + added - 1);

    if (m_selected < 0)
        setSelected(index);
    else if (m_selected >= index)
        setSelected(m_selected + added);
}

void PlayList::replacePath(int index, const QString &path)
{
    if (index < 0 || index >= count())
        return;
    PlayListEntry &e = m_entries[size_t(index)];
    const bool wasMarked = e.RandomDone;
    m_store.release(e);
    e = m_store.add(path, nameMode());
    if (wasMarked)
        ++m_unmarked;
    dropWaste();
    const QModelIndex changed = createIndex(index, 0);
    Q_EMIT dataChanged(changed, changed);
    announce(ListChange::Paths, index, index);
}

void PlayList::removeAt(int index)
{
    if (index < 0 || index >= count())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    if (!m_entries[size_t(index)].RandomDone)
        --m_unmarked;
    m_store.release(m_entries[size_t(index)]);
    m_entries.erase(m_entries.begin() + index);
    dropWaste();
    endRemoveRows();
    announce(ListChange::Paths, index, index);

    if (m_entries.empty())
        setSelected(-1);
    else if (index == m_selected)
        // A different entry now holds the selection even when its index is the same.
        setSelected(std::min(index, count() - 1), true);
    else if (index < m_selected)
        setSelected(m_selected - 1);
}

void PlayList::clear()
{
    if (m_entries.empty())
        return;
    const bool large = m_entries.size() >= kLargeList;
    beginResetModel();
    releaseEntries();
    m_unmarked = 0;
    endResetModel();
    announce(ListChange::Reset, 0, -1);
    setSelected(-1);
    // A long list's blocks may lie among other memory, which the C library would keep
    // for later use: the player shrinks back once the list is gone, and with it what its
    // listeners (the tags, the jump index) let go of when they heard of the reset.
    if (large)
        tonvella::releaseFreedMemory();
}

void PlayList::setRandomDone(int index, bool done)
{
    if (index < 0 || index >= count())
        return;
    PlayListEntry &e = m_entries[size_t(index)];
    if (e.RandomDone == done)
        return;
    e.RandomDone = done;
    m_unmarked += done ? -1 : 1;
    const QModelIndex changed = createIndex(index, 0);
    Q_EMIT dataChanged(changed, changed, {RandomDoneRole});
    announce(ListChange::Marks, index, index);
}

void PlayList::clearRandomMarks()
{
    if (m_unmarked == count())
        return;
    for (PlayListEntry &e : m_entries)
        e.RandomDone = false;
    m_unmarked = count();
    Q_EMIT dataChanged(createIndex(0, 0), createIndex(count() - 1, 0), {RandomDoneRole});
    announceAll(ListChange::Marks);
}

void PlayList::prepareSorting()
{
    // Only the Title mode sorts the list by itself (once its tags are read); the
    // collation's tables take a few megabytes, which a list never sorted need not hold.
    if (m_showMode == ShowTitle && !m_sortAhead.joinable() && m_entries.size() >= DisplayOrder::kDerivedWeightedMinimum)
        m_sortAhead = DisplayOrder::prepareAhead(QLocale());
}

std::vector<int> PlayList::sortedOrder() const
{
    // Without a single tag every name is the file name, read in place.
    if (!titled())
        return DisplayOrder(QLocale()).sorted(m_entries);
    // Titles are put together from the tags, not read in place: they are sorted as
    // names of their own.
    QStringList names;
    names.reserve(count());
    for (int i = 0; i < count(); ++i)
        names.append(titleDisplay(i));
    const DisplayOrder order{QLocale()};
    return order.sorted(names, order.weightedMinimum());
}

void PlayList::permuteInto(std::vector<int> &newRow, size_t begin, size_t end, bool top)
{
    constexpr size_t kSmall = 2048;
    constexpr size_t kRanges = 16;
    if (end - begin <= kSmall) {
        for (size_t i = begin; i < end; ++i) {
            while (size_t(newRow[i]) != i) {
                const size_t j = size_t(newRow[i]);
                std::swap(m_entries[i], m_entries[j]);
                std::swap(newRow[i], newRow[j]);
            }
        }
        return;
    }
    size_t shift = 0;
    while ((end - begin - 1) >> shift >= kRanges)
        ++shift;
    const size_t ranges = ((end - begin - 1) >> shift) + 1;
    std::array<size_t, kRanges> next{};
    for (size_t r = 0; r < ranges; ++r)
        next[r] = begin + (r << shift);
    for (size_t r = 0; r < ranges; ++r) {
        const size_t last = std::min(end, begin + ((r + 1) << shift));
        while (next[r] < last) {
            const size_t i = next[r];
            const size_t to = (size_t(newRow[i]) - begin) >> shift;
            if (to == r) {
                ++next[r];
                continue;
            }
            const size_t j = next[to]++;
            std::swap(m_entries[i], m_entries[j]);
            std::swap(newRow[i], newRow[j]);
        }
    }
    const auto each = [&](size_t, size_t first, size_t last) {
        for (size_t r = first; r < last; ++r)
            permuteInto(newRow, begin + (r << shift), std::min(end, begin + ((r + 1) << shift)), false);
    };
    if (top)
        ChunkWork::run(ranges, 1, ChunkWork::threadsFor(end - begin), each);
    else
        each(0, 0, ranges);
}

void PlayList::reorder(const std::vector<int> &order)
{
    const size_t n = order.size();
    std::vector<int> newRow(n);
    for (size_t i = 0; i < n; ++i)
        newRow[size_t(order[i])] = int(i);

    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &idx : before)
        after.append(idx.isValid() ? createIndex(newRow[size_t(idx.row())], idx.column()) : idx);
    const int selected = m_selected >= 0 ? newRow[size_t(m_selected)] : m_selected;

    // Apply the permutation in place, so a million entries are not held twice while
    // sorting. Following its cycles through a long list would wait on memory at every
    // step; instead the entries first go into a few ranges of new positions, each range
    // filled from its start on, so that memory serves a few streams, then each range
    // likewise into smaller ones, on several threads, down to ranges that the caches
    // hold. newRow travels with the entries and is used up.
    permuteInto(newRow, 0, n, true);
    changePersistentIndexList(before, after);

    // Listeners hear of the moved selection only after layoutChanged, once the rows
    // they may look up are in their new places.
    m_selected = selected;
}

std::vector<int> PlayList::sort()
{
    if (m_entries.size() < 2)
        return {};
    std::vector<int> order = sortedOrder();
    permute(order);
    return order;
}

void PlayList::tagsChanged()
{
    if (m_entries.empty())
        return;
    Q_EMIT dataChanged(createIndex(0, 0), createIndex(count() - 1, 0),
                       {Qt::DisplayRole, Qt::ToolTipRole});
    announceAll(ListChange::Names);
}

bool PlayList::resort()
{
    if (m_entries.size() < 2)
        return false;
    const std::vector<int> order = sortedOrder();
    if (!movesAny(order))
        return false;
    permute(order);
    return true;
}

void PlayList::permute(const std::vector<int> &order)
{
    if (order.size() != m_entries.size() || order.empty())
        return;
    const int selectedBefore = m_selected;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    reorder(order);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    announceOrder(ListChange::Order, order);
    if (m_selected != selectedBefore)
        Q_EMIT selectionChanged(m_selected);
}

PlayList::Contents PlayList::takeContents()
{
    Contents taken;
    if (m_entries.empty())
        return taken;
    beginResetModel();
    taken.entries = std::move(m_entries);
    m_entries.clear();
    taken.store = std::move(m_store);
    m_store = PathStore();
    taken.selected = m_selected;
    taken.unmarked = m_unmarked;
    taken.showMode = m_showMode;
    m_unmarked = 0;
    endResetModel();
    announce(ListChange::Reset, 0, -1);
    setSelected(-1);
    return taken;
}

bool PlayList::restoreContents(Contents &&contents, bool rederive)
{
    if (!m_entries.empty() || contents.entries.empty())
        return false;
    bool moved = false;
    beginResetModel();
    m_entries = std::move(contents.entries);
    m_store = std::move(contents.store);
    m_unmarked = contents.unmarked;
    // Held here while the sort moves it; listeners hear of it once the reset is over.
    m_selected = contents.selected;
    if (rederive || contents.showMode != m_showMode) {
        m_store.derive(m_entries, nameMode());
        if (m_entries.size() > 1) {
            const std::vector<int> order = sortedOrder();
            moved = movesAny(order);
            if (moved)
                reorder(order);
        }
    }
    const int selected = std::exchange(m_selected, -1);
    endResetModel();
    announceAll(ListChange::Reset);
    setSelected(selected);
    return moved;
}

void PlayList::SubDir()
{
    if (m_entries.empty()) {
        // Nothing to re-derive, but whatever holds entries aside must name them anew.
        announce(ListChange::Names, 0, -1);
        return;
    }
    const int selectedBefore = m_selected;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_store.derive(m_entries, nameMode());
    std::vector<int> order;
    if (m_entries.size() > 1) {
        order = sortedOrder();
        if (!movesAny(order))
            order.clear();
        else
            reorder(order);
    }
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (!order.empty())
        announceOrder(ListChange::Names, std::move(order));
    else
        announceAll(ListChange::Names);
    if (m_selected != selectedBefore)
        Q_EMIT selectionChanged(m_selected);
}

int PlayList::rowCount(const QModelIndex &parent) const
{
    // Entries have no children, so any valid parent has no rows.
    return parent.isValid() ? 0 : count();
}

QVariant PlayList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const PlayListEntry &e = entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return elidedText(titled() ? titleDisplay(index.row()) : e.Display().toString());
    case Qt::ToolTipRole: {
        const QString path = m_store.path(e);
        const std::optional<TagInfo> tags = tagsOf(path);
        return tagToolTip(tags ? &*tags : nullptr, path, QLocale());
    }
    case PathRole:
        return m_store.path(e);
    case RandomDoneRole:
        return e.RandomDone;
    default:
        return {};
    }
}

} // namespace kiro
