#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace kv {

// Whole-file reading and replacing for the table's load and save, with failures
// reported as kv::Error carrying the file layer's numbers. No file stays open after
// a call, whatever its outcome.
class FileStore
{
public:
    // Shown the bytes of a file as they come in: all of them so far, and with `complete`
    // the whole file, on the last call. Throwing refuses the file.
    using Inspect = std::function<void(QByteArrayView bytes, bool complete)>;

    // The bytes of the file. Throws Error: 53 when the file is missing, 76 when its
    // folder is missing or a part of the path is not a folder, 75 for a folder,
    // 70 without permission, 52 for an empty name or one holding a NUL character,
    // and the matching number for any other failure.
    //
    // With `inspect`, a regular file is shown to it after every piece of at most
    // kPieceSize bytes read (any other file once, whole). When inspect throws, the rest
    // of the file is still read, though not kept, and a failure to read it is thrown;
    // otherwise what inspect threw passes on. So the outcome is the one of inspecting
    // the whole file once read, while a file refused near its start is never held.
    static QByteArray read(const QString &fileName, const Inspect &inspect = {});
    static constexpr qsizetype kPieceSize = qsizetype(1) << 20;

    // Replaces the file's content by bytes as one step, the way
    // tonvella::AtomicReplace::replace does (common/atomicreplace.h): the bytes go to a
    // new file in the same folder, which is then renamed over the target, so the target
    // holds either its old content or the whole new one. A link is followed and its
    // target replaced, unless another user planted it in a shared sticky folder; an
    // existing file's permission bits (and, saving as root, its owner) are kept. A device
    // or pipe at the path is written in place (a pipe nobody reads fails at once), and so
    // is an existing file the caller may write in a folder that refuses new files; a
    // failure part-way through such a write leaves the file cut short. Otherwise on
    // failure the target is untouched, the new file removed, and Error thrown: 76 when
    // the folder is missing or is not a folder, 75 when the target is a folder or the
    // links loop, 70 when the folder refuses a new target, an existing target may not be
    // written or another user's link in a shared sticky folder would be followed, 61 when
    // the disk is full or the file-size limit is reached, 52 for an empty name or one
    // holding a NUL character.
    static void replace(const QString &fileName, const QByteArray &bytes);
};

} // namespace kv
