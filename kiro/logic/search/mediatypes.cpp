/*
 * Flattens the media type table into two strings, one of typed file dialog entries and one of bare
 * patterns, both read from the table at each call.
 */
#include "logic/search/mediatypes.h"

namespace kiro {

QString mediaTypeFilterEntries()
{
    QStringList entries;
    // The inner loop does the advancing. It always takes at least one row, since the row that gave
    // the type matches itself.
    for (size_t row = 0; row < kMediaTypes.size();) {
        const QString type = QString::fromLatin1(kMediaTypes[row].type);
        QStringList patterns;
        for (; row < kMediaTypes.size() && type == QLatin1String(kMediaTypes[row].type); ++row)
            patterns.append(QString::fromLatin1(kMediaTypes[row].extension));
        const QString joined = patterns.join(QLatin1Char(';'));
        entries.append(type + QStringLiteral(" (") + joined + QStringLiteral(")|") + joined);
    }
    return entries.join(QLatin1Char('|'));
}

QString mediaTypePatterns()
{
    QStringList patterns;
    for (const MediaTypeRow &row : kMediaTypes)
        patterns.append(QString::fromLatin1(row.extension));
    return patterns.join(QLatin1Char(';'));
}

} // namespace kiro
