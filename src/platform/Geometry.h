// Rectangles, points and colours as the drawing and window operations take them.
#pragma once
#include <cstdint>

namespace platform {

struct Point {
    int x = 0;
    int y = 0;
    bool operator==(const Point&) const = default;
};

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool operator==(const Rect&) const = default;
};

// 0x00BBGGRR, as the programs' colour values are written.
using Colour = uint32_t;
constexpr Colour RGB(int red, int green, int blue) {
    return Colour(red & 0xFF) | (Colour(green & 0xFF) << 8) | (Colour(blue & 0xFF) << 16);
}
constexpr int redOf(Colour c) { return int(c & 0xFF); }
constexpr int greenOf(Colour c) { return int((c >> 8) & 0xFF); }
constexpr int blueOf(Colour c) { return int((c >> 16) & 0xFF); }

// Dialog units of the 8-point dialog font to pixels (VGA base units 6 x 13).
constexpr int dialogUnitsToPixelsX(int du) { return du * 6 / 4; }
constexpr int dialogUnitsToPixelsY(int du) { return du * 13 / 8; }

} // namespace platform
