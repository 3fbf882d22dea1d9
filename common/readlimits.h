#pragma once

// Header-only and shared by kv and the player: how large a text file that they read may
// be before it is refused rather than read.

#include <QtGlobal>

namespace tonvella {

// The longest path the file system takes, its terminating NUL included (PATH_MAX). A
// text of this many bytes or more can name no file.
inline constexpr qsizetype kPathMax = 4096;

// The most entries a play list file holds.
inline constexpr qint64 kMaxListEntries = 1'000'000;

// The largest text file read: a list of the most entries, each the longest path
// (kPathMax - 1 bytes) and CR LF, with room to spare for a byte-order mark. Every
// reader holds at most about this much; a larger file is refused before it is read,
// and a file that grows past it while read is refused there. kv's tables are read
// under the same bound: the player hands every list to its table first, and a table
// file this large is as far beyond any search file.
inline constexpr qint64 kMaxTextFileBytes = kMaxListEntries * (kPathMax + 2);

} // namespace tonvella
