/*
 * Keeps an error's text as UTF-8 inside std::runtime_error, so description() reads back from
 * what() the text the constructor stored, and turns a folder's errno into a numbered Error.
 */
#include "error.h"

#include "common/fileerror.h"

#include <cerrno>

namespace trawlex {

Error::Error(int number, const QString &description)
    : std::runtime_error(description.toStdString())
    , m_number(number)
{
}

QString Error::description() const
{
    return QString::fromStdString(what());
}

Error Error::fromFolderErrno(int err)
{
    if (err == ENOENT)
        return Error(76, QStringLiteral("Path not found"));
    const tonvella::FileError fe = tonvella::fileErrorFromErrno(err);
    return Error(fe.number, QString::fromLatin1(fe.description));
}

} // namespace trawlex
