/*
 * Gathers the facts about a path from QFileInfo and statfs, stopping early when the path does not
 * resolve.
 */
#include "outside/instance/realpathfacts.h"

#include "common/pseudofilesystems.h"

#include <QFile>
#include <QFileInfo>

#include <sys/vfs.h>

namespace kiro {

PathFacts realPathFacts(const QString &path)
{
    const QFileInfo info(path);
    PathFacts facts;
    facts.regularFile = info.isFile();
    facts.canonicalPath = info.canonicalFilePath();
    // Empty for a missing file or a dangling link, which leaves statfs nothing to examine.
    if (facts.canonicalPath.isEmpty())
        return facts;
    struct statfs fs {};
    if (::statfs(QFile::encodeName(facts.canonicalPath).constData(), &fs) == 0)
        facts.pseudoFileSystem = tonvella::isPseudoFileSystemMagic(static_cast<unsigned long>(fs.f_type));
    return facts;
}

} // namespace kiro
