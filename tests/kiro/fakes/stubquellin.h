/*
 * Answers the appearance code's utility calls in memory or from the real disk, with nothing to set
 * up. Icons come back null and the always-on-top request does nothing. A test can read the load
 * counter afterwards to see how often pictures were fetched.
 */
#pragma once

#include "interfaces/quellin.h"

#include <QColor>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMap>

namespace kiro::test {

// The utility control for appearance tests: the basic colour table, file tests on
// the real disk, and a content-sniffing picture loader that counts its calls.
class StubQuellin final : public Quellin {
public:
    bool FileExists(const QString &path) const override { return QFileInfo(path).isFile(); }
    bool FolderExists(const QString &path) const override { return QFileInfo(path).isDir(); }
    int ColourFromName(const QString &name) const override
    {
        // Red sits in the low byte and blue in the high one: Red is 0x0000FF, or 255, and Blue is
        // 0xFF0000.
        static const QMap<QString, int> table{
            {"Black", 0x000000},   {"Maroon", 0x000080}, {"Green", 0x008000},  {"Olive", 0x008080},
            {"Navy", 0x800000},    {"Purple", 0x800080}, {"Teal", 0x808000},   {"Grey", 0x808080},
            {"Silver", 0xC0C0C0},  {"Red", 0x0000FF},    {"Lime", 0x00FF00},   {"Yellow", 0x00FFFF},
            {"Blue", 0xFF0000},    {"Fuchsia", 0xFF00FF}, {"Aqua", 0xFFFF00},  {"White", 0xFFFFFF},
        };
        // Names match by exact case, so "red" gives -1 just as an unknown name does.
        return table.value(name, -1);
    }
    QIcon FileIconPicture(const QString &) const override { return {}; }
    QImage LoadPictureFile(const QString &path) const override
    {
        // Counted before reading, so a failed load counts too.
        ++pictureLoads;
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        return reader.read();
    }
    void SetAlwaysOnTop(QWidget *, bool) const override {}

    mutable int pictureLoads = 0;
};

} // namespace kiro::test
