#include "preparedfolder.h"

#include "folderlisting.h"
#include "patternlist.h"

#include "common/joinpath.h"

#include <algorithm>

namespace trawlex {

namespace {

// Letters compare without regard to case; names that differ only in case (which Linux
// allows side by side) keep a fixed order.
bool nameLess(const QString &a, const QString &b)
{
    const int c = QString::compare(a, b, Qt::CaseInsensitive);
    return c != 0 ? c < 0 : a < b;
}

} // namespace

PreparedFolder PreparedFolder::fromListing(const QString &path, FolderListing &listing, const PatternList &patterns)
{
    PreparedFolder prepared;
    prepared.id = listing.id;
    prepared.pseudoFileSystem = listing.pseudoFileSystem;

    QStringList folders = std::move(listing.folders);
    folders.removeIf([](const QString &name) { return name.startsWith(u'.'); });
    std::sort(folders.begin(), folders.end(), nameLess);

    QStringList files = std::move(listing.files);
    files.removeIf([&patterns](const QString &name) { return !patterns.matches(name); });
    std::sort(files.begin(), files.end(), nameLess);

    // The folder with its separator, joined once per folder: each entry's path is then a
    // single concatenation, which keeps the walk as fast as the names come in.
    const QString prefix = tonvella::joinPath(path, {});
    prepared.subfolders.reserve(folders.size());
    for (qsizetype k = folders.size() - 1; k >= 0; --k)
        prepared.subfolders.append(prefix + folders.at(k));
    prepared.files.reserve(files.size());
    for (const QString &name : files)
        prepared.files.append(prefix + name);
    for (const QString &name : listing.undecodableFolders) {
        if (!name.startsWith(u'.'))
            prepared.undecodable.append(prefix + name);
    }
    for (const QString &name : listing.undecodableFiles) {
        if (patterns.matches(name))
            prepared.undecodable.append(prefix + name);
    }
    return prepared;
}

} // namespace trawlex
