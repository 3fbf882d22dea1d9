#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace kv {

// Whole-file reading for the table's load, with failures reported as kv::Error carrying
// the file layer's numbers. Only regular files are read, under a size bound, so that no
// file named by a caller can block the call, run it for minutes or exhaust memory. No
// file stays open after a call, whatever its outcome.
class FileReader
{
public:
    // Shown the bytes of a file as they come in: all of them so far, and with `complete`
    // the whole file, on the last call. Throwing refuses the file.
    using Inspect = std::function<void(QByteArrayView bytes, bool complete)>;

    static constexpr qsizetype kPieceSize = qsizetype(1) << 20;

    // The bytes of the regular file at fileName, a link followed. Throws Error:
    // 53 when the file is missing, 76 when its folder is missing or a part of the path
    // is not a folder, 70 without permission, 52 for an empty name or one holding a NUL
    // character; 75 for a folder, a device, a pipe or a socket, which are refused
    // without being read (and a pipe without waiting for a writer); 7 "Out of memory"
    // for a file larger than `limit` bytes (refused before reading, or where it passes
    // the bound when it grows while read) and when memory runs out; the matching number
    // for any other failure. Never throws std::bad_alloc.
    //
    // With `inspect`, the file is shown to it after every piece of at most kPieceSize
    // bytes read. When inspect throws, the rest of the file, as far as its size said
    // when opened, is still read, though not kept, and a failure to read it is thrown;
    // otherwise what inspect threw passes on (std::bad_alloc as 7). So the outcome is
    // the one of inspecting the whole file once read, while a file refused near its
    // start is never held.
    static QByteArray read(const QString &fileName, const Inspect &inspect, qint64 limit);
};

} // namespace kv
