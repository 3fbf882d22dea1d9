#pragma once

#include <QString>

class QIcon;

namespace kiro {

// The desktop's icons of files, for the windows. The real one is
// outside/desktop/realquellin.h.
class FileIcons {
public:
    virtual ~FileIcons() = default;

    // The desktop's icon for the file at `path`; a null icon when there is none.
    virtual QIcon FileIconPicture(const QString &path) const = 0;
};

} // namespace kiro
