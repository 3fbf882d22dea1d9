#pragma once

#include "logic/appearance/colourvalue.h"

#include <QColor>

namespace kiro {

// The colour of a stored colour value; an invalid QColor when `value` is outside
// 0..0xFFFFFF.
inline QColor colourFromValue(int value)
{
    int red = 0;
    int green = 0;
    int blue = 0;
    if (!colourComponents(value, &red, &green, &blue))
        return {};
    return QColor(red, green, blue);
}

// The value of `colour`, alpha ignored; -1 for an invalid colour.
inline int valueOfColour(const QColor &colour)
{
    if (!colour.isValid())
        return -1;
    const QColor rgb = colour.toRgb();
    return colourValue(rgb.red(), rgb.green(), rgb.blue());
}

} // namespace kiro
