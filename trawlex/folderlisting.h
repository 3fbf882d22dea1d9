#pragma once

#include "trawlex/folderid.h"

#include <QStringList>

namespace trawlex {

// What one reading of a folder found. Names are bare (no folder part) and in the order
// the file system gave them.
struct FolderListing {
    FolderId id;
    // The folder belongs to a file system that holds no user files (proc, sysfs,
    // devtmpfs, cgroup and the like).
    bool pseudoFileSystem = false;
    // Subfolders, links to folders included.
    QStringList folders;
    // Regular files, links to regular files included; hidden ones too.
    QStringList files;
    // Subfolders and regular files whose names are not valid UTF-8: no text names them,
    // so no path can reach them. Listed here alone, decoded with U+FFFD for each bad
    // sequence, for telling the user.
    QStringList undecodableFolders;
    QStringList undecodableFiles;
};

} // namespace trawlex
