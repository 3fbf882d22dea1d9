#pragma once

#include "interfaces/tagsource.h"

#include <QLocale>
#include <QString>

namespace kiro {

// An entry's name in the Title display mode: "Artist - Title", just the title when no
// artist is tagged, "" when no title is (the caller then shows the file name).
QString tagTitle(const TagInfo &tags);

// A length as the list shows it: "h:mm:ss" under a day ("0:03:20", "4:05:06"), with the
// days before it from a day on ("1 day 0:00:00", "3 days 4:05:06"). Rounded to the
// nearest second; a negative length counts as none.
QString lengthText(qint64 ms, const QLocale &locale);

// The tool tip of an entry: one line each for the title, artist, album, track number and
// length that `tags` knows (none when `tags` is null), then always the path; each line
// cut to kShownTextLimit as elidedText does.
QString tagToolTip(const TagInfo *tags, const QString &path, const QLocale &locale);

} // namespace kiro
