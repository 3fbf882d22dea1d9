#pragma once

#include <QByteArray>
#include <QString>

namespace kiro {

// The encoded bytes (JPEG, PNG, ...) of the picture embedded in the media file `path`:
// ID3v2 APIC frames (MP3, WAV, AIFF), FLAC and Vorbis comment pictures
// (METADATA_BLOCK_PICTURE), MP4 "covr" and ASF "WM/Picture". The front cover when the
// file marks one, else its first picture. Empty when it has none, when the picture is
// larger than `maxBytes`, or when the file cannot be read. Opens the file read-only and
// decodes nothing; safe from several threads at once; never throws.
QByteArray embeddedPicture(const QString &path, qint64 maxBytes);

} // namespace kiro
