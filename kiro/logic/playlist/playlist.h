#pragma once

#include "interfaces/tagsource.h"
#include "logic/playlist/listchange.h"
#include "logic/playlist/pathstore.h"
#include "logic/tags/tagtable.h"

#include <QAbstractListModel>
#include <QHash>
#include <QString>
#include <QStringList>
#include <span>
#include <thread>
#include <vector>

namespace kiro {

// Display modes of the Options > Show submenu. ShowTitle names an entry by its tags (see
// PlayList::setTags) and by its file name where they give no title.
enum ShowModeValue : int { ShowFileName = 1, ShowFolderAndFile = 2, ShowFullPath = 3, ShowTitle = 4 };

// The display name of `src` under `mode` (1, 2 or 3; any other mode gives ""). The
// Title mode's names come from tags, with the file name (mode 1) where they give none.
// Folders are split on the platform separator only. The result is always a tail of
// `src`; displayOffset() gives its start.
QString GetDisplay(const QString &src, int mode);
// Where GetDisplay(src, mode) starts inside `src` (src.size() for an empty result).
qsizetype displayOffset(QStringView src, int mode);

// Entries made one path at a time for PlayList::insertBuilt, each with its display name
// under the mode the builder was made for, so that a long list goes into the play list
// without an intermediate list of its paths. Get one from PlayList::builder().
class PlayListBuilder {
public:
    // Entries under display `mode` (as PlayList::ShowMode()).
    explicit PlayListBuilder(int mode) : m_mode(mode) {}

    bool isEmpty() const { return m_entries.empty(); }

    // Room for `count` entries in all, so that appending that many allocates no more.
    void reserve(size_t count);
    // Adds an entry for `path`, without a random mark.
    void append(QString path);
    // Adds an entry for each of `paths`, in order, without random marks, until memory
    // runs out; returns how many it added (those stay). For a caller that hands over
    // paths in large batches, each under one lock.
    size_t append(std::span<const QString> paths) noexcept;
    // The same, for characters that the builder copies and the caller keeps.
    void append(QStringView path);
    // Drops every entry added so far; the room for entries stays.
    void clear();
    // Keeps the first `count` entries and drops the rest; nothing when there are no more.
    void truncate(size_t count);

private:
    friend class PlayList;
    std::vector<PlayListEntry> m_entries;
    PathStore m_store;
    int m_mode;
};

// The ordered play list with its selected entry and display mode. Positions in this
// API are zero-based indexes; the title bar shows index + 1. Whenever the list is not
// empty exactly one entry is selected. The view shows Qt::DisplayRole (Display, cut to
// kShownTextLimit characters by elidedText). Every change is told twice: to views by the
// model's signals, to everything else by one changed() that says what kind it is.
class PlayList : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PlayList(QObject *parent = nullptr);
    ~PlayList() override;

    int count() const { return int(m_entries.size()); }
    bool isEmpty() const { return m_entries.empty(); }
    // Precondition for the accessors below: 0 <= index < count().
    const PlayListEntry &entry(int index) const { return m_entries[size_t(index)]; }
    // The entry's name as the list shows it; in the Title mode from its tags.
    QString Display(int index) const
    {
        return titled() ? titleDisplay(index) : entry(index).Display().toString();
    }
    // Display(index).size(), without a copy in the modes that read the name in place.
    qsizetype displaySize(int index) const
    {
        return titled() ? titleDisplay(index).size() : entry(index).Display().size();
    }
    // The entry's path, put together from its folder and its own part.
    QString Path(int index) const { return m_store.path(entry(index)); }
    // The entry's path in place, without a copy, as its folder followed by
    // entry(index).Tail(); valid until the list changes.
    QStringView Folder(int index) const { return m_store.folder(entry(index)); }
    // Path(index).size(), without making the path.
    qsizetype pathSize(int index) const { return Folder(index).size() + entry(index).Tail().size(); }
    // Appends the entry's path to `out` (a buffer reused over many entries).
    void appendPath(int index, QString &out) const { m_store.appendPath(entry(index), out); }
    // Writes the entry's path at `out`, which has room for pathSize(index) characters.
    // Safe to call from several threads while nothing changes the list.
    void writePath(int index, char16_t *out) const { m_store.writePath(entry(index), out); }
    bool RandomDone(int index) const { return entry(index).RandomDone; }
    QStringList paths() const;

