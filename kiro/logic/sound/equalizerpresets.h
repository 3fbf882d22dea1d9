#pragma once

#include "interfaces/soundshaping.h"

#include <QString>
#include <QStringList>

namespace kiro {

// The equalizer's named band settings, in the order the user is offered them: "Flat",
// "Rock", "Pop", "Jazz", "Classical", "Dance", "Bass boost", "Treble boost", "Vocal".
namespace equalizerpresets {

QStringList names();
// The bands of preset `index` (a position in names()); ten zeros for any other index.
EqualizerSettings::Bands bands(int index);
// The position of the first preset with exactly these bands, -1 when none has them.
int matching(const EqualizerSettings::Bands &bands);
// The equalizer's band centres in the user's words, lowest first: "29 Hz" ... "15 kHz".
QStringList bandLabels();

} // namespace equalizerpresets

} // namespace kiro
