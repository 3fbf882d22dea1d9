#pragma once

#include "interfaces/tagsource.h"

#include <QByteArray>

#include <optional>

namespace kiro::tagread {

// What the player and its tag reading process say to each other over a pipe, all numbers
// little-endian. The player sends requests: one byte saying what it asks for ('T' tags,
// 'P' the embedded picture, then 4 bytes of the largest picture it takes), then a file
// name as 4 bytes of length and its bytes. The reader answers each in order.
// Tags: one byte, 0 for "no media", or 1 followed by the title, artist and album (each 4
// bytes of length and UTF-8) and the track (4 bytes) and length in milliseconds (8 bytes).
// Picture: one byte, 0 for "none", or 2 followed by 4 bytes of length and the picture's
// encoded bytes, never more than the request allowed.

// The longest file name a request carries; longer ones are not media to the player.
inline constexpr qsizetype kLongestName = 64 * 1024;

enum class Take {
    Complete,   // one message was taken off the front of the buffer
    Incomplete, // the buffer holds the start of a message: wait for more
    Broken      // the buffer cannot start a valid message: the other side is not to be trusted
};

// The largest picture a request may allow: a cover beyond it is not worth showing.
inline constexpr quint32 kLargestPicture = 64 * 1024 * 1024;

enum class Ask : char { Tags = 'T', Picture = 'P' };

struct Request {
    Ask ask = Ask::Tags;
    QByteArray name;
    quint32 maxBytes = 0; // the largest picture taken back (Ask::Picture only)
};

// The request for the tags of the file named `name` (its bytes as the file system has
// them). `name` must be at most kLongestName bytes.
QByteArray request(const QByteArray &name);
// The request for the picture embedded in that file, taking one of at most `maxBytes`
// (at most kLargestPicture).
QByteArray pictureRequest(const QByteArray &name, quint32 maxBytes);

// Takes the first request off `buffer` into `taken` when it is Complete; leaves both
// unchanged otherwise.
Take takeRequest(QByteArray &buffer, Request &taken);

// The answer telling `tags` (nullopt: no media). Texts are bounded first (tagbounds.h).
QByteArray answer(const std::optional<TagInfo> &tags);

// Takes the first answer off `buffer` into `tags` when it is Complete; leaves both
// unchanged otherwise. An answer with a text longer than a bounded text can be, or with a
// negative track or length, is Broken.
Take takeAnswer(QByteArray &buffer, std::optional<TagInfo> &tags);

// The answer to a picture request: `picture`'s bytes, none when it is empty. `picture`
// must be no larger than the request allowed.
QByteArray pictureAnswer(const QByteArray &picture);

// Takes the first picture answer off `buffer` into `picture` (empty for none) when it is
// Complete; leaves both unchanged otherwise. A picture larger than `maxBytes` is Broken.
Take takePictureAnswer(QByteArray &buffer, quint32 maxBytes, QByteArray &picture);

} // namespace kiro::tagread
