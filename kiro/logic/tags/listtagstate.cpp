#include "logic/tags/listtagstate.h"

#include "logic/playlist/playlist.h"
#include "logic/tags/tagtext.h"

#include <QtNumeric>

#include <algorithm>
#include <limits>

namespace kiro {

ListLength listLength(const PlayList &list, TagsView tags)
{
    ListLength length;
    length.files = list.count();
    if (tags.isEmpty())
        return length;
    // One buffer for every path: a list of many entries is summed without an allocation
    // per entry.
    QString path;
    for (int i = 0; i < length.files; ++i) {
        path.resize(0);
        list.appendPath(i, path);
        const std::optional<qint64> lengthMs = tags.lengthOf(path);
        if (lengthMs && *lengthMs > 0) {
            ++length.timed;
            // A damaged cache row or tag can claim any length: the sum stops at the
            // largest one rather than wrapping round to a negative time.
            if (qAddOverflow(length.totalMs, *lengthMs, &length.totalMs))
                length.totalMs = std::numeric_limits<qint64>::max();
        }
    }
    return length;
}

QString listLengthText(const ListLength &length, const QLocale &locale)
{
    QString text = locale.toString(length.files)
                   + (length.files == 1 ? QStringLiteral(" file") : QStringLiteral(" files"));
    if (length.timed <= 0)
        return text;
    text += QStringLiteral(", ");
    if (length.timed < length.files)
        text += QStringLiteral("at least ");
    return text + lengthText(length.totalMs, locale);
}

QStringList tagScanOrder(const PlayList &list, TagsView known, int first, int count,
                         bool rest)
{
    const int total = list.count();
    first = std::clamp(first, 0, total);
    const int end = std::clamp(first + std::max(count, 0), first, total);
    QStringList order;
    QString path;
    // The buffer is reused for every entry and each path taken is a copy of its own size:
    // sharing the buffer would make the next entry allocate it anew, with room to spare
    // that the scan would then hold for every path of the list.
    const auto take = [&](int i) {
        path.resize(0);
        list.appendPath(i, path);
        if (!known.contains(path))
            order.append(QStringView(path).toString());
    };
    for (int i = first; i < end; ++i)
        take(i);
    if (!rest)
        return order;
    for (int i = 0; i < first; ++i)
        take(i);
    for (int i = end; i < total; ++i)
        take(i);
    return order;
}

} // namespace kiro
