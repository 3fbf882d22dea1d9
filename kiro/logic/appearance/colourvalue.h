#pragma once

// The settings store keeps a colour as one value: red + 256 * green + 65536 * blue.
// The windows turn these into QColor (windows/appearance/colourvalue.h); the
// arithmetic is here, where logic and windows both reach it.

namespace kiro {

// A colour value as red, green and blue; false, with the outputs untouched, when
// `value` is outside 0..0xFFFFFF.
inline bool colourComponents(int value, int *red, int *green, int *blue)
{
    if (value < 0 || value > 0xFFFFFF)
        return false;
    *red = value & 0xFF;
    *green = (value >> 8) & 0xFF;
    *blue = (value >> 16) & 0xFF;
    return true;
}

// The colour value of `red`, `green` and `blue`, each 0..255.
inline int colourValue(int red, int green, int blue)
{
    return red + 256 * green + 65536 * blue;
}

} // namespace kiro
