#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

namespace fuzzref {

// A path in a scratch folder of the process; the code under test reads files by name.
// The folder is in memory where the system offers one: saves wait for the disk.
inline QString scratchPath(const QString &name)
{
    static QTemporaryDir dir(QDir(QStringLiteral("/dev/shm")).exists()
                                 ? QStringLiteral("/dev/shm/tonvella-fuzz-XXXXXX")
                                 : QDir::tempPath() + QStringLiteral("/tonvella-fuzz-XXXXXX"));
    return dir.filePath(name);
}

// The scratch file "input", rewritten with each input.
inline QString scratchFile(const QByteArray &bytes)
{
    static const QString path = scratchPath(QStringLiteral("input"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        std::abort();
    return path;
}

} // namespace fuzzref
