#include "logic/playlist/playlist.h"

#include "logic/playlist/displayorder.h"
#include "logic/text/elidedtext.h"

#include "common/hugepages.h"

#include <QLocale>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <new>
#include <utility>

namespace kiro {

namespace {

constexpr QChar kSeparator = u'/';

// Lets go of the paths of `entries` in the order their blocks lie in memory, in bands of
// 64 KiB, leaving the entries empty. Throws std::bad_alloc, having let go of none.
//
// After a sort, list order is no order in memory: freeing a million paths in it makes
// the allocator merge every block with neighbours far apart, waiting on memory each
// time. By address that work stays in cache, and the whole takes half the time.
void releasePathsByAddress(std::vector<PlayListEntry> &entries)
{
    // Strings without a block of their own (empty ones) have no address to go by.
    const auto block = [](PlayListEntry &e) {
        return reinterpret_cast<std::uintptr_t>(e.Path.data_ptr().d_ptr());
    };
    std::uintptr_t low = UINTPTR_MAX;
    std::uintptr_t high = 0;
    size_t blocks = 0;
    for (PlayListEntry &e : entries) {
        if (const std::uintptr_t at = block(e)) {
            low = std::min(low, at);
            high = std::max(high, at);
            ++blocks;
        }
    }
    constexpr int kBandShift = 16;
    const size_t bands = blocks > 0 ? size_t((high - low) >> kBandShift) + 1 : 0;
    // Blocks spread far wider than the paths need (long paths in blocks of their own
    // apart from the rest) would make more bands than entries: list order will do.
    if (bands == 0 || bands > entries.size())
        return;
    const auto band = [&](PlayListEntry &e) { return size_t((block(e) - low) >> kBandShift); };
    std::vector<std::uint32_t> next(bands + 1, 0);
    for (PlayListEntry &e : entries) {
        if (block(e))
            ++next[band(e) + 1];
    }
    for (size_t b = 1; b <= bands; ++b)
        next[b] += next[b - 1];
    std::vector<std::uint32_t> order(blocks);
    for (size_t i = 0; i < entries.size(); ++i) {
        if (block(entries[i]))
            order[next[band(entries[i])]++] = std::uint32_t(i);
    }
    for (size_t k = 0; k < blocks; ++k) {
        if (k + 16 < blocks)
            __builtin_prefetch(&entries[order[k + 16]]);
        if (k + 8 < blocks)
            __builtin_prefetch(entries[order[k + 8]].Path.data_ptr().d_ptr(), 1);
        entries[order[k]].Path = QString();
    }
}

} // namespace

qsizetype displayOffset(const QString &src, int mode)
{
    switch (mode) {
    case ShowFileName:
        return src.lastIndexOf(kSeparator) + 1;
    case ShowFolderAndFile: {
        const qsizetype last = src.lastIndexOf(kSeparator);
        // No separator, or only the leading one of a file at the root: the path as it is.
        if (last <= 0)
            return 0;
        return src.lastIndexOf(kSeparator, last - 1) + 1;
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
    // Below this the order of freeing makes no difference worth the two passes.
    constexpr size_t kByAddressMinimum = 65536;
    if (m_entries.size() >= kByAddressMinimum) {
        try {
            releasePathsByAddress(m_entries);
        } catch (const std::bad_alloc &) {
            // The paths go in list order with their entries below.
        }
    }
    std::vector<PlayListEntry>().swap(m_entries);
}

QStringList PlayList::paths() const
{
    QStringList result;
    result.reserve(count());
    for (const PlayListEntry &e : m_entries)
        result.append(e.Path);
    return result;
}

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
    m_showMode = (mode >= ShowFileName && mode <= ShowFullPath) ? mode : ShowFolderAndFile;
}

void PlayListBuilder::reserve(size_t count)
{
    m_entries.reserve(count);
    // A list of a million entries is filled at once: on huge pages that takes a handful
    // of page faults instead of thousands.
    tonvella::HugePages::advise(m_entries);
}

void PlayListBuilder::append(QString path)
{
    const auto start = qint32(displayOffset(path, m_mode));
    m_entries.push_back(PlayListEntry{std::move(path), start});
}

void PlayList::insertPaths(int index, const QStringList &paths)
{
    if (paths.isEmpty())
        return;
    PlayListBuilder built = builder();
    built.reserve(size_t(paths.size()));
    // The paths are shared with the caller's list rather than copied.
    for (const QString &path : paths)
        built.append(path);
    insertBuilt(index, std::move(built));
}

void PlayList::insertBuilt(int index, PlayListBuilder &&built)
{
    std::vector<PlayListEntry> entries = std::move(built.m_entries);
    built.m_entries.clear();
    if (entries.empty())
        return;
    if (built.m_mode != m_showMode) {
        for (PlayListEntry &e : entries)
            e.displayStart = qint32(displayOffset(e.Path, m_showMode));
    }
    index = std::clamp(index, 0, count());
    const int added = int(entries.size());

    beginInsertRows(QModelIndex(), index, index + added - 1);
    if (m_entries.empty()) {
        m_entries = std::move(entries);
    } else {
        m_entries.insert(m_entries.begin() + index, std::make_move_iterator(entries.begin()),
                         std::make_move_iterator(entries.end()));
    }
    m_unmarked += added;
    endInsertRows();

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
    e.Path = path;
    e.displayStart = qint32(displayOffset(path, m_showMode));
    if (e.RandomDone) {
        e.RandomDone = false;
        ++m_unmarked;
    }
    const QModelIndex changed = createIndex(index, 0);
    Q_EMIT dataChanged(changed, changed);
}

void PlayList::removeAt(int index)
{
    if (index < 0 || index >= count())
        return;
    beginRemoveRows(QModelIndex(), index, index);
    if (!m_entries[size_t(index)].RandomDone)
        --m_unmarked;
    m_entries.erase(m_entries.begin() + index);
    endRemoveRows();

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
    beginResetModel();
    releaseEntries();
    m_unmarked = 0;
    endResetModel();
    setSelected(-1);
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
}

void PlayList::clearRandomMarks()
{
    if (m_unmarked == count())
        return;
    for (PlayListEntry &e : m_entries)
        e.RandomDone = false;
    m_unmarked = count();
    Q_EMIT dataChanged(createIndex(0, 0), createIndex(count() - 1, 0), {RandomDoneRole});
}

std::vector<int> PlayList::sortedOrder() const
{
    return DisplayOrder(QLocale()).sorted(m_entries);
}

void PlayList::reorder(const std::vector<int> &order)
{
    const size_t n = order.size();
    std::vector<int> newRow;
    newRow.reserve(n);
    tonvella::HugePages::advise(newRow);
    newRow.resize(n);
    for (size_t i = 0; i < n; ++i)
        newRow[size_t(order[i])] = int(i);

    // Apply the permutation in place, cycle by cycle, so a million entries are not
    // held twice while sorting.
    std::vector<bool> placed(n, false);
    for (size_t start = 0; start < n; ++start) {
        if (placed[start])
            continue;
        PlayListEntry carried = std::move(m_entries[start]);
        size_t to = size_t(newRow[start]);
        while (to != start) {
            std::swap(carried, m_entries[to]);
            placed[to] = true;
            to = size_t(newRow[to]);
        }
        m_entries[start] = std::move(carried);
        placed[start] = true;
    }

    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    after.reserve(before.size());
    for (const QModelIndex &idx : before)
        after.append(idx.isValid() ? createIndex(newRow[size_t(idx.row())], idx.column()) : idx);
    changePersistentIndexList(before, after);

    // Listeners hear of the moved selection only after layoutChanged, once the rows
    // they may look up are in their new places.
    if (m_selected >= 0)
        m_selected = newRow[size_t(m_selected)];
}

void PlayList::sort()
{
    if (m_entries.size() < 2)
        return;
    const int selectedBefore = m_selected;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    reorder(sortedOrder());
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (m_selected != selectedBefore)
        Q_EMIT selectionChanged(m_selected);
}

void PlayList::SubDir()
{
    if (m_entries.empty())
        return;
    const int selectedBefore = m_selected;
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Sorted entries point all over memory; fetching the ends of the paths a few entries
    // ahead (where the separators are looked for) hides most of the wait.
    const bool readsPaths = m_showMode == ShowFileName || m_showMode == ShowFolderAndFile;
    for (size_t i = 0; i < m_entries.size(); ++i) {
        if (readsPaths && i + 8 < m_entries.size()) {
            const QString &ahead = m_entries[i + 8].Path;
            __builtin_prefetch(ahead.constData() + ahead.size());
        }
        PlayListEntry &e = m_entries[i];
        e.displayStart = qint32(displayOffset(e.Path, m_showMode));
    }
    if (m_entries.size() > 1)
        reorder(sortedOrder());
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    if (m_selected != selectedBefore)
        Q_EMIT selectionChanged(m_selected);
}

int PlayList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant PlayList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    const PlayListEntry &e = entry(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return elidedText(e.Display().toString());
    case PathRole:
        return e.Path;
    case RandomDoneRole:
        return e.RandomDone;
    default:
        return {};
    }
}

} // namespace kiro
