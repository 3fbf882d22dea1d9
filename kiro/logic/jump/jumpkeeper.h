#pragma once

#include "interfaces/tagsource.h"
#include "logic/jump/jumpindex.h"
#include "logic/playlist/listchange.h"
#include "logic/tags/tagtable.h"

#include <QHash>
#include <QObject>
#include <QTimer>

#include <memory>

namespace kiro {

class PlayList;

// Keeps a JumpIndex of a play list current, so that the jump window finds it built when
// it opens, whatever the list's size: from the moment the list exists, or (Start::OnFirstUse)
// from the first makeCurrent() on, which folds the whole list at once on several threads.
//
// Every change the list tells moves the index with it, row for row (PlayList::changed):
// rows added are folded, removed rows dropped, a new order applied to what is folded,
// replaced rows folded again. A few rows are folded at once; more are copied, a batch
// at a time in slices of the event loop of a few milliseconds each, and folded from the
// copy on threads of the keeper's own, which never read the list. When the tags change,
// each row's tags are compared (slice by slice) with those it was folded with, and the
// rows whose tags differ are folded again.
//
// Until then the rows being folded match no query; makeCurrent() finishes everything
// at once for a caller that needs the index complete.
class JumpKeeper : public QObject {
    Q_OBJECT
public:
    enum class Start {
        Now,        // the index follows the list from construction
        OnFirstUse, // nothing is held or done until the first makeCurrent()
    };

    // `list` and `tags` (the title, artist and album known for a path; may be null) must
    // outlive the keeper.
    explicit JumpKeeper(PlayList &list, TagsView tags = {}, Start start = Start::Now,
                        QObject *parent = nullptr);
    ~JumpKeeper() override;

    PlayList &list() const { return m_list; }
    const JumpIndex &index() const { return m_index; }

    // True when every row is folded with the tags known now; never before the first
    // makeCurrent() of a keeper that starts on first use.
    bool isCurrent() const { return m_following && m_index.isComplete() && !m_checkingTags; }
    // Finishes all the work left now, on several threads while this one waits; nothing
    // when current. A keeper that starts on first use folds the whole list here and
    // follows it from then on. Tells no indexed().
    void makeCurrent();
    // Tags were read, in whatever display mode: each row's tags are compared, in the
    // background, with those it was folded with. The list tells only the Title mode's
    // new names; in the other modes the names stay while the tags change.
    void tagsChanged();

Q_SIGNALS:
    // The list told `change`, and the index has followed it: rows added or replaced are
    // folded now when they are few, otherwise waiting (matching nothing) until an
    // indexed(). Told before the first use too, when the index holds nothing.
    void followed(const kiro::ListChange &change);
    // Rows that were waiting, or whose tags changed, are folded: matches may differ.
    void indexed();

private:
    class Workers;
    struct Done;

    void listChanged(const ListChange &change);
    // Starts comparing every row's tags, or again from the start once under way.
    void compareTags();
    // Starts following the list: every row waiting, a few folded now.
    void follow();
    // Rows [first, first + n), waiting, folded now when few.
    void indexFewNow(int first, int n);
    void schedule();
    // One slice of the work: tags compared, rows copied for the workers.
    void pump();
    // Installs what the workers folded; returns whether a row took its text.
    bool collect();
    // Compares the tags of rows from m_tagRow on until `budgetNs` passed (-1: to the
    // end), folding again those whose tags changed; returns whether any did.
    bool checkTags(qint64 budgetNs);
    // The stamp of the tags known now for the path in `path`: 0 without tags.
    std::uint64_t tagStamp(const QString &path) const;
    std::optional<TagInfo> tagsOf(const QString &path) const;
    // Reads entries in place, as folding on the list's own thread (or while it waits).
    JumpIndex::EntryPieces inPlace() const;

    PlayList &m_list;
    TagsView m_tags;
    JumpIndex m_index;
    std::unique_ptr<Workers> m_workers;
    QTimer m_pump;
    bool m_following = false;
    bool m_checkingTags = false;
    bool m_checkTagsAgain = false; // tags changed again during a comparison
    int m_tagRow = 0;
};

} // namespace kiro
