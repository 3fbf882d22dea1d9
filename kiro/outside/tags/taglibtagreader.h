#pragma once

#include "interfaces/tagsource.h"

#include <QByteArray>

namespace kiro {

// Tags through TagLib: reads the tag blocks and the stream header without decoding, so
// a file costs well under a millisecond. Safe from several threads: each call has its
// own TagLib objects. Opens read-only and without waiting, and reads nothing but a
// regular file (a FIFO, a device or a socket put in a file's place is no media). Texts
// come back bounded (logic/tags/tagbounds.h).
//
// It runs TagLib in the calling process: a crafted file can still exhaust its stack or
// memory there. The player reads through GuardedTagReader, which runs this in a process
// of its own.
class TagLibTagReader final : public TagReader {
public:
    std::optional<TagInfo> read(const QString &path) override;
    // The same for the file system's bytes of the name.
    static std::optional<TagInfo> readName(const QByteArray &name);
    // The tags of the regular file open on `descriptor`, which stays open; `name` gives
    // TagLib a hint of the type by its extension. nullopt for anything but a regular file.
    static std::optional<TagInfo> readDescriptor(int descriptor, const QByteArray &name);
};

} // namespace kiro
