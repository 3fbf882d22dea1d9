#pragma once

#include <QString>

namespace kiro {

// Finds the picture of a media file and keeps a small copy of it. The real one reads
// embedded pictures with TagLib and looks for a cover picture beside the file
// (outside/nowplaying/); tests use a scripted one.
class ArtFinder {
public:
    virtual ~ArtFinder() = default;
    // The path of a small picture file showing `mediaPath`'s art: the picture embedded in
    // the file, else a "cover", "folder" or "front" picture in its folder. Empty when it
    // has none, or when the picture is broken or too large to be decoded safely. May take
    // time (it reads files), so call it off the GUI thread; safe from several threads at
    // once; never throws.
    virtual QString artFor(const QString &mediaPath) = 0;
};

} // namespace kiro