    // The selected entry's index, -1 only when the list is empty.
    int SelectedEntry() const { return m_selected; }
    // Makes `index` the selected entry; ignored when out of range. Emits selectionChanged
    // when the selected index changes.
    void select(int index);

    int ShowMode() const { return m_showMode; }
    // Sets the mode; a value outside 1..4 becomes 2. Does not re-derive and tells no one
    // (see SubDir).
    void setShowMode(int mode);
    // The name of `src` under the current mode, as Display gives it for an entry.
    QString GetDisplay(const QString &src) const;

    // The tags by path that the Title mode and the tool tips read; null for none. The
    // table must outlive the list or be replaced first. The list does not watch it: after
    // it changes, a caller tells it through tagsChanged, and in the Title mode sorts
    // again when every entry is known (see resort).
    void setTags(TagsView tags) { m_tags = tags; }
    // The tags lent by setTags changed: every row's name (in the Title mode) and tool
    // tip may differ, which views learn as one dataChanged over all rows, and listeners
    // as a change of Names. Nothing on an empty list.
    void tagsChanged();
    TagsView tags() const { return m_tags; }

    // Inserts entries for `paths` before `index` (0..count()), in the given order, with
    // display names under the current mode and no random marks. When the list was empty
    // the first new entry becomes selected; otherwise the selected entry stays the same
    // entry (its index moves with it).
    void insertPaths(int index, const QStringList &paths);
    void appendPaths(const QStringList &paths) { insertPaths(count(), paths); }
    // A builder for entries under the current display mode.
    PlayListBuilder builder() const { return PlayListBuilder(nameMode()); }
    // Inserts the entries of `built` before `index` (0..count()) exactly as insertPaths
    // inserts their paths: the same rows signal, the same selection rule. Display names
    // are derived again when the mode changed since the builder was made. Into an empty
    // list the entries are moved without a copy. `built` is left empty.
    void insertBuilt(int index, PlayListBuilder &&built);
    void appendBuilt(PlayListBuilder &&built) { insertBuilt(count(), std::move(built)); }
    // Replaces the path (and display name) of entry `index` and clears its mark.
    void replacePath(int index, const QString &path);
    // Removes entry `index` (ignored when out of range); the entry now at that index (or
    // the new last one) becomes selected when the removed entry was the selected one.
    void removeAt(int index);
    // Removes every entry and releases their memory; the list is then empty, with no
    // selection. ShowMode is left unchanged.
    void clear();

    // Sets or clears the random mark of entry `index`; ignored when out of range.
    void setRandomDone(int index, bool done);
    // Clears every random mark; costs nothing when no entry is marked.
    void clearRandomMarks();
    // True when at least one entry has no random mark (false for an empty list).
    // Constant time: the list keeps a count of unmarked entries.
    bool CanRnd() const { return m_unmarked > 0; }
    // Number of entries without a random mark.
    int unmarkedCount() const { return m_unmarked; }

    // Sorts by display name: stable, ignoring case, numbers by value, in the locale of
    // QLocale() (English when that is C/POSIX). The same entry stays selected. Emits
    // layoutAboutToBeChanged/layoutChanged and moves persistent indexes with their rows.
    // Returns the order applied: entry i now is the one that was at order[i] (empty when
    // the list has fewer than two entries and nothing moved).
    std::vector<int> sort();
    // Sorts as sort() does when that moves an entry, and returns whether it did; a list
    // already in order hears nothing (no layout change), so what follows the order, such
    // as the Undo history, keeps.
    bool resort();
    // Puts the entries in `order` (a permutation of 0..count()-1: entry i becomes the one
    // now at order[i]) as one layout change, the same entry staying selected.
    void permute(const std::vector<int> &order);

