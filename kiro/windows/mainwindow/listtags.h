#pragma once

#include "interfaces/tagsource.h"
#include "logic/tags/packedpaths.h"
#include "logic/tags/tagtable.h"
#include "logic/playlist/listchange.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <memory>

class QLabel;
class QListView;
class QMainWindow;

namespace kiro {

class PlayList;
class TagScanner;

// The tags of the main window's list: reads them in the background after every edit of
// the list (the entries in view first, then the rest), lends them to the list for the
// Title mode and the tool tips, shows the list's length on the window's status bar, and
// sorts the list again in the Title mode once every entry's tags are known. The window
// never waits for a file; a scan running when the list grows goes on, and the new
// entries follow it. A file whose size or modification time changed is read again after
// the list is loaded, refreshed or the file added again. Without a reader and a cache no tags are read and the status bar
// shows the count of entries only.
class ListTags : public QObject {
    Q_OBJECT
public:
    struct Parts {
        PlayList &list;
        QListView &view;      // the list's view, for the rows in view
        QMainWindow &window;  // its status bar gets the length
        TagReader *reader;    // may be null, as may the cache: then no tags
        TagCache *cache;
        // Called when the names of the Title mode changed: the window lays the list out
        // again and brings its title bar and compact window up to date.
        std::function<void()> namesChanged;
    };
    // Everything in `parts` must outlive this object.
    explicit ListTags(const Parts &parts, QObject *parent = nullptr);
    // Stops a running scan and takes the tags back from the list.
    ~ListTags() override;

    // Every reading made so far, by path; null when no tags are read.
    const TagTable *known() const;

    // Lists longer than this have only the entries in view read (the rest as they come
    // into view) and show no length: keeping the tags of every entry of a list of a
    // million would more than double what the list itself takes.
    static constexpr int kWholeListLimit = kTagsWholeListLimit;

    // What a change of the list of `kinds` asks of the reading: nothing (a new order,
    // names or marks bring no file to read), the new entries' tags (paths added, removed
    // or replaced), or a start over, the running scan being of no use (a new list).
    enum class Rescan { None, Edited, Restart };
    static Rescan rescanFor(ListChange::Kinds kinds);

Q_SIGNALS:
    // A batch of readings joined known(), for whoever shows the playing file's tags.
    void tagsChanged();

private:
    void listEdited(bool reset);
    void scanUnknown();
    void scanFinished();
    // The list's paths whose tags are known, each once.
    PackedPaths knownInList() const;
    void refresh();
    void scheduleRefresh();
    // The first row in view and how many rows the view has room for.
    std::pair<int, int> rowsInView() const;

    PlayList &m_list;
    QListView &m_view;
    QPointer<QLabel> m_length;
    std::function<void()> m_namesChanged;
    std::unique_ptr<TagScanner> m_scanner;
    // Edits come in bursts (a search adds thousands of batches): a scan starts once they
    // pause, and the status bar follows a few times a second at most.
    QTimer m_scanTimer;
    QTimer m_refreshTimer;
    // When the status bar last followed the list.
    QElapsedTimer m_refreshed;
    // The list was edited while a scan ran: scan again once it finishes.
    bool m_pending = false;
    // The list was replaced since the last scan started: the running one is of no use.
    bool m_reset = false;
    // The list was edited since the last scan started: the files whose tags are known
    // are looked at again in the next.
    bool m_recheck = false;
    // Tags arrived since the Title mode's names were last laid out, and when that was.
    bool m_tagsArrived = false;
    QElapsedTimer m_namesShown;
};

} // namespace kiro
