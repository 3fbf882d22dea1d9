#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <cstdlib>

namespace fuzzref {

// A path in a scratch folder of the process; the code under test reads files by name.
inline QString scratchPath(const QString &name)
{
    static QTemporaryDir dir;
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
