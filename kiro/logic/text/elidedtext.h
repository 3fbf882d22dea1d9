#pragma once

#include <QString>

namespace kiro {

// The most characters a text shows where it meets a widget: a title bar, a label, the
// player's status line, a list row. No screen shows more on one line, and a text of a
// few megabytes (a whole file read as one list line) would stall the layout or, in a
// title, be refused by the window system.
inline constexpr qsizetype kShownTextLimit = 260;

// `text` when it has at most `limit` characters (UTF-16 units); otherwise its start and
// its end around one "…" (U+2026), `limit` units in all, so that both the top folders
// and the file name of a long path stay in view. A surrogate pair is never cut in two
// (the result may then be a unit shorter). A limit below 1 counts as 1.
QString elidedText(const QString &text, qsizetype limit = kShownTextLimit);

} // namespace kiro
