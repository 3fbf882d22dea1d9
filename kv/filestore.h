#pragma once

#include <QByteArray>
#include <QString>

namespace kv {

// Whole-file replacing for the table's save, with failures reported as kv::Error
// carrying the file layer's numbers (reading is kv::FileReader's). No file stays open
// after a call, whatever its outcome.
class FileStore
{
public:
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
