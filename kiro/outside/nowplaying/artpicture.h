#pragma once

#include <QImage>

class QIODevice;

namespace kiro {

// How far a picture is trusted before it is decoded.
struct ArtLimits {
    // Encoded bytes of one picture, embedded or beside the media file.
    qint64 maxBytes = 16 * 1024 * 1024;
    // Stated width and height: a larger picture is refused unread, as its pixels alone
    // could take hundreds of megabytes.
    int maxSide = 8000;
    // The longest side kept in the cache: enough for the window at any pixel ratio and
    // for a desktop's media controls.
    int keptSide = 256;
};

// The picture in `device` decoded at no more than limits.keptSide on its longer side
// (smaller pictures keep their size). Reads its header first: a null image, with no
// pixels decoded, when the header cannot be read or states a side over limits.maxSide.
// A null image too when the data is broken. Never throws.
QImage decodeArtPicture(QIODevice &device, const ArtLimits &limits);

} // namespace kiro
