#pragma once

#include "interfaces/tagsource.h"
#include "logic/tags/packedpaths.h"
#include "logic/tags/tagtable.h"

#include <QLocale>
#include <QString>
#include <QStringList>

namespace kiro {

class PlayList;

// How much of a list's playing time its tags tell.
struct ListLength {
    int files = 0;       // entries in the list
    int timed = 0;       // entries whose tags give a length
    qint64 totalMs = 0;  // the sum of those lengths, at most the largest qint64
    bool operator==(const ListLength &) const = default;
};

// The length of `list` from `tags` (by path).
ListLength listLength(const PlayList &list, TagsView tags);

// The status line's text for `length`, numbers grouped as `locale` does: "0 files",
// "1 file", "1,234 files" while no length is known; "1,234 files, 3 days 4:05:06" once
// every entry has one; "1,234 files, at least 2:10:00" while only some have.
QString listLengthText(const ListLength &length, const QLocale &locale);

// The paths of `list` whose tags `known` lacks, in the order to read them: the entries
// first to first + count - 1 (the rows in view, clipped to the list) first, then, when
// `rest` is set, every other entry in list order.
PackedPaths tagScanOrder(const PlayList &list, TagsView known, int first, int count,
                         bool rest);

} // namespace kiro
