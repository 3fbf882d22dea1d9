#pragma once

// Header-only and shared by kv and trawlex, which link against nothing of each other:
// the classic numbers and texts of file-layer failures, from errno.

#include <cerrno>

namespace tonvella {

struct FileError {
    int number;
    const char *description;
};

// The numbered failure for an errno value; 52 "Bad file name or number" for any
// errno without a closer match.
inline constexpr FileError fileErrorFromErrno(int err) noexcept
{
    switch (err) {
    case ENOENT: return {53, "File not found"};
    case ENOTDIR: return {76, "Path not found"};
    case EACCES:
    case EPERM:
    case EROFS: return {70, "Permission denied"};
    case EISDIR:
    case EBUSY:
    case ETXTBSY:
    case ELOOP:
    case ENXIO: return {75, "Path/File access error"};
    case ENOSPC:
    case EDQUOT:
    case EFBIG: return {61, "Disk full"};
    case EIO: return {57, "Device I/O error"};
    default: return {52, "Bad file name or number"};
    }
}

} // namespace tonvella
