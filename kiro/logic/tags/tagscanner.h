#pragma once

#include "interfaces/tagsource.h"
#include "logic/tags/packedpaths.h"
#include "logic/tags/tagtable.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

namespace kiro {

// Reads the tags of a list of files in the background: what the cache holds for an
// unchanged file is taken from it, the rest is read on a few worker threads, in the
// order given (callers put the visible entries first). The window thread never waits
// for a file: results arrive in batches through tagsRead(), and the new readings go to
// the cache at the end. A cache that can find() is asked path by path, and pruned
// (readings of files gone, or not met for kForgetAfterDays) once, after the first scan
// that delivers everything (a cancelled one leaves it to the next); any other cache is
// pruned and loaded whole once, by the first scan. All of it happens off the window thread, and each reading's texts are
// bounded (tagbounds.h).
// Lives on the thread that made it (normally the window thread).
class TagScanner : public QObject {
    Q_OBJECT
public:
    // `reader` and `cache` must outlive the scanner; `threads` < 1 means one per core
    // (at most 8).
    TagScanner(TagReader &reader, TagCache &cache, int threads = 0, QObject *parent = nullptr);
    // Cancels a running scan and waits for its threads (aborting the reader's reads).
    ~TagScanner() override;

    // Readings of files no scan has met for this long leave the cache.
    static constexpr int kForgetAfterDays = 90;

    // Starts reading the tags of `paths` in that order, cancelling a scan still running.
    // Each path is reported at most once per scan, with the tags read or cached; a file
    // that cannot be read is reported with empty tags, so callers can tell "done".
    // `recheck` names files whose tags were delivered before: each is read again, and
    // reported, only when its size or modification time is no longer that of its reading
    // (or it is gone, then reported with empty tags).
    void scan(PackedPaths paths, PackedPaths recheck = {});
    void scan(const QStringList &paths, const QStringList &recheck = {})
    {
        scan(PackedPaths(paths), PackedPaths(recheck));
    }
    // Stops the running scan without waiting for it: its reads are aborted (the reader's
    // abort()) and results not yet delivered are dropped. Readings already made are
    // still written to the cache, by the scan's own thread as it ends.
    void cancel();
    bool isRunning() const { return m_running; }

    // Every reading this scanner has delivered, by path.
    const TagTable &known() const { return m_known; }

Q_SIGNALS:
    // A batch of readings: paths[i] has tags[i].
    void tagsRead(const QStringList &paths, const QList<kiro::TagInfo> &tags);
    // The scan of the given generation has delivered every path.
    void finished();

private:
    struct Run;
    // Files still to read, with their stamps at the time they were looked at.
    using PendingFiles = std::vector<std::pair<QString, FileStamp>>;

    // The body of the scan's coordinator thread.
    void coordinate(Run &run);
    // Hands a batch to the scanner's own thread, tagged with the run's generation.
    void post(const Run &run, QStringList paths, QList<TagInfo> tags);
    // Posts what the cache holds for unchanged files and returns the rest; nothing when
    // the scan was cancelled on the way (the remaining batch is then not posted).
    std::optional<PendingFiles> deliverCached(Run &run);
    // Reads `toRead` on up to m_threads threads and returns when they are all done;
    // new readings are gathered in run.fresh.
    void readAll(Run &run, const PendingFiles &toRead);
    // The loop of one reading thread; `next` is the index shared among them.
    void readShare(Run &run, const PendingFiles &toRead, std::atomic<size_t> &next);
    void deliver(quint64 generation, const QStringList &paths, const QList<TagInfo> &tags);
    void runFinished(quint64 generation);
    // Joins the threads of cancelled scans that have ended.
    void reapRetired(bool all);
    // The cache's readings of `paths`, in order, loading the cache first if it cannot
    // find() and no scan has loaded it yet.
    std::vector<std::optional<CachedTags>> cached(const QStringList &paths);
    void loadCacheOnce();
    // Prunes a cache that can find(), once for the scanner's life.
    void pruneOnce();
    // Writes `entries` to the cache and to what it loaded.
    void keep(const std::vector<CachedTags> &entries);

    TagReader &m_reader;
    TagCache &m_cache;
    int m_threads;
    std::shared_ptr<Run> m_run;
    std::thread m_worker;
    // Threads of cancelled scans, still ending, with their runs.
    std::vector<std::pair<std::thread, std::shared_ptr<Run>>> m_retired;
    // The cache and what it loaded, used by the threads of at most two scans (one
    // cancelled and ending, one new) at a time.
    std::mutex m_cacheMutex;
    bool m_cacheLoaded = false;
    std::atomic<bool> m_pruned{false};
    // What the cache held (all of it, or what was found), and what was written to it.
    CachedTagTable m_cached;
    quint64 m_generation = 0;
    bool m_running = false;
    TagTable m_known;
};

} // namespace kiro
