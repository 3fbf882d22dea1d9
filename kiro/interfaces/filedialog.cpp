/*
 * Turns a filter text into description and pattern pairs, and those pairs into the name filter
 * strings Qt's file dialog takes, keeping no state between calls.
 */
#include "interfaces/filedialog.h"

namespace kiro {

QList<FileDialog::FileType> FileDialog::parseFilter(const QString &filter)
{
    QList<FileType> types;
    if (filter.isEmpty())
        return types;
    const QStringList parts = filter.split(QLatin1Char('|'));
    // Parts pair up as 0 with 1, 2 with 3; given three parts, i = 2 fails the test, so at(i + 1)
    // stays in range.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns = parts.at(i + 1).split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (QString &pattern : patterns)
            pattern = pattern.trimmed();
        types.append({parts.at(i), patterns});
    }
    return types;
}

QStringList FileDialog::qtNameFilters(const QString &filter)
{
    // One entry per parsed type, in the same order, so a position in either list means the same
    // type.
    QStringList filters;
    for (const FileType &type : parseFilter(filter)) {
        QStringList patterns = type.patterns;
        for (QString &pattern : patterns) {
            if (pattern == QLatin1String("*.*"))
                pattern = QStringLiteral("*");
        }
        // Qt reads the patterns from the last bracket.
        filters.append(type.description + QStringLiteral(" (") + patterns.join(QLatin1Char(' '))
                       + QLatin1Char(')'));
    }
    return filters;
}

} // namespace kiro
