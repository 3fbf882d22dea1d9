#pragma once

#include <QByteArray>
#include <QString>

namespace kiro {

// The encoded bytes (JPEG, PNG, ...) of the picture embedded in the media file `path`:
// ID3v2 APIC frames (MP3, WAV, AIFF), FLAC and Vorbis comment pictures
// (METADATA_BLOCK_PICTURE), MP4 "covr" and ASF "WM/Picture". The front cover when the
// file marks one, else its first picture. Empty when it has none, when the picture is
// larger than `maxBytes`, or when the file cannot be read. Opens the file read-only and
// without waiting, reads only a regular file, and decodes nothing; safe from several
// threads at once; never throws.
//
// It runs TagLib in the calling process, where a crafted file can exhaust the stack or
// the memory: the player asks GuardedTagReader::picture(), which runs this in a process
// of its own.
QByteArray embeddedPicture(const QString &path, qint64 maxBytes);
// The same for the file open on `descriptor` (which stays open), named `name` for
// TagLib's choice of reader.
QByteArray embeddedPicture(int descriptor, const QByteArray &name, qint64 maxBytes);

} // namespace kiro
