/*
 * Holds the drawing objects that dialogs and reports share. CreateSharedObjects fills the brush
 * and pen arrays according to ColourScreen and must run before they are drawn with. SharedFont
 * builds its result from a constant table at each call and needs that step only for its fallback,
 * TemporaryFont.
 */
#include "core/SharedObjects.h"

#include "core/ProgramState.h"

using namespace platform;

std::array<Brush, SharedBrushCount> SharedBrushes;
std::array<Pen, SharedPenCount> SharedPens;
FontSpec TemporaryFont;

namespace {

struct ScreenFont {
    int selector;
    const char* face;
    int height;
    int weight;
};

// The first number of each row must match a FontSelector value, because SharedFont searches by it.
constexpr ScreenFont ScreenFonts[7] = {
    {9, "Arial", 12, 400},  {11, "Arial", 15, 400}, {13, "Modern", 16, 700}, {15, "Roman", 19, 700},
    {17, "Arial", 20, 700}, {19, "Arial", 22, 700}, {25, "Arial", 25, 700},
};

// The position is the SharedBrushIndex value, so the order must match that enum: entry 8, RGB(0,
// 127, 127), is BrushTitleStrip.
constexpr Colour BrushColours[SharedBrushCount] = {
    RGB(128, 0, 0),     RGB(0, 128, 0),   RGB(128, 0, 0),   RGB(0, 0, 127),    RGB(127, 127, 0), RGB(255, 255, 255),
    RGB(128, 128, 128), RGB(127, 127, 0), RGB(0, 127, 127), RGB(27, 127, 128), RGB(0, 128, 127), RGB(127, 255, 255),
};

} // namespace

FontSpec SharedFont(int selector) {
    for (const auto& font : ScreenFonts)
        if (font.selector == selector) return FontSpec{font.face, font.height, 0, font.weight, false, false};
    // An unlisted selector is no error; it gets whatever TemporaryFont holds at the moment.
    return TemporaryFont;
}

// ColourScreen is read only here, so a later change to it needs another call. That call also sets
// TemporaryFont back to Arial 20.
void CreateSharedObjects() {
    for (int i = 0; i < SharedBrushCount; ++i)
        SharedBrushes[size_t(i)] = Brush::solid(ColourScreen ? BrushColours[i] : RGB(255, 255, 255));
    auto pen = [](Pen::Style style, int width, Colour colour) { return Pen{style, width, colour}; };
    const Colour black = RGB(0, 0, 0);
    SharedPens[PenBlue] = pen(Pen::Style::Solid, 1, ColourScreen ? RGB(0, 0, 255) : black);
    SharedPens[PenGreen] = pen(Pen::Style::Solid, 1, ColourScreen ? RGB(0, 255, 0) : black);
    SharedPens[PenRed] = pen(Pen::Style::Solid, 1, ColourScreen ? RGB(255, 0, 0) : black);
    SharedPens[PenDotted] = pen(Pen::Style::Dot, 1, black);
    // Red like PenRed on a colour screen; on a monochrome one only the dashes tell the two apart.
    SharedPens[PenDashed] = pen(Pen::Style::Dash, 1, ColourScreen ? RGB(255, 0, 0) : black);
    SharedPens[PenBlack1] = pen(Pen::Style::Solid, 1, black);
    SharedPens[PenBlack2] = pen(Pen::Style::Solid, 2, black);
    SharedPens[PenBlack3] = pen(Pen::Style::Solid, 3, black);
    TemporaryFont = FontSpec{"Arial", 20, 0, 400, false, false};
}
