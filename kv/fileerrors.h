#pragma once

#include "common/fileerror.h"
#include "kv/error.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cerrno>
#include <sys/stat.h>

namespace kv {

// The file layer's failures as kv::Error, for the table's reading of files.
namespace fileerrors {

inline Error fromErrno(int err)
{
    const tonvella::FileError fe = tonvella::fileErrorFromErrno(err);
    return Error(fe.number, QString::fromLatin1(fe.description));
}

// The path as the file system takes it. Throws 52 for an empty name or one holding a
// NUL character, which no file can have.
inline QByteArray encodedPath(const QString &fileName)
{
    if (fileName.isEmpty() || fileName.contains(QChar(0)))
        throw fromErrno(EINVAL);
    return QFile::encodeName(fileName);
}

// POSIX answers ENOENT for a missing folder as for a missing file; the two are told
// apart so that a wrong folder reads as "Path not found" (76).
inline Error openError(int err, const QByteArray &path)
{
    if (err == ENOENT) {
        const qsizetype slash = path.lastIndexOf('/');
        const QByteArray folder = slash < 0 ? QByteArrayLiteral(".") : slash == 0 ? QByteArrayLiteral("/") : path.left(slash);
        struct stat st {};
        if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode))
            return fromErrno(ENOTDIR);
    }
    return fromErrno(err);
}

} // namespace fileerrors
} // namespace kv
