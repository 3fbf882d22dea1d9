#pragma once

class QFontMetrics;

namespace kiro {

class NameWidths;
class PlayList;

// The entry of `list` whose display name is widest in pixels under `metrics`, -1 for an
// empty list. Exact for lists of up to kWidestCandidates entries; in longer ones only
// that many names with the most characters are measured, which finds the widest unless
// a much shorter name of broad letters outgrows them all. With `widths`, names measured
// before are not measured again.
int widestEntry(const PlayList &list, const QFontMetrics &metrics, NameWidths *widths = nullptr);

inline constexpr int kWidestCandidates = 512;

} // namespace kiro
