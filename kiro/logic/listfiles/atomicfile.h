#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

namespace kiro {

// Replaces a file's content as one step, so that a failed save never leaves a list file
// half written: the bytes go to a new file beside the target, which is then renamed over
// it. The target therefore holds either its old content or the whole new one, unless its
// folder refuses new files (see replace).
class AtomicFile {
public:
    struct Failure {
        int number;              // the file layer's classic error number
        QString description;     // its classic text
    };

    // Writes `bytes` to `fileName` the way tonvella::AtomicReplace::replace does (see
    // common/atomicreplace.h): a link is followed and the file it names is replaced, unless
    // another user planted it in a shared sticky folder; an existing file keeps its
    // permission bits (and, saving as root, its owner); a device or a pipe is written as it
    // is, never replaced, and a pipe that nobody reads fails with the error of its opening
    // instead of waiting; an existing file the caller may write, in a folder that refuses
    // new files, is written in place, and a failure part-way through that write leaves it
    // cut short; a save past the file-size limit fails as a full disk does.
    // Returns nullopt on success. Otherwise on failure the target is untouched, the new
    // file removed, and the failure returned: 76 "Path not found" when the folder is
    // missing or not a folder, 75 "Path/File access error" when the target is a folder or
    // the links loop, 70 "Permission denied" (also for an existing file the caller may not
    // write, which a rename would otherwise replace, and for another user's link in a
    // shared sticky folder), 61 "Disk full" (also past the file-size limit), 52 "Bad file
    // name or number" for an empty name or one holding a NUL character. Never throws.
    static std::optional<Failure> replace(const QString &fileName, const QByteArray &bytes);
};

} // namespace kiro
