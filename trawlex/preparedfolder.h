#pragma once

#include "trawlex/folderid.h"

#include <QString>
#include <QStringList>

namespace trawlex {

struct FolderListing;
class PatternList;

// A folder's listing as the walk uses it: sorted, filtered and joined to full paths, so
// that this work can be done away from the walk's own thread.
struct PreparedFolder {
    FolderId id;
    bool pseudoFileSystem = false;
    // Full paths of the subfolders to search, in the order the walk takes them: from the
    // last in name order to the first, folders whose names start with "." left out.
    QStringList subfolders;
    // Full paths of the files whose names match, in ascending name order.
    QStringList files;
    // Full paths (U+FFFD for each bad sequence) of what the search would have entered or
    // added had its name been valid UTF-8: visible subfolders and matching files.
    QStringList undecodable;

    // Prepares listing, read from the folder at path, for a search with patterns. Names
    // compare without regard to case, names differing only in case in a fixed order.
    // Leaves listing in a valid but unspecified state. Safe to call from several threads
    // at once. Throws only std::bad_alloc.
    static PreparedFolder fromListing(const QString &path, FolderListing &listing, const PatternList &patterns);
};

} // namespace trawlex
