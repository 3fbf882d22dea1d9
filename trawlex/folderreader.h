#pragma once

#include "trawlex/folderlisting.h"

#include <QString>

#include <cerrno>

#include <stop_token>

namespace trawlex {

// Reads folders for a search. The real one is PosixFolderReader; tests wrap it to make
// chosen folders fail. A search that reads ahead calls it from several threads at once.
class FolderReader {
public:
    virtual ~FolderReader() = default;

    // Reads the folder at path (a full path). Returns 0 and fills listing when the whole
    // folder could be read; otherwise returns the errno of the failure and leaves listing
    // unchanged.
    virtual int readFolder(const QString &path, FolderListing &listing) = 0;

    // As readFolder, but gives up, returning ECANCELED with listing unchanged, once stop
    // is requested: a reader that can looks at it before each entry. This one looks
    // only before it begins, then reads the whole folder.
    virtual int readFolderUnlessStopped(const QString &path, FolderListing &listing, const std::stop_token &stop)
    {
        if (stop.stop_requested())
            return ECANCELED;
        return readFolder(path, listing);
    }
};

} // namespace trawlex
