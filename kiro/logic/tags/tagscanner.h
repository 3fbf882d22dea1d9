#pragma once

#include "interfaces/tagsource.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>
#include <thread>

namespace kiro {

// Reads the tags of a list of files in the background: what the cache holds for an
// unchanged file is taken from it, the rest is read on a few worker threads, in the
// order given (callers put the visible entries first). The window thread never waits
// for a file: results arrive in batches through tagsRead(), and the new readings go to
// the cache at the end. Lives on the thread that made it (normally the window thread).
class TagScanner : public QObject {
    Q_OBJECT
public:
    // `reader` and `cache` must outlive the scanner; `threads` < 1 means one per core
    // (at most 8).
    TagScanner(TagReader &reader, TagCache &cache, int threads = 0, QObject *parent = nullptr);
    // Cancels a running scan and waits for its threads.
    ~TagScanner() override;

    // Starts reading the tags of `paths` in that order, cancelling a scan still running.
    // Each path is reported at most once per scan, with the tags read or cached; a file
    // that cannot be read is reported with empty tags, so callers can tell "done".
    void scan(const QStringList &paths);
    // Stops the running scan promptly; results not yet delivered are dropped. Readings
    // already made are still written to the cache.
    void cancel();
    bool isRunning() const { return m_running; }

    // Every reading this scanner has delivered, by path.
    const QHash<QString, TagInfo> &known() const { return m_known; }

Q_SIGNALS:
    // A batch of readings: paths[i] has tags[i].
    void tagsRead(const QStringList &paths, const QList<kiro::TagInfo> &tags);
    // The scan of the given generation has delivered every path.
    void finished();

private:
    struct Run;
    void deliver(quint64 generation, const QStringList &paths, const QList<TagInfo> &tags);
    void runFinished(quint64 generation);
    void joinRun();

    TagReader &m_reader;
    TagCache &m_cache;
    int m_threads;
    std::shared_ptr<Run> m_run;
    std::thread m_worker;
    quint64 m_generation = 0;
    bool m_running = false;
    QHash<QString, TagInfo> m_known;
};

} // namespace kiro
