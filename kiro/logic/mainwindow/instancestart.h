#pragma once

#include <QString>
#include <QStringList>

#include <functional>

namespace kiro {

// What the file system tells of one path, for the rules of handing files to a running
// player.
struct PathFacts {
    bool regularFile = false;      // a regular file, or a link to one
    QString canonicalPath;         // links resolved; empty when it does not exist
    bool pseudoFileSystem = false; // lies on a kernel view such as /proc, /sys or /dev
};
using PathFactsFn = std::function<PathFacts(const QString &path)>;

// Where a start of the player goes.
struct InstanceStart {
    enum class Route {
        StartHere, // start a window of its own; the command line's usual rule holds
        HandOver,  // offer the files to a running player; start here when none takes them
    };
    Route route = Route::StartHere;
    // For HandOver: every argument as an absolute, cleaned path, in command-line order.
    // Empty for StartHere.
    QStringList files;

    bool operator==(const InstanceStart &) const = default;
};

// True when `path`, an absolute path, may be opened as a media file handed over by
// another process: its name is of a media type (isMediaFileName), it is a regular file
// and neither it nor the file a link leads to lies on a pseudo file system (by `facts`,
// and by the folders /proc, /sys and /dev). A relative path is never acceptable.
bool isAcceptableMediaFile(const QString &path, const PathFacts &facts);

// The route of a start with the command line `arguments` (program name excluded), relative
// names taken from `workingFolder`: HandOver when there is at least one argument and every
// one is an acceptable media file; StartHere otherwise (no arguments, a list or search
// file, a missing file, an option, a name split over several arguments). `facts` is asked
// about each argument's absolute path, in order, until one fails.
InstanceStart decideInstanceStart(const QStringList &arguments, const QString &workingFolder,
                                  const PathFactsFn &facts);

// The files the running player takes from `received`, a list another process handed
// over: the acceptable media files among them (isAcceptableMediaFile), in their order.
// Anything else, relative paths included, is dropped.
QStringList acceptHandedOverFiles(const QStringList &received, const PathFactsFn &facts);

} // namespace kiro
