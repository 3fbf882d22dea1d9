#pragma once

#include "interfaces/quellin.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPair>
#include <QPixmap>
#include <QSet>
#include <QStringList>
#include <QWidget>

namespace kiro::test {

// A Quellin whose file system is the set `files`; it records the icons asked for and
// every always-on-top request.
class FakeQuellin final : public Quellin {
public:
    bool FileExists(const QString &path) const override { return files.contains(path); }
    bool FolderExists(const QString &path) const override { return folders.contains(path); }
    // The sixteen named colours of the Background Options list, as the real control has
    // them; -1 for any other name.
    int ColourFromName(const QString &name) const override
    {
        static const QList<QPair<QString, QColor>> kNamed{
            {"Black", QColor(0, 0, 0)},        {"Maroon", QColor(128, 0, 0)},
            {"Green", QColor(0, 128, 0)},      {"Olive", QColor(128, 128, 0)},
            {"Navy", QColor(0, 0, 128)},       {"Purple", QColor(128, 0, 128)},
            {"Teal", QColor(0, 128, 128)},     {"Grey", QColor(128, 128, 128)},
            {"Silver", QColor(192, 192, 192)}, {"Red", QColor(255, 0, 0)},
            {"Lime", QColor(0, 255, 0)},       {"Yellow", QColor(255, 255, 0)},
            {"Blue", QColor(0, 0, 255)},       {"Fuchsia", QColor(255, 0, 255)},
            {"Aqua", QColor(0, 255, 255)},     {"White", QColor(255, 255, 255)}};
        for (const auto &[known, colour] : kNamed) {
            if (known == name)
                return colour.red() + 256 * colour.green() + 65536 * colour.blue();
        }
        return -1;
    }
    QIcon FileIconPicture(const QString &path) const override
    {
        iconRequests.append(path);
        QPixmap picture(32, 32);
        picture.fill(Qt::red);
        return QIcon(picture);
    }
    QImage LoadPictureFile(const QString &) const override { return {}; }
    void SetAlwaysOnTop(QWidget *window, bool onTop) const override
    {
        alwaysOnTop.append({window, onTop});
    }

    QSet<QString> files;
    QSet<QString> folders;
    mutable QStringList iconRequests;
    mutable QList<QPair<QWidget *, bool>> alwaysOnTop;
};

} // namespace kiro::test
