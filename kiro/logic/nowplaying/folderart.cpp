/*
 * Ranks each name by its base name and extension in a single pass and keeps the lowest rank.
 */
#include "logic/nowplaying/folderart.h"

#include <array>
#include <limits>

namespace kiro {

namespace {

constexpr std::array<const char *, 3> kBaseNames{"cover", "folder", "front"};
constexpr std::array<const char *, 3> kExtensions{"jpg", "jpeg", "png"};

// The rank of `name` (lower is better), or -1 when it is no folder picture.
int rankOf(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 leaves no base name, so ".jpg" is refused like a name without a dot.
    if (dot <= 0)
        return -1;
    const QStringView base = QStringView(name).left(dot);
    const QStringView extension = QStringView(name).mid(dot + 1);
    for (std::size_t b = 0; b < kBaseNames.size(); ++b) {
        if (base.compare(QLatin1String(kBaseNames[b]), Qt::CaseInsensitive) != 0)
            continue;
        for (std::size_t e = 0; e < kExtensions.size(); ++e) {
            // The base name outweighs the extension: "cover.png" ranks 0 * 3 + 2 = 2 and beats
            // "folder.jpg" at 1 * 3 + 0 = 3.
            if (extension.compare(QLatin1String(kExtensions[e]), Qt::CaseInsensitive) == 0)
                return int(b * kExtensions.size() + e);
        }
    }
    return -1;
}

} // namespace

QString folderArtName(const QStringList &fileNames)
{
    int best = std::numeric_limits<int>::max();
    QString chosen;
    for (const QString &name : fileNames) {
        const int rank = rankOf(name);
        // The strict comparison keeps the earlier of two equal ranks.
        if (rank >= 0 && rank < best) {
            best = rank;
            chosen = name;
        }
    }
    return chosen;
}

} // namespace kiro