    // Everything the list holds, taken out whole (for giving it back later).
    struct Contents {
        std::vector<PlayListEntry> entries;
        PathStore store;
        int selected = -1;
        int unmarked = 0;
        int showMode = ShowFolderAndFile; // the mode the names were derived under
    };
    // Empties the list as clear() does and hands its contents over, without copying.
    Contents takeContents();
    // Puts `contents` back into the list, which must be empty, as one reset: the same
    // entries, marks and selected entry, in the same order under the same names, unless
    // the display mode changed since they were taken or `rederive` asks (a switch that
    // came and went while they were out still counts): then every name is derived again
    // under the mode in force and the entries sorted as SubDir does, the same entry
    // staying selected. Returns true when that sort moved an entry. Does nothing when
    // the list is not empty or `contents` holds no entry.
    bool restoreContents(Contents &&contents, bool rederive = false);
    // Re-derives every display name under the current mode, then sorts, as one layout
    // change, told as a change of Names (and of Order when the sort moved an entry). On
    // an empty list only listeners hear of it, as a change of Names without rows.
    void SubDir();

    // Roles beyond Qt::DisplayRole: the entry's Path (QString) and RandomDone (bool).
    // Qt::ToolTipRole gives the entry's tags and path as tagToolTip does.
    enum Role : int { PathRole = Qt::UserRole + 1, RandomDoneRole };

    // QAbstractListModel
    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

Q_SIGNALS:
    // The selected entry's new index (-1 when the list became empty).
    void selectionChanged(int index);
    // What one change did, right after the model's own signal for it and before any
    // selectionChanged it brings.
    void changed(const kiro::ListChange &change);

private:
    // The mode the entries' stored names are split for: the Title mode falls back to
    // file names.
    int nameMode() const { return m_showMode == ShowTitle ? int(ShowFileName) : m_showMode; }
    // True when names come from tags: the Title mode with at least one tag known.
    bool titled() const { return m_showMode == ShowTitle && !m_tags.isEmpty(); }
    QString titleDisplay(int index) const;
    std::optional<TagInfo> tagsOf(const QString &path) const;
    std::vector<int> sortedOrder() const;
    // Once a list in the Title mode is long enough to be sorted by the collation's
    // weights, has them derived meanwhile, for the sort that its tags bring.
    void prepareSorting();
    void announce(ListChange::Kinds kinds, int first, int last);
    // Every row, as a change of `kinds` that moved the entries by `order` (as permute's).
    void announceOrder(ListChange::Kinds kinds, std::vector<int> order);
    // Every row of the list as it is now, as a change of `kinds`.
    void announceAll(ListChange::Kinds kinds) { announce(kinds, 0, count() - 1); }
    void reorder(const std::vector<int> &order);
    // Moves the entries at [begin, end), whose new positions newRow gives (all inside
    // that range), into place; newRow is used up. The top call shares out the work.
    void permuteInto(std::vector<int> &newRow, size_t begin, size_t end, bool top);
    void setSelected(int index, bool force = false);
    // Inserts `entries` of this list's store before `index`, with the rows signal and
    // the selection rule of insertPaths.
    void insertEntries(int index, std::vector<PlayListEntry> &&entries);
    // Empties the list's storage and gives its memory back; no signal.
    void releaseEntries() noexcept;
    // Lists at least this long hand their memory back to the system once cleared.
    static constexpr size_t kLargeList = 10000;
    // Rebuilds the store once released paths take more room than live ones.
    void dropWaste();

    std::vector<PlayListEntry> m_entries;
    PathStore m_store;
    int m_selected = -1;
    int m_showMode = ShowFolderAndFile;
    int m_unmarked = 0;
    TagsView m_tags;
    std::jthread m_sortAhead;
};

} // namespace kiro
