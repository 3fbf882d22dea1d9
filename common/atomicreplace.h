#pragma once

// The one way files are saved, shared by kv's table and the player's list files: each
// caller turns the errno answered here into its own form of error.

#include <string_view>

namespace tonvella {

// Replaces a file's content as one step, so that a failed save never leaves a file half
// written: the bytes go to a new file beside the target, which is then renamed over it.
class AtomicReplace {
public:
    // Writes `bytes` to the file named `fileName` (a path in the file system's encoding).
    //
    // Links are followed, one by one, and the file at the end of the chain is replaced
    // (or created, when the chain ends at a missing name); the links stay. A link that
    // lies in a folder which anyone may write and only owners may delete from (sticky and
    // world-writable, such as /tmp) is followed only when it belongs to this process's
    // effective user or to the folder's owner, the rule the kernel applies to its own
    // lookups; any other makes the save fail with EACCES. A chain longer than 40 links,
    // a loop among them, fails with ELOOP and changes nothing.
    //
    // An existing file keeps its permission bits and, when saving as root, its owner and
    // group; the new content and the rename are waited for until on disk. A device or a
    // pipe is written as it is, never replaced; a pipe nobody reads fails at once (ENXIO)
    // instead of waiting. An existing file the caller may write, in a folder that refuses
    // new files, is written in place; a failure part-way through that write leaves it
    // cut short. An existing file the caller may not write is never replaced (EACCES),
    // though the folder would allow the rename.
    //
    // The unfinished file lies beside the target, named "." + the target's name (cut when
    // long) + kTemporaryMark + this process's id + "-" + a random part. Unfinished files of
    // earlier saves of the same target that belong to this user and whose process is gone
    // (a save killed part-way) are removed first.
    //
    // The first call has the process ignore SIGXFSZ when nobody chose otherwise for it, so
    // that a save past the file-size limit fails with EFBIG as a full disk fails, instead
    // of ending the program.
    //
    // Returns 0 on success. Otherwise the target is untouched (but for the in-place cases
    // above), no unfinished file is left, and the errno of the failure is returned: EINVAL
    // for an empty name or one holding a NUL byte, ENOTDIR when the folder is missing or
    // is not a folder, EISDIR when the target is a folder, EACCES or EPERM for permission,
    // ENOSPC, EDQUOT or EFBIG when there is no room, ELOOP for a link loop, and whatever
    // else the file system answered. Throws nothing but std::bad_alloc.
    static int replace(std::string_view fileName, std::string_view bytes);

    // Between the target's name and the owning process's id in an unfinished file's name.
    static constexpr std::string_view kTemporaryMark = ".saving-";
};

} // namespace tonvella
