#pragma once

#include <QByteArray>

namespace kiro {

// The tag reading process's side (kiro-tagreader): it reads the files the player names
// and answers what TagLibTagReader finds, or the picture embeddedPicture() finds, so that
// a file that crashes TagLib, exhausts its stack or memory, or keeps it busy for hours
// costs this process and never the player.
class TagReadChild {
public:
    // The most address space the process may take: a tag that unpacks to gigabytes fails
    // to allocate here and the file reads as no media.
    static constexpr qint64 kAddressSpaceLimit = 512LL * 1024 * 1024;

    // Sets the process's own limits: kAddressSpaceLimit (not in a build with
    // AddressSanitizer, which reserves terabytes of address space), no core files, and
    // SIGPIPE ignored so a player that went away ends the loop through a failed write.
    static void limitProcess();

    // How long GStreamer may look for a title TagLib did not find (GstTagFallback).
    static constexpr int kFallbackTimeLimitMs = 2000;

    // The answer to a request for the tags of the file named `name`: what TagLibTagReader
    // reads in it, with the title, artist and album GStreamer finds where TagLib found no
    // title in an MP4 file (GstTagFallback), encoded as logic/tags/tagreadprotocol.h says.
    static QByteArray answerFor(const QByteArray &name);
    // The answer to a request for the picture embedded in that file, of at most
    // `maxBytes`.
    static QByteArray pictureAnswerFor(const QByteArray &name, quint32 maxBytes);

    // Answers the requests arriving on `input`, in order, on `output` until `input` ends
    // (returns 0) or a request is malformed or an answer cannot be written (returns 1).
    static int serve(int input, int output);
};

} // namespace kiro
