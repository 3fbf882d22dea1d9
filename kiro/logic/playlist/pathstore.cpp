#include "logic/playlist/pathstore.h"

#include "logic/playlist/chunkwork.h"
#include "logic/playlist/playlist.h"

#include <QHash>

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace kiro {

namespace {

// Blocks start small, so that a short list costs little, and double up to 2 MB. They
// take ordinary pages: on the virtual machines this runs on, a fresh huge page costs
// from nothing to five times what its ordinary pages cost, run by run, as the host
// happens to have it at hand or not; ordinary pages cost the same every time.
constexpr size_t kFirstBlock = 1024;
constexpr size_t kLargestBlock = size_t(1) << 20;
// Waste below this is not worth a rebuild.
constexpr size_t kWasteMinimum = 65536;

} // namespace

size_t PathStore::ViewHash::operator()(QStringView v) const noexcept
{
    return size_t(qHash(v));
}

PathStore::PathStore()
    : m_nextBlock(kFirstBlock)
{
    // Folder 0 is the empty one, which needs no look-up.
    m_folders.emplace_back();
}

PathStore::PathStore(PathStore &&other) noexcept
    : PathStore()
{
    *this = std::move(other);
}

PathStore &PathStore::operator=(PathStore &&other) noexcept
{
    if (this == &other)
        return *this;
    m_blocks = std::move(other.m_blocks);
    m_free = std::exchange(other.m_free, nullptr);
    m_room = std::exchange(other.m_room, 0);
    m_nextBlock = std::exchange(other.m_nextBlock, kFirstBlock);
    m_kept = std::exchange(other.m_kept, 0);
    m_waste = std::exchange(other.m_waste, 0);
    m_folders = std::move(other.m_folders);
    m_shared = std::move(other.m_shared);
    other.m_shared.clear();
    m_folderIds = std::move(other.m_folderIds);
    m_lastFolder = std::exchange(other.m_lastFolder, 0);
    other.m_blocks.clear();
    other.m_folderIds.clear();
    other.m_folders.clear();
    // The emptied store gets its folder 0 back, because intern() and path() index m_folders
    // without checking that it has an element.
    other.m_folders.emplace_back();
    return *this;
}

void PathStore::addBlock(size_t atLeast)
{
    const size_t size = std::max(atLeast, m_nextBlock);
    m_nextBlock = std::min(m_nextBlock * 2, kLargestBlock);
    void *p = std::malloc(size * sizeof(char16_t));
    if (!p)
        throw std::bad_alloc();
    m_blocks.emplace_back(static_cast<char16_t *>(p));
    m_free = static_cast<char16_t *>(p);
    m_room = size;
}

// Copies `tail` to the free end of the current block, so one tail never spans two blocks. An empty
// tail takes no room and yields null, which Tail() reads as an empty view because its size is 0.
const char16_t *PathStore::keep(QStringView tail)
{
    const auto size = size_t(tail.size());
    if (size == 0)
        return nullptr;
    if (size > m_room)
        addBlock(size);
    char16_t *at = m_free;
    std::memcpy(at, tail.utf16(), size * sizeof(char16_t));
    m_free += size;
    m_room -= size;
    m_kept += size;
    return at;
}

quint32 PathStore::intern(QStringView folder)
{
    if (folder.isEmpty())
        return 0;
    if (m_folders[m_lastFolder] == folder)
        return m_lastFolder;
    if (const auto found = m_folderIds.find(folder); found != m_folderIds.end()) {
        m_lastFolder = found->second;
        return m_lastFolder;
    }
    const auto id = quint32(m_folders.size());
    m_folders.push_back(folder.toString());
    // The key must view the stored string, not `folder`, whose characters belong to the caller and
    // may be gone by the next look-up.
    m_folderIds.emplace(QStringView(m_folders.back()), id);
    m_lastFolder = id;
    return id;
}

PlayListEntry PathStore::split(QStringView path, int mode)
{
    const bool whole = mode == ShowFullPath;
    qsizetype at = 0;
    qsizetype start = 0;
    if (mode == ShowFileName || mode == ShowFolderAndFile) {
        // One look for the last two separators serves the split and the display name:
        // the tail starts after the one before the last (or is the whole path), so
        // under mode 2 it shows whole, and under mode 1 from the last on.
        const qsizetype fileName = displayOffset(path, ShowFileName);
        if (fileName > 1)
            at = displayOffset(path.first(fileName - 1), ShowFileName);
        start = mode == ShowFileName ? fileName - at : 0;
    } else if (!whole) {
        at = displayOffset(path, ShowFolderAndFile);
        start = displayOffset(path.sliced(at), mode);
    }
    PlayListEntry e;
    e.folder = intern(path.first(at));
    const QStringView tail = path.sliced(at);
    e.tail = keep(tail);
    e.tailSize = quint32(tail.size());
    e.wholePath = whole;
    e.displayStart = quint32(start);
    return e;
}

PlayListEntry PathStore::add(QStringView path, int mode)
{
    return split(path, mode);
}

PlayListEntry PathStore::share(const QString &path, int mode)
{
    QArrayData *d = const_cast<QString &>(path).data_ptr().d_ptr();
    // Without a block (a literal, raw data) there is nothing to share safely.
    if (!d || path.isEmpty())
        return add(path, mode);
    PlayListEntry e;
    e.tail = reinterpret_cast<const char16_t *>(path.constData());
    e.tailSize = quint32(path.size());
    e.folder = quint32(m_shared.size());
    e.wholePath = true;
    e.shared = true;
    e.displayStart = quint32(displayOffset(path, mode));
    // This reference keeps the characters alive after the caller drops its string, and makes a
    // later write through that string detach instead of changing the tail.
    m_shared.emplace_back(d);
    m_kept += e.tailSize;
    return e;
}

// A shared entry becomes an ordinary one here: its tail is already the whole path, so it is copied
// into a block and takes the empty folder.
PlayListEntry PathStore::adopt(const PathStore &from, const PlayListEntry &entry)
{
    PlayListEntry e = entry;
    e.shared = false;
    e.folder = entry.shared ? 0 : intern(from.m_folders[entry.folder]);
    e.tail = keep(entry.Tail());
    return e;
}

void PathStore::appendPath(const PlayListEntry &entry, QString &out) const
{
    if (!entry.shared)
        out.append(m_folders[entry.folder]);
    out.append(entry.Tail());
}

void PathStore::writePath(const PlayListEntry &entry, char16_t *out) const
{
    const QStringView folder = this->folder(entry);
    std::copy(folder.utf16(), folder.utf16() + folder.size(), out);
    std::copy(entry.tail, entry.tail + entry.tailSize, out + folder.size());
}

QString PathStore::path(const PlayListEntry &entry) const
{
    const QString &folder = m_folders[entry.shared ? 0 : entry.folder];
    QString result;
    result.reserve(folder.size() + qsizetype(entry.tailSize));
    result.append(folder);
    result.append(entry.Tail());
    return result;
}

bool PathStore::wasteful() const
{
    // m_kept includes the waste, so the difference is what live entries use. With 150000 kept,
    // 80000 wasted exceeds 70000 live and the answer is true; with 200000 kept it is false.
    return m_waste >= kWasteMinimum && m_waste > m_kept - m_waste;
}

void PathStore::derive(std::vector<PlayListEntry> &entries, int mode)
{
    if (mode == ShowFullPath
        && std::any_of(entries.begin(), entries.end(), [](const PlayListEntry &e) { return !e.wholePath; }))
        rebuild(entries, mode);
    // Each entry on its own: a long list is shared out over a few threads.
    ChunkWork::run(entries.size(), [&entries, mode](size_t, size_t begin, size_t end) {
        for (size_t i = begin; i < end; ++i) {
            // Sorted entries point all over memory; fetching the ends of the tails a few
            // entries ahead (where the separators are looked for) hides most of the wait.
            if (i + 8 < end)
                __builtin_prefetch(entries[i + 8].tail + entries[i + 8].tailSize);
            PlayListEntry &e = entries[i];
            e.displayStart = quint32(displayOffset(e.Tail(), mode));
        }
    });
}

void PathStore::rebuild(std::vector<PlayListEntry> &entries, int mode)
{
    PathStore fresh;
    QString scratch;
    for (PlayListEntry &e : entries) {
        if (e.shared) {
            // Shared paths are whole and serve every mode: they move as they are.
            fresh.m_shared.push_back(std::move(m_shared[e.folder]));
            e.folder = quint32(fresh.m_shared.size() - 1);
            fresh.m_kept += e.tailSize;
            continue;
        }
        if (mode != ShowFullPath || e.wholePath) {
            e = fresh.adopt(*this, e);
            continue;
        }
        scratch.resize(0);
        appendPath(e, scratch);
        // split() returns a new entry with the mark unset, so the mark is carried across by hand.
        const bool done = e.RandomDone;
        e = fresh.split(scratch, mode);
        e.RandomDone = done;
    }
    *this = std::move(fresh);
}

} // namespace kiro
