#pragma once

#include <QString>

class QIcon;
class QImage;
class QWidget;

namespace kiro {

// The utility control `Quellin`: file-system questions and a few window and picture
// chores. The real one is outside/realquellin.h. Logic code may use the two file
// tests without linking Qt Gui; the picture operations are for windows.
class Quellin {
public:
    virtual ~Quellin() = default;

    // True when a regular file (or a link to one) exists at `path`.
    virtual bool FileExists(const QString &path) const = 0;
    // True when a folder (or a link to one) exists at `path`.
    virtual bool FolderExists(const QString &path) const = 0;
    // The colour value (red + 256 * green + 65536 * blue) of an HTML 4.01 basic colour
    // name, "Grey" for gray; -1 for a name it does not know.
    virtual int ColourFromName(const QString &name) const = 0;
    // The desktop's icon for the file at `path`; a null icon when there is none.
    virtual QIcon FileIconPicture(const QString &path) const = 0;
    // The picture in the file at `path`, recognised by content; a null image on failure.
    virtual QImage LoadPictureFile(const QString &path) const = 0;
    // Keeps `window` above all other windows (true) or gives it ordinary stacking.
    virtual void SetAlwaysOnTop(QWidget *window, bool onTop) const = 0;
};

} // namespace kiro
