#pragma once

#include <QString>

#include <optional>

namespace kiro {

// A stored or typed number taken as a whole number, the way the player reads counts
// and modes from text: surrounding blanks ignored, an optional sign, decimal digits
// with an optional fraction or exponent ("3", " 2.5 ", "1e3"), then rounded to the
// nearest whole number, halves to even. Empty text, other text, infinities and results
// outside the signed 32-bit range give no number.
std::optional<qint32> wholeNumber(const QString &text);

} // namespace kiro
