#include "logic/tags/tagscanner.h"

#include "logic/tags/tagbounds.h"

#include "common/freedmemory.h"
#include "logic/playlist/chunkwork.h"

#include <QDateTime>
#include <QFile>
#include <QMetaObject>

#include <sys/stat.h>

#include <algorithm>
#include <iterator>
#include <mutex>

namespace kiro {

namespace {

// Readings go to the window in batches: one queued call per file would flood the
// event loop on a large list.
constexpr int kBatch = 256;
// A reading met again is written back with the new time at most once a day: a scan of a
// list the cache already knows whole then writes nothing most days.
constexpr qint64 kSeenResolutionMs = 24LL * 3600 * 1000;
// Scans of this many files or more give their freed memory back when they end.
constexpr qsizetype kTrimAfter = 10000;

qint64 nowMs()
{
    return QDateTime::currentMSecsSinceEpoch();
}

// One stat() per file, as QFileInfo makes, without the local time it converts to and from:
// a scan looks at every file of the list.
FileStamp stampOf(const QString &path)
{
    struct stat info {};
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return {};
    return FileStamp{qint64(info.st_size), qint64(info.st_mtim.tv_sec) * 1000 + info.st_mtim.tv_nsec / 1000000};
}

} // namespace

// One scan's shared state: the coordinator thread and its readers work on it; the
// scanner keeps it alive until they are joined.
struct TagScanner::Run {
    PackedPaths paths;
    PackedPaths recheck;
    quint64 generation = 0;
    std::atomic<bool> cancelled{false};
    std::mutex newMutex;
    std::vector<CachedTags> fresh; // readings made in this scan, for the cache
    std::vector<CachedTags> seen;  // cached readings met again, with the time of this scan
    qint64 startedMs = 0;
    std::atomic<bool> ended{false};
};

TagScanner::TagScanner(TagReader &reader, TagCache &cache, int threads, QObject *parent)
    : QObject(parent), m_reader(reader), m_cache(cache), m_threads(threads)
{
    if (m_threads < 1)
        m_threads = int(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    qRegisterMetaType<QList<kiro::TagInfo>>();
}

TagScanner::~TagScanner()
{
    cancel();
    reapRetired(true);
}

void TagScanner::cancel()
{
    if (m_run) {
        m_run->cancelled = true;
        m_reader.abort();
    }
    if (m_worker.joinable())
        m_retired.emplace_back(std::move(m_worker), m_run);
    m_run.reset();
    m_running = false;
}

void TagScanner::reapRetired(bool all)
{
    std::erase_if(m_retired, [all](std::pair<std::thread, std::shared_ptr<Run>> &retired) {
        if (!all && !retired.second->ended)
            return false;
        retired.first.join();
        return true;
    });
}

void TagScanner::scan(PackedPaths paths, PackedPaths recheck)
{
    cancel();
    reapRetired(false);
    auto run = std::make_shared<Run>();
    run->paths = std::move(paths);
    run->recheck = std::move(recheck);
    run->generation = ++m_generation;
    run->startedMs = nowMs();
    m_run = run;
    m_running = true;
    m_worker = std::thread([this, run] {
        coordinate(*run);
        // The run stays until its thread is joined, which may be at the next scan: what
        // it gathered goes now, and after a long list with it the memory the readers and
        // the cache's answers left free in their threads' heaps. The short scans of the
        // rows in view of a very long list, one per pause in scrolling, trim nothing:
        // trimming holds the allocator, and the window's thread with it. Nor does a
        // cancelled one: a new scan or the end of the program follows it.
        const bool trim = !run->cancelled && run->paths.size() + run->recheck.size() >= kTrimAfter;
        run->paths = {};
        run->recheck = {};
        std::vector<CachedTags>().swap(run->fresh);
        std::vector<CachedTags>().swap(run->seen);
        if (trim)
            tonvella::releaseFreedMemory();
        run->ended = true;
    });
}

void TagScanner::loadCacheOnce()
{
    if (m_cacheLoaded)
        return;
    m_cacheLoaded = true;
    m_cache.prune(nowMs() - qint64(kForgetAfterDays) * 24 * 3600 * 1000);
    for (CachedTags &entry : m_cache.loadAll()) {
        // A reading with numbers no file can have is read again from the file.
        if (const std::optional<CachedTags> sane = saneCachedTags(std::move(entry)))
            m_cached.insert(*sane);
    }
}

std::vector<std::optional<CachedTags>> TagScanner::cached(const QStringList &paths)
{
    std::vector<std::optional<CachedTags>> hits(size_t(paths.size()));
    const std::lock_guard lock(m_cacheMutex);
    const bool finds = m_cache.canFind();
    if (!finds)
        loadCacheOnce();
    QStringList asked;
    std::vector<size_t> askedAt;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (std::optional<CachedTags> hit = m_cached.find(paths[i])) {
            hits[size_t(i)] = std::move(hit);
        } else if (finds) {
            asked.append(paths[i]);
            askedAt.push_back(size_t(i));
        }
    }
    if (asked.isEmpty())
        return hits;
    std::vector<std::optional<CachedTags>> found = m_cache.findEach(asked);
    for (size_t k = 0; k < askedAt.size() && k < found.size(); ++k) {
        // A reading with numbers no file can have is read again from the file.
        if (!found[k])
            continue;
        std::optional<CachedTags> sane = saneCachedTags(std::move(*found[k]));
        if (sane)
            m_cached.insert(*sane);
        hits[askedAt[k]] = std::move(sane);
    }
    return hits;
}

void TagScanner::pruneOnce()
{
    // Not under m_cacheMutex: a cache that can find() may be pruned while the next scan
    // looks up and stores, and a large one takes its time.
    if (!m_cache.canFind() || m_pruned.exchange(true))
        return;
    m_cache.prune(nowMs() - qint64(kForgetAfterDays) * 24 * 3600 * 1000);
}

void TagScanner::keep(const std::vector<CachedTags> &entries)
{
    if (entries.empty())
        return;
    const std::lock_guard lock(m_cacheMutex);
    m_cache.store(entries);
    for (const CachedTags &entry : entries)
        m_cached.insert(entry);
}

// The coordinator: cache first, then the readers, then the cache again. Everything it
// hands back goes through post(), which names the generation, so a batch of a
// cancelled scan is never delivered.
void TagScanner::coordinate(Run &run)
{
    const std::optional<PendingFiles> toRead = deliverCached(run);
    if (!toRead)
        return;
    readAll(run, *toRead);
    std::move(run.seen.begin(), run.seen.end(), std::back_inserter(run.fresh));
    keep(run.fresh);
    m_reader.release();
    if (run.cancelled) {
        // Not pruned now: a large cache takes its time, which a Quit or a Clear list would
        // wait for; a later scan that delivers everything prunes it.
        return;
    }
    QMetaObject::invokeMethod(
        this, [this, gen = run.generation] { runFinished(gen); }, Qt::QueuedConnection);
    // After the readings, which must not wait for it; what it drops was met by no scan
    // for long, or is gone.
    pruneOnce();
}

void TagScanner::post(const Run &run, QStringList paths, QList<TagInfo> tags)
{
    QMetaObject::invokeMethod(
        this,
        [this, gen = run.generation, p = std::move(paths), t = std::move(tags)] {
            deliver(gen, p, t);
        },
        Qt::QueuedConnection);
}

// Unchanged files come from the cache at once; the others wait for a reader. The files
// are looked at, and the cache asked, a batch at a time, the batches on up to m_threads
// threads: while one thread asks the cache (one at a time), the others look at their
// files. What is left to read keeps the order given.
std::optional<TagScanner::PendingFiles> TagScanner::deliverCached(Run &run)
{
    const qsizetype total = run.paths.size() + run.recheck.size();
    const auto pathAt = [&run](qsizetype i) {
        return i < run.paths.size() ? run.paths.at(i) : run.recheck.at(i - run.paths.size());
    };
    const size_t batches = size_t((total + kBatch - 1) / kBatch);
    // What each batch leaves: files to read, and cached readings met again.
    struct Left {
        PendingFiles toRead;
        std::vector<CachedTags> seen;
    };
    std::vector<Left> left(batches);
    const auto deliverBatch = [&](size_t batch, size_t, size_t) {
        const qsizetype first = qsizetype(batch) * kBatch;
        const qsizetype end = std::min<qsizetype>(total, first + kBatch);
        QStringList paths;
        paths.reserve(end - first);
        std::vector<FileStamp> stamps;
        QStringList present;
        for (qsizetype i = first; i < end; ++i) {
            if (run.cancelled)
                return;
            paths.append(pathAt(i).toString());
            stamps.push_back(stampOf(paths.back()));
            if (stamps.back().size >= 0)
                present.append(paths.back());
        }
        if (run.cancelled)
            return;
        const std::vector<std::optional<CachedTags>> hits = cached(present);
        QStringList batchPaths;
        QList<TagInfo> batchTags;
        size_t nextHit = 0;
        Left &rest = left[batch];
        for (qsizetype i = first; i < end; ++i) {
            const QString &path = paths.at(i - first);
            const FileStamp &stamp = stamps[size_t(i - first)];
            const bool recheck = i >= run.paths.size();
            const std::optional<CachedTags> *hit = stamp.size >= 0 ? &hits[nextHit++] : nullptr;
            if (hit && *hit && (*hit)->stamp == stamp) {
                if (!recheck) {
                    batchPaths.append(path);
                    batchTags.append((*hit)->tags);
                }
                if (run.startedMs - (*hit)->seenMs >= kSeenResolutionMs) {
                    rest.seen.push_back(**hit);
                    rest.seen.back().seenMs = run.startedMs;
                }
            } else {
                rest.toRead.emplace_back(path, stamp);
            }
        }
        if (!batchPaths.isEmpty() && !run.cancelled)
            post(run, std::move(batchPaths), std::move(batchTags));
    };
    ChunkWork::run(batches, 1, std::min<size_t>(size_t(m_threads), batches), deliverBatch);
    if (run.cancelled)
        return std::nullopt;
    PendingFiles toRead;
    for (Left &rest : left) {
        std::move(rest.toRead.begin(), rest.toRead.end(), std::back_inserter(toRead));
        std::move(rest.seen.begin(), rest.seen.end(), std::back_inserter(run.seen));
    }
    return toRead;
}

// The coordinator reads too, beside at most m_threads - 1 helpers: no thread is started
// for work that is not there.
void TagScanner::readAll(Run &run, const PendingFiles &toRead)
{
    std::atomic<size_t> next{0};
    const auto reader = [&] { readShare(run, toRead, next); };
    const int readers = int(std::min<size_t>(size_t(m_threads), std::max<size_t>(toRead.size(), 1)));
    std::vector<std::thread> pool;
    for (int i = 1; i < readers; ++i)
        pool.emplace_back(reader);
    reader();
    for (std::thread &t : pool)
        t.join();
}

// One reader: takes the next file until none is left or the scan is cancelled. Batches
// are smaller than the cache's so the first readings show soon.
void TagScanner::readShare(Run &run, const PendingFiles &toRead, std::atomic<size_t> &next)
{
    QStringList paths;
    QList<TagInfo> tags;
    std::vector<CachedTags> fresh;
    for (size_t i = next++; i < toRead.size() && !run.cancelled; i = next++) {
        const auto &[path, stamp] = toRead[i];
        const TagInfo info = stamp.size >= 0 ? boundedTags(m_reader.read(path).value_or(TagInfo{}))
                                             : TagInfo{};
        // A read the cancel aborted tells nothing of the file, and must not be cached.
        if (run.cancelled)
            break;
        paths.append(path);
        tags.append(info);
        if (stamp.size >= 0)
            fresh.push_back(CachedTags{path, stamp, info, run.startedMs});
        if (paths.size() >= kBatch / 4)
            post(run, std::exchange(paths, {}), std::exchange(tags, {}));
    }
    post(run, std::move(paths), std::move(tags));
    const std::lock_guard lock(run.newMutex);
    std::move(fresh.begin(), fresh.end(), std::back_inserter(run.fresh));
}

void TagScanner::deliver(quint64 generation, const QStringList &paths, const QList<TagInfo> &tags)
{
    if (generation != m_generation || paths.isEmpty())
        return;
    for (qsizetype i = 0; i < paths.size(); ++i)
        m_known.insert(paths[i], tags[i]);
    Q_EMIT tagsRead(paths, tags);
}

void TagScanner::runFinished(quint64 generation)
{
    if (generation != m_generation)
        return;
    // The thread may still be pruning the cache: it is joined once it has ended.
    if (m_worker.joinable())
        m_retired.emplace_back(std::move(m_worker), m_run);
    m_run.reset();
    reapRetired(false);
    m_running = false;
    Q_EMIT finished();
}

} // namespace kiro
