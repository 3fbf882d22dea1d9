/*
 * Saves a whole file in one call: the name is checked and encoded, path and bytes go to the atomic
 * replacer, and a non-zero errno from it is thrown as an Error.
 */
#include "kv/filestore.h"

#include "common/atomicreplace.h"
#include "common/fileerror.h"
#include "kv/error.h"

#include <QFile>

#include <cerrno>
#include <string_view>

namespace kv {

namespace {

Error errorFromErrno(int err)
{
    const tonvella::FileError fe = tonvella::fileErrorFromErrno(err);
    return Error(fe.number, QString::fromLatin1(fe.description));
}

// An empty name or one holding NUL names no file; EINVAL maps to its number.
QByteArray encodedPath(const QString &fileName)
{
    if (fileName.isEmpty() || fileName.contains(QChar(0)))
        throw errorFromErrno(EINVAL);
    return QFile::encodeName(fileName);
}

} // namespace

void FileStore::replace(const QString &fileName, const QByteArray &bytes)
{
    const QByteArray path = encodedPath(fileName);
    // Both views carry explicit lengths, so NUL bytes in the content are passed on; they borrow
    // from path and bytes, which outlive the call.
    if (const int err = tonvella::AtomicReplace::replace(std::string_view(path.constData(), std::size_t(path.size())),
                                                         std::string_view(bytes.constData(), std::size_t(bytes.size()))))
        throw errorFromErrno(err);
}

} // namespace kv
