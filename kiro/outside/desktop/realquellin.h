#pragma once

#include "interfaces/quellin.h"

#include <QHash>
#include <QIcon>
#include <QString>

namespace kiro {

// Quellin on Linux: file tests through QFileInfo (links followed), the HTML 4.01 basic
// colours, icons from the desktop's icon theme by MIME type, pictures read by content.
class RealQuellin final : public Quellin {
public:
    // False for "" and for anything but a regular file or a link that ends at one.
    bool FileExists(const QString &path) const override;
    // False for "" and for anything but a folder or a link that ends at one.
    bool FolderExists(const QString &path) const override;
    // The sixteen HTML 4.01 names ("Aqua" to "Yellow"), without regard to case or
    // surrounding blanks, with "Grey" as a second name of gray; -1 for any other text.
    int ColourFromName(const QString &name) const override;
    // The theme's icon for the file's MIME type (its generic icon if the theme lacks
    // the specific one), else Qt's icon for the file; a null icon for "". One icon per
    // MIME type for the life of this object: files of one type get the same icon.
    QIcon FileIconPicture(const QString &path) const override;
    // The picture in the file, its format told by content, whatever the extension;
    // a null image when the file is missing or holds no readable picture.
    QImage LoadPictureFile(const QString &path) const override;
    // Sets or clears Qt::WindowStaysOnTopHint on `window`; a window that was shown is
    // shown again (changing the flags hides it). Does nothing for a null window.
    void SetAlwaysOnTop(QWidget *window, bool onTop) const override;

private:
    // A fresh theme icon for every file would put fresh pixmaps in Qt's pixmap cache each
    // time the selection moves, and the process would grow until the cache is full. A
    // kept icon still follows a change of theme: its engine reloads on the next pixmap.
    mutable QHash<QString, QIcon> m_iconByType;
};

} // namespace kiro
