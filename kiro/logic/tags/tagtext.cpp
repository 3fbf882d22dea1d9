/*
 * Builds the texts an entry shows from its tags: its name in the Title display mode, its length
 * and its tool tip. The functions share no state; tagToolTip uses lengthText for its length line
 * and elidedText to bound what it returns.
 */
#include "logic/tags/tagtext.h"

#include "logic/text/elidedtext.h"

#include <QStringList>

namespace kiro {

QString tagTitle(const TagInfo &tags)
{
    if (tags.title.isEmpty())
        return QString();
    if (tags.artist.isEmpty())
        return tags.title;
    return tags.artist + QStringLiteral(" - ") + tags.title;
}

QString lengthText(qint64 ms, const QLocale &locale)
{
    // Rounded without adding first, which would overflow for the largest lengths.
    const qint64 seconds = ms > 0 ? ms / 1000 + (ms % 1000 >= 500 ? 1 : 0) : 0;
    // 97505500 ms rounds up to 97506 s, which is 1 day and 11106 s left over, so the result is "1
    // day 3:05:06".
    const qint64 days = seconds / 86400;
    const qint64 rest = seconds % 86400;
    const QString clock = QStringLiteral("%1:%2:%3")
                              .arg(rest / 3600)
                              .arg((rest / 60) % 60, 2, 10, QLatin1Char('0'))
                              .arg(rest % 60, 2, 10, QLatin1Char('0'));
    if (days == 0)
        return clock;
    // Only the day count follows the locale; the words and the clock read the same in each one.
    return QStringLiteral("%1 %2 %3")
        .arg(locale.toString(days), days == 1 ? QStringLiteral("day") : QStringLiteral("days"), clock);
}

QString tagToolTip(const TagInfo *tags, const QString &path, const QLocale &locale)
{
    QStringList lines;
    if (tags) {
        if (!tags->title.isEmpty())
            lines.append(QStringLiteral("Title: ") + tags->title);
        if (!tags->artist.isEmpty())
            lines.append(QStringLiteral("Artist: ") + tags->artist);
        if (!tags->album.isEmpty())
            lines.append(QStringLiteral("Album: ") + tags->album);
        if (tags->track > 0)
            lines.append(QStringLiteral("Track: ") + locale.toString(tags->track));
        // A length of 1 to 499 ms still gets its line, although it rounds down to "0:00:00".
        if (tags->lengthMs > 0)
            lines.append(QStringLiteral("Length: ") + lengthText(tags->lengthMs, locale));
    }
    lines.append(QStringLiteral("Path: ") + path);
    // Each line meets a label: a tag or path of megabytes must not stall it.
    for (QString &line : lines)
        line = elidedText(line);
    return lines.join(QLatin1Char('\n'));
}

} // namespace kiro
