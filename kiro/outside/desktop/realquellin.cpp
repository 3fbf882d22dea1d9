/*
 * Answers the program's questions about files and colour names, loads icons and pictures, and
 * keeps a window on top. The methods work independently of each other. Only FileIconPicture keeps
 * state, a cache of icons by MIME type that it fills although it is const.
 */
#include "outside/desktop/realquellin.h"

#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QMimeDatabase>
#include <QWidget>

#include <array>

namespace kiro {

namespace {

struct NamedColour {
    const char *name;
    int red;
    int green;
    int blue;
};

constexpr std::array<NamedColour, 17> kBasicColours{{
    {"Black", 0x00, 0x00, 0x00},   {"Silver", 0xC0, 0xC0, 0xC0}, {"Gray", 0x80, 0x80, 0x80},
    {"Grey", 0x80, 0x80, 0x80},    {"White", 0xFF, 0xFF, 0xFF},  {"Maroon", 0x80, 0x00, 0x00},
    {"Red", 0xFF, 0x00, 0x00},     {"Purple", 0x80, 0x00, 0x80}, {"Fuchsia", 0xFF, 0x00, 0xFF},
    {"Green", 0x00, 0x80, 0x00},   {"Lime", 0x00, 0xFF, 0x00},   {"Olive", 0x80, 0x80, 0x00},
    {"Yellow", 0xFF, 0xFF, 0x00},  {"Navy", 0x00, 0x00, 0x80},   {"Blue", 0x00, 0x00, 0xFF},
    {"Teal", 0x00, 0x80, 0x80},    {"Aqua", 0x00, 0xFF, 0xFF},
}};

} // namespace

bool RealQuellin::FileExists(const QString &path) const
{
    return !path.isEmpty() && QFileInfo(path).isFile();
}

bool RealQuellin::FolderExists(const QString &path) const
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

int RealQuellin::ColourFromName(const QString &name) const
{
    const QString wanted = name.trimmed();
    for (const NamedColour &colour : kBasicColours) {
        // Red is the lowest byte and blue the highest: "Teal" (0, 128, 128) gives 256 * 128 +
        // 65536 * 128 = 8421376. Black gives 0, so -1 stays free to mean an unknown name.
        if (wanted.compare(QLatin1String(colour.name), Qt::CaseInsensitive) == 0)
            return colour.red + 256 * colour.green + 65536 * colour.blue;
    }
    return -1;
}

QIcon RealQuellin::FileIconPicture(const QString &path) const
{
    if (path.isEmpty())
        return QIcon();
    const QMimeType type = QMimeDatabase().mimeTypeForFile(path);
    const auto known = m_iconByType.constFind(type.name());
    if (known != m_iconByType.cend())
        return *known;
    QIcon icon = QIcon::fromTheme(type.iconName());
    if (icon.isNull())
        icon = QIcon::fromTheme(type.genericIconName());
    // This last resort asks about the one file at hand, yet its answer is then kept for the whole
    // MIME type.
    if (icon.isNull())
        icon = QFileIconProvider().icon(QFileInfo(path));
    m_iconByType.insert(type.name(), icon);
    return icon;
}

QImage RealQuellin::LoadPictureFile(const QString &path) const
{
    if (path.isEmpty())
        return QImage();
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    // Applies the orientation stored with the picture, so that a photo taken with the camera
    // turned comes out upright.
    reader.setAutoTransform(true);
    return reader.read();
}

void RealQuellin::SetAlwaysOnTop(QWidget *window, bool onTop) const
{
    if (!window)
        return;
    // Must be read before the flag is changed: that hides the window, and isVisible() would then
    // be false for a window that has to come back.
    const bool wasShown = window->isVisible();
    window->setWindowFlag(Qt::WindowStaysOnTopHint, onTop);
    if (wasShown)
        window->show();
}

} // namespace kiro
