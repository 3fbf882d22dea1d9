#pragma once

#include <QRect>

namespace kiro {

// The windows keep their designed places and sizes in twips (1/1440 inch). At 96 dots per
// inch 15 twips make a pixel; Qt scales pixels for the screen.
constexpr int kTwipsPerPixel = 15;

// Pixels for `twips`, rounded towards zero.
constexpr int px(int twips)
{
    return twips / kTwipsPerPixel;
}

// A rectangle given in twips, in pixels.
inline QRect twipRect(int left, int top, int width, int height)
{
    return QRect(px(left), px(top), px(width), px(height));
}

} // namespace kiro
