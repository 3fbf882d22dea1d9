/*
 * Stands in for Quellin in tests without touching the disk or a window: existence questions are
 * answered from two sets the test fills, and two of the other calls leave a record it can read
 * back.
 */
#pragma once

#include "outside/quellin.h"

#include <QColor>
#include <QIcon>
#include <QImage>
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
    int ColourFromName(const QString &) const override { return -1; }
    QIcon FileIconPicture(const QString &path) const override
    {
        iconRequests.append(path);
        // QPixmap needs a running QGuiApplication, so a test that asks for icons does too.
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
    // Mutable because the const overrides append to it.
    mutable QStringList iconRequests;
    mutable QList<QPair<QWidget *, bool>> alwaysOnTop;
};

} // namespace kiro::test
