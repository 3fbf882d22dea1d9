#pragma once

#include <QColor>

namespace kiro {

// The store keeps colours as red + 256 * green + 65536 * blue.

// The colour of `value`; an invalid QColor when `value` is outside 0..0xFFFFFF.
inline QColor colourFromValue(int value)
{
    if (value < 0 || value > 0xFFFFFF)
        return {};
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

// The value of `colour`, alpha ignored; -1 for an invalid colour.
inline int valueOfColour(const QColor &colour)
{
    if (!colour.isValid())
        return -1;
    const QColor rgb = colour.toRgb();
    return rgb.red() + 256 * rgb.green() + 65536 * rgb.blue();
}

} // namespace kiro
