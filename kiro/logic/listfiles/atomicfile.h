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

    // Writes `bytes` to `fileName`. A link is followed and the file it names is replaced;
    // an existing file keeps its permission bits, a new one gets the usual ones. An
    // existing file the caller may write, in a folder that refuses new files, is written
    // in place instead, and a failure part-way through that write leaves it cut short.
    // A device or a pipe is written as it is, never replaced; a pipe that nobody reads
    // fails with the error of its opening instead of waiting.
    // Returns nullopt on success. Otherwise on failure the target is untouched, the new
    // file removed, and the failure returned: 76 "Path not found" when the folder is
    // missing or not a folder, 75 "Path/File access error" when the target is a folder,
    // 70 "Permission denied" (also for an existing file the caller may not write, which a
    // rename would otherwise replace), 61 "Disk full", 52 "Bad file name or number" for an empty
    // name or one holding a NUL character. Never throws.
    static std::optional<Failure> replace(const QString &fileName, const QByteArray &bytes);
};

} // namespace kiro
