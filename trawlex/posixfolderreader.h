#pragma once

#include "trawlex/folderreader.h"

#include <QtGlobal>

#include <mutex>
#include <unordered_map>

namespace trawlex {

// FolderReader over open/readdir. The entry type comes from readdir; only links and
// entries of unknown type cost a stat. Entries that are neither folders nor regular
// files (devices, pipes, sockets, dangling links) are left out. Remembers the kind of
// each file system it met, so use one reader per search. Safe to call from several threads
// at once.
class PosixFolderReader final : public FolderReader {
public:
    int readFolder(const QString &path, FolderListing &listing) override;
    // Looks at stop before each entry: a folder of a million entries gives up as soon.
    int readFolderUnlessStopped(const QString &path, FolderListing &listing, const std::stop_token &stop) override;

private:
    bool isPseudoFileSystem(int fd, quint64 device);

    std::mutex m_pseudoMutex;
    std::unordered_map<quint64, bool> m_pseudoByDevice;
};

} // namespace trawlex
