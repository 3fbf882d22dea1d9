#pragma once

#include <QString>

#include <optional>

namespace kiro {

// A search that a search file describes: the folder (`SDir`) and the filter (`Exts`).
struct DescribedSearch {
    QString dir;
    QString exts;
    bool operator==(const DescribedSearch &) const = default;
};

// Search files are a few hundred bytes; anything larger is never read ahead.
inline constexpr qint64 kLargestSearchFileAhead = 64 * 1024;

// The first search that ProcessKV starts for `file`, found by running ProcessKV itself
// over a table, a list and a search run of its own that stop at that first search, so
// the two never differ. Nothing when `file` is no regular file of at most
// kLargestSearchFileAhead bytes (a long list or a pipe is never read here), is no search
// file, or describes no search to start. Touches nothing of the player's.
std::optional<DescribedSearch> firstSearchOf(const QString &file);

} // namespace kiro
