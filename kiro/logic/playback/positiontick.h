#pragma once

#include <QtGlobal>

namespace kiro {

// How often the player's position display follows a playing file: in steps of
// kPositionStepShownMs while the player can be seen, of kPositionStepHiddenMs while it is
// hidden or minimised. Each refresh lands just after the position crosses a step, so
// the seconds shown turn over on time while the display wakes the program only a few
// times a second.
inline constexpr qint64 kPositionStepShownMs = 500;
inline constexpr qint64 kPositionStepHiddenMs = 2000;
// How long after the crossing the refresh comes: the clock's wake-up is never exact.
inline constexpr qint64 kPositionTickSlackMs = 15;

// Milliseconds from now until the next refresh, for a file at `positionMs` (negative when
// not known) playing at normal speed: the time to the next step boundary plus the slack,
// never less than the slack and never more than a step plus it. Unknown positions wait a
// whole step.
qint64 nextPositionTickMs(qint64 positionMs, bool shown);

} // namespace kiro
