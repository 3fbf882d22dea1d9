/*
 * Decides whether a start offers its files to a running player, and filters what a running player
 * receives. Both sides judge a path by isAcceptableMediaFile, so the receiver repeats the check
 * with its own `facts` and does not depend on the sender having made it. File system knowledge
 * comes in only through that callback.
 */
#include "logic/mainwindow/instancestart.h"

#include "logic/mainwindow/startupfile.h"

#include <QDir>

namespace kiro {

namespace {

// Kernel views mounted where every Linux system mounts them; the facts tell of others.
bool underKernelView(const QString &path)
{
    for (const QLatin1String root : {QLatin1String("/proc"), QLatin1String("/sys"), QLatin1String("/dev")}) {
        // The added slash keeps "/device/a.mp3" from matching "/dev", while "/dev" itself and
        // "/dev/shm/a.mp3" do match.
        if (path == root || path.startsWith(root + QLatin1Char('/')))
            return true;
    }
    return false;
}

} // namespace

bool isAcceptableMediaFile(const QString &path, const PathFacts &facts)
{
    if (!QDir::isAbsolutePath(path) || !isMediaFileName(path))
        return false;
    if (!facts.regularFile || facts.pseudoFileSystem)
        return false;
    // Cleaning turns "/home/../proc/x" into "/proc/x" before the prefix test. The canonical path
    // is tested too, since a link in an ordinary folder can lead into a kernel view.
    return !underKernelView(QDir::cleanPath(path)) && !facts.canonicalPath.isEmpty()
           && !underKernelView(facts.canonicalPath);
}

InstanceStart decideInstanceStart(const QStringList &arguments, const QString &workingFolder,
                                  const PathFactsFn &facts)
{
    if (arguments.isEmpty())
        return {};
    const QDir folder(workingFolder);
    QStringList files;
    // One unacceptable argument discards the files gathered so far: "a.mp3 list.txt" gives
    // StartHere with no files, never a partial hand-over.
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            return {};
        const QString path = QDir::cleanPath(folder.absoluteFilePath(argument));
        if (!isAcceptableMediaFile(path, facts(path)))
            return {};
        files.append(path);
    }
    return {InstanceStart::Route::HandOver, files};
}

QStringList acceptHandedOverFiles(const QStringList &received, const PathFactsFn &facts)
{
    QStringList accepted;
    for (const QString &path : received) {
        if (QDir::isAbsolutePath(path) && isAcceptableMediaFile(path, facts(path)))
            accepted.append(path);
    }
    return accepted;
}

} // namespace kiro
