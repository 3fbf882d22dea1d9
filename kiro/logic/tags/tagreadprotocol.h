#pragma once

#include "interfaces/tagsource.h"

#include <QByteArray>

#include <optional>

namespace kiro::tagread {

// What the player and its tag reading process say to each other over a pipe. The player
// sends requests: a file name as 4 bytes of length (little-endian) and its bytes. The
// reader answers each in order: one byte, 0 for "no media", or 1 followed by the title,
// artist and album (each 4 bytes of length and UTF-8) and the track (4 bytes) and length
// in milliseconds (8 bytes), all little-endian.

// The longest file name a request carries; longer ones are not media to the player.
inline constexpr qsizetype kLongestName = 64 * 1024;

enum class Take {
    Complete,   // one message was taken off the front of the buffer
    Incomplete, // the buffer holds the start of a message: wait for more
    Broken      // the buffer cannot start a valid message: the other side is not to be trusted
};

// The request for the file named `name` (its bytes as the file system has them).
// `name` must be at most kLongestName bytes.
QByteArray request(const QByteArray &name);

// Takes the first request off `buffer` into `name` when it is Complete; leaves both
// unchanged otherwise.
Take takeRequest(QByteArray &buffer, QByteArray &name);

// The answer telling `tags` (nullopt: no media). Texts are bounded first (tagbounds.h).
QByteArray answer(const std::optional<TagInfo> &tags);

// Takes the first answer off `buffer` into `tags` when it is Complete; leaves both
// unchanged otherwise. An answer with a text longer than a bounded text can be, or with a
// negative track or length, is Broken.
Take takeAnswer(QByteArray &buffer, std::optional<TagInfo> &tags);

} // namespace kiro::tagread
