/*
 * Looks up the followed file's picture on a one-thread pool and brings the answer back through a
 * queued call to the object's own thread. follow() gives each request a new generation and
 * deliver() accepts only the current one, so the members change on one thread and need no lock.
 */
#include "logic/nowplaying/playingart.h"

#include "interfaces/artfinder.h"

namespace kiro {

PlayingArt::PlayingArt(ArtFinder *finder, QObject *parent)
    : QObject(parent)
    , m_finder(finder)
{
    m_pool.setMaxThreadCount(1);
}

PlayingArt::~PlayingArt()
{
    m_pool.clear();
    m_pool.waitForDone();
}

void PlayingArt::follow(const QString &path)
{
    if (path == m_path)
        return;
    m_path = path;
    const quint64 generation = ++m_generation;
    if (!m_artFile.isEmpty()) {
        m_artFile.clear();
        Q_EMIT artChanged();
    }
    if (path.isEmpty())
        return;
    if (!m_finder) {
        QMetaObject::invokeMethod(this, [this, generation, path] { deliver(generation, path, QString()); },
                                  Qt::QueuedConnection);
        return;
    }
    // Drops only a look-up still waiting; a running one finishes and its answer fails the check in
    // deliver().
    m_pool.clear();
    ArtFinder *finder = m_finder;
    // The destructor waits for a running task, so `this` outlives every delivery sent.
    m_pool.start([this, finder, generation, path] {
        const QString art = finder->artFor(path);
        QMetaObject::invokeMethod(this, [this, generation, path, art] { deliver(generation, path, art); },
                                  Qt::QueuedConnection);
    });
}

void PlayingArt::deliver(quint64 generation, const QString &path, const QString &artFile)
{
    // After A, B and A again the path matches the first look-up's answer, but its generation does
    // not.
    if (generation != m_generation || path != m_path)
        return;
    if (artFile != m_artFile) {
        m_artFile = artFile;
        Q_EMIT artChanged();
    }
    Q_EMIT settled(path);
}

} // namespace kiro
