#pragma once

#include "interfaces/tagsource.h"

namespace kiro {

// Tags through TagLib: reads the tag blocks and the stream header without decoding, so
// a file costs well under a millisecond. Safe from several threads: each call has its
// own TagLib objects.
class TagLibTagReader final : public TagReader {
public:
    std::optional<TagInfo> read(const QString &path) override;
};

} // namespace kiro
