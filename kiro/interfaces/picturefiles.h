#pragma once

#include <QString>

class QImage;

namespace kiro {

// Pictures read from files whatever their names say, for the windows. The real one is
// outside/desktop/realquellin.h.
class PictureFiles {
public:
    virtual ~PictureFiles() = default;

    // The picture in the file at `path`, recognised by content; a null image on failure.
    virtual QImage LoadPictureFile(const QString &path) const = 0;
};

} // namespace kiro
