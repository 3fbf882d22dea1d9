#include "logic/listfiles/atomicfile.h"

#include "common/atomicreplace.h"
#include "common/fileerror.h"

#include <QFile>

#include <cerrno>
#include <string_view>

namespace kiro {

namespace {

AtomicFile::Failure fromErrno(int err)
{
    // A missing folder is reported as the path it is, not as the missing file.
    if (err == ENOENT)
        err = ENOTDIR;
    const tonvella::FileError error = tonvella::fileErrorFromErrno(err);
    return {error.number, QString::fromLatin1(error.description)};
}

std::string_view viewOf(const QByteArray &bytes)
{
    return std::string_view(bytes.constData(), std::size_t(bytes.size()));
}

} // namespace

std::optional<AtomicFile::Failure> AtomicFile::replace(const QString &fileName, const QByteArray &bytes)
{
    const QByteArray target = QFile::encodeName(fileName);
    if (const int err = tonvella::AtomicReplace::replace(viewOf(target), viewOf(bytes)))
        return fromErrno(err);
    return std::nullopt;
}

} // namespace kiro
