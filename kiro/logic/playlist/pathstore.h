#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <utility>
#include <unordered_map>
#include <vector>

namespace kiro {

// One entry of the play list: its path as a folder shared with other entries plus a
// tail of its own, kept in a PathStore. The display name is a tail of that tail, so it
// is read in place, never copied.
//
// The tail is the path from the display name under mode 2 (its last folder and file
// name) on, or the whole path for mode 3. A display name under mode 1 or 2 is then a
// tail of it, and a list of a million entries holds each folder once.
struct PlayListEntry {
    const char16_t *tail = nullptr;
    quint32 tailSize = 0;
    // Index of the folder in the store (0 is the empty folder); for a shared path, the
    // index of the string it shares.
    quint32 folder = 0;
    // Start of the display name inside the tail.
    quint32 displayStart = 0;
    bool RandomDone = false;
    // The tail is the whole path, which serves every mode. Otherwise it starts at the
    // display name under mode 2, which serves modes 1 and 2.
    bool wholePath = false;
    // The tail lies in a string shared with the caller that gave the path.
    bool shared = false;

    QStringView Tail() const { return QStringView(tail, qsizetype(tailSize)); }
    QStringView Display() const { return Tail().sliced(qsizetype(displayStart)); }
};
static_assert(sizeof(PlayListEntry) <= 24);

// Owns the folders and tails of a set of entries. Folders are kept once each; tails lie
// packed in large blocks that never move, so an entry's views stay valid until the
// store is rebuilt or cleared. A path whose caller keeps it anyway may instead be shared
// whole, costing no copy. A released tail stays as waste until a rebuild. Nothing here
// throws but std::bad_alloc.
class PathStore {
public:
    PathStore();
    PathStore(PathStore &&other) noexcept;
    PathStore &operator=(PathStore &&other) noexcept;
    PathStore(const PathStore &) = delete;
    PathStore &operator=(const PathStore &) = delete;
    ~PathStore() = default;

    // A new entry for `path`, split for display `mode` (1 to 3), its display name as
    // GetDisplay(path, mode) gives it, without a random mark.
    PlayListEntry add(QStringView path, int mode);
    // A new entry for `path`, sharing its characters (whole) with the caller's string
    // when it has a block of its own, otherwise as add().
    PlayListEntry share(const QString &path, int mode);
    // Room for `count` more shared paths, so that sharing that many allocates no more.
    void reserveShared(size_t count) { m_shared.reserve(m_shared.size() + count); }
    // The same path as `entry` of `from` (another store), kept here with its split, its
    // display start and its mark.
    PlayListEntry adopt(const PathStore &from, const PlayListEntry &entry);
    // The whole path of `entry`, an entry of this store.
    QString path(const PlayListEntry &entry) const;
    // Appends the whole path of `entry` to `out`.
    void appendPath(const PlayListEntry &entry, QString &out) const;
    // Writes the whole path of `entry` at `out`, which has room for it. Safe to call from
    // several threads while nothing changes the store.
    void writePath(const PlayListEntry &entry, char16_t *out) const;
    // The folder part of `entry`'s path, read in place: the path is this followed by
    // entry.Tail(). Safe to call from several threads while nothing changes the store.
    QStringView folder(const PlayListEntry &entry) const
    {
        return entry.shared ? QStringView() : QStringView(m_folders[entry.folder]);
    }

    // Counts the tail of `entry` (whose entry is going away) as waste.
    void release(const PlayListEntry &entry) { m_waste += entry.tailSize; }
    // True when released tails take more room than live ones, and enough to matter.
    bool wasteful() const;

    // Gives every entry of this store its display start under `mode` (1 to 3), splitting
    // anew (in a rebuild) when mode 3 meets entries whose tail is not the whole path.
    void derive(std::vector<PlayListEntry> &entries, int mode);
    // Keeps every entry again in fresh blocks, leaving the waste and unused folders
    // behind. With `mode` 3 an entry whose tail is not the whole path is split for it
    // (and gets that mode's display start); every other entry keeps its split and
    // display start.
    void rebuild(std::vector<PlayListEntry> &entries, int mode);
    // Forgets every folder and tail and gives their room back.
    void clear() { *this = PathStore(); }

private:
    struct BlockFree {
        void operator()(char16_t *p) const { std::free(p); }
    };
    // One reference to a QString's block, without the rest of a QString: a million of
    // them take 8 MB instead of 24.
    class SharedText {
    public:
        explicit SharedText(QArrayData *d) noexcept : m_d(d) { m_d->ref(); }
        SharedText(SharedText &&o) noexcept : m_d(std::exchange(o.m_d, nullptr)) {}
        SharedText &operator=(SharedText &&o) noexcept
        {
            std::swap(m_d, o.m_d);
            return *this;
        }
        ~SharedText()
        {
            if (m_d && !m_d->deref())
                QTypedArrayData<char16_t>::deallocate(m_d);
        }

    private:
        QArrayData *m_d;
    };
    struct ViewHash {
        size_t operator()(QStringView v) const noexcept;
    };

    PlayListEntry split(QStringView path, int mode);
    quint32 intern(QStringView folder);
    const char16_t *keep(QStringView tail);
    void addBlock(size_t atLeast);

    std::vector<std::unique_ptr<char16_t[], BlockFree>> m_blocks;
    char16_t *m_free = nullptr;
    size_t m_room = 0;
    size_t m_nextBlock;
    size_t m_kept = 0;
    size_t m_waste = 0;
    // Views into m_folders' strings, whose characters stay put when the vector grows.
    std::vector<QString> m_folders;
    std::vector<SharedText> m_shared;
    std::unordered_map<QStringView, quint32, ViewHash> m_folderIds;
    // Entries of one folder mostly come in a row.
    quint32 m_lastFolder = 0;
};

} // namespace kiro
