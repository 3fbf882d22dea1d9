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

PackedPaths tagScanOrder(const PlayList &list, TagsView known, int first, int count,
                         bool rest)
{
    const int total = list.count();
    first = std::clamp(first, 0, total);
    const int end = std::clamp(first + std::max(count, 0), first, total);
    // The rows in view first: the p-th path to read is entry indexAt(p).
    const int inView = end - first;
    const auto indexAt = [&](qsizetype p) {
        return p < inView ? first + int(p) : p < inView + first ? int(p) - inView : int(p);
    };
    PackedPaths order = PackedPaths::filled(
        rest ? total : inView, [&](qsizetype p) { return list.pathSize(indexAt(p)); },
        [&](qsizetype p, char16_t *out) { list.writePath(indexAt(p), out); });
    if (!known.isEmpty())
        order.keepOnly([&known](QStringView path) { return !known.contains(path); });
    return order;
}

} // namespace kiro
